// ANEXO 10's header: its fields and captions at load, the formula chain with its absolute
// differences and its empty sums, its field checks in index order with page and focus.
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "base/Clock.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo10Header : public test::Anexo10Test {};

TEST_P(Anexo10Header, LoadsItsFieldsAndCaptions) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.outerTitle()->text(), QStringLiteral("ANEXO 10  -   DETERMINACIÓN DEL SALDO A FAVOR "
                                                   "DEL ISR Y/O IMPAC EN CONSOLIDACIÓN"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(w.declarationsFrame())->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR"));
  // The 55 fields by index, each in its control array, and the page that holds it.
  for (int i = 1; i <= 55; ++i) {
    const QString name = w.field(i)->objectName();
    const char* expected = (i == 1 || i == 4 || i == 7 || i == 10 || i == 43)   ? "txtCampos"
                           : (i == 3 || i == 6 || i == 9 || i == 12 || i == 45) ? "SSCalendario"
                                                                                : "mskFields";
    EXPECT_EQ(name, QString::fromLatin1(expected) + QString::number(i));
    const int page = i <= 12 || (i >= 43 && i <= 45) ? -1 : i >= 21 && i <= 42 ? 1 : 0;
    EXPECT_EQ(w.fieldDef(i)->page, page) << i;
    EXPECT_EQ(w.fieldDef(i)->required, page >= 0 && i != 13 && i != 14 && i != 18 && i != 20) << i;
  }
  EXPECT_EQ(w.grid()->grid()->caption(), wAnexoHTRAC::kPagos);
  EXPECT_TRUE(w.paymentsPanel()->isAncestorOf(w.field(55)));
  EXPECT_EQ(w.label(23)->text(), QStringLiteral("C. IMPUESTO DEL EJERCICIO ( A - B ) "));
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(43))->maxLength(), 30);
  // Calculated fields and the sums bold, the typed ones not.
  for (int i : {13, 14, 18, 29, 40, 53, 55}) EXPECT_TRUE(w.field(i)->font().bold()) << i;
  for (int i : {15, 30, 54}) EXPECT_FALSE(w.field(i)->font().bold()) << i;
}

TEST_P(Anexo10Header, FormulaChainWithAbsoluteDifferencesAndEmptySums) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  const std::vector<test::CalculationCase> cases = {
      {"without payments, M above N in both columns",
       {},
       {},
       {{18, 200},
        {20, 400},
        {53, 30},
        {55, 100},
        {23, 900},
        {26, 800},
        {27, 800},
        {28, 400},
        {29, 400},
        {31, 300},
        {34, 250},
        {37, 200},
        {38, 200},
        {39, 100},
        {40, 100},
        {42, -50}}},
      {"payments put N above M: O is the absolute difference",
       {},
       {{"ENERO", 700, 100}, {"FEBRERO", 300, 200}},
       {{13, 1000},
        {14, 300},
        {18, 1200},
        {20, 1400},
        {53, 330},
        {55, 400},
        {28, 1400},
        {29, 600},
        {31, 500},
        {39, 400},
        {40, 200},
        {42, 50}}},
      {"M 100 and N 250 give O 150, and P 200 leaves Q -50",
       {{21, 100}, {22, 0}, {24, 0}, {25, 0}, {19, 50}, {30, 200}},
       {},
       {{27, 100}, {28, 250}, {29, 150}, {31, -50}}},
      {"C, F, I and L pass below zero unclipped",
       {{21, 100}, {22, 300}, {32, 10}, {33, 40}},
       {},
       {{23, -200}, {26, -300}, {27, -300}, {29, 700}, {34, -30}, {37, -80}, {40, 180}}},
  };
  for (const test::CalculationCase& c : cases) expectCalculation(w, c);
  // Without rows both sums are shown empty, not 0.
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTRAC_PP"));
  w.setAmount(13, Currency::fromUnits(5));
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(13), QString());
  EXPECT_EQ(w.fieldText(14), QString());
  EXPECT_EQ(w.amount(18), Currency::fromUnits(200));
}

TEST_P(Anexo10Header, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTRAC w;
  ASSERT_TRUE(w.load());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  const std::vector<Case> cases = {
      {set(15, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 0, 15},
      {set(21, QString()), QStringLiteral("El campo A. IMPUESTO CAUSADO") + required, 1, 21},
      {set(22, QStringLiteral("1000.01")),
       QStringLiteral("El campo B. REDUCCIONES no puede ser mayor que el campo A. IMPUESTO "
                      "CAUSADO, por favor corrija el dato."),
       1, 22},
      {set(33, QStringLiteral("300.01")),
       QStringLiteral("El campo H. REDUCCIONES no puede ser mayor que el campo G. IMPUESTO "
                      "CAUSADO, por favor corrija el dato."),
       1, 33},
      {set(41, QString()),
       QStringLiteral("El campo P. EXCESO DE ISR ACRED. CONTRA IMPAC") + required, 1, 41},
      // The frame's Normal row sits at 43 to 45, after the taxes caused.
      {[&] {
         w.setFieldText(30, QString());
         fillRow(w, 0, QString());
       },
       QStringLiteral("El campo P. EXCESO DE ISR ACREDITABLE. CONTRA IMPAC") + required, 1, 30},
      // The IMPAC fields of the taxes paid are named by their row's caption.
      {set(46, QString()), QStringLiteral("El campo c. RETENIDO INDIRECTO") + required, 0, 46},
      {set(48, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 0, 48},
      {set(54, QString()), QStringLiteral("El campo h. IMPUESTO ANUAL") + required, 0, 54},
  };
  expectRefusals(w, cases, 1);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRAC")), 0);
  // What passes: B equal to A and H equal to G.
  expectPasses(w, [&] {
    w.setFieldText(22, QStringLiteral("1000"));
    w.setFieldText(33, QStringLiteral("300"));
  });
}

Q7305_DB_ENGINES(Anexo10Header);

}  // namespace
