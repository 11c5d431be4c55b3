// ANEXO 9's header: its fields and captions at load, the formulas in their order, its field
// checks in index order with page and focus, a negative tax's reduction.
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QLabel>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "base/Clock.h"
#include "controls/NumericEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

// Adds nothing to Anexo9Test; it only gives the TEST_P cases below a suite name of their own. The
// helpers they call unqualified, such as fillValid, payment and expectAmounts, are inherited.
class Anexo9Header : public test::Anexo9Test {};

TEST_P(Anexo9Header, LoadsItsFieldsAndCaptions) {
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.outerTitle()->text(),
            QStringLiteral("ANEXO 9  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR E IMPAC DE "
                           "EMPRESAS CONTROLADAS"));
  // The 68 fields by index, each in its control array, and the page that holds it.
  for (int i = 1; i <= 68; ++i) {
    const QString name = w.field(i)->objectName();
    // The index picks the name's prefix and mskFields is the fallback, so an index missing from
    // the lists above it is expected as a mskFields control: 62 gives mskFields62, while 61 gives
    // txtCampos61.
    const char* expected = (i == 1 || i == 4 || i == 7 || i == 10 || i == 61)      ? "txtCampos"
                           : (i == 3 || i == 6 || i == 9 || i == 12 || i == 63)    ? "SSCalendario"
                           : (i == 31 || i == 37 || i == 38 || i == 39 || i == 48) ? "PVNumerico"
                           : i == 40                                               ? "PVMascara"
                                                                                   : "mskFields";
    EXPECT_EQ(name, QString::fromLatin1(expected) + QString::number(i));
    // Pages do not follow the index throughout: 64 to 68 stand on page 0 beside 13 to 19. The
    // range 61 to 63 must be tested before i >= 64 and i <= 50, so that only 51 to 60 fall through
    // to page 2. A page of -1 marks the fields outside the three pages.
    const int page = i <= 12 || (i >= 61 && i <= 63) ? -1
                     : i <= 19 || i >= 64            ? 0
                     : i <= 50                       ? 1
                                                     : 2;
    EXPECT_EQ(w.fieldDef(i)->page, page) << i;
  }
  EXPECT_EQ(qobject_cast<NumericEdit*>(w.field(31))->maximum(), 100);
  EXPECT_EQ(w.grid()->grid()->caption(), wAnexoHTRRC1::kPagos);
  // Calculated fields bold, the typed ones not.
  EXPECT_TRUE(w.field(17)->font().bold());
  EXPECT_TRUE(w.field(13)->font().bold());
  EXPECT_FALSE(w.field(15)->font().bold());
}

