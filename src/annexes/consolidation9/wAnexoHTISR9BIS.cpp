#include "annexes/consolidation9/wAnexoHTISR9BIS.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

#include "base/Rounding.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

const std::map<int, const char*> kCaptions = {
    {16, "A. TOTAL DE INGRESOS"},
    {17, "B. DEDUCCIONES AUTORIZADAS"},
    {18, "C. UTILIDAD (PERDIDA) FISCAL (A - B)"},
    {19, "D. AMORTIZACIÓN DE PERDIDAS FISCALES DE EJERCICIOS ANTERIORES"},
    {20, "E. RESULTADO FISCAL (C - D)"},
    {21, "F. IMPUESTO DEL EJERCICIO"},
    {22, "G. REDUCCIONES ISR"},
    {23, "H. OTROS ACREDITAMIENTOS"},
    {24, "I. ESTIMULOS FISCALES"},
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
};
const std::set<int> kCalculated{18, 20, 25, 27, 28, 31, 33, 35, 37, 38, 39, 41, 43, 45};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{33, 35, 37, 39, 41, 43, 45};
constexpr int kParticipacion = wAnexoHTISR9BIS::K;

int pageOf(int i) {
  if (i <= 32) return 0;
  if (i <= 37) return 1;
  return 2;
}

PaymentsDef paymentsDef() {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_HTISR9BIS_PP");
  p.caption = wAnexoHTISR9BIS::kPagos;
  p.fields = {"MES_PAGO",         "CVE_TIPODECLARACION", "N_OPERACION",      "F_PRESENTACION",
              "MONTO_ISR",        "MONTO_EFECTIVO",      "MONTO_ACREDITADO", "MONTO_IDE",
              "MONTO_COMPENSADO", "REF_COMPENSADO"};
  p.captions = {"MES*",
                "TIPO DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "EFECTIVO",
                "OTROS ACREDITAMIENTOS",
                "IDE APLICADO INDIVIDUALMENTE",
                "COMPENSACIÓN",
                "REFERENCIA DE LA COMPENSACIÓN"};
  p.widths = {90, 120, 120, 100, 100, 100, 130, 150, 110, 180};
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
    {{"La Fecha de la primera complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la primera complementaria es requerido, por favor registre el dato.",
      0},
     {"El importe declarado de la primera complementaria es requerido, por favor registre el dato.",
      0}},
    {{"La Fecha de la segunda complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la segunda complementaria es requerido, por favor registre el dato."},
     {"El importe declarado de la segunda complementaria es requerido, por favor registre el "
      "dato."}},
    {{"La Fecha de la tercera complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la tercera complementaria es requerido, por favor registre el dato.",
      0},
     {"El importe declarado de la tercera complementaria es requerido, por favor registre el dato.",
      0}},
    {{"La Fecha de la cuarta complementaria es requerida, por favor registre el dato.", 0},
     {"La Fecha de Presentación de la Declaración Complementaria es incorrecta, por favor "
      "corrijala.",
      0},
     {"La Fecha de Presentación de la Declaración Complementaria debe ser menor o igual a la fecha "
      "actual, por favor corrijala.",
      0},
     {"El No. de Operación de la cuarta complementaria es requerido, por favor registre el dato.",
      0},
     {"El importe declarado de la cuarta complementaria es requerido, por favor registre el dato.",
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
  d.windowName = QStringLiteral("wAnexoHTISR9BIS");
  d.designCaption = QStringLiteral("ANEXO 9 bis");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTISR9BIS");
  d.pages = {QStringLiteral("Determinación de Impuestos Causados"),
             QStringLiteral("Pagos Provisionales No Consolidados"),
             QStringLiteral("Determinación del Saldo a Favor")};
  d.showDeclarationLabels();
  // Guardar recalculates before it checks, so that D and C are judged as they will be stored.
  d.calculateFirst = true;
  d.calculateOnStore = true;
  d.subreports = true;
  d.disableForReadOnly = false;  // the panels go, the grid stays to be read (afterShow)
  d.deleteOwnErrorBox = true;
  d.labels.load = QStringLiteral("ps_CargaAnexo9bis...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  const QString close = QStringLiteral("¿Realmente desea cerrar el módulo?");
  d.texts.pendingChanges.text = QStringLiteral(
                                    "Existen cambios que están pendientes de guardar, si no los "
                                    "guarda se perderán.") +
                                kCrLf + kCrLf + close;
  // %1: the line break the editing profiles get before the caption; %2: the caption.
  d.texts.missingSections.text =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): %1%2") + kCrLf +
      kCrLf +
      QStringLiteral(
          "Si no registra los datos respectivos, los campos calculados serán incorrectos.") +
      kCrLf + kCrLf + close;
  d.declarations = declarations();

  for (int i = 16; i <= 45; ++i) {
    FieldDef f{.index = i,
               .caption = QString::fromUtf8(kCaptions.at(i)),
               .page = pageOf(i),
               .required = i != 45,
               .calculated = kCalculated.count(i) > 0,
               .followsGrids = kFollowsGrids.count(i) > 0};
    if (i == kParticipacion) {
      f.kind = FieldKind::Numeric;
      f.decimals = 6;
      f.minimum = 0;
      f.maximum = 100;
    }
    d.fields.push_back(f);
  }

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 1;
  g.handlesErrors = true;
  g.notes = {QStringLiteral(
      "* Debe ser unica la combinación: Mes + Tipo de Declaración + No. de Operación.")};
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

wAnexoHTISR9BIS::wAnexoHTISR9BIS(QWidget* parent)
    : AnnexWindow(definition(), parent), payments_(paymentsDef()) {
  payments_.attach(*this, *grid());
  build();
  // The window's one outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title = new QLabel(QStringLiteral("ANEXO 9 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL "
                                            "ISR DE EMPRESAS CONTROLADAS"),
                             this);
    title->setObjectName(QStringLiteral("lblPagina"));
    title->setTextFormat(Qt::PlainText);  // its blanks around the dash stay
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    outer->insertWidget(0, title);
  }
  // Calculated amounts take no typing and no Tab stop; they show on the information
  // background.
  for (int i : kCalculated) {
    auto* e = qobject_cast<CurrencyEdit*>(field(i));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = e->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    e->setPalette(palette);
  }
  for (int i = 0; i < 7; ++i) headerValue(i)->setWordWrap(true);
  resize(1270, 860);
}

