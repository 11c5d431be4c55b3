#pragma once
// The ANEXO 9 tests' fixture: a Formato 32 request of 2009 (an ISR rate, no IMPAC rate) and
// a header that passes every check (payments left to each test).

#include <QDate>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "data/Recordset.h"

namespace q7305::test {

class Anexo9Test : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    gsImpuestoSolicitado = QStringLiteral("ISR SALDO A FAVOR DEL EJERCICIO");
    gdImporteSaldo = 1234.5;
    gsTipoDeclaracion = QStringLiteral("NORMAL");
    gsFechaPresentacion = QStringLiteral("31/03/2010");
  }
  // Every typed header field with a value that passes; the frame stays empty.
  static void fillValid(wAnexoHTRRC1& w) {
    const std::pair<int, int> amounts[] = {
        {15, 100},  {16, 50},  {18, 200}, {20, 10000}, {21, 4000},  {23, 1000},
        {25, 1500}, {26, 100}, {28, 50},  {29, 25},    {34, 80000}, {35, 20000},
        {41, 1000}, {42, 900}, {43, 100}, {44, 900},   {45, 100},   {46, 50},
        {54, 0},    {59, 10},  {64, 10},  {65, 5},     {67, 20}};
    for (const auto& [i, v] : amounts) w.setAmount(i, Currency::fromUnits(v));
    w.setFieldText(31, QStringLiteral("30"));
    w.setFieldText(37, QStringLiteral("100"));
    w.setFieldText(38, QStringLiteral("80"));
    w.setFieldText(39, QStringLiteral("1.25"));
    w.setFieldText(40, QStringLiteral("2005"));
  }
  // Fills declaration row k (0 Normal, 1 to 4 the complementary ones).
  static void fillRow(wAnexoHTRRC1& w, int k, const QString& date = dateText(QDate(2009, 5, 4))) {
    const int first = k == 0 ? 61 : 1 + 3 * (k - 1);
    w.setFieldText(first, QStringLiteral("%1").arg(1000 + k));
    w.setAmount(first + 1, Currency::fromUnits(500 + k));
    w.setFieldText(first + 2, date);
  }
  // A stored payment row.
  void payment(const QString& mes, int isr, int impac, const QString& tipo = QStringLiteral("N")) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRRC1_PP (ID_SOLICITUD, MES, "
                                "TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, MONTO_ISR, "
                                "MONTO_IMPAC) VALUES (?, ?, ?, '123', ?, ?, ?)"),
                 {gsIdSolicitud, mes, tipo, QDate(2009, 2, 17),
                  Currency::fromUnits(isr).toVariant(), Currency::fromUnits(impac).toVariant()});
  }
  // A stored header row with the amounts given by column name.
  void storedHeader(const std::vector<std::pair<QString, int>>& amounts = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRRC1 (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    for (const auto& [column, units] : amounts)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRRC1 SET ") + column + QStringLiteral(" = ?"),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored column of the request's header row.
  QVariant stored(const QString& column) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ") + column +
                QStringLiteral(" FROM T_ANEXO_HTRRC1 WHERE ID_SOLICITUD = ?"),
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
