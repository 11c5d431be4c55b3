// ANEXO 9 bis's header: its fields and captions at load, the formula chain with L rounded
// half to even, D against C judged on recalculated values, its field checks in index order
// with page and focus.
// What it shares with the other header windows (the empty state, the declarations frame
// and the chain of operation numbers, read-only profiles, store, close, restore, delete) is
// in ../HeaderWindowsTest.cpp, one row per annex.

#include <QApplication>
#include <QLabel>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"

using namespace q7305;

namespace {

class Anexo9BisHeader : public test::Anexo9BisTest {
 protected:
  static inline const QString kDMayorC = QStringLiteral(
      "El campo D. AMORTIZACIÓN DE PERDIDAS FISCALES DE EJERCICIOS ANTERIORES no puede ser mayor "
      "al campo C. UTILIDAD (PERDIDA) FISCAL (A - B), por favor corrija el dato.");
};

TEST_P(Anexo9BisHeader, LoadsItsFieldsAndCaptions) {
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  const std::set<int> texts{1, 4, 7, 10, 13}, dates{3, 6, 9, 12, 15},
      calculated{18, 20, 25, 27, 28, 31, 33, 35, 37, 38, 39, 41, 43, 45};
  for (int i = 1; i <= 45; ++i) {
    if (auto* e = qobject_cast<CurrencyEdit*>(w.field(i)))
      EXPECT_EQ(e->isReadOnly(), calculated.count(i) > 0) << i;
    else
      EXPECT_TRUE(texts.count(i) || dates.count(i) || i == 26) << i;
  }
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPagina"))->text(),
            QStringLiteral("ANEXO 9 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR DE EMPRESAS "
                           "CONTROLADAS"));
  EXPECT_EQ(w.label(40)->text(),
            QStringLiteral("c. IDE ACREDITABLE INDIVIDUAL DEL EJERCICIO  (SIN INCLUIR LA "
                           "APLICACIÓN EN PP)"));
  EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(13))->maxLength(), 30);
  // Field 26 is where the page's fields are, between J and L.
  EXPECT_TRUE(w.panel(0)->isAncestorOf(w.field(26)));
  EXPECT_TRUE(w.panel(1)->isAncestorOf(w.field(37)));
  EXPECT_TRUE(w.panel(2)->isAncestorOf(w.field(38)));
}

TEST_P(Anexo9BisHeader, FormulaChainInOrder) {
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  // K is 40 unless a case types it.
  const std::vector<test::CalculationCase> cases = {
      {"without payments: a is 0, c is b; d, f, h negative",
       {},
       {},
       {{18, 600},
        {20, 500},
        {25, 200},
        {27, 80},
        {28, 120},
        {31, 800},
        {33, 0},
        {35, 200},
        {37, 300},
        {38, 80},
        {39, 300},
        {41, -230},
        {43, -250},
        {45, -255}}},
      {"L's tie 166.5 goes down to the even unit",
       {{21, 333}, {22, 0}, {23, 0}, {24, 0}},
       {},
       {{25, 333}, {27, 166}, {28, 167}, {38, 166}, {41, 166 - 300 - 10}},
       {{26, QStringLiteral("50")}}},
      {"L's tie 167.5 goes up to the even unit",
       {{21, 335}, {22, 0}, {23, 0}, {24, 0}},
       {},
       {{27, 168}, {28, 167}},
       {{26, QStringLiteral("50")}}},
      {"negative C, E, J and L; the tie -33.5 to -34",
       {{16, 100}, {17, 300}, {21, 0}},
       {},
       {{18, -200}, {20, -300}, {25, -100}, {27, -34}, {28, -66}, {38, -34}, {41, -344}},
       {{26, QStringLiteral("33.5")}}},
      {"an empty K counts as zero", {}, {}, {{27, 0}, {28, 200}, {38, 0}}, {{26, QString()}}},
      {"the payments' ISR feeds a, then c, e and page 2's b",
       {},
       {{"ENERO", 1500}, {"FEBRERO", 2500}},
       {{33, 4000}, {35, 4200}, {37, 4300}, {39, 4300}, {41, -4230}, {43, -4250}, {45, -4255}}},
  };
  for (const test::CalculationCase& c : cases) expectCalculation(w, c);
  EXPECT_EQ(wAnexoHTISR9BIS::impuestoDeterminado(Currency::fromUnits(333), 50),
            Currency::fromUnits(166));
}

