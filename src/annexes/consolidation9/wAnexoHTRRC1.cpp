#include "annexes/consolidation9/wAnexoHTRRC1.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

#include "annexes/framework/YearRate.h"
#include "base/Clock.h"
#include "base/Rounding.h"
#include "base/Runtime.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTitle = QStringLiteral(
    "ANEXO 9  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR E IMPAC DE EMPRESAS CONTROLADAS");

// Fields with a caption of their own. The IMPAC fields of the taxes paid and the second
// INPC are named in messages by the caption beside them (kMessageLabel).
const std::map<int, const char*> kCaptions = {
    {13, "a. SUMA DE PAGOS PROVISIONALES:"},
    {15, "b. RETENIDO:"},
    {16, "c. RETENIDO EN EL EXTRANJERO:"},
    {17, "d. SUMAS (a + b + c):"},
    {18, "e. IMPUESTO ANUAL:"},
    {19, "TOTAL DE IMPUESTO PAGADO (d + e):"},
    {20, "A. TOTAL DE INGRESOS"},
    {21, "B. DEDUCCIONES AUTORIZADAS"},
    {22, "C. UTILIDAD (PERDIDA) FISCAL (A - B)"},
    {23, "D. AMORTZ PERDS FISCALES DE EJERCICIOS ANTERIORES"},
    {24, "E. RESULTADO FISCAL (C - D)"},
    {25, "F. IMPUESTO CAUSADO (29%)"},
    {26, "H. REDUCCIONES"},
    {27, "I. IMPUESTO DEL EJERCICIO (F - H)"},
    {28, "J. OTROS ACREDITAMIENTOS"},
    {29, "K. ESTIMULOS FISCALES"},
    {30, "L. IMPUESTO DETERMINADO (I - J - K)"},
    {31, "M. PARTICIPACIÓN NO CONSOLIDABLE"},
    {32, "N. IMPUESTO NO CONSOLIDABLE (L x M)"},
    {33, "Ñ. IMPUESTO CONSOLIDABLE (L - N)"},
    {34, "O. VALOR PROMEDIO DE ACTIVOS"},
    {35, "P. VALOR PROMEDIO DE DEUDAS"},
    {36, "Q. VALOR DEL ACTIVO (O - P)"},
    {37, " INPC ( A y B )"},
    {39, "FACTOR ACT. ART 5A LIMPAC"},
    {40, "EJERCICIO BASE"},
    {41, "R. IMPUESTO CAUSADO"},
    {42, "G. IMPUESTO ACTUALIZADO 5-A"},
    {43, "S. REDUCCIONES"},
    {44, "T. IMPUESTO DEL EJERCICIO (R o G) -S"},
    {45, "U. ACREDITAMIENTOS"},
    {46, "V. ESTIMULOS FISCALES"},
    {47, "W. IMPUESTO DETERMINADO (T - U - V)"},
    {49, "X. IMPUESTO NO CONSOLIDABLE (W x M)"},
    {50, "Y. IMPUESTO CONSOLIDABLE (W - X)"},
    {51, "a. IMPUESTO DEL EJERCICIO"},
    {52, "b. TOTAL DE IMPUESTO PAGADO"},
    {53, "c. DIFERENCIA (a - b)"},
    {54, "d. EXCESO DE ISR ACRED CONTRA IMPAC"},
    {55, "e. CANTIDAD A DEVOLVER ( c - d )"},
    {56, "a. IMPUESTO DEL EJERCICIO"},
    {57, "b. TOTAL DE IMPUESTO PAGADO"},
    {58, "c. DIFERENCIA (a - b)"},
    {59, "e. EXCESO DE ISR ACRED CONTRA IMPAC"},
    {60, "f. CANTIDAD A DEVOLVER IMPAC ( c - d )"},
};
const std::map<int, int> kMessageLabel = {{64, 15}, {65, 16}, {67, 18}, {38, 37}};
const std::set<int> kCalculated{13, 14, 17, 19, 22, 24, 27, 30, 32, 33, 36, 47, 48,
                                49, 50, 51, 52, 53, 55, 56, 57, 58, 60, 66, 68};
