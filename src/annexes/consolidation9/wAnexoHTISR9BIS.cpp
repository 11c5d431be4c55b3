/*
 * Sets up the ANEXO 9 bis window and holds its arithmetic. definition() joins the declarations
 * frame, the worksheet fields 16 to 45 and the payments grid, and the constructor gives it to
 * PaymentsWindow and then builds, titles and locks the result. In calculate() the values run one
 * way: the tax of the year is split by the participation, the sum of the payments is carried into
 * the taxes paid, and both totals meet in the balance. validateField() adds one rule to the base
 * checks, D against C.
 */
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"

#include <QLabel>
#include <QTabWidget>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
#include "base/Rounding.h"
#include "base/Runtime.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// Keys are field indexes and follow the Field enum and the two row structs: A is 16, which makes J
// 25 and P 32, then come 33 to 37 for the taxes paid and 38 to 45 for the balance. Moving a letter
// means moving its key.
const std::map<int, const char*> kCaptions = isrOfTheYearCaptions({
    {25, "J. IMPUESTO DEL EJERCICIO (F - G - H - I)"},
    {26, "K. PARTICIPACIÓN NO CONSOLIDABLE"},
    {27, "L. IMPUESTO DETERMINADO (J * K)"},
    {28, "M. IMPUESTO CONSOLIDABLE (J - L)"},
    {29, "N. TOTAL DE INGRESOS"},
    {30, "Ñ. DEDUCCIONES AUTORIZADAS"},
    {31, "O. BASE GRAVABLE (N - Ñ)"},
    {32, "P. IMPUESTO CAUSADO"},
    {33, "a. SUMA DE PAGOS PROVISIONALES"},
    {34, "b. ISR RETENIDO NO CONSOLIDABLE"},
    {35, "c. SUMAS (a + b )"},
    {36, "d. IMPUESTO ANUAL"},
    {37, "e. TOTAL DE IMPUESTO PAGADO ( c + d )"},
    {38, "a. IMPUESTO DEL EJERCICIO NO CONSOLIDABLE"},
    {39, "b. TOTAL DE IMPUESTO PAGADO"},
    {40, "c. IDE ACREDITABLE INDIVIDUAL DEL EJERCICIO  (SIN INCLUIR LA APLICACIÓN EN PP)"},
    {41, "d. DIFERENCIA (a - b - c)"},
    {42, "e. IMPORTES COMPENSADOS"},
    {43, "f. SALDO A FAVOR SUSCEPTIBLE DE DEVOLUCIÓN ( d - e )"},
    {44, "g. ESTÍMULO APLICABLE, TRATANDOSE DE S/F QUE SE COMPENSAN"},
    {45, "h. SALDO A FAVOR SUSCEPTIBLE DE COMPENSACIÓN ( f - g )"},
});
using W = wAnexoHTISR9BIS;
constexpr W::PaidRows kPaid = W::kPaid;
constexpr W::BalanceRows kBalance = W::kBalance;
// The same set marks the fields in definition() and locks them in the constructor, so a new
// formula in calculate() needs its target here. kBalance.a is calculated but stays out of the next
// set: it copies L, which the payments do not touch.
const std::set<int> kCalculated{W::C,       W::E,       W::J,       W::L,      W::M,
                                W::O,       kPaid.a,    kPaid.c,    kPaid.e,   kBalance.a,
                                kBalance.b, kBalance.d, kBalance.f, kBalance.h};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{kPaid.a,    kPaid.c,    kPaid.e,   kBalance.b,
                                  kBalance.d, kBalance.f, kBalance.h};
constexpr int kParticipacion = wAnexoHTISR9BIS::K;

// Ranges are enough because the letters, kPaid and kBalance follow one another without gaps: 32 is
// on page 0, 33 on page 1 and 38 on page 2.
int pageOf(int i) {
  if (i <= W::P) return 0;
  if (i <= kPaid.e) return 1;
  return 2;
}

// Called for the grid in definition() and again for the base in the constructor, so both work from
// the same columns.
PaymentsDef paymentsDef() {
  return isrPayments(QStringLiteral("T_ANEXO_HTISR9BIS_PP"), wAnexoHTISR9BIS::kPagos,
                     QStringLiteral("MONTO_IDE"), QStringLiteral("IDE APLICADO INDIVIDUALMENTE"),
                     {90, 120, 120, 100, 100, 100, 130, 150, 110, 180});
}

