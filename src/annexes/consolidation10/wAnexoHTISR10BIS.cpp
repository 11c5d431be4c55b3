#include "annexes/consolidation10/wAnexoHTISR10BIS.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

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
const std::set<int> kCalculated{18, 21, 24, 26, 29, 31, 32, 33, 35, 37, 39};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{26, 29, 31, 33, 35, 37, 39};

int pageOf(int i) {
  if (i <= 25) return 0;
  if (i <= 31) return 1;
  return 2;
}

PaymentsDef paymentsDef() {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_HTISR10BIS_PP");
  p.caption = wAnexoHTISR10BIS::kPagos;
  p.fields = {"MES_PAGO",         "CVE_TIPODECLARACION", "N_OPERACION",      "F_PRESENTACION",
              "MONTO_ISR",        "MONTO_EFECTIVO",      "MONTO_ACREDITADO", "MONTO_ESTIMULO",
              "MONTO_COMPENSADO", "REF_COMPENSADO"};
  p.captions = {"MES*",
                "TIPO DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "EFECTIVO",
                "OTROS ACREDITAMIENTOS",
                "ESTÍMULO",
                "COMPENSACIÓN",
                "REFERENCIA DE LA COMPENSACIÓN"};
  p.widths = {95, 120, 115, 100, 105, 95, 120, 90, 105, 170};
  p.required = 8;
  p.recalcOnFocus = true;
  p.sums = {QStringLiteral("MONTO_ISR")};
  return p;
}

// The declarations frame's messages, row by row ("Normal" first): the date missing, the
// date wrong, the date after today, the operation number missing, the amount missing.
const std::array<DeclarationRowTexts, 5> kRowTexts = {{
    {{"La Fecha de la Normal es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Normal es incorrecta, por favor corrijala.", 0},
     {"La Fecha de Presentación de la Declaración Normal debe ser menor o igual a la fecha actual, "
      "por favor corrijala.",
      0},
     {"El No. de Operación de la Normal es requerido, por favor registre el dato.", 0},
     {"El importe declarado de la Normal es requerido, por favor registre el dato.", 0}},
    {{"La Fecha de la 1a. Complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la 1a. Complementaria es requerido, por favor registre el dato.", 0},
     {"El importe declarado de la 1a. Complementaria es requerido, por favor registre el dato.",
      0}},
    {{"La Fecha de la 2a. Complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la 2a. Complementaria es requerido, por favor registre el dato."},
     {"El importe declarado de la 2a. Complementaria es requerido, por favor registre el dato."}},
    {{"La Fecha de la 3a. Complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la 3a. Complementaria es requerido, por favor registre el dato.", 0},
     {"El importe declarado de la 3a. Complementaria es requerido, por favor registre el dato.",
      0}},
    {{"La Fecha de la 4a. Complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la 4a. Complementaria es requerido, por favor registre el dato.", 0},
     {"El importe declarado de la 4a. Complementaria es requerido, por favor registre el dato.",
      0}},
}};

