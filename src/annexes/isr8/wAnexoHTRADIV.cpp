/*
 * Builds and runs the window that works out the ISR and IMPAC balance. Static tables and
 * definition() describe the tabs, the header fields and the payments grid, and the constructor
 * hands them to IsrImpacWindow. calculate() then carries the amounts one way, from the taxes paid
 * and caused through the update factor to the balance, reading its inputs from the fields and
 * writing its results back into them. Later steps read what earlier ones wrote, so their order
 * matters. The base year stands apart, with its own check in validateField() and its own
 * conversion in storedValue().
 */
#include "annexes/isr8/wAnexoHTRADIV.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
#include "base/Clock.h"
#include "base/DecimalProduct.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/NumericEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// Fields that carry a caption of their own (the IMPAC fields beside an ISR field, and O2,
// are named in messages by the caption beside them, the hidden copy of P by P's:
// kMessageLabel).
const std::map<int, const char*> kCaptions = {
    {13, "a. SUMA PAGOS PROVISIONALES:"},
    {15, "b. RETENIDO:"},
    {16, "c. RETENIDO DIRECTO EN EL EXTRANJERO:"},
    {17, "d. SUMAS ( a + b + c ):"},
    {18, "e. IMPUESTO ANUAL:"},
    {19, "TOTAL DE IMPUESTO PAGADO ( d + e ):"},
    {20, "A. TOTAL DE INGRESOS"},
    {21, "B. DEDUCCIONES AUTORIZADAS"},
    {22, "C. UTILIDAD (PERDIDA) FISCAL ( A - B )"},
    {23, "D. AMORTZN. PERDS. FISCALES DE EJERCICIOS ANTERIORES"},
    {24, "E. RESULTADO FISCAL ( C - D ) "},
    {25, "F. IMPUESTO CAUSADO (29%)"},
    {26, "H. REDUCCIONES"},
    {27, "I. IMPUESTO DEL EJERCICIO ( F - H )"},
    {28, "J. OTROS ACREDITAMIENTOS"},
    {29, "K. ESTIMULOS FISCALES"},
    {30, "L. IMPUESTO DETERMINADO ( I - J - K )"},
    {31, "M. VALOR PROMEDIO DE ACTIVOS"},
    {32, "N. VALOR PROMEDIO DE DEUDAS"},
    {33, "Ñ. VALOR DEL ACTIVO ( M - N )"},
    {34, "O. INPC ( O1 y O2 ) "},
    {36, "EJERCICIO BASE"},
    {37, "P.  FACTOR ( O1 / O2 )"},
    {39, "Q. IMPUESTO CAUSADO (1.8%)"},
    {40, "R. IMPUESTO ACTUALIZADO 5-A ( P x Q )"},
    {41, "S. REDUCCIONES"},
    {42, "T. IMPUESTO DEL EJERCICIO (Q o R) - S"},
    {43, "U. ACREDITAMIENTOS"},
    {44, "V. ESTIMULOS FISCALES"},
    {45, "W. IMPUESTO DETERMINADO ( T - U - V )"},
    {46, "a. IMPUESTO DEL EJERCICIO"},
    {47, "b. TOTAL DE IMPUESTO PAGADO"},
    {48, "c. DIFERENCIA ( a - b )"},
    {49, "d. EXCESO DE ISR CONTRA IMPAC"},
    {50, "e. CANTIDAD A DEVOLVER ( c - d )"},
};
// The pairs are listed because no single offset links an IMPAC field to its ISR neighbour: 14 is 1
// above 13, 59 is 44 above 15 and 51 is 5 above 46.
const std::map<int, int> kMessageLabel = {{14, 13}, {59, 15}, {60, 16}, {61, 17}, {62, 18},
                                          {63, 19}, {35, 34}, {38, 37}, {51, 46}, {52, 47},
                                          {53, 48}, {54, 49}, {55, 50}};
// Every field that calculate() sets directly has to be in this set. F, Q and T (25, 39 and 42) are
// absent although their captions read like results: calculate() takes Q and T as they stand.
const std::set<int> kCalculated{13, 14, 17, 19, 22, 24, 27, 30, 33, 37, 38, 40,
                                45, 46, 47, 48, 50, 51, 52, 53, 55, 61, 63};
// The sums of the payments and what is computed from them: the header step after a row.
const std::set<int> kFollowsGrids{13, 14, 17, 19, 47, 48, 50, 52, 53, 55, 61, 63};

// The last return serves 59 to 63 as well as the low indices: the IMPAC half of the taxes paid is
// numbered after the balance but belongs on page 0, beside 15 to 19.
int pageOf(int i) {
  if (i >= 20 && i <= 45) return 1;
  if (i >= 46 && i <= 55) return 2;
  return 0;
}

