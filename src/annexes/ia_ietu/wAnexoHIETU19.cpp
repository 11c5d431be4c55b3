#include "annexes/ia_ietu/wAnexoHIETU19.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/PendingChanges.h"
#include "base/Currency.h"
#include "base/Rounding.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/NumericEdit.h"
#include "controls/ReadOnlyLook.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

using W = wAnexoHIETU19;

struct Caption {
  int index;
  const char* text;
};

// The captions as the messages quote them, doubled blanks included.
const Caption kCaptions[] = {
    {W::A, "A. TOTAL DE INGRESOS GRAVADOS"},
    {W::B, "B. DEDUCCIONES AUTORIZADAS"},
    {W::C, "C. DEDUCCIÓN POR INVERSIONES"},
    {W::D, "D. DEDUCCIÓN CUENTAS POR PAGAR PÚBLICO EN GENERAL"},
    {W::E, "E. BASE GRAVABLE DE IETU ( A - B - C - D )"},
    {W::F, "F. TASA APLICABLE"},
    {W::G, "G. IETU DEL EJERCICIO ANTES DE CREDITOS Y ACREDITAMIENTOS  FISCALES ( E x F)"},
    {W::H, "H. CREDITO FISCAL POR DEDUCCIONES SUPERIORES A INGRESOS (A PARTIR DE 2009)"},
    {W::I,
     "I. ACREDITAMIENTO FISCAL POR SALARIOS GRAVADOS, ASIMILABLES Y APORTACIONES DE SEGURIDAD "
     "SOCIAL"},
    {W::J, "J. CREDITO FISCAL  POR INVERSIONES (ART 6 TRANSITORIO LEY IETU/2008)"},
    {W::K,
     "K. CREDITO FISCALES POR APLICACIÓN DE DECRETO DEL 5/11/07 ( K.a + K.b + K.c + K.d + K.e )"},
    {W::Ka, "K.a.  INVENTARIOS"},
    {W::Kb, "K.b.  DEDUCCIÓN INMEDIATA/PERDIDAS FISCALES"},
    {W::Kc, "K.c.  SOBRE PÉRDIDAS FISCALES (REGIMEN SIMPLIFICADO)"},
    {W::Kd, "K.d.  ENAJENACIÓN A PLAZOS"},
    {W::Ke, "K.e.  EMPRESAS MAQUILADORAS"},
    {W::L,
     "L. IETU  DEL EJERCICIO DESPUÉS DE CRÉDITOS  Y ACREDITAMIENTOS FISCALES ( G - H - I - J - "
     "K )"},
    {W::M, "M. ACREDITAMIENTO DEL ISR  PROPIO DEL EJERCICIO, EFECTIVAMENTE PAGADO"},
    {W::Ma, "M.a.  PAGOS PROVISIONALES ENTERADOS ANTE LAS OFICINAS AUTORIZADAS"},
    {W::Mb, "M.b.  PAGOS PROVISIONALES ENTREGADOS A LA CONTROLADORA"},
    {W::Mc, "M.c.  RETENIDO (INCLUYE PAGO DE DIVIDENDOS)"},
    {W::Md, "M.d.  PAGADO EN EL EXTRANJERO"},
    {W::Me, "M.e. OTROS"},
    {W::N, "N. IETU DEL EJERCICIO  ( L - M )"},
    {W::O, "O. PAGOS PROVISIONALES DE IETU"},
    {W::P, "P. COMPENSACION DE IMPAC POR RECUPERAR"},
    {W::Q, "Q. SALDO A FAVOR ( N - O - P )"},
    {W::R, "R. IETU PAGADO EN EXCESO COMPENSADO CONTRA ISR DEL EJERCICIO"},
    {W::S, "S. SALDO A FAVOR COMPENSADO"},
    {W::FOLIO_AVISO, "Referencia del Folio del Aviso presentado"},
    {W::T, "T. REMANENTE DEL SALDO A FAVOR A DEVOLVER ( Q - R - S )"},
    {W::Mf, "M.f. ISR ANUAL EFECTIVAMENTE PAGADO"},
    {W::NO_OPERACION, "No. de Operación de la Declaración"},
    {W::Mg, "M.g. ISR EFECTIVAMENTE PAGADO EN EL EJERCICIO ( M.a + M.b + M.c + M.d + M.e + M.f )"},
};

// Set by the calculation: the formulas and the sums of ANEXO 14A.
bool isCalculated(int i) {
  switch (i) {
    case W::E:
    case W::G:
    case W::K:
    case W::L:
    case W::M:
    case W::Ma:
    case W::Mb:
    case W::Mc:
    case W::Md:
    case W::Me:
    case W::N:
    case W::O:
    case W::Q:
    case W::T:
    case W::Mg:
      return true;
    default:
      return false;
  }
}

