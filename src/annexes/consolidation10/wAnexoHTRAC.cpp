#include "annexes/consolidation10/wAnexoHTRAC.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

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
// The taxes paid, row by row: the ISR field and the IMPAC field.
const std::pair<int, int> kTaxesPaid[] = {{13, 14}, {15, 48}, {46, 49}, {16, 50}, {17, 51},
                                          {47, 52}, {18, 53}, {19, 54}, {20, 55}};
const std::set<int> kCalculated{13, 14, 18, 20, 23, 26, 27, 28, 29,
                                31, 34, 37, 38, 39, 40, 42, 53, 55};
// The sums of the payments and what is computed from them: the header step after a row.
const std::set<int> kFollowsGrids{13, 14, 18, 20, 28, 29, 31, 39, 40, 42, 53, 55};
// Not required: the sums of the grid and the ISR sums computed from them.
const std::set<int> kOptional{13, 14, 18, 20};

int pageOf(int i) { return i >= 21 && i <= 42 ? 1 : 0; }

PaymentsDef paymentsDef() {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_HTRAC_PP");
  p.caption = wAnexoHTRAC::kPagos;
  p.fields = {
      "MES",         "TIPO_DECLARACION", "CVE_COMPUTO",    "F_PRESENTACION",   "MONTO_ISR",
      "MONTO_IMPAC", "MONTO_EFECTIVO",   "MONTO_ESTIMULO", "MONTO_COMPENSADO", "NUMERO_AVISO"};
  p.captions = {"MES*",
                "TIPO DE DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "IMPAC",
                "EFECTIVO",
                "ESTIMULO",
                "COMPENSACIÓN",
                "AVISO DE COMPENSACIÓN"};
  p.widths = {95, 140, 120, 100, 105, 100, 100, 95, 110, 170};
  p.required = 6;
  p.requiredText = QStringLiteral("El campo %1 es requerido, por favor registrelo.");
  p.sums = {QStringLiteral("MONTO_ISR"), QStringLiteral("MONTO_IMPAC")};
  return p;
}

// The declarations frame's messages, row by row ("Normal" first): the date missing, the
// date wrong, the date after today, the operation number missing, the amount missing.
const std::array<DeclarationRowTexts, 5> kRowTexts = {{
    {{"La Fecha de la declaración Normal es requerida."},
     {"La Fecha de la Declaración Normal es incorrecta."},
     {"La Fecha de la Declaración Normal debe ser menor o igual a la fecha actual."},
     {"El Número de Operación de la Normal es requerida."},
     {"El monto declarado de la normal es requerido."}},
    {{"La Fecha de la primera declaración es requerida."},
     {"La Fecha de la Declaración Complementaria es incorrecta."},
     {"La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."},
     {"El Número de Operación de la primera complementaria es requerida."},
     {"El monto declarado de la primera complementaria es requerido."}},
    {{"La Fecha de la segunda declaración es requerida."},
     {"La Fecha de la Declaración Complementaria es incorrecta."},
     {"La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."},
     {"El Número de Operación de la segunda complementaria es requerida."},
     {"El monto declarado de la segunda complementaria es requerido."}},
    {{"La Fecha de la tercera declaración es requerida."},
     {"La Fecha de la Declaración Complementaria es incorrecta."},
     {"La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."},
     {"El Número de Operación de la tercera complementaria es requerida."},
     {"El monto declarado de la tercera complementaria es requerido."}},
    {{"La Fecha de la cuarta declaración es requerida."},
     {"La Fecha de la Declaración Complementaria es incorrecta."},
     {"La Fecha de la Declaración Complementaria debe ser menor o igual a la fecha actual."},
     {"El Número de Operación de la cuarta Complementaria es requerida."},
     {"El monto declarado de la cuarta complementaria es requerido."}},
}};