TEST_P(Anexo9BisHeader, DAgainstCJudgedOnRecalculatedValues) {
  struct Case {
    int a, b, d;
    QString message;  // empty: stored
    int storedD, storedE;
  };
  const std::vector<Case> cases = {
      {100, 300, 50, QString(), 0, -200},   // C negative: D becomes 0 without a word
      {500, 200, 400, kDMayorC, 0, 0},      // D above C
      {400, 400, 0, QString(), 0, 0},       // C = 0 with D = 0
      {1000, 900, 200, kDMayorC, 0, 0},     // C was 600 before B was typed: now 100
      {1000, 400, 600, QString(), 600, 0},  // D equal to C
  };
  for (const Case& c : cases) {
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTISR9BIS"));
    wAnexoHTISR9BIS w;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    fillValid(w);
    w.ps_CamposCalculados();  // C as calculated before the typing below
    // Typed into A and B, then Guardar without leaving the field.
    w.setAmount(19, Currency::fromUnits(c.d));
    w.setAmount(16, Currency::fromUnits(c.a));
    auto* b = qobject_cast<CurrencyEdit*>(w.field(17));
    b->setFocus();
    b->selectAll();
    b->insertFiltered(QString::number(c.b));
    w.pages()->setCurrentIndex(2);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(texts(), QStringList{c.message}) << c.a << " " << c.b;
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      EXPECT_EQ(w.pages()->currentIndex(), 0);
      EXPECT_EQ(QApplication::focusWidget(), w.field(19));
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR9BIS")).toInt(), 0);
      continue;
    }
    ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
    EXPECT_EQ(storedAmount(QStringLiteral("AMORT_PERDIDAS_FISCALES")),
              Currency::fromUnits(c.storedD));
    EXPECT_EQ(storedAmount(QStringLiteral("RESULTADO_FISCAL")), Currency::fromUnits(c.storedE));
    EXPECT_EQ(w.amount(19), Currency::fromUnits(c.storedD));
  }
}

TEST_P(Anexo9BisHeader, ChecksInIndexOrderWithPageAndFocus) {
  wAnexoHTISR9BIS w;
  ASSERT_TRUE(w.load());
  using Case = test::RefusalCase;
  auto set = [&](int i, const QString& t) { return [&w, i, t] { w.setFieldText(i, t); }; };
  auto required = [](const char* caption) {
    return QStringLiteral("El campo ") + QString::fromUtf8(caption) +
           QStringLiteral(" es requerido, por favor registre el dato.");
  };
  const std::vector<Case> cases = {
      {set(16, QString()), required("A. TOTAL DE INGRESOS"), 0, 16},
      {set(26, QString()), required("K. PARTICIPACIÓN NO CONSOLIDABLE"), 0, 26},
      {set(32, QString()), required("P. IMPUESTO CAUSADO"), 0, 32},
      {set(34, QString()), required("b. ISR RETENIDO NO CONSOLIDABLE"), 1, 34},
      {set(36, QString()), required("d. IMPUESTO ANUAL"), 1, 36},
      {set(40, QString()),
       required("c. IDE ACREDITABLE INDIVIDUAL DEL EJERCICIO  (SIN INCLUIR LA APLICACIÓN EN PP)"),
       2, 40},
      {set(44, QString()), required("g. ESTÍMULO APLICABLE, TRATANDOSE DE S/F QUE SE COMPENSAN"), 2,
       44},
      // The chain comes after every field.
      {[&] {
         fillRow(w, 1);
         w.setFieldText(42, QString());
       },
       required("e. IMPORTES COMPENSADOS"), 2, 42},
  };
  expectRefusals(w, cases, 2);
}

Q7305_DB_ENGINES(Anexo9BisHeader);

}  // namespace
