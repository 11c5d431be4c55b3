/*
 * Prepares a complete, acceptable refund request in an open window, so that a test can spoil one
 * field and see that field alone refused. Fields are filled through the helpers of the base class,
 * and the requested amount is calculated last because it depends on the two amounts before it.
 */
#pragma once
// A refund request window on a fresh database, opened as a register would open it.

#include "requests/RequestFormFixture.h"
#include "requests/formato32/wFormato32.h"

namespace q7305::test {

class Formato32Test : public RequestFormTest<wFormato32> {
 public:
  void amount(int i, const QString& text) { form->mskCampos.at(i)->setText(text); }

  // A person's IVA refund at office 5 that passes every check.
  void fillValid() {
    // The office and the refund type go first: a changed type empties the declaration fields, so
    // 32, 33 and 34 must be filled after it.
    choose(1, QStringLiteral("5"));
    choose(66, QStringLiteral("101"));
    type(2, QStringLiteral("GODE561231GR8"));
    const std::vector<std::pair<int, const char*>> texts{{3, "EMPRESA DE PRUEBA"},
                                                         {5, "REFORMA"},
                                                         {6, "10"},
                                                         {8, "JUAREZ"},
                                                         {9, "HIDALGO"},
                                                         {10, "CENTRO"},
                                                         {11, "CUAUHTEMOC"},
                                                         {12, "06000"},
                                                         {14, "CIUDAD DE MEXICO"},
                                                         {15, "5555-1234"},
                                                         {16, "a@b.com"},
                                                         {17, "COMERCIO"},
                                                         {27, "BANCO"},
                                                         {28, "012345678901234567"},
                                                         {34, "12345"},
                                                         {67, "NO APLICA"}};
    for (auto& [i, t] : texts) type(i, QString::fromUtf8(t));
    date(30, QStringLiteral("01/01/2020"));
    date(31, QStringLiteral("31/12/2020"));
    choose(32, QStringLiteral("1"));
    date(33, QStringLiteral("15/02/2021"));
    amount(38, QStringLiteral("500.50"));
    amount(39, QStringLiteral("200.25"));
    // The list may have no rows; then the combo stays as it is, since there is no first cell to
    // read.
    if (form->SSDBCatalogos.at(41)->rows() > 0)
      choose(41, form->SSDBCatalogos.at(41)->cellText(0, 0));
    // Gives box 40 the difference of boxes 38 and 39: 500.50 - 200.25 = 300.25.
    form->ps_CalcularImporteSolicitado();
  }
};

}  // namespace q7305::test