// The declarations frame's messages, row by row ("Normal" first): the date missing, the
// date wrong, none for a date after today (the date rule below refuses it), the operation
// number missing, the amount missing.
const std::array<DeclarationRowTexts, 5> kRowTexts = {{
    {{"La Fecha de la declaración Normal es requerida."},
     {"La Fecha de Presentación de la Normal es incorrecta, por favor corrijala."},
     {},
     {"El No. de Operación de la Declaración Normal es requerido, por favor registre el dato."},
     {"El monto declarado de la Declaración Normal es requerido, por favor registre el dato."}},
    {{"La Fecha de la primera declaración es requerida."},
     {"La Fecha de Presentación de la Complementaria es incorrecta."},
     {},
     {"El No. de Operación de la Declaración es requerido, por favor registre el dato."},
     {"El monto declarado de la primera complementaria es requerido, por favor registre el dato."}},
    {{"La Fecha de la segunda declaración es requerida."},
     {"La Fecha de Presentación de la Complementaria es incorrecta."},
     {},
     {"El No. de Operación de la Declaración es requerido, por favor registre el dato."},
     {"El monto declarado de la segunda complementaria es requerido, por favor registre el dato."}},
    {{"La Fecha de la tercera declaración es requerida."},
     {"La Fecha de Presentación de la Complementaria es incorrecta."},
     {},
     {"El No. de Operación de la Declaración es requerido, por favor registre el dato."},
     {"El monto declarado de la tercera complementaria es requerido, por favor registre el dato."}},
    {{"La Fecha de la cuarta declaración es requerida."},
     {"La Fecha de Presentación de la Complementaria es incorrecta."},
     {},
     {"El No. de Operación de la Declaración es requerido, por favor registre el dato."},
     {"El monto declarado de la cuarta complementaria es requerido, por favor registre el dato."}},
}};

DeclarationsDef frame() {
  DeclarationsDef f = declarationRows(1, 4, 7, 10, 13);
  f.rows[0].earliest = QDate(1990, 1, 1);
  f.setRowTexts(kRowTexts);
  // The date validator's own tests (form, real date, from 1990, not after today); its
  // message follows the row's text after a blank line.
  f.dateRule = [](const QString& date) {
    QString message;
    if (fg_ValidarFecha(date, message, true)) return QString();
    return kCrLf + kCrLf + message;
  };
  return f;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHIETU19");
  d.designCaption = QStringLiteral("ANEXOS 14");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HIETU19");
  d.pages = {QStringLiteral("DETERMINACIÓN DE IMPUESTOS CAUSADOS"),
             QStringLiteral("DETERMINACIÓN DE IMPUESTOS CAUSADOS")};
  d.headerLabels = 7;
  d.headerCaptions = {QStringLiteral("RFC:"),
                      QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:"),
                      QStringLiteral("IMPUESTO SOLICITADO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:"),
                      QStringLiteral("TIPO DE DECLARACIÓN:"),
                      QStringLiteral("FECHA DE ACEPTACIÓN:")};
  // Entering a field recalculates; only the amounts recalculate on leaving (constructor).
  // After every show Guardar stays enabled: the capturing profile is asked about pending
  // changes until it saves.
  d.saveEnabledAfterShow = true;
  d.labels.load = QStringLiteral("ps_CargarAnexo14...");
  d.labels.calculate = QStringLiteral("ps_CamposCalculados...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  d.labels.remove = QStringLiteral("ps_EliminarRegistro...");
  d.texts.pendingChanges.text = pendingChangesSpaced();
  d.declarations = frame();
  for (const Caption& c : kCaptions) {
    FieldDef f{.index = c.index,
               .caption = QString::fromUtf8(c.text),
               .page = c.index <= W::Ke ? 0 : 1,
               // M and M.g have no check; F, 45 and 48 have their own (validateField).
               .required = c.index != W::M && c.index != W::Mg && c.index != W::F &&
                           c.index != W::FOLIO_AVISO && c.index != W::NO_OPERACION,
               .calculated = isCalculated(c.index)};
    if (c.index == W::F) {
      f.kind = FieldKind::Numeric;
      f.decimals = 4;
      f.minimum = 0;
      f.maximum = 9999.9999;
    } else if (c.index == W::FOLIO_AVISO || c.index == W::NO_OPERACION) {
      f.kind = FieldKind::Text;
    }
    d.fields.push_back(f);
  }
  return d;
}

const QString kAnexo14A = QStringLiteral("T_ANEXO_HIETU19A");

}  // namespace

