#pragma once
// The ANEXO 8 tests' fixture: a Formato 32 request of 2009 and a header that passes every
// check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo8Test : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty.
  static void fillValid(wAnexoHTRADIV& w) {
    const std::pair<int, int> amounts[] = {
        {15, 100},  {16, 50},  {18, 200}, {20, 10000}, {21, 4000},  {23, 1000},
        {25, 1500}, {26, 100}, {28, 50},  {29, 25},    {31, 80000}, {32, 20000},
        {39, 1000}, {41, 10},  {42, 900}, {43, 100},   {44, 50},    {49, 0},
        {54, 0},    {59, 10},  {60, 5},   {62, 20}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(34, QStringLiteral("100"));
    w.setFieldText(35, QStringLiteral("80"));
    w.setFieldText(36, QStringLiteral("2005"));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones) of ANEXO 8.
  static void fillRow(wAnexoHTRADIV& w, int k, const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = k == 0 ? 56 : 1 + 3 * (k - 1);
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, int impac, const QString& tipo = QStringLiteral("N")) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRADIV_PP (ID_SOLICITUD, MES, "
                                "TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, MONTO_ISR, "
                                "MONTO_IMPAC) VALUES (?, ?, ?, '123', ?, ?, ?)"),
                 {gsIdSolicitud, mes, tipo, QDate(2009, 2, 17),
                  Currency::fromUnits(isr).toVariant(), Currency::fromUnits(impac).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRADIV (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRADIV SET ") + column + QStringLiteral(" = ?"),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTRADIV WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    return rs.eof() ? QVariant() : rs.field(0);
  }
  Currency storedAmount(const QString& column) {
    return Currency::fromVariantOrZero(stored(column));
  }
};

}  // namespace q7305::test
