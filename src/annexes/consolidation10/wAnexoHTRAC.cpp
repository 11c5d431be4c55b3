#include "annexes/consolidation10/wAnexoHTRAC.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <map>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
#include "grid/DataGrid.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTitle = QStringLiteral(
    "ANEXO 10  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR Y/O IMPAC EN CONSOLIDACIÓN");

// Fields with a caption of their own; the IMPAC fields of the taxes paid are named in
// messages by the caption of their row (kMessageLabel).
const std::map<int, const char*> kCaptions = {
    {13, "a. SUMA DE PAGOS PROVISIONALES:"},
    {15, "b. RETENIDO DIRECTO:"},
    {46, "c. RETENIDO INDIRECTO:"},
    {16, "d. RETENIDO EXTRANJERO DIRECTO:"},
    {17, "e. RETENIDO EXTRANJERO INDIRECTO:"},
    {47, "f. OTROS ACREDITAMIENTOS:"},
    {18, "g. SUMAS ( a + b + c + d + e + f ):"},
    {19, "h. IMPUESTO ANUAL:"},
    {20, "TOTAL DE IMPUESTO PAGADO ( g + h ):"},
    {21, "A. IMPUESTO CAUSADO"},
    {22, "B. REDUCCIONES"},
    {23, "C. IMPUESTO DEL EJERCICIO ( A - B ) "},
    {24, "D. OTROS ACREDITAMIENTOS"},
    {25, "E. ESTIMULOS FISCALES"},
    {26, "F. IMPUESTO DETERMINADO ( C - D - E )"},
    {27, "M. IMPUESTO DETERMINADO"},
    {28, "N. TOTAL DE IMPUESTO PAGADO"},
    {29, "O. DIFERENCIA ( M - N )"},
    {30, "P. EXCESO DE ISR ACREDITABLE. CONTRA IMPAC"},
    {31, "Q. CANTIDAD SUJETA A DEVOLUCIÓN ( O - P )"},
    {32, "G. IMPUESTO CAUSADO"},
    {33, "H. REDUCCIONES"},
    {34, "I. IMPUESTO DEL EJERCICIO ( G - H )"},
    {35, "J. ACREDITAMIENTOS"},
    {36, "K. ESTIMULOS FISCALES"},
    {37, "L. IMPUESTO DETERMINADO ( I - J - K )"},
    {38, "M. IMPUESTO DETERMINADO"},
    {39, "N. TOTAL DE IMPUESTO PAGADO"},
    {40, "O. DIFERENCIA ( M - N )"},
    {41, "P. EXCESO DE ISR ACRED. CONTRA IMPAC"},
    {42, "Q. CANTIDAD SUJETA A DEVOLUCIÓN ( O - P )"},
};
const std::set<int> kCalculated{13, 14, 18, 20, 23, 26, 27, 28, 29,
                                31, 34, 37, 38, 39, 40, 42, 53, 55};
// The sums of the payments and what is computed from them: the header step after a row.
const std::set<int> kFollowsGrids{13, 14, 18, 20, 28, 29, 31, 39, 40, 42, 53, 55};
// Not required: the sums of the grid and the ISR sums computed from them.
const std::set<int> kOptional{13, 14, 18, 20};

int pageOf(int i) { return i >= 21 && i <= 42 ? 1 : 0; }

PaymentsDef paymentsDef() {
  PaymentsDef p = isrImpacPayments(QStringLiteral("T_ANEXO_HTRAC_PP"), wAnexoHTRAC::kPagos,
                                   {95, 140, 120, 100, 105, 100, 100, 95, 110, 170});
  p.requiredText = QStringLiteral("El campo %1 es requerido, por favor registrelo.");
  return p;
}

// The declarations frame's messages: the date missing, the date wrong, the date after
// today, the operation number missing, the amount missing; "%1" the complementary row's
// ordinal.
const DeclarationRowTexts kNormalTexts{
    {"La Fecha de la declaración Normal es requerida."},
    {"La Fecha de la Declaración Normal es incorrecta."},
    {"La Fecha de la Declaración Normal debe ser menor o igual a la fecha actual."},
    {"El Número de Operación de la Normal es requerida."},
    {"El monto declarado de la normal es requerido."}};
const DeclarationRowTexts kComplementaryTexts{
    {"La Fecha de la %1 declaración es requerida."},
    {"La Fecha de la Declaración Complementaria es incorrecta."},
    {"La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."},
    {"El Número de Operación de la %1 complementaria es requerida."},
    {"El monto declarado de la %1 complementaria es requerido."}};

