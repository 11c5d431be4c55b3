/*
 * Computes a worksheet on three tabs that leads from the tax of the year, through the payments
 * made, to the balance in favour. Payment rows enter through payments_.sums and pass from the
 * total paid to the balance; the determined tax J joins them there. definition gives the fields
 * their page, caption and kind, and calculate fills the rows listed in kCalculated, which the
 * constructor locks. validateField adds one rule that ties a reference to an amount.
 */
#include "annexes/isr8/wAnexoHTISR8BIS.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// The rows listed here start at 25, while definition() uses this map for fields 16 to 46; the
// captions before 25 are left to isrOfTheYearCaptions.
const std::map<int, const char*> kCaptions = isrOfTheYearCaptions({
    {25, "J. IMPUESTO DETERMINADO ( F - G - H - I )"},
    {26, "K. TOTAL DE INGRESOS"},
    {27, "L. DEDUCCIONES AUTORIZADAS"},
    {28, "M. BASE GRAVABLE ( K - L )"},
    {29, "N. IMPUESTO DETERMINADO"},
    {30, "O. CRÉDITO POR DEDUCCIONES MAYORES"},
    {31, "P. ACREDITAMIENTOS AUTORIZADOS"},
    {32, "Q. IMPUESTO A CARGO ( N - O - P )"},
    {33, "a. SUMA DE PAGOS PROVISIONALES"},
    {34, "b. IMPUESTO ANUAL"},
    {35, "c. ISR RETENIDO"},
    {36, "e. TOTAL DE IMPUESTO PAGADO ( a + b + c )"},
    {37, "a. IMPUESTO DEL EJERCICIO"},
    {38, "b. TOTAL DE IMPUESTO PAGADO"},
    {39, "c. IDE ACREDITABLE DEL EJERCICIO  (SIN INCLUIR LA APLICACIÓN EN PP)"},
    {40, "d. DIFERENCIA ( b + c - a )"},
    {41, "e. IMPORTE DE LA(S) DEVOLUCION(ES) Y/O COMPENSACION(ES) EFECTUADA(S)"},
    {42, "f. REFERENCIA DE LA(S) DEVOLUCION(ES) Y/O COMPENSACION(ES) EFECTUADA(S)"},
    {43, "g. REMANENTE SUSCEPTIBLE DE DEVOLUCIÓN ( d - e )"},
    {44, "h. IMPUESTO A CARGO"},
    {45, "i. PAGOS PROVISIONALES"},
    {46, "j. DIFERENCIA ( i - h  )"},
});
using W = wAnexoHTISR8BIS;
constexpr W::PaidRows kPaid = W::kPaid;
constexpr W::BalanceRows kBalance = W::kBalance;
// Used both for the field definitions and for locking the boxes, so a row that calculate begins or
// stops filling has to change here too.
const std::set<int> kCalculated{W::C,       W::E,       W::J,       W::M,
                                W::Q,       kPaid.a,    kPaid.e,    kBalance.a,
                                kBalance.b, kBalance.d, kBalance.g, kBalance.j};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{kPaid.a, kPaid.e, kBalance.b, kBalance.d, kBalance.g};

// Relies on the rows being numbered page after page: Q closes the first page and kPaid.e the
// second.
int pageOf(int i) {
  if (i <= W::Q) return 0;
  if (i <= kPaid.e) return 1;
  return 2;
}

// Called for the grid in definition() and again for the base class, which have to agree on the
// columns.
PaymentsDef paymentsDef() {
  return isrPayments(QStringLiteral("T_ANEXO_HTISR8BIS_PP"), wAnexoHTISR8BIS::kPagos,
                     QStringLiteral("MONTO_IDE"), QStringLiteral("IDE"),
                     {90, 120, 120, 100, 100, 100, 130, 90, 110, 220});
}