// One window goes through four stages, and each keeps the amounts left by the one before.
// Reordering the stages, or calling fillValid again, would change the expected values.
TEST_P(Anexo9Header, FormulasInTheirOrder) {
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  // Without payments the sums are 0 and count in d. N = 30% of 1,325 = 397.5 goes up to 398.
  w.ps_CamposCalculados();
  // Traced through the chain: 24 is 22 less D, 6000 - 1000 = 5000; 33 is 1325 - 398 = 927; 53 is
  // |398 - 350| = 48; 58 is |225 - 35| = 190. Fields 51 and 52 repeat 32 and 19, as 56 and 57
  // repeat 49 and 68.
  expectAmounts(w, {{13, 0},     {14, 0},    {17, 150},  {19, 350},  {66, 15},  {68, 35},
                    {22, 6000},  {24, 5000}, {27, 1400}, {30, 1325}, {32, 398}, {33, 927},
                    {36, 60000}, {47, 750},  {49, 225},  {50, 525},  {51, 398}, {52, 350},
                    {53, 48},    {55, 48},   {56, 225},  {57, 35},   {58, 190}, {60, 180}},
                "without payments");
  // With no payments the sum shows a written 0, not an empty field.
  EXPECT_EQ(w.fieldText(13), QStringLiteral("0"));
  // Field 49 is this percentage of field 47: 30% of 750 = 225, which leaves 525 in field 50.
  EXPECT_EQ(w.fieldText(48), QStringLiteral("30"));
  // Payments above the tax: c is the absolute difference, e may go negative.
  payment(QStringLiteral("ENERO"), 1000, 300);
  payment(QStringLiteral("FEBRERO"), 500, 200);
  // Field 54 is subtracted from the difference in 53: 1850 - 398 = 1452, then 1452 - 1300 = 152 in
  // field 55.
  w.setAmount(54, Currency::fromUnits(1300));
  w.ps_CamposCalculados();
  // The payments add up to 1000 + 500 = 1500 in field 13 and 300 + 200 = 500 in field 14. Every
  // other amount here follows from those sums or from field 54; 58, for one, is |225 - 535| = 310.
  expectAmounts(w,
                {{13, 1500},
                 {14, 500},
                 {17, 1650},
                 {19, 1850},
                 {66, 515},
                 {68, 535},
                 {52, 1850},
                 {53, 1452},
                 {55, 152},
                 {57, 535},
                 {58, 310},
                 {60, 300}},
                "with payments");
  // Negative C, E, I and L pass through unclipped; N of -45 stays -45.
  w.setAmount(20, Currency::fromUnits(1000));
  w.setAmount(23, Currency::fromUnits(0));
  w.setAmount(25, Currency::fromUnits(-10));
  w.setAmount(26, Currency::fromUnits(5));
  // Half of -90 is exactly -45, so no rounding is involved, and 33 is -90 - (-45) = -45. Field 53
  // then becomes |-45 - 1850| = 1895.
  w.setFieldText(31, QStringLiteral("50"));
  w.setAmount(54, Currency::fromUnits(0));
  w.ps_CamposCalculados();
  expectAmounts(w,
                {{22, -3000},
                 {24, -3000},
                 {27, -15},
                 {30, -90},
                 {32, -45},
                 {33, -45},
                 {51, -45},
                 {53, 1895},
                 {55, 1895}},
                "negative");
  // N and X: (M / 100) x the tax rounded to units, halves to the even unit.
  struct Round {
    const char *m, *tax;
    int result;
  };
  // Before rounding, the products are 300.15, 2.5, 3.5, -2.5, 9.5, 0 and 99.999999. The ties go to
  // 2, 4, -2 and 10, so rounding halves away from zero would fail on the first and third of them.
  // An empty percentage counts as 0.
  const Round rounds[] = {{"30", "1000.50", 300},   {"50", "5", 2},     {"50", "7", 4},
                          {"50", "-5", -2},         {"100", "9.5", 10}, {"", "1000", 0},
                          {"33.333333", "300", 100}};
  for (const Round& r : rounds)
    EXPECT_EQ(wAnexoHTRRC1::nonConsolidable(val(QString::fromLatin1(r.m)),
                                            Currency::parse(QString::fromLatin1(r.tax)).value()),
              Currency::fromUnits(r.result))
        << r.m << " x " << r.tax;
  // An amount near the currency limit: the calculation's error box, no crash.
  ui().reset();
  w.setFieldText(31, QStringLiteral("100"));
  w.setAmount(30, Currency::parse(u"900000000000000").value());
  w.setAmount(25, Currency::parse(u"900000000000000").value());
  w.setAmount(20, Currency::parse(u"900000000000000").value());
  // Each amount can be held on its own, but A - B is 9e14 - (-9e14) = 1.8e15, which is out of
  // range.
  w.setAmount(21, Currency::parse(u"-900000000000000").value());
  w.ps_CamposCalculados();
  // ASSERT, because the next line indexes the first message. The reset above keeps earlier
  // messages out of the count.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_CamposCalculados......"));
}

