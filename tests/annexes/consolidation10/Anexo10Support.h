#pragma once
// The ANEXO 10 tests' fixture: a Formato 32 request of 2009 and a header that passes every
// check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo10Test : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty. Without
  // payments: g 200, total 400 (ISR); g 30, total 100 (IMPAC); C 900, F 800, O 400, Q 300;
  // I 250, L 200, O 100, Q -50.
  static void fillValid(wAnexoHTRAC& w) {
    const std::pair<int, int> amounts[] = {
        {15, 100}, {46, 20},  {16, 30}, {17, 40}, {47, 10},   {19, 200}, {48, 5},  {49, 6},
        {50, 7},   {51, 8},   {52, 4},  {54, 70}, {21, 1000}, {22, 100}, {24, 50}, {25, 50},
        {30, 100}, {32, 300}, {33, 50}, {35, 20}, {36, 30},   {41, 150}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(wAnexoHTRAC& w, int k, const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = k == 0 ? 43 : 1 + 3 * (k - 1);
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, int impac,
               const QString& numero = QStringLiteral("1")) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRAC_PP (ID_SOLICITUD, MES, "
                                "TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, MONTO_ISR, "
                                "MONTO_IMPAC) VALUES (?, ?, 'N', ?, ?, ?, ?)"),
                 {gsIdSolicitud, mes, numero, QDate(2009, 2, 17),
                  Currency::fromUnits(isr).toVariant(), Currency::fromUnits(impac).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRAC (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRAC SET ") + column + QStringLiteral(" = ?"),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTRAC WHERE ID_SOLICITUD = ?"),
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