wAnexoHIETU19::wAnexoHIETU19(QWidget* parent) : AnnexWindow(definition(), parent) {
  build();
  // The window's one outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title = new QLabel(
        QStringLiteral("ANEXO 14 - DETERMINACIÓN DEL SALDO A FAVOR DE IETU DEL EJERCICIO"), this);
    title->setObjectName(QStringLiteral("lblPagina"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->insertWidget(0, title);
  }
  for (const FieldDef& f : def().fields) {
    if (auto* e = qobject_cast<CurrencyEdit*>(field(f.index))) {
      // Amounts are entered without sign: "-" is dropped as it is typed.
      e->setAllowNegative(false);
      connect(e, &CurrencyEdit::lostFocus, this, &wAnexoHIETU19::ps_CamposCalculados);
    } else if (auto* t = qobject_cast<FilteredLineEdit*>(field(f.index));
               t && f.kind == FieldKind::Text) {
      t->setObjectName(QStringLiteral("txtFields%1").arg(f.index));
    }
  }
  // F takes at most four digits before and four after the point (9999.9999).
  auto* rate = qobject_cast<NumericEdit*>(field(F));
  rate->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^[0-9]{0,4}(\\.[0-9]{0,4})?$")), rate));
  resize(1180, 860);
}

// ---------------------------------------------------------------------------------------
// Load, show and close

void wAnexoHIETU19::afterLoad(bool loaded) {
  if (loaded && canEdit()) btnGuardar->setEnabled(true);
}

void wAnexoHIETU19::afterShow(bool stored) {
  // The reference and the operation number take no more characters than their columns.
  Recordset& rs = header();
  for (int i : {FOLIO_AVISO, NO_OPERACION})
    if (auto* e = qobject_cast<FilteredLineEdit*>(field(i));
        e && i < rs.fieldCount() && rs.fieldInfo(i).size > 0)
      e->setMaxLength(rs.fieldInfo(i).size);
  openNotice(stored && !isEmpty(FOLIO_AVISO));
  ps_CamposCalculados();
}

bool wAnexoHIETU19::closeRule() {
  // The capturing profile is asked only about pending changes; the others always.
  if (gsPerfil == QStringLiteral("REGISTRO"))
    return !hasPendingChanges() || yes(showMessage(def().texts.pendingChanges));
  return yes(showMessage(def().texts.closeQuestion));
}

void wAnexoHIETU19::openNotice(bool open) {
  QWidget* box = field(FOLIO_AVISO);
  box->setEnabled(open);
  setFieldBackground(box, open ? field(1)->palette().color(QPalette::Active, QPalette::Base)
                               : palette().color(QPalette::Active, QPalette::Button));
}

// ---------------------------------------------------------------------------------------
// Calculation

namespace {
// The columns of ANEXO 14A read here, as its grids caption them.
QString caption14A(const QString& column, const QString& kind) {
  if (column == u"MONTO_IETU_ISR")
    return kind == u"IA" ? QStringLiteral("IETU") : QStringLiteral("ISR");
  if (column == u"MONTO_CONTROLADORA") return QStringLiteral("PP ENTREGADO A CONTROLADORA");
  if (column == u"MONTO_RETNAC") return QStringLiteral("RETENIDOS NACIONALES");
  if (column == u"MONTO_ACRED_MN") return QStringLiteral("ACREDITABLE EN EL EXT. EN M.N.");
  if (column == u"MONTO_OTROS") return QStringLiteral("OTROS");
  return column;
}
}  // namespace

SumValue wAnexoHIETU19::sum14A(const QString& column, const QString& kind) const {
  return readSums(requestRows(QStringLiteral("ANEXO 14A"), kAnexo14A,
                              {{QStringLiteral("CVE_TIPO_RETENCION"), kind}}),
                  {sumOf(column, caption14A(column, kind))}, def().labels.calculate)
      .front();
}

