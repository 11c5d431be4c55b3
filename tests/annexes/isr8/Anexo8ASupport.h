#pragma once
// The ANEXO 8A tests' fixture: stored header rows and retention rows, read back by column.

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "base/Currency.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo8ATest : public AnnexTest {
 protected:
  // A stored header row with the declared amounts (and any other column) given in units.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRDIV (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRDIV SET ") + column + QStringLiteral(" = ?"),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored retention row of a kind with its year total.
  void retention(const QString& kind, const QString& name, const QString& account, int total) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRDIV_RETENCIONES (ID_SOLICITUD, "
                                "CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, TOTAL_AÑO) VALUES "
                                "(?, ?, ?, ?, ?)"),
                 {gsIdSolicitud, kind, name, account, Currency::fromUnits(total).toVariant()});
  }
  // The stored header amounts of fields 1 to 9, as texts ("" for Null, "-" for no row).
  QStringList storedFields() {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTRDIV WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    QStringList out;
    for (int i = 1; i <= 9; ++i)
      out << (rs.eof()               ? QStringLiteral("-")
              : rs.field(i).isNull() ? QString()
                                     : Currency::fromVariant(rs.field(i)).toString());
    return out;
  }
  // A column of the request's retention rows, in the order of their names.
  QStringList storedColumn(const QString& column, const QString& kind) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTRDIV_RETENCIONES WHERE ID_SOLICITUD = ? AND "
                               "CVE_TIPO_RETENCION = ? ORDER BY NOMBRE_BANCO"),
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