// Called once by definition() for the grid and once by the constructor for the window, so that
// both work from the same columns and texts.
PaymentsDef paymentsDef() {
  PaymentsDef p = isrImpacPayments(QStringLiteral("T_ANEXO_HTRADIV_PP"), wAnexoHTRADIV::kPagos,
                                   {100, 150, 130, 120, 110, 110, 110, 110, 110, 210});
  p.captionOf(PaymentsGrid::MONTO4) = QStringLiteral("ESTIMULO FISCAL");
  p.captionOf(PaymentsGrid::AVISO) = QStringLiteral("NO. DE AVISO DE COMPENSACIÓN");
  p.storedWithoutRows = QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf +
                        QStringLiteral("Puede continuar con la captura de los %1.");
  return p;
}

// The declarations frame's messages: the date missing, the date wrong, the date after
// today, the operation number missing, the amount missing; "%1" the complementary row's
// ordinal.
const DeclarationRowTexts kNormalTexts{
    {"La Fecha de la declaración Normal es requerida."},
    {"La Fecha de Presentación de la Normal es incorrecta."},
    {"La Fecha de Presentación de la Normal debe ser menor o igual a la fecha actual."},
    {"El No. de Operación de la Declaración Normal es requerido, por favor registre el dato."},
    {"El monto declarado de la Declaración Normal es requerido, por favor registre el dato."}};