void wAnexoHIETU19::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  const Currency zero;
  // ANEXO 14A's sums; a kind without rows gives 0, and only M.d is taken in whole units.
  set(Ma, sum14A(QStringLiteral("MONTO_IETU_ISR"), QStringLiteral("IB")).value_or(zero));
  set(Mb, sum14A(QStringLiteral("MONTO_CONTROLADORA"), QStringLiteral("IC")).value_or(zero));
  set(Mc, sum14A(QStringLiteral("MONTO_RETNAC"), QStringLiteral("IC")).value_or(zero));
  const Currency foreign =
      sum14A(QStringLiteral("MONTO_ACRED_MN"), QStringLiteral("IC")).value_or(zero);
  set(Md, fieldValue(Md, [&] { return foreign > zero ? foreign.round(0) : foreign; }));
  set(Me, sum14A(QStringLiteral("MONTO_OTROS"), QStringLiteral("IC")).value_or(zero));
  set(O, sum14A(QStringLiteral("MONTO_IETU_ISR"), QStringLiteral("IA")).value_or(zero));

  // E; while it is not positive the credits are 0 and locked (typed values are lost).
  Currency e = fieldsSum(E, {A, -B, -C, -D});
  const bool base = e > zero;
  if (!base) e = zero;
  set(E, e);
  const QColor window = field(D)->palette().color(QPalette::Active, QPalette::Base);
  for (int i : kCredits) {
    QWidget* w = field(i);
    if (!base) set(i, zero);
    w->setEnabled(base);
    setFieldBackground(w, base ? window : informationBackground(w));
  }
  // G: the rate's quotient in double precision, the product rounded half to even.
  const double rate = val(fieldText(F));
  set(G, fieldValue(G, [&] {
        return rate > 0 ? Currency::fromDouble(roundHalfEven(a(E).toDouble() * (rate / 100.0)))
                        : zero;
      }));
  setFieldsSum(K, {Ka, Kb, Kc, Kd, Ke});
  Currency l = fieldsSum(L, {G, -H, -I, -J, -K});
  if (l < zero) l = zero;
  set(L, l);
  setFieldsSum(Mg, {Ma, Mb, Mc, Md, Me, Mf});
  set(M, l < a(Mg) ? l : a(Mg));
  setFieldsSum(N, {L, -M});
  // Q is the size of N - O - P whatever its sign; T follows Q's two cases.
  const Currency q = absoluteFieldsSum(Q, {N, -O, -P});
  set(Q, q);
  Currency t = q > zero ? fieldsSum(T, {Q, -R, -S}) : fieldsSum(T, {Q, R, S});
  if (t < zero) t = zero;
  set(T, t);
  // The notice of the compensation is asked for only while S holds an amount.
  if (a(S) == zero) setFieldText(FOLIO_AVISO, QString());
  openNotice(a(S) != zero);
}

// ---------------------------------------------------------------------------------------
// Checks before saving

bool wAnexoHIETU19::failInPlace(int index, const QString& text) {
  // The field's page is not brought forward; the focus waits for it.
  showMessage(Message{text, 16, kAviso});
  if (QWidget* w = field(index)) w->setFocus();
  return false;
}

bool wAnexoHIETU19::validateField(int index) {
  const QString required = QStringLiteral(" es requerido, por favor registre el dato.");
  switch (index) {
    case F:
    case NO_OPERACION:
      if (!isEmpty(index)) return true;
      return failInPlace(index, QStringLiteral("El campo ") + messageCaption(index) + required);
    case FOLIO_AVISO: {
      const QString notice = fieldText(FOLIO_AVISO).trimmed();
      setFieldText(FOLIO_AVISO, notice);
      const Currency s = amount(S);
      if (notice.isEmpty() && s > Currency()) {
        openNotice(true);
        return failInPlace(index, QStringLiteral("El campo ") + messageCaption(index) + required);
      }
      if (!notice.isEmpty() && s == Currency()) setFieldText(FOLIO_AVISO, QString());
      if (s > Currency() && notice.size() < 10)
        return failInPlace(index, QStringLiteral("El campo ") + label(index)->text().toUpper() +
                                      QStringLiteral(" debe tener mínimo 10 caracteres, por "
                                                     "favor corrija el dato."));
      return true;
    }
    default:
      return AnnexWindow::validateField(index);
  }
}

bool wAnexoHIETU19::validateRecord() {
  // R and S against the balance Q; equal amounts pass.
  const QString tail = QStringLiteral(", por favor corrija el dato.");
  const QString q = label(Q)->text();
  if (amount(R) > amount(Q))
    return failInPlace(R, QStringLiteral("El valor del campo ") + label(R)->text() +
                              QStringLiteral(" no puede ser mayor al campo ") + q + tail);
  if (amount(S) > amount(Q))
    return failInPlace(S, QStringLiteral("El valor del campo ") + label(S)->text() +
                              QStringLiteral(" no puede ser mayor al campo ") + q + tail);
  if (fieldsTotal({R, S, -Q}) > 0)
    return failInPlace(
        R, QStringLiteral("La suma de los campos R y S no puede ser mayor al valor del campo ") +
               q + tail);
  return true;
}

}  // namespace q7305