TEST_P(Anexo9Header, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  // Derived from today(), so the "next year" case does not expire.
  const QString next = QString::number(today().year() + 1);
  using Case = test::RefusalCase;
  // The edit runs later, inside the helper, so i and t are captured by value; w is captured by
  // reference and has to outlive the list.
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  // Each case holds an edit, the exact message, the page brought to the front and the field that
  // takes the focus. 6000.01 is just over C, which the valid data puts at 6000.
  const std::vector<Case> cases = {
      {set(15, QString()), QStringLiteral("El campo b. RETENIDO") + required, 0, 15},
      {set(20, QString()), QStringLiteral("El campo A. TOTAL DE INGRESOS") + required, 1, 20},
      {set(25, QString()), QStringLiteral("El campo F. IMPUESTO CAUSADO (28%)") + required, 1, 25},
      {set(31, QString()), QStringLiteral("El campo M. PARTICIPACIÓN NO CONSOLIDABLE") + required,
       1, 31},
      {set(38, QString()), QStringLiteral("El campo  INPC ( A y B )") + required, 1, 38},
      {set(39, QString()), QStringLiteral("El campo FACTOR ACT. ART 5A LIMPAC") + required, 1, 39},
      {set(41, QString()), QStringLiteral("El campo R. IMPUESTO CAUSADO ") + required, 1, 41},
      {set(23, QStringLiteral("6000.01")),
       QStringLiteral("El campo D. AMORTZ PERDS FISCALES DE EJERCICIOS ANTERIORES no puede ser "
                      "mayor al campo C. UTILIDAD (PERDIDA) FISCAL (A - B), por favor corrija el "
                      "dato."),
       1, 23},
      {set(26, QStringLiteral("1501")),
       QStringLiteral("El campo H. REDUCCIONES no puede ser mayor al campo F. IMPUESTO CAUSADO "
                      "(28%), por favor corrija el dato."),
       1, 26},
      {set(43, QStringLiteral("1000.01")),
       QStringLiteral("El campo S. REDUCCIONES no puede ser mayor al campo R. IMPUESTO CAUSADO , "
                      "por favor corrija el dato."),
       1, 43},
      {set(40, QString()),
       QStringLiteral("El campo EJERCICIO BASE es requerido, por favor registrelo."), 1, 40},
      {set(40, next),
       QStringLiteral("El campo EJERCICIO BASE no puede ser mayor al año actual, por favor "
                      "corrijalo."),
       1, 40},
      {set(40, QStringLiteral("1989")),
       QStringLiteral("El campo EJERCICIO BASE no puede ser menor a 1990, por favor corrijalo."), 1,
       40},
      {set(54, QString()),
       QStringLiteral("El campo d. EXCESO DE ISR ACRED CONTRA IMPAC") + required, 2, 54},
      {set(59, QString()),
       QStringLiteral("El campo e. EXCESO DE ISR ACRED CONTRA IMPAC") + required, 2, 59},
      {set(64, QString()), QStringLiteral("El campo b. RETENIDO") + required, 0, 64},
      {set(67, QString()), QStringLiteral("El campo e. IMPUESTO ANUAL") + required, 0, 67},
  };
  expectRefusals(w, cases, 2);
  // Counted once after all the refusals, so a row stored by any one of them fails the test.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTRRC1")), 0);
  // What passes: D equal to C, 1990, the current year.
  const std::vector<std::function<void()>> passes = {
      set(23, QStringLiteral("6000")),
      set(40, QStringLiteral("1990")),
      set(40, QString::number(today().year())),
  };
  // These are the inclusive ends of the limits refused above: 6000 against 6000.01, 1990 against
  // 1989, this year against the next.
  for (const auto& edit : passes) expectPasses(w, edit);
}

// A reduction of 5 is greater than a tax of -10, yet it is not refused as 1501 is above: with a
// negative tax the save sets the reduction to 0 and goes on.
TEST_P(Anexo9Header, NegativeTaxSetsItsReductionToZero) {
  wAnexoHTRRC1 w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  w.setAmount(25, Currency::fromUnits(-10));
  w.setAmount(26, Currency::fromUnits(5));
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  // The confirmation being the first message shows that no refusal or notice came before it.
  EXPECT_EQ(texts().first(), QStringLiteral("¿ Realmente desea que se guarden los datos ?"));
  EXPECT_EQ(w.fieldText(26), QStringLiteral("0"));
  EXPECT_EQ(storedAmount(QStringLiteral("REDUCCIONES_ISR")), Currency());
  // Tells a stored zero from Null, which the amount comparison alone might not.
  EXPECT_FALSE(stored(QStringLiteral("REDUCCIONES_ISR")).isNull());
  // The negative tax is kept, not raised to zero: -10 - 0 = -10, where the typed 5 would have
  // given -15.
  EXPECT_EQ(storedAmount(QStringLiteral("IMPUESTO_EJERCICIO_ISR")), Currency::fromUnits(-10));
}

// The TEST_P bodies above run only through this instantiation.
Q7305_DB_ENGINES(Anexo9Header);

}  // namespace