const DeclarationRowTexts kComplementaryTexts{
    {"La Fecha de la %1 declaración es requerida."},
    {"La Fecha de Presentación de la Complementaria es incorrecta."},
    {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
    {"El No. de Operación de la Declaración es requerido, por favor registre el dato."},
    {"El monto declarado de la %1 complementaria es requerido, por favor registre el dato."}};

AnnexDef definition() {
  AnnexDef d = paymentsAnnexDef(QStringLiteral("wAnexoHTRADIV"), QStringLiteral("ANEXO 8"),
                                QStringLiteral("T_ANEXO_HTRADIV"),
                                {QStringLiteral("Pagos Provisionales Efectuados"),
                                 QStringLiteral("Determinación de Impuestos Causados"),
                                 QStringLiteral("Determinación del Saldo a Favor")});
  d.tabCaption = QStringLiteral(
      "ANEXO 8  -   DETERMINACIÓN DEL SALDO A FAVOR DEL ISR E IMPAC PARA EL SECTOR FINANCIERO Y "
      "OTROS GRANDES CONTRIBUYENTES QUE NO CONSOLIDAN");
  // Only the currency boxes recalculate on leaving (constructor).
  d.labels.load = QStringLiteral("ps_CargarAnexo8...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  d.texts.saved.text = QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf +
                       QStringLiteral(
                           "Puede continuar con la captura de datos de los otros "
                           "anexos correspondientes.");
  d.texts.missingSections.text = missingSectionsText(QStringLiteral("%1"), true);

  // The declarations frame: "Normal" at 56 to 58, the complementary ones at 1 to 12.
  DeclarationsDef frame = declarationRows(56, 1, 4, 7, 10);
  // The same lower limit, 1990, that validateField() sets for the base year.
  frame.rows[1].earliest = QDate(1990, 1, 1);
  frame.setRowTexts(declarationRowTexts(kNormalTexts, kComplementaryTexts, ordinalWords()));
  d.declarations = frame;

  for (int i = 13; i <= 63; ++i) {
    // 56 to 58 lie inside this run but belong to the Normal declaration, so they are skipped and
    // not defined a second time as worksheet fields.
    if (frame.holds(i)) continue;
    FieldDef f =
        worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids, &kMessageLabel});
    // The payment sums 13 and 14 and the hidden factor copy are optional. Other calculated fields,
    // such as 17 and 48, do count as required.
    f.required = i != 13 && i != 14 && i != 38;
    if (i == 34 || i == 35 || i == 37 || i == 38) {
      f.kind = FieldKind::Numeric;
      // Four decimals for the two INPC fields, six for the factor and its copy, which matches the
      // six places calculate() keeps.
      f.decimals = i <= 35 ? 4 : 6;
      if (i == 38) f.minimum = 0;
    }
    if (i == 36) {
      f.kind = FieldKind::Masked;
      f.mask = QStringLiteral("####");
      f.required = false;  // its own rule (validateField)
    }
    d.fields.push_back(f);
  }

  GridDef g = paymentsGridDef(paymentsDef());
  g.page = 0;
  g.aboveFields = true;
  g.notes = {QStringLiteral("* Debe ser única la combinación: Mes + Tipo de Declaración + No. de "
                            "Operación."),
             QStringLiteral(" El Número de Operación es un dato numérico que en el Acuse de "
                            "Recibo de la Información de la Declaración que proporciona el DGR, "
                            "en ocasiones, se identifica como Folio de Recepción.")};
  g.texts.headerFirst = {QStringLiteral("Para poder capturar los datos de las Sociedades es "
                                        "necesario que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.stored = {QStringLiteral("Registro guardado correctamente."), 64, kAviso};
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTRADIV::wAnexoHTRADIV(QWidget* parent)
    : IsrImpacWindow(definition(), paymentsDef(), AfterRow::Refreshed, parent) {
  // build() has to come first, because the lines after it look the widgets up by field index. The
  // casts to NumericEdit further down rely on definition() giving P and P_COPY the Numeric kind.
  build();
  for (const FieldDef& f : def().fields)
    if (auto* e = qobject_cast<CurrencyEdit*>(field(f.index)))
      connect(e, &CurrencyEdit::lostFocus, this, &wAnexoHTRADIV::ps_CamposCalculados);
  // A factor far from 1 keeps all its digits.
  for (int i : {P, P_COPY}) qobject_cast<NumericEdit*>(field(i))->setMaxLength(40);
  // The copy is only hidden: layoutPage() still places it under the IMPAC column and calculate()
  // still fills it.
  field(P_COPY)->setVisible(false);
  resize(1240, 820);
}

// ---------------------------------------------------------------------------------------
// Load, show, store

void wAnexoHTRADIV::prepare() {
  // The rates only label F and Q.
  captionWithRate(F, QStringLiteral("ISR"), QStringLiteral("F. IMPUESTO CAUSADO"),
                  QStringLiteral("F. IMPUESTO CAUSADO"));
  captionWithRate(Q, QStringLiteral("IMPAC"), QStringLiteral("Q. IMPUESTO CAUSADO"),
                  QStringLiteral("Q. IMPUESTO CAUSADO"));
}

// An empty base year is stored as an invalid QVariant and not as 0, so a year not filled in stays
// distinct from a number. The other fields keep the conversion of AnnexWindow.
QVariant wAnexoHTRADIV::storedValue(int index) const {
  if (index == EJERCICIO_BASE) {  // the base year, as a number
    const QString t = fieldText(EJERCICIO_BASE);
    return t.isEmpty() ? QVariant() : QVariant(val(t));
  }
  return AnnexWindow::storedValue(index);
}

// ---------------------------------------------------------------------------------------
// Formulas

Currency wAnexoHTRADIV::updatedTax(const QString& factor, Currency tax) {
  // The factor is the plain decimal text of its cut (at most six decimals).
  return decimalProduct(tax, factor, 0);
}

// The first two calls must stay ahead of the balance, which reads L and the two paid totals from
// their fields. R likewise has to follow the factor.
void wAnexoHTRADIV::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  calculatePaid(kPaidIsr, kPaidImpac);
  calculateIsrCaused();
  // A minus sign before an index means that the field is subtracted, so this is M - N: 1,000 and
  // 300 give 700. The notation works because no field has index 0.
  setFieldsSum(Enye, {M, -N});
  // P: O1 / O2 cut (not rounded) after six decimals, in plain decimal form.
  const double o1 = val(fieldText(O1));
  const double o2 = val(fieldText(O2));
  // With O1 = 100 and O2 = 150 the factor is 0.666666, not 0.666667, and a Q of 1,500,000 gives R
  // = 999,999. An O2 of zero skips the division and makes the factor 0, and R with it. P, its copy
  // and R all use this one text, so the tax agrees with the factor on screen.
  const QString factor = o2 > 0 ? decimalCut(o1 / o2, 6) : QStringLiteral("0");
  setFieldText(P, factor);
  setFieldText(P_COPY, factor);
  set(R, fieldValue(R, [&] { return updatedTax(factor, a(Q)); }));
  setFieldsSum(W, {T, -U, -V});
  // The balance: a the tax determined (L, W), b the total paid; c = |a - b|, e = c - d.
  set(kBalanceIsr.a, a(L));
  set(kBalanceIsr.b, a(kPaidIsr.total));
  set(kBalanceImpac.a, a(W));
  set(kBalanceImpac.b, a(kPaidImpac.total));
  // c must be set before e, which reads it back from its field. With a = 1,000, b = 1,400 and d =
  // 100, c is 400 and e is 300; swapping a and b leaves both unchanged, since c drops the sign.
  for (const BalanceColumn& b : {kBalanceIsr, kBalanceImpac}) {
    set(b.c, absoluteFieldsSum(b.c, {b.a, -b.b}));
    setFieldsSum(b.e, {b.c, -b.d});
  }
}

// ---------------------------------------------------------------------------------------
// Checks

bool wAnexoHTRADIV::validateField(int index) {
  // The base year does not go through the general check at all, which is why definition() marks it
  // as not required.
  if (index != EJERCICIO_BASE) return AnnexWindow::validateField(index);
  const double year = val(fieldText(EJERCICIO_BASE));
  const QString head = QStringLiteral("El campo ") + label(EJERCICIO_BASE)->text();
  // The current year itself is refused: during 2010 the latest year accepted is 2009. The limit
  // moves with today(), so a year refused now can pass later.
  if (year >= today().year())
    return failField(EJERCICIO_BASE,
                     Message{head + QStringLiteral(" no puede ser igual o mayor al año actual, "
                                                   "por favor corrijalo."),
                             16, kAviso});
  // 1990 itself passes, so the accepted range runs from 1990 to last year.
  if (year < 1990)
    return failField(
        EJERCICIO_BASE,
        Message{head + QStringLiteral(" no puede ser menor a 1990, por favor corrijalo."), 16,
                kAviso});
  return true;
}

}  // namespace q7305