// The sums of the payments and what is computed from them: the header step after a row.
const std::set<int> kFollowsGrids{13, 14, 17, 19, 52, 53, 55, 57, 58, 60, 66, 68};
// Typed numbers: the participation and its copy (0 to 100), the INPC and the factor.
const std::set<int> kNumeric{31, 37, 38, 39, 48};

int pageOf(int i) {
  if (i >= 20 && i <= 50) return 1;
  if (i >= 51 && i <= 60) return 2;
  return 0;
}

PaymentsDef paymentsDef() {
  PaymentsDef p;
  p.table = QStringLiteral("T_ANEXO_HTRRC1_PP");
  p.caption = wAnexoHTRRC1::kPagos;
  p.fields = {
      "MES",         "TIPO_DECLARACION", "CVE_COMPUTO",    "F_PRESENTACION",   "MONTO_ISR",
      "MONTO_IMPAC", "MONTO_EFECTIVO",   "MONTO_ESTIMULO", "MONTO_COMPENSADO", "NUMERO_AVISO"};
  p.captions = {
      "MES*",     "TIPO DECLARACIÓN*", "NO. DE OPERACIÓN*", "FECHA DE OPERACIÓN",   "ISR", "IMPAC",
      "EFECTIVO", "ESTÍMULO",          "COMPENSACIÓN",      "AVISO DE COMPENSACIÓN"};
  p.widths = {100, 140, 130, 120, 110, 110, 110, 110, 110, 180};
  p.required = 6;
  p.compensationAboveZero = false;
  p.noticeOfTen = false;
  p.recalcOnFocus = true;
  p.sums = {QStringLiteral("MONTO_ISR"), QStringLiteral("MONTO_IMPAC")};
  return p;
}

