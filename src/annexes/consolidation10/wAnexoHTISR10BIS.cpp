#include "annexes/consolidation10/wAnexoHTISR10BIS.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <map>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
#include "base/MoneySum.h"
#include "controls/ReadOnlyLook.h"
#include "grid/DataGrid.h"

namespace q7305 {

using namespace annex;

namespace {

const std::map<int, const char*> kCaptions = {
    {16, "A. IMPUESTO CONSOLIDADO DEL EJERCICIO"},
    {17, "B. REDUCCIONES"},
    {18, "C. IMPUESTO DEL EJERCICIO (A - B)"},
    {19, "D. OTROS ACREDITAMIENTOS"},
    {20, "E. ESTÍMULOS FISCALES"},
    {21, "F. IMPUESTO DETERMINADO ( C - D - E )"},
    {22, "G. INGRESOS GRAVADOS"},
    {23, "H. DEDUCCIONES AUTORIZADAS"},
    {24, "I. BASE GRAVABLE ( G - H )"},
    {25, "J. IMPUESTO CAUSADO"},
    {26, "a. SUMA DE PAGOS PROVISIONALES"},
    {27, "b. RETENIDO DIRECTO"},
    {28, "c. RETENIDO INDIRECTO"},
    {29, "d. SUMAS ( a + b + c )"},
    {30, "e. IMPUESTO PAGADO EN DEC ANUAL"},
    {31, "f.TOTAL DE IMPUESTO PAGADO ( d  +  e )"},
    {32, "M. IMPUESTO DETERMINADO"},
    {33, "N. TOTAL DE IMPUESTO PAGADO"},
    {34, "O. IDE ACREDITABLE"},
    {35, "P. DIFERENCIA ( M - N - O )"},
    {36, "Q. IMPORTE HISTÓRICO APLICADO EN COMPENSACIÓN"},
    {37, "R. SALDO A FAVOR SUSCEPTIBLE DE DEVOLUCIÓN ( P - Q )"},
    {38, "S. ESTÍMULO APLICABLE, TRATANDOSE DE S/F QUE SE COMPENSE"},
    {39, "T. SALDO A FAVOR SUSCEPTIBLE DE COMPENSACIÓN ( R - S )"},
};
using W = wAnexoHTISR10BIS;
constexpr W::PaidRows kPaid = W::kPaid;
const std::set<int> kCalculated{W::C, W::F, W::I, kPaid.a, kPaid.d, kPaid.f,
                                W::M, W::N, W::P, W::R,    W::T};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{kPaid.a, kPaid.d, kPaid.f, W::N, W::P, W::R, W::T};

int pageOf(int i) {
  if (i <= W::J) return 0;
  if (i <= kPaid.f) return 1;
  return 2;
}

PaymentsDef paymentsDef() {
  return isrPayments(QStringLiteral("T_ANEXO_HTISR10BIS_PP"), wAnexoHTISR10BIS::kPagos,
                     QStringLiteral("MONTO_ESTIMULO"), QStringLiteral("ESTÍMULO"),
                     {95, 120, 115, 100, 105, 95, 120, 90, 105, 170});
}

DeclarationsDef declarations() {
  // "Normal" at 1 to 3, the complementary ones at 4 to 15; every message of a row brings
  // page 0 forward but the missing number and amount of the second complementary one.
  DeclarationsDef frame = declarationRows(1, 4, 7, 10, 13);
  auto texts = ietuRowTexts(complementaryNumbers());
  texts[2].numberRequired.page = texts[2].amountRequired.page = -1;
  frame.setRowTexts(texts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d = paymentsAnnexDef(QStringLiteral("wAnexoHTISR10BIS"), QStringLiteral("ANEXO 10 bis"),
                                QStringLiteral("T_ANEXO_HTISR10BIS"),
                                {QStringLiteral("Determinación de Impuestos Causados"),
                                 QStringLiteral("Pagos Provisionales Consolidados"),
                                 QStringLiteral("Determinación del Saldo a Favor")});
  // Guardar recalculates before it checks (paymentsAnnexDef), so that J is set to 0 on the I
  // it will store.
  d.labels.load = QStringLiteral("ps_CargaAnexo10bis...");
  d.labels.remove = QStringLiteral("ps_EliminarRegistros...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  d.texts.deleteQuestion.text =
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?");
  d.texts.deleted.text = QStringLiteral("Se eliminaron todos los datos correctamente.");
  d.texts.missingSections.text = missingSectionsText(kCrLf + QStringLiteral("%1"), false);
  d.declarations = declarations();

  for (int i = 16; i <= 39; ++i)
    d.fields.push_back(worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids}));

  GridDef g = isrGridDef(paymentsDef());
  g.aboveFields = true;
  g.notes = {QStringLiteral(
      "* Debe ser unica la combinación:  Mes + Tipo de Declaración +  No. de operación.")};
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTISR10BIS::wAnexoHTISR10BIS(QWidget* parent)
    : PaymentsWindow(definition(), paymentsDef(), AfterRow::Focused, parent) {
  payments_.extraRules = &wAnexoHTISR10BIS::isrCoversTheRest;
  grid()->addRowCheckReads({Col::MONTO1, Col::MONTO2, Col::MONTO3, Col::MONTO4, Col::COMPENSADO});
  build();
  // The window's one outer page carries its title over the header strip.
  addOuterTitle(
      QStringLiteral("ANEXO 10 BIS  - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR CONSOLIDADO"),
      QStringLiteral("lblPagina"), 0);
  wrapHeaderValues();
  resize(1240, 880);
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR10BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  setFieldsSum(C, {A, -B});
  // No credits against a tax that is not positive: C, D, E and F hold 0, and D and E are
  // locked on C's colour until C is positive again.
  const bool locked = a(C) <= Currency();
  if (locked)
    for (int i : {C, D, E, F}) set(i, Currency());
  for (int i : {D, E}) {
    QWidget* w = field(i);
    w->setEnabled(!locked);
    setFieldBackground(w, field(locked ? C : A)->palette().color(QPalette::Base));
  }
  if (!locked) setFieldsSum(F, {C, -D, -E});
  setFieldsSum(I, {G, -H});
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  setFieldsSum(kPaid.d, {kPaid.a, kPaid.b, kPaid.c});
  setFieldsSum(kPaid.f, {kPaid.d, kPaid.e});
  set(M, a(F));
  set(N, a(kPaid.f));
  setFieldsSum(P, {M, -N, -O});
  setFieldsSum(R, {P, -Q});
  setFieldsSum(T, {R, -S});
}

bool wAnexoHTISR10BIS::validateField(int index) {
  if (!AnnexWindow::validateField(index)) return false;
  if (index == I && amount(I) < Currency()) {
    // No flat tax on a negative base.
    setFieldText(J, QStringLiteral("0"));
    return true;
  }
  if (index != B || amount(B) <= amount(A)) return true;
  return failField(B, Message{QStringLiteral("El campo ") + label(B)->text() +
                                  QStringLiteral(" no puede ser mayor que el campo ") +
                                  label(A)->text() + QStringLiteral(", por favor corrija el dato."),
                              16, kAviso});
}

bool wAnexoHTISR10BIS::isrCoversTheRest(AnnexGrid& g) {
  // An empty compensation counts as 0. An amount that is not money (past its range) is not
  // read as 0 here: it is left to the store, whose refusal names the amount itself. The sum is
  // exact, so amounts at the top of the range get the rule's own refusal.
  auto cell = [&g](int c) -> std::optional<Currency> {
    const QString text = g.text(c).trimmed();
    return text.isEmpty() ? std::optional(Currency()) : Currency::parse(text);
  };
  const auto isr = cell(Col::MONTO1);
  const auto effective = cell(Col::MONTO2), other = cell(Col::MONTO3), stimulus = cell(Col::MONTO4),
             compensated = cell(Col::COMPENSADO);
  if (!isr || !effective || !other || !stimulus || !compensated) return true;
  if (exactSum({*effective, *other, *stimulus, *compensated}) <= isr->raw()) return true;
  return g.refuseWith(QStringLiteral("El campo ") + g.caption(Col::MONTO1) +
                      QStringLiteral(" no puede ser menor a la suma de 'Efectivo + Otros "
                                     "Acreditamientos + Estímulo + Compensación', por favor "
                                     "corrija el dato."));
}

}  // namespace q7305