Currency wAnexoHTISR9BIS::impuestoDeterminado(Currency tax, double percent) {
  return Currency::fromDouble(roundHalfEven(tax.toDouble() * percent / 100.0));
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTISR9BIS::afterShow(bool) {
  if (canEdit()) return;
  // Read-only profiles: the panels go, the grid stays to be read.
  panel(0)->setEnabled(false);
  paymentsPanel_->setEnabled(false);
  panel(2)->setEnabled(false);
}

void wAnexoHTISR9BIS::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
}

void wAnexoHTISR9BIS::afterHeaderStep() { grid()->grid()->setFocus(); }

bool wAnexoHTISR9BIS::closeRule() {
  const Texts& t = def().texts;
  // Pending changes for the editing profiles; the empty grid for every profile, with a
  // line break before the caption for the editing ones.
  if (canEdit() && hasPendingChanges()) return yes(showMessage(t.pendingChanges));
  if (grid()->rows() == 0) {
    const QString text = t.missingSections.text.arg(canEdit() ? kCrLf : QString(), kPagos);
    const bool close = yes(showMessage(t.missingSections, text));
    if (!close) pages()->setCurrentIndex(0);
    return close;
  }
  return yes(showMessage(t.closeQuestion));
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR9BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  set(C, a(A) - a(B));
  set(E, a(C) - a(D));
  set(J, a(F) - a(G) - a(H) - a(I));
  set(L, impuestoDeterminado(a(J), val(fieldText(K))));
  set(M, a(J) - a(L));
  set(O, a(N) - a(Enye));
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  set(kPaid.c, a(kPaid.a) + a(kPaid.b));
  set(kPaid.e, a(kPaid.c) + a(kPaid.d));
  const BalanceRows& s = kBalance;
  set(s.a, a(L));
  set(s.b, a(kPaid.e));
  set(s.d, a(s.a) - a(s.b) - a(s.c));
  set(s.f, a(s.d) - a(s.e));
  set(s.h, a(s.f) - a(s.g));
}

bool wAnexoHTISR9BIS::validateField(int index) {
  if (!AnnexWindow::validateField(index)) return false;
  if (index != D) return true;
  // No amortization against a loss.
  if (amount(C) < Currency()) {
    setFieldText(D, QStringLiteral("0"));
    return true;
  }
  if (amount(D) <= amount(C)) return true;
  return failField(D, Message{QStringLiteral("El campo ") + label(D)->text() +
                                  QStringLiteral(" no puede ser mayor al campo ") +
                                  label(C)->text() + QStringLiteral(", por favor corrija el dato."),
                              16, kAviso});
}

}  // namespace q7305
