// ANEXO 10 bis's header: its fields and captions at load, the formula chain with D and E
// locked while C is not positive, its field checks in index order on recalculated values
// with page and focus (J set to 0 under a negative I).
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"

using namespace q7305;

namespace {

class Anexo10BisHeader : public test::Anexo10BisTest {};

TEST_P(Anexo10BisHeader, LoadsItsFieldsAndCaptions) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPagina"))->text(),
            QStringLiteral("ANEXO 10 BIS  - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR CONSOLIDADO"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(w.declarationsFrame())->title(),
            QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR:"));
  const std::set<int> calculated{18, 21, 24, 26, 29, 31, 32, 33, 35, 37, 39};
  for (int i = 1; i <= 39; ++i) {
    const int kind = (i - 1) % 3;  // the frame: number, amount, date
    const char* expected = i > 15 || kind == 1 ? "mskFields"
                           : kind == 0         ? "txtCampos"
                                               : "SSCalendario";
    EXPECT_EQ(w.field(i)->objectName(), QString::fromLatin1(expected) + QString::number(i));
    const int page = i <= 15 ? -1 : i <= 25 ? 0 : i <= 31 ? 1 : 2;
    EXPECT_EQ(w.fieldDef(i)->page, page) << i;
    EXPECT_EQ(w.fieldDef(i)->required, i >= 16) << i;
    if (i >= 16)
      EXPECT_EQ(qobject_cast<CurrencyEdit*>(w.field(i))->isReadOnly(), calculated.count(i) > 0)
          << i;
  }
  EXPECT_EQ(w.grid()->grid()->caption(), wAnexoHTISR10BIS::kPagos);
  EXPECT_EQ(w.label(31)->text(), QStringLiteral("f.TOTAL DE IMPUESTO PAGADO ( d  +  e )"));
  EXPECT_TRUE(w.paymentsPanel()->isAncestorOf(w.field(31)));
  EXPECT_TRUE(w.panel(2)->isAncestorOf(w.field(39)));
}

TEST_P(Anexo10BisHeader, FormulaChainWithDAndELockedWhileCIsNotPositive) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  // The calculation, and whether D and E are locked after it.
  const std::vector<std::pair<test::CalculationCase, bool>> cases = {
      {{"without payments: a is 0, P, R and T negative",
        {},
        {},
        {{18, 800},
         {21, 400},
         {24, 400},
         {26, 0},
         {29, 400},
         {31, 900},
         {32, 400},
         {33, 900},
         {35, -500},
         {37, -510},
         {39, -515}}},
       false},
      {{"C zero: C, D, E and F are 0",
        {{17, 1000}},
        {},
        {{18, 0}, {19, 0}, {20, 0}, {21, 0}, {32, 0}, {35, -900}}},
       true},
      {{"C negative is held at 0",
        {{16, 100}, {17, 300}},
        {},
        {{18, 0}, {19, 0}, {20, 0}, {21, 0}}},
       true},
      {{"C positive again", {{17, 999}}, {}, {{18, 1}, {21, -399}}}, false},
      {{"I may be negative; J is left as typed",
        {{22, 100}, {23, 300}},
        {},
        {{24, -200}, {25, 50}}},
       false},
      {{"the payments' ISR feeds a, then d, f, N and P",
        {},
        {{"ENERO", 1500}, {"FEBRERO", 2500}},
        {{26, 4000}, {29, 4400}, {31, 4900}, {33, 4900}, {35, -4500}, {37, -4510}, {39, -4515}}},
       false},
  };
  const QColor typedColour = w.field(16)->palette().color(QPalette::Base);
  const QColor calculatedColour = w.field(18)->palette().color(QPalette::Base);
  ASSERT_NE(typedColour, calculatedColour);
  for (const auto& [c, locked] : cases) {
    expectCalculation(w, c);
    for (int i : {19, 20}) {
      EXPECT_EQ(w.field(i)->isEnabled(), !locked) << c.when << " field " << i;
      EXPECT_EQ(w.field(i)->palette().color(QPalette::Base),
                locked ? calculatedColour : typedColour)
          << c.when << " field " << i;
    }
  }
}

TEST_P(Anexo10BisHeader, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTISR10BIS w;
  ASSERT_TRUE(w.load());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  const std::vector<Case> cases = {
      {set(16, QString()),
       QStringLiteral("El campo A. IMPUESTO CONSOLIDADO DEL EJERCICIO") + required, 0, 16},
      {set(17, QStringLiteral("1000.01")),
       QStringLiteral("El campo B. REDUCCIONES no puede ser mayor que el campo A. IMPUESTO "
                      "CONSOLIDADO DEL EJERCICIO, por favor corrija el dato."),
       0, 17},
      {set(25, QString()), QStringLiteral("El campo J. IMPUESTO CAUSADO") + required, 0, 25},
      {set(27, QString()), QStringLiteral("El campo b. RETENIDO DIRECTO") + required, 1, 27},
      {set(34, QString()), QStringLiteral("El campo O. IDE ACREDITABLE") + required, 2, 34},
      {set(38, QString()),
       QStringLiteral("El campo S. ESTÍMULO APLICABLE, TRATANDOSE DE S/F QUE SE COMPENSE") +
           required,
       2, 38},
  };
  expectRefusals(w, cases, 2);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTISR10BIS")), 0);
  // What passes: B equal to A (D and E locked at 0).
  expectPasses(w, set(17, QStringLiteral("1000")));
}

TEST_P(Anexo10BisHeader, JIsSetToZeroUnderTheRecalculatedNegativeI) {
  // I shows a stale 400 when Guardar is pressed: the recalculation before the checks makes
  // it -100, so J, typed or empty, is stored as 0.
  for (const QString& j : {QStringLiteral("50"), QString()}) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR10BIS"));
    wAnexoHTISR10BIS w;
    ASSERT_TRUE(w.load());
    fillValid(w);
    w.ps_CamposCalculados();
    w.setAmount(23, Currency::fromUnits(600));
    w.setFieldText(25, j);
    EXPECT_EQ(w.amount(24), Currency::fromUnits(400));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    EXPECT_EQ(texts().first(), QStringLiteral("¿ Realmente desea que se guarden los datos ?"))
        << last().toStdString();
    EXPECT_EQ(w.fieldText(25), QStringLiteral("0"));
    EXPECT_EQ(storedAmount(QStringLiteral("BASE_GRAVABLE_IETU")), Currency::fromUnits(-100));
    EXPECT_FALSE(stored(QStringLiteral("IMPUESTO_CAUSADO_IETU")).isNull());
    EXPECT_EQ(storedAmount(QStringLiteral("IMPUESTO_CAUSADO_IETU")), Currency());
  }
}

Q7305_DB_ENGINES(Anexo10BisHeader);

}  // namespace