DeclarationsDef declarations() {
  DeclarationsDef frame = declarationRows(43, 1, 4, 7, 10);
  frame.caption = QStringLiteral("SI PROVIENE DE LA DECLARACIÓN NORMAL O COMPLEMENTARIA ANOTAR");
  frame.setRowTexts(kRowTexts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTRAC");
  d.designCaption = QStringLiteral("ANEXO 10");
  d.table = QStringLiteral("T_ANEXO_HTRAC");
  // Page 0 keeps its caption over the grid of consolidated payments.
  d.pages = {QStringLiteral("Pagos Provisionales No Consolidados"),
             QStringLiteral("Determinación de Impuestos Causados y Determinación del Saldo a "
                            "Favor")};
  d.showDeclarationLabels();
  d.calculateFirst = true;
  d.calculateOnStore = true;
  d.subreports = true;
  d.disableForReadOnly = false;  // the panels go, the grid stays to be read (afterShow)
  d.labels.load = QStringLiteral("ps_CargaAnexo10...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  d.labels.restore = QStringLiteral("RestaurarModificaciones");
  d.texts.deleted.text.clear();  // the delete says nothing after it
  const QString close = QStringLiteral("¿Realmente desea cerrar el módulo?");
  d.texts.pendingChanges.text = QStringLiteral(
                                    "Existen cambios que están pendientes de guardar, si no los "
                                    "guarda se perderán.") +
                                kCrLf + kCrLf + close;
  d.texts.missingSections.text =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + kCrLf +
      QStringLiteral("%1") + kCrLf + kCrLf +
      QStringLiteral(
          "Si no registra los datos respectivos, los campos calculados serán "
          "incorrectos.") +
      kCrLf + kCrLf + close;
  d.declarations = declarations();

  std::map<int, int> messageLabel;
  for (const auto& [isr, impac] : kTaxesPaid) messageLabel[impac] = isr;
  for (int i = 13; i <= 55; ++i) {
    if (d.declarations->holds(i)) continue;
    auto caption = kCaptions.find(i);
    auto message = messageLabel.find(i);
    d.fields.push_back(FieldDef{
        .index = i,
        .caption = caption == kCaptions.end() ? QString() : QString::fromUtf8(caption->second),
        .page = pageOf(i),
        .required = kOptional.count(i) == 0,
        .calculated = kCalculated.count(i) > 0,
        .followsGrids = kFollowsGrids.count(i) > 0,
        .messageLabel = message == messageLabel.end() ? -1 : message->second});
  }

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 0;
  g.aboveFields = true;
  // ";" reaches the notice; the row check cleans it out before counting its characters.
  g.dropsSemicolon = false;
  g.notes = {QStringLiteral("* Debe ser unica la combinación: Mes + Tipo de Declaración + No. de "
                            "Operación."),
             QStringLiteral("El Número de Operación es un dato numérico que en el Acuse de Recibo "
                            "de la Información de la Declaración que proporciona el DGR, en "
                            "ocasiones, se identifica como Folio de Recepción.")};
  g.texts.headerFirst = {QStringLiteral("Para poder capturar los datos de los Pagos Provisionales "
                                        "es necesario que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.stored = {QStringLiteral("Registro actualizado correctamente."), 64, kAviso};
  g.texts.deleteQuestion.text = QStringLiteral("Se eliminara(n) %1 registro(s). ¿Esta seguro?");
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTRAC::wAnexoHTRAC(QWidget* parent)
    : AnnexWindow(definition(), parent), payments_(paymentsDef()) {
  payments_.attach(*this, *grid());
  build();
  // The one outer page's caption, over the frame and the pages.
  outerTitle_ = new QLabel(kTitle, this);
  outerTitle_->setObjectName(QStringLiteral("lblTitulo"));
  outerTitle_->setTextFormat(Qt::PlainText);  // its blanks around the dash stay
  QFont bold = outerTitle_->font();
  bold.setBold(true);
  outerTitle_->setFont(bold);
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(1, outerTitle_);
  for (int i = 0; i < 7; ++i) headerValue(i)->setWordWrap(true);
  resize(1240, 900);
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTRAC::afterShow(bool) {
  if (canEdit()) return;
  // Read-only profiles: the panels go, the grid stays to be read.
  paymentsPanel_->setEnabled(false);
  panel(1)->setEnabled(false);
}

void wAnexoHTRAC::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
}

void wAnexoHTRAC::missingSectionsRefused() { pages()->setCurrentIndex(0); }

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
    set(p.g, a(p.a) + a(p.b) + a(p.d) + a(p.e) + a(p.c) + a(p.f));
    set(p.total, a(p.g) + a(p.h));
  }
  // The balance: M the tax determined (F, L), N the total paid; O = |M - N|, Q = O - P.
  auto balance = [&](const BalanceColumn& b, int tax, int total) {
    set(b.M, a(tax));
    set(b.N, a(total));
    set(b.O, (a(b.M) - a(b.N)).abs());
    set(b.Q, a(b.O) - a(b.P));
  };
  set(C, a(A) - a(B));
  set(F, a(C) - a(D) - a(E));
  balance(kBalanceIsr, F, kPaidIsr.total);
  set(I, a(G) - a(H));
  set(L, a(I) - a(J) - a(K));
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
