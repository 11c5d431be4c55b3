#include "annexes/isr8/wAnexoHTISR8BIS.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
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
};
const std::set<int> kCalculated{18, 20, 25, 28, 32, 33, 36, 37, 38, 40, 43, 46};
// The sum of the payments and what is computed from it: the header step after a row.
const std::set<int> kFollowsGrids{33, 36, 38, 40, 43};

int pageOf(int i) {
  if (i <= 32) return 0;
  if (i <= 36) return 1;
  return 2;
}

PaymentsDef paymentsDef() {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_HTISR8BIS_PP");
  p.caption = wAnexoHTISR8BIS::kPagos;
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
                "IDE",
                "COMPENSACIÓN",
                "REFERENCIA DE LA COMPENSACIÓN"};
  p.widths = {90, 120, 120, 100, 100, 100, 130, 90, 110, 220};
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
     {"El No. de Operación de la segunda complementaria es requerido, por favor registre el dato.",
      0},
     {"El importe declarado de la segunda complementaria es requerido, por favor registre el dato.",
      0}},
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

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTISR8BIS");
  d.designCaption = QStringLiteral("ANEXO 8 bis");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTISR8BIS");
  d.pages = {QStringLiteral("Determinación de Impuestos Causados"),
             QStringLiteral("Pagos Provisionales Efectuados en el Ejercicio"),
             QStringLiteral("Determinación del Saldo a Favor")};
  d.showDeclarationLabels();
  d.calculateFirst = true;
  d.calculateOnStore = true;
  d.subreports = true;
  d.disableForReadOnly = false;  // the panels go, the grid stays to be read (afterShow)
  d.labels.load = QStringLiteral("ps_CargaAnexo8bis...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("ps_Restaurardatos...");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  const QString close = QStringLiteral("¿Realmente desea cerrar el módulo?");
  d.texts.pendingChanges.text = QStringLiteral(
                                    "Existen cambios que están pendientes de guardar, si no los "
                                    "guarda se perderán.") +
                                kCrLf + kCrLf + close;
  d.texts.missingSections.text =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + kCrLf +
      QStringLiteral("%1") + kCrLf + kCrLf + close;

  // The declarations frame: "Normal" at 1 to 3, the complementary ones at 4 to 15; every
  // message of a row brings tab 0 forward.
  DeclarationsDef frame = declarationRows(1, 4, 7, 10, 13);
  frame.setRowTexts(kRowTexts);
  d.declarations = frame;

  for (int i = 16; i <= 46; ++i) {
    FieldDef f{.index = i,
               .caption = QString::fromUtf8(kCaptions.at(i)),
               .page = pageOf(i),
               .calculated = kCalculated.count(i) > 0,
               .followsGrids = kFollowsGrids.count(i) > 0};
    if (i == wAnexoHTISR8BIS::kReferencia) {
      f.kind = FieldKind::Text;
      f.required = false;  // required only with an amount at 41 (validateField)
      f.toolTip = QStringLiteral(
          "Número(s) de Control de los avisos de compensación y/o devolución solicitada con "
          "anterioridad.");
    }
    d.fields.push_back(f);
  }

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 1;
  g.handlesErrors = true;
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

wAnexoHTISR8BIS::wAnexoHTISR8BIS(QWidget* parent)
    : AnnexWindow(definition(), parent), payments_(paymentsDef()) {
  payments_.attach(*this, *grid());
  build();
  // The window's one outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title = new QLabel(QStringLiteral("ANEXO 8 BIS  -   DETERMINACIÓN DEL SALDO A FAVOR DEL "
                                            "IMPUESTO SOBRE LA RENTA"),
                             this);
    title->setObjectName(QStringLiteral("lblPagina"));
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
  // Long request values wrap, so that the header labels and the frame fit a 1280 screen.
  for (int i = 0; i < 7; ++i) headerValue(i)->setWordWrap(true);
  resize(1270, 860);
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTISR8BIS::afterShow(bool) {
  // The reference takes no more characters than its column holds.
  if (auto* e = qobject_cast<FilteredLineEdit*>(field(kReferencia));
      e && kReferencia < header().fieldCount() && header().fieldInfo(kReferencia).size > 0)
    e->setMaxLength(header().fieldInfo(kReferencia).size);
  if (canEdit()) return;
  // Read-only profiles: the panels go, the grid stays to be read.
  panel(0)->setEnabled(false);
  paymentsPanel_->setEnabled(false);
  panel(2)->setEnabled(false);
}

void wAnexoHTISR8BIS::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
}

void wAnexoHTISR8BIS::afterHeaderStep() { grid()->grid()->setFocus(); }

bool wAnexoHTISR8BIS::closeRule() {
  const Texts& t = def().texts;
  // Pending changes for the editing profiles; the empty grid for every profile.
  if (canEdit() && hasPendingChanges()) return yes(showMessage(t.pendingChanges));
  if (grid()->rows() == 0) {
    const bool close = yes(showMessage(t.missingSections, t.missingSections.text.arg(kPagos)));
    if (!close) pages()->setCurrentIndex(0);
    return close;
  }
  return yes(showMessage(t.closeQuestion));
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTISR8BIS::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  set(C, a(A) - a(B));
  set(E, a(C) - a(D));
  set(J, a(F) - a(G) - a(H) - a(I));
  set(M, a(K) - a(L));
  set(Q, a(N) - a(O) - a(P));
  set(kPaid.a, payments_.sums()[0].value_or(Currency()));
  set(kPaid.e, a(kPaid.a) + a(kPaid.b) + a(kPaid.c));
  const BalanceRows& s = kBalance;
  set(s.a, a(J));
  set(s.b, a(kPaid.e));
  set(s.d, (a(s.b) + a(s.c) - a(s.a)).abs());
  set(s.g, a(s.d) - a(s.e));
  set(s.j, (a(s.i) - a(s.h)).abs());
}

bool wAnexoHTISR8BIS::validateField(int index) {
  if (index != kReferencia) return AnnexWindow::validateField(index);
  // The reference stays trimmed whatever the outcome.
  const QString reference = fieldText(kReferencia).trimmed();
  if (reference != fieldText(kReferencia)) setFieldText(kReferencia, reference);
  if (amount(kBalance.e) > Currency() && reference.isEmpty())
    return failField(kReferencia, def().texts.required.withText(
                                      def().texts.required.text.arg(messageCaption(kReferencia))));
  return true;
}

}  // namespace q7305
