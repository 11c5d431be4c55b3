#pragma once
// The fixture of the ANEXO 8A and 8A bis tests: stored header rows and retention rows, read
// back by column (the tables are ANEXO 8A's unless a fixture names others).

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "base/Currency.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo8ATest : public AnnexTest {
 protected:
  Anexo8ATest() { headerTable = QStringLiteral("T_ANEXO_HTRDIV"); }
  QString retentionTable = QStringLiteral("T_ANEXO_HTRDIV_RETENCIONES");
  int fieldCount = 9;

  // A stored retention row of a kind with its year total.
  void retention(const QString& kind, const QString& name, const QString& account, int total) {
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, CVE_TIPO_RETENCION, NOMBRE_BANCO, "
                                "NO_CUENTA, TOTAL_AÑO) VALUES (?, ?, ?, ?, ?)")
                     .arg(retentionTable),
                 {gsIdSolicitud, kind, name, account, Currency::fromUnits(total).toVariant()});
  }
  // The stored header values of fields 1 to fieldCount, as texts ("" for Null, "-" for no row).
  QStringList storedFields() {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(headerTable),
            {gsIdSolicitud});
    QStringList out;
    for (int i = 1; i <= fieldCount; ++i)
      out << (rs.eof()               ? QStringLiteral("-")
              : rs.field(i).isNull() ? QString()
                                     : Currency::fromVariant(rs.field(i)).toString());
    return out;
  }
  // A column of the request's retention rows, in the order of their names.
  QStringList storedColumn(const QString& column, const QString& kind) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ? AND CVE_TIPO_RETENCION = ? "
                           "ORDER BY NOMBRE_BANCO")
                .arg(column, retentionTable),
            {gsIdSolicitud, kind});
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
      const QVariant v = rs.field(0);
      out << (v.isNull()           ? QStringLiteral("<null>")
              : Currency::holds(v) ? Currency::fromVariant(v).toString()
                                   : v.toString());
    }
    return out;
  }
};

}  // namespace q7305::test
