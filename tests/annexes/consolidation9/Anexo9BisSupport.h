#pragma once
// The ANEXO 9 bis tests' fixture: a Formato 32 request of 2009 and a header that passes
// every check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo9BisTest : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty. Without
  // payments: C 600, E 500, J 200, L 80, M 120, O 800, c 200, e 300, and on page 2
  // d -230, f -250, h -255.
  static void fillValid(wAnexoHTISR9BIS& w) {
    const std::pair<int, int> amounts[] = {{16, 1000}, {17, 400}, {19, 100}, {21, 300}, {22, 20},
                                           {23, 30},   {24, 50},  {29, 900}, {30, 100}, {32, 50},
                                           {34, 200},  {36, 100}, {40, 10},  {42, 20},  {44, 5}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(26, QStringLiteral("40"));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(wAnexoHTISR9BIS& w, int k,
                      const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = 1 + 3 * k;
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, const QString& numero = QStringLiteral("123")) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTISR9BIS_PP (ID_SOLICITUD, MES_PAGO, "
                       "CVE_TIPODECLARACION, N_OPERACION, F_PRESENTACION, MONTO_ISR, "
                       "MONTO_EFECTIVO, MONTO_ACREDITADO, MONTO_IDE) VALUES (?, ?, 'N', "
                       "?, ?, ?, 0, 0, 0)"),
        {gsIdSolicitud, mes, numero, QDate(2009, 2, 17), Currency::fromUnits(isr).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR9BIS (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    setStored(amounts);
  }
  void setStored(const std::vector<std::pair<QString, int>>& amounts) {
    for (const auto& [column, units] : amounts)
      cn().execute(
          QStringLiteral("UPDATE T_ANEXO_HTISR9BIS SET ") + column + QStringLiteral(" = ?"),
          {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTISR9BIS WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  Currency storedAmount(const QString& column) {
    return Currency::fromVariantOrZero(stored(column));
  }
};

}  // namespace q7305::test