DeclarationsDef declarations() {
  DeclarationsDef frame = declarationRows(43, 1, 4, 7, 10);
  frame.caption = QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR");
  auto texts = declarationRowTexts(kNormalTexts, kComplementaryTexts, ordinalWords());
  texts[4].numberRequired.text =
      QStringLiteral("El Número de Operación de la cuarta Complementaria es requerida.");
  frame.setRowTexts(texts);
  return frame;
}

AnnexDef definition() {
  // Page 0 keeps its caption over the grid of consolidated payments.
  AnnexDef d = paymentsAnnexDef(
      QStringLiteral("wAnexoHTRAC"), QStringLiteral("ANEXO 10"), QStringLiteral("T_ANEXO_HTRAC"),
      {QStringLiteral("Pagos Provisionales No Consolidados"),
       QStringLiteral("Determinación de Impuestos Causados y Determinación del Saldo a Favor")});
  d.closeFirstInTabOrder = false;  // the tab order stays the fields' own
  d.labels.load = QStringLiteral("ps_CargaAnexo10...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  d.labels.restore = QStringLiteral("RestaurarModificaciones");
  d.texts.deleted.text.clear();  // the delete says nothing after it
  d.texts.missingSections.text = missingSectionsText(kCrLf + QStringLiteral("%1"), true);
  d.declarations = declarations();

  std::map<int, int> messageLabel;
  for (const auto& [isr, impac] : wAnexoHTRAC::kTaxesPaid) messageLabel[impac] = isr;
  for (int i = 13; i <= 55; ++i) {
    if (d.declarations->holds(i)) continue;
    FieldDef f =
        worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids, &messageLabel});
    f.required = kOptional.count(i) == 0;
    d.fields.push_back(f);
  }

  GridDef g = isrImpacGridDef(paymentsDef());
  // ";" reaches the notice; the row check cleans it out before counting its characters.
  g.dropsSemicolon = false;
  g.texts.headerFirst.text = QStringLiteral(
      "Para poder capturar los datos de los Pagos Provisionales es necesario que primero guarde "
      "los datos principales.");
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTRAC::wAnexoHTRAC(QWidget* parent)
    : PaymentsWindow(definition(), paymentsDef(), AfterRow::Stays, parent) {
  build();
  // The one outer page's caption, over the frame and the pages.
  outerTitle_ = addOuterTitle(kTitle, QStringLiteral("lblTitulo"), 1);
  wrapHeaderValues();
  resize(1240, 900);
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTRAC::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  // Without payments the sums stay empty (stored as Null) and count as zero below.
  const auto sums = payments_.sums();
  const PaidColumn paid[2] = {kPaidIsr, kPaidImpac};
  for (int k = 0; k < 2; ++k) {
    if (sums[k])
      set(paid[k].a, *sums[k]);
    else
      setFieldText(paid[k].a, QString());
  }
  for (const PaidColumn& p : paid) {
    setFieldsSum(p.g, {p.a, p.b, p.d, p.e, p.c, p.f});
    setFieldsSum(p.total, {p.g, p.h});
  }
  // The balance: M the tax determined (F, L), N the total paid; O = |M - N|, Q = O - P.
  auto balance = [&](const BalanceColumn& b, int tax, int total) {
    set(b.M, a(tax));
    set(b.N, a(total));
    set(b.O, absoluteFieldsSum(b.O, {b.M, -b.N}));
    setFieldsSum(b.Q, {b.O, -b.P});
  };
  setFieldsSum(C, {A, -B});
  setFieldsSum(F, {C, -D, -E});
  balance(kBalanceIsr, F, kPaidIsr.total);
  setFieldsSum(I, {G, -H});
  setFieldsSum(L, {I, -J, -K});
  balance(kBalanceImpac, L, kPaidImpac.total);
}

bool wAnexoHTRAC::validateField(int index) {
  if (!AnnexWindow::validateField(index)) return false;
  // The reductions do not exceed the tax they reduce; equal amounts pass.
  const int limit = index == B ? A : index == H ? G : 0;
  if (!limit || amount(index) <= amount(limit)) return true;
  return failField(
      index, Message{QStringLiteral("El campo ") + label(index)->text() +
                         QStringLiteral(" no puede ser mayor que el campo ") +
                         label(limit)->text() + QStringLiteral(", por favor corrija el dato."),
                     16, kAviso});
}

}  // namespace q7305