DeclarationsDef declarations() {
  // "Normal" at 1 to 3, the complementary ones at 4 to 15; every message of a row brings
  // page 0 forward but the missing number and amount of the second complementary one.
  DeclarationsDef frame = declarationRows(1, 4, 7, 10, 13);
  auto texts = ietuRowTexts(complementaryWords());
  // Index 0 is the Normal row, so 2 is the second complementary one; -1 leaves the current page in
  // front.
  texts[2].numberRequired.page = texts[2].amountRequired.page = -1;
  frame.setRowTexts(texts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d = paymentsAnnexDef(QStringLiteral("wAnexoHTISR9BIS"), QStringLiteral("ANEXO 9 bis"),
                                QStringLiteral("T_ANEXO_HTISR9BIS"),
                                {QStringLiteral("Determinación de Impuestos Causados"),
                                 QStringLiteral("Pagos Provisionales No Consolidados"),
                                 QStringLiteral("Determinación del Saldo a Favor")});
  // Guardar recalculates before it checks (paymentsAnnexDef), so that D and C are judged as
  // they will be stored.
  d.errorBox = ErrorBox::OwnForDelete;
  d.labels.load = QStringLiteral("ps_CargaAnexo9bis...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  // %1: the line break the editing profiles get before the caption; %2: the caption.
  d.texts.missingSections.text = missingSectionsText(QStringLiteral("%1%2"), true);
  d.declarations = declarations();

  // Starts at 16 because the declarations frame already holds 1 to 15.
  for (int i = 16; i <= 45; ++i) {
    FieldDef f = worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids});
    f.required = i != 45;
    if (i == kParticipacion) {
      f.kind = FieldKind::Numeric;
      f.decimals = 6;
      f.minimum = 0;
      f.maximum = 100;
    }
    d.fields.push_back(f);
  }

  GridDef g = isrGridDef(paymentsDef());
  g.notes = {QStringLiteral(
      "* Debe ser unica la combinación: Mes + Tipo de Declaración + No. de Operación.")};
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTISR9BIS::wAnexoHTISR9BIS(QWidget* parent)
    : PaymentsWindow(definition(), paymentsDef(), AfterRow::Focused, parent) {
  build();
  // The window's one outer page carries its title over the header strip.
  addOuterTitle(QStringLiteral("ANEXO 9 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR DE "
                               "EMPRESAS CONTROLADAS"),
                QStringLiteral("lblPagina"), 0);
  // Has to follow build(), since the fields must exist before they can be locked.
  lockCalculated(kCalculated);
  wrapHeaderValues();
  resize(1270, 860);
}

// Multiplies first and rounds once, at the end: 1 percent of 250 is 2.5 and gives 2, while 1
// percent of 350 is 3.5 and gives 4.
Currency wAnexoHTISR9BIS::impuestoDeterminado(Currency tax, double percent) {
  return Currency::fromDouble(roundHalfEven(tax.toDouble() * percent / 100.0));
}

// ---------------------------------------------------------------------------------------
// Show and store

bool wAnexoHTISR9BIS::closeRule() {
  // The editing profiles get a line break before the caption.
  return closeAskingForPayments(
      def().texts.missingSections.text.arg(canEdit() ? kCrLf : QString(), kPagos));
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR9BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  // Goes first: C, E and J are calculated but not set below, and L takes its base from J.
  calculateIsrOfTheYear(*this);
  set(L, fieldValue(L, [&] { return impuestoDeterminado(a(J), val(fieldText(K))); }));
  // The consolidable part is the remainder, not a second percentage, so L and M add up to J even
  // after rounding: J 250 at 1 percent splits into 2 and 248.
  setFieldsSum(M, {J, -L});
  setFieldsSum(O, {N, -Enye});
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  // Field a has just received the first payment sum, or zero when that has no value. c builds on
  // it, e on c, and the balance on e, so another order would work with totals of the previous run.
  setFieldsSum(kPaid.c, {kPaid.a, kPaid.b});
  setFieldsSum(kPaid.e, {kPaid.c, kPaid.d});
  const BalanceRows& s = kBalance;
  set(s.a, a(L));
  set(s.b, a(kPaid.e));
  // The sign is kept: a 1,000, b 1,300 and c 50 give d -350. f and h then take off e and g in
  // turn.
  setFieldsSum(s.d, {s.a, -s.b, -s.c});
  setFieldsSum(s.f, {s.d, -s.e});
  setFieldsSum(s.h, {s.f, -s.g});
}

bool wAnexoHTISR9BIS::validateField(int index) {
  if (!AnnexWindow::validateField(index)) return false;
  if (index != D) return true;
  // No amortization against a loss.
  if (amount(C) < Currency()) {
    // The typed amount is replaced by 0 and accepted, so the user is not stopped.
    setFieldText(D, QStringLiteral("0"));
    return true;
  }
  // An equal amount passes: with C at 500, D may be 500 but not 501.
  if (amount(D) <= amount(C)) return true;
  return failField(D, Message{QStringLiteral("El campo ") + label(D)->text() +
                                  QStringLiteral(" no puede ser mayor al campo ") +
                                  label(C)->text() + QStringLiteral(", por favor corrija el dato."),
                              16, kAviso});
}

}  // namespace q7305