DeclarationsDef declarations() {
  // "Normal" at 1 to 3, the complementary ones at 4 to 15; every message of a row brings
  // page 0 forward but the missing number and amount of the second complementary one.
  DeclarationsDef frame = declarationRows(1, 4, 7, 10, 13);
  frame.setRowTexts(kRowTexts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTISR10BIS");
  d.designCaption = QStringLiteral("ANEXO 10 bis");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTISR10BIS");
  d.pages = {QStringLiteral("Determinación de Impuestos Causados"),
             QStringLiteral("Pagos Provisionales Consolidados"),
             QStringLiteral("Determinación del Saldo a Favor")};
  d.showDeclarationLabels();
  // Guardar recalculates before it checks, so that J is set to 0 on the I it will store.
  d.saveOrder = SaveOrder::CalculateFirst;
  d.readOnlyLook = ReadOnlyLook::PanelsOnly;  // the panels go, the grid stays to be read
  d.labels.load = QStringLiteral("ps_CargaAnexo10bis...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("ps_EliminarRegistros...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  d.texts.deleteQuestion.text =
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?");
  d.texts.deleted.text = QStringLiteral("Se eliminaron todos los datos correctamente.");
  const QString close = QStringLiteral("¿Realmente desea cerrar el módulo?");
  d.texts.pendingChanges.text = QStringLiteral(
                                    "Existen cambios que están pendientes de guardar, si no los "
                                    "guarda se perderán.") +
                                kCrLf + kCrLf + close;
  d.texts.missingSections.text =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + kCrLf +
      QStringLiteral("%1") + kCrLf + kCrLf + close;
  d.declarations = declarations();

  for (int i = 16; i <= 39; ++i)
    d.fields.push_back(FieldDef{.index = i,
                                .caption = QString::fromUtf8(kCaptions.at(i)),
                                .page = pageOf(i),
                                .calculated = kCalculated.count(i) > 0,
                                .followsGrids = kFollowsGrids.count(i) > 0});

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 1;
  g.aboveFields = true;
  g.handlesErrors = true;
  g.notes = {QStringLiteral(
      "* Debe ser unica la combinación:  Mes + Tipo de Declaración +  No. de operación.")};
  g.texts.duplicateRule = QStringLiteral(
      "La combinación de datos: MES + TIPO DEVOLUCIÓN + NO. OPERACION, no debe duplicarse.");
  g.texts.otherError.text = QStringLiteral("Campo: %1") + kCrLf + QStringLiteral("%2") + kCrLf +
                            QStringLiteral("Código: %3") + kCrLf + QStringLiteral("%4");
  g.texts.headerFirst = {QStringLiteral("Para poder capturar los Pagos Provisionales es necesario "
                                        "que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.deletedRow = {QStringLiteral("El registro se eliminó correctamente."), 64, kAviso};
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTISR10BIS::wAnexoHTISR10BIS(QWidget* parent)
    : AnnexWindow(definition(), parent), payments_(paymentsDef()) {
  payments_.extraRules = &wAnexoHTISR10BIS::isrCoversTheRest;
  payments_.attach(*this, *grid());
  build();
  // The window's one outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title = new QLabel(
        QStringLiteral("ANEXO 10 BIS  - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR CONSOLIDADO"),
        this);
    title->setObjectName(QStringLiteral("lblPagina"));
    title->setTextFormat(Qt::PlainText);  // its blanks before the dash stay
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    outer->insertWidget(0, title);
  }
  for (int i = 0; i < 7; ++i) headerValue(i)->setWordWrap(true);
  resize(1240, 880);
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTISR10BIS::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
}

// After a stored or deleted payment the focus goes back to the grid.
void wAnexoHTISR10BIS::afterHeaderStep() { grid()->grid()->setFocus(); }

void wAnexoHTISR10BIS::missingSectionsRefused() { pages()->setCurrentIndex(0); }

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR10BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  set(C, a(A) - a(B));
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
  if (!locked) set(F, a(C) - a(D) - a(E));
  set(I, a(G) - a(H));
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  set(kPaid.d, a(kPaid.a) + a(kPaid.b) + a(kPaid.c));
  set(kPaid.f, a(kPaid.d) + a(kPaid.e));
  set(M, a(F));
  set(N, a(kPaid.f));
  set(P, a(M) - a(N) - a(O));
  set(R, a(P) - a(Q));
  set(T, a(R) - a(S));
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
  // read as 0 here: it is left to the store, whose refusal names the amount itself.
  auto cell = [&g](int c) -> std::optional<Currency> {
    const QString text = g.text(c).trimmed();
    return text.isEmpty() ? std::optional(Currency()) : Currency::parse(text);
  };
  const auto isr = cell(Col::MONTO1);
  const auto effective = cell(Col::MONTO2), other = cell(Col::MONTO3), stimulus = cell(Col::MONTO4),
             compensated = cell(Col::COMPENSADO);
  if (!isr || !effective || !other || !stimulus || !compensated) return true;
  if (*effective + *other + *stimulus + *compensated <= *isr) return true;
  return g.refuseWith(QStringLiteral("El campo ") + g.caption(Col::MONTO1) +
                      QStringLiteral(" no puede ser menor a la suma de 'Efectivo + Otros "
                                     "Acreditamientos + Estímulo + Compensación', por favor "
                                     "corrija el dato."));
}

}  // namespace q7305