AnnexDef definition() {
  AnnexDef d = paymentsAnnexDef(QStringLiteral("wAnexoHTISR8BIS"), QStringLiteral("ANEXO 8 bis"),
                                QStringLiteral("T_ANEXO_HTISR8BIS"),
                                {QStringLiteral("Determinación de Impuestos Causados"),
                                 QStringLiteral("Pagos Provisionales Efectuados en el Ejercicio"),
                                 QStringLiteral("Determinación del Saldo a Favor")});
  d.labels.load = QStringLiteral("ps_CargaAnexo8bis...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  // The %1 stays in the text on purpose; closeRule puts the name of the payments section there.
  d.texts.missingSections.text = missingSectionsText(kCrLf + QStringLiteral("%1"), false);

  // The declarations frame: "Normal" at 1 to 3, the complementary ones at 4 to 15; every
  // message of a row brings tab 0 forward.
  DeclarationsDef frame = declarationRows(1, 4, 7, 10, 13);
  frame.setRowTexts(ietuRowTexts(complementaryWords()));
  d.declarations = frame;

  // Fields 1 to 15 belong to the declarations frame above, so the worksheet begins at 16.
  for (int i = 16; i <= 46; ++i) {
    FieldDef f = worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids});
    if (i == wAnexoHTISR8BIS::kReferencia) {
      f.kind = FieldKind::Text;
      f.required = false;  // required only with an amount at 41 (validateField)
      f.toolTip = QStringLiteral(
          "Número(s) de Control de los avisos de compensación y/o devolución solicitada con "
          "anterioridad.");
    }
    d.fields.push_back(f);
  }

  d.grids.push_back(isrGridDef(paymentsDef()));
  return d;
}

}  // namespace

wAnexoHTISR8BIS::wAnexoHTISR8BIS(QWidget* parent)
    : PaymentsWindow(definition(), paymentsDef(), AfterRow::Focused, parent) {
  // The boxes have to be built before the calls below can lock and wrap them.
  build();
  // The window's one outer page carries its title over the header strip.
  addOuterTitle(QStringLiteral("ANEXO 8 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL IMPUESTO "
                               "SOBRE LA RENTA"),
                QStringLiteral("lblPagina"), 0);
  lockCalculated(kCalculated);
  wrapHeaderValues();
  resize(1270, 860);
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTISR8BIS::afterShow(bool) {
  // The reference takes no more characters than its column holds.
  if (auto* e = qobject_cast<FilteredLineEdit*>(field(kReferencia));
      e && kReferencia < header().fieldCount() && header().fieldInfo(kReferencia).size > 0)
    e->setMaxLength(header().fieldInfo(kReferencia).size);
}

bool wAnexoHTISR8BIS::closeRule() {
  return closeAskingForPayments(def().texts.missingSections.text.arg(kPagos));
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR8BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  // Runs first because the balance further down copies J, which no line here sets.
  calculateIsrOfTheYear(*this);
  setFieldsSum(M, {K, -L});
  setFieldsSum(Q, {N, -O, -P});
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  // Needs the payments total from the line before, and in turn has to be ready before the balance
  // copies it.
  setFieldsSum(kPaid.e, {kPaid.a, kPaid.b, kPaid.c});
  // The balance is worked out from the top, each row reading those above it. Row d drops the sign:
  // 500 paid plus 100 of IDE against a tax of 450 gives 150, and against 700 it gives 100. Row j
  // does the same, so 300 against 450 gives 150.
  const BalanceRows& s = kBalance;
  set(s.a, a(J));
  set(s.b, a(kPaid.e));
  set(s.d, absoluteFieldsSum(s.d, {s.b, s.c, -s.a}));
  // Reads the d just set: 150 less 30 already refunded or offset leaves 120.
  setFieldsSum(s.g, {s.d, -s.e});
  set(s.j, absoluteFieldsSum(s.j, {s.i, -s.h}));
}

bool wAnexoHTISR8BIS::validateField(int index) {
  if (index != kReferencia) return AnnexWindow::validateField(index);
  // The reference stays trimmed whatever the outcome.
  const QString reference = fieldText(kReferencia).trimmed();
  // Written back only when trimming changed something, and before the check, so a refused field
  // also shows the trimmed text.
  if (reference != fieldText(kReferencia)) setFieldText(kReferencia, reference);
  // An amount of 250 in row e with a blank reference is refused, while a blank reference passes
  // when that amount is 0.
  if (amount(kBalance.e) > Currency() && reference.isEmpty())
    return failField(kReferencia, def().texts.required.withText(
                                      def().texts.required.text.arg(messageCaption(kReferencia))));
  return true;
}

}  // namespace q7305
