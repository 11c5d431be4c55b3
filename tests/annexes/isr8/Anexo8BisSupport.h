#pragma once
// The ANEXO 8 bis tests' fixture: a Formato 32 request of 2009 and a header that passes
// every check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo8BisTest : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty.
  static void fillValid(wAnexoHTISR8BIS& w) {
    const std::pair<int, int> amounts[] = {
        {16, 10000}, {17, 4000}, {19, 1000}, {21, 1500}, {22, 100}, {23, 50},
        {24, 25},    {26, 9000}, {27, 3000}, {29, 900},  {30, 100}, {31, 50},
        {34, 200},   {35, 100},  {39, 25},   {41, 10},   {44, 700}, {45, 450}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(42, QStringLiteral("CN1234567890"));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(wAnexoHTISR8BIS& w, int k,
                      const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = 1 + 3 * k;
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, const QString& numero = QStringLiteral("123")) {
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTISR8BIS_PP (ID_SOLICITUD, MES_PAGO, "
                       "CVE_TIPODECLARACION, N_OPERACION, F_PRESENTACION, MONTO_ISR, "
                       "MONTO_EFECTIVO, MONTO_ACREDITADO, MONTO_IDE) VALUES (?, ?, 'N', "
                       "?, ?, ?, 0, 0, 0)"),
        {gsIdSolicitud, mes, numero, QDate(2009, 2, 17), Currency::fromUnits(isr).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR8BIS (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    setStored(amounts);
  }
  void setStored(const std::vector<std::pair<QString, int>>& amounts) {
    for (const auto& [column, units] : amounts)
      cn().execute(
          QStringLiteral("UPDATE T_ANEXO_HTISR8BIS SET ") + column + QStringLiteral(" = ?"),
          {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTISR8BIS WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  Currency storedAmount(const QString& column) {
    return Currency::fromVariantOrZero(stored(column));
  }
};

}  // namespace q7305::test
