#pragma once
// The ANEXO 10 bis tests' fixture: a Formato 32 request of 2009 and a header that passes
// every check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo10BisTest : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty. Without
  // payments: C 800, F 400, I 400, a 0, d 400, f 900, M 400, N 900, P -500, R -510, T -515.
  static void fillValid(wAnexoHTISR10BIS& w) {
    const std::pair<int, int> amounts[] = {{16, 1000}, {17, 200}, {19, 300}, {20, 100}, {22, 500},
                                           {23, 100},  {25, 50},  {27, 300}, {28, 100}, {30, 500},
                                           {34, 0},    {36, 10},  {38, 5}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(wAnexoHTISR10BIS& w, int k,
                      const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = 1 + 3 * k;
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, const QString& numero = QStringLiteral("123")) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTISR10BIS_PP (ID_SOLICITUD, MES_PAGO, "
                       "CVE_TIPODECLARACION, N_OPERACION, F_PRESENTACION, MONTO_ISR, "
                       "MONTO_EFECTIVO, MONTO_ACREDITADO, MONTO_ESTIMULO) VALUES (?, ?, 'N', "
                       "?, ?, ?, 0, 0, 0)"),
        {gsIdSolicitud, mes, numero, QDate(2009, 2, 17), Currency::fromUnits(isr).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR10BIS (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    for (const auto& [column, units] : amounts)
      cn().execute(
          QStringLiteral("UPDATE T_ANEXO_HTISR10BIS SET ") + column + QStringLiteral(" = ?"),
          {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTISR10BIS WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  Currency storedAmount(const QString& column) {
    return Currency::fromVariantOrZero(stored(column));
  }
  int count(const QString& table) {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
  }
};

}  // namespace q7305::test