// The declarations frame's messages, row by row ("Normal" first): the date missing, the
// date wrong, the date after today, the operation number missing, the amount missing.
const std::array<DeclarationRowTexts, 5> kRowTexts = {{
    {{"La Fecha de la declaración Normal es requerida."},
     {"La Fecha de Presentación de la Normal es incorrecta."},
     {"La Fecha de Presentación de la Normal debe ser menor o igual a la fecha actual."},
     {"El No. de Operación de la Normal es requerido, por favor registrelo."},
     {"El monto declarado de la Normal es requerido, por favor registrelo."}},
    {{"La Fecha de la primera declaración es requerida, por favor registre el dato."},
     {"La Fecha de Presentación de la complementaria es incorrecta."},
     {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
     {"El No. de Operación de la declaración es requerido, por favor registrelo."},
     {"El monto declarado de la primera complementaria es requerido, por favor registrelo."}},
    {{"La Fecha de la segunda declaración es requerida, por favor registre el dato."},
     {"La Fecha de Presentación de la complementaria es incorrecta."},
     {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
     {"El No. de Operación de la declaración es requerido, por favor registrelo.", 0},
     {"El monto declarado de la segunda complementaria es requerido, por favor registrelo."}},
    {{"La Fecha de la tercera declaración es requerida, por favor registre el dato."},
     {"La Fecha de Presentación de la complementaria es incorrecta."},
     {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
     {"El No. de Operación de la declaración es requerido, por favor registrelo."},
     {"El monto declarado de la tercera complementaria es requerido, por favor registrelo."}},
    {{"La Fecha de la cuarta declaración es requerida, por favor registre el dato."},
     {"La Fecha de Presentación de la complementaria es incorrecta."},
     {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
     {"El No. de Operación de la declaración es requerido, por favor registrelo.", 0},
     {"El monto declarado de la cuarta complementaria es requerido, por favor registrelo."}},
}};

DeclarationsDef declarations() {
  DeclarationsDef frame = declarationRows(61, 1, 4, 7, 10);
  frame.setRowTexts(kRowTexts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTRRC1");
  d.designCaption = QStringLiteral("ANEXO 9");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTRRC1");
  d.pages = {QStringLiteral("Pagos Provisionales No Consolidados"),
             QStringLiteral("Determinación de Impuestos Causados"),
             QStringLiteral("Determinación del Saldo a Favor")};
  d.showDeclarationLabels();
  d.calculateFirst = true;
  d.calculateOnStore = true;
  d.recalcOnLeave = false;  // only the text boxes recalculate on leaving (constructor)
  d.subreports = true;
  d.disableForReadOnly = false;  // the panels go, the grid stays to be read (afterShow)
  d.deleteOwnErrorBox = true;
  d.closeWarningsForEditors = true;
  d.labels.load = QStringLiteral("ps_CargaAnexo9...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("Restaurardatos...");
  d.texts.saved.text = QStringLiteral("Datos registrados.") + kCrLf + kCrLf +
                       QStringLiteral(
                           "Puede continuar con la captura de los datos de los otros "
                           "anexos correspondientes.");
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

  for (int i = 13; i <= 68; ++i) {
    if (d.declarations->holds(i)) continue;
    auto caption = kCaptions.find(i);
    auto message = kMessageLabel.find(i);
    FieldDef f{
        .index = i,
        .caption = caption == kCaptions.end() ? QString() : QString::fromUtf8(caption->second),
        .page = pageOf(i),
        .required = i != 13 && i != 14 && i != 48,
        .calculated = kCalculated.count(i) > 0,
        .followsGrids = kFollowsGrids.count(i) > 0,
        .messageLabel = message == kMessageLabel.end() ? -1 : message->second};
    if (kNumeric.count(i)) {
      f.kind = FieldKind::Numeric;
      f.decimals = 6;
      f.minimum = 0;
      f.maximum = i == 31 || i == 48 ? 100 : 9999.999999;
    }
    if (i == 40) {
      f.kind = FieldKind::Masked;
      f.mask = QStringLiteral("####");
      f.required = false;  // its own rule (validateField)
    }
    d.fields.push_back(f);
  }

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 0;
  g.aboveFields = true;
  g.notes = {QStringLiteral("* Debe ser unica la combinación: Mes + Tipo de Declaración + No. de "
                            "Operación."),
             QStringLiteral("El Número de Operación es un dato numérico que en el Acuse de Recibo "
                            "de la Información de la Declaración que proporciona el DGR, en "
                            "ocasiones, se identifica como Folio de Recepción.")};
  g.texts.headerFirst = {QStringLiteral("Para poder capturar los Pagos Provisionales es necesario "
                                        "que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.stored = {QStringLiteral("Registro actualizado correctamente."), 64, kAviso};
  g.texts.deleteQuestion.text = QStringLiteral("Se eliminara(n) %1 registro(s). ¿Esta seguro?");
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTRRC1::wAnexoHTRRC1(QWidget* parent)
    : AnnexWindow(definition(), parent), payments_(paymentsDef()) {
  payments_.attach(*this, *grid());
  build();
  // Leaving an operation number recalculates too.
  for (const DeclarationRow& r : def().declarations->rows)
    if (auto* e = qobject_cast<FilteredLineEdit*>(field(r.number)))
      connect(e, &FilteredLineEdit::lostFocus, this, &wAnexoHTRRC1::ps_CamposCalculados);
  // Calculated fields on the tooltip colour.
  for (const FieldDef& f : def().fields) {
    if (!f.calculated) continue;
    QWidget* w = field(f.index);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    w->setPalette(p);
  }
  // The one outer page's caption, over the frame and the pages.
  outerTitle_ = new QLabel(kTitle, this);
  outerTitle_->setObjectName(QStringLiteral("lblTitulo"));
  outerTitle_->setTextFormat(Qt::PlainText);  // its blanks around the dash stay
  QFont bold = outerTitle_->font();
  bold.setBold(true);
  outerTitle_->setFont(bold);
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(1, outerTitle_);
  resize(1240, 860);
}

// ---------------------------------------------------------------------------------------
// Load, show, store

void wAnexoHTRRC1::prepare() {
  // The rates only label F and R; a period that ends in no year has none.
  const auto isr = yearRate(QStringLiteral("ISR"), gsPeriodo);
  label(F)->setText(isr ? QStringLiteral("F. IMPUESTO CAUSADO (") + rateText(*isr) +
                              QStringLiteral("%)")
                        : QStringLiteral("F. IMPUESTO CAUSADO "));
  const auto impac = yearRate(QStringLiteral("IMPAC"), gsPeriodo);
  label(R)->setText(impac ? QStringLiteral("R. IMPUESTO CAUSADO (") + rateText(*impac) +
                                QStringLiteral("%)")
                          : QStringLiteral("R. IMPUESTO CAUSADO "));
}

void wAnexoHTRRC1::afterShow(bool) {
  if (canEdit()) return;
  // Read-only profiles: the panels go, the grid stays to be read.
  paymentsPanel_->setEnabled(false);
  panel(1)->setEnabled(false);
  panel(2)->setEnabled(false);
}

void wAnexoHTRRC1::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
  grid()->grid()->refresh();
}

void wAnexoHTRRC1::afterHeaderStep() { grid()->grid()->refresh(); }

void wAnexoHTRRC1::missingSectionsRefused() { pages()->setCurrentIndex(0); }

// ---------------------------------------------------------------------------------------
// Formulas

Currency wAnexoHTRRC1::nonConsolidable(double participation, Currency tax) {
  return Currency::fromDouble(roundHalfEven(participation / 100.0 * tax.toDouble()));
}

void wAnexoHTRRC1::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  const auto sums = payments_.sums();
  set(kPaidIsr.a, sums[0].value_or(Currency()));
  set(kPaidImpac.a, sums[1].value_or(Currency()));
  for (const PaidColumn& p : {kPaidIsr, kPaidImpac}) {
    set(p.d, a(p.a) + a(p.b) + a(p.c));
    set(p.total, a(p.d) + a(p.e));
  }
  set(C, a(A) - a(B));
  set(E, a(C) - a(D));
  set(I, a(F) - a(H));
  set(L, a(I) - a(J) - a(K));
  const double m = val(fieldText(M));
  set(N, nonConsolidable(m, a(L)));
  set(Enye, a(L) - a(N));
  set(Q, a(O) - a(P));
  set(W, a(T) - a(U) - a(V));
  setFieldText(M_COPY, fieldText(M));
  set(X, nonConsolidable(m, a(W)));
  set(Y, a(W) - a(X));
  // The balance: a the non-consolidable tax (N, X), b the total paid; c = |a - b|,
  // e = c - d.
  auto balance = [&](const BalanceColumn& b, int tax, int paid) {
    set(b.a, a(tax));
    set(b.b, a(paid));
    set(b.c, (a(b.a) - a(b.b)).abs());
    set(b.e, a(b.c) - a(b.d));
  };
  balance(kBalanceIsr, N, kPaidIsr.total);
  balance(kBalanceImpac, X, kPaidImpac.total);
}

// ---------------------------------------------------------------------------------------
// Checks

bool wAnexoHTRRC1::validateField(int index) {
  auto notAbove = [this](int i, int limit) {
    if (amount(i) <= amount(limit)) return true;
    return failField(
        i, Message{QStringLiteral("El campo ") + label(i)->text() +
                       QStringLiteral(" no puede ser mayor al campo ") + label(limit)->text() +
                       QStringLiteral(", por favor corrija el dato."),
                   16, kAviso});
  };
  if (index == EJERCICIO_BASE) {
    const QString head = QStringLiteral("El campo ") + messageCaption(EJERCICIO_BASE);
    const QString year = fieldText(EJERCICIO_BASE);
    if (year.isEmpty())
      return failField(
          EJERCICIO_BASE,
          Message{head + QStringLiteral(" es requerido, por favor registrelo."), 16, kAviso});
    if (val(year) > today().year())
      return failField(EJERCICIO_BASE,
                       Message{head + QStringLiteral(" no puede ser mayor al año actual, por "
                                                     "favor corrijalo."),
                               16, kAviso});
    if (val(year) < 1990)
      return failField(
          EJERCICIO_BASE,
          Message{head + QStringLiteral(" no puede ser menor a 1990, por favor corrijalo."), 16,
                  kAviso});
    return true;
  }
  if (!AnnexWindow::validateField(index)) return false;
  if (index == D) return notAbove(D, C);
  if (index == H) {
    // No reduction of a negative tax.
    if (amount(F) < Currency()) {
      setFieldText(H, QStringLiteral("0"));
      return true;
    }
    return notAbove(H, F);
  }
  if (index == S) return notAbove(S, R);
  return true;
}

}  // namespace q7305
