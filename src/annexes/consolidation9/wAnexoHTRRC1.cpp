/*
 * Sets up the ANEXO 9 window, where ISR and IMPAC run side by side, and holds its formulas and
 * checks. The tables at the top decide for each field index its caption, its page and whether it
 * is calculated or numeric, and definition() turns them into fields around the declarations frame.
 * calculate() first has the base fill the taxes paid and the ISR caused, then splits both taxes by
 * one participation, and last compares each share with the total paid. validateField() judges the
 * base year by its own rules and limits the deductions by the amounts they are taken from.
 */
#include "annexes/consolidation9/wAnexoHTRRC1.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <set>

#include "annexes/framework/DeclarationTexts.h"
#include "annexes/framework/PaymentsKinds.h"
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
// The key is the field a message is about, the value the field whose caption it borrows: a message
// on 64 reads "b. RETENIDO:".
const std::map<int, int> kMessageLabel = {{64, 15}, {65, 16}, {67, 18}, {38, 37}};
// definition() marks these and the constructor colours them. 25, 41 and 44 (captions F, R and T)
// are absent, so those taxes are entered and not derived.
const std::set<int> kCalculated{13, 14, 17, 19, 22, 24, 27, 30, 32, 33, 36, 47, 48,
                                49, 50, 51, 52, 53, 55, 56, 57, 58, 60, 66, 68};
// The sums of the payments and what is computed from them: the header step after a row.
const std::set<int> kFollowsGrids{13, 14, 17, 19, 52, 53, 55, 57, 58, 60, 66, 68};
// Typed numbers: the participation and its copy (0 to 100), the INPC and the factor.
const std::set<int> kNumeric{31, 37, 38, 39, 48};

// Page 0 takes what the two ranges leave, here 13 to 19 and 64 to 68. A new index outside both
// ranges lands there too.
int pageOf(int i) {
  if (i >= 20 && i <= 50) return 1;
  if (i >= 51 && i <= 60) return 2;
  return 0;
}

// Starts from the shared ISR and IMPAC payments and changes two captions and three switches. The
// grid and the base each get their own copy from here, so a change belongs in this function and
// not at one of the calls.
PaymentsDef paymentsDef() {
  PaymentsDef p = isrImpacPayments(QStringLiteral("T_ANEXO_HTRRC1_PP"), wAnexoHTRRC1::kPagos,
                                   {100, 140, 130, 120, 110, 110, 110, 110, 110, 180});
  p.captionOf(PaymentsGrid::TIPO_DECLARACION) = QStringLiteral("TIPO DECLARACIÓN*");
  p.captionOf(PaymentsGrid::MONTO4) = QStringLiteral("ESTÍMULO");
  p.compensationAboveZero = false;
  p.noticeOfTen = false;
  p.recalcOnFocus = true;
  return p;
}

// The declarations frame's messages: the date missing, the date wrong, the date after
// today, the operation number missing, the amount missing; "%1" the complementary row's
// ordinal.
const DeclarationRowTexts kNormalTexts{
    {"La Fecha de la declaración Normal es requerida."},
    {"La Fecha de Presentación de la Normal es incorrecta."},
    {"La Fecha de Presentación de la Normal debe ser menor o igual a la fecha actual."},
    {"El No. de Operación de la Normal es requerido, por favor registrelo."},
    {"El monto declarado de la Normal es requerido, por favor registrelo."}};
// "%1" stands in the missing date and the missing amount; the other three texts read the same for
// all the complementary rows.
const DeclarationRowTexts kComplementaryTexts{
    {"La Fecha de la %1 declaración es requerida, por favor registre el dato."},
    {"La Fecha de Presentación de la complementaria es incorrecta."},
    {"La Fecha de Presentación de la complementaria debe ser menor o igual a la fecha actual."},
    {"El No. de Operación de la declaración es requerido, por favor registrelo."},
    {"El monto declarado de la %1 complementaria es requerido, por favor registrelo."}};

// The Normal row has the highest numbers here: with three fields to a row, it takes 61 to 63 and
// the complementary ones 1 to 12. In texts it is still the first, at index 0.
DeclarationsDef declarations() {
  DeclarationsDef frame = declarationRows(61, 1, 4, 7, 10);
  auto texts = declarationRowTexts(kNormalTexts, kComplementaryTexts, ordinalWords());
  // The missing number of the second and the fourth complementary one brings page 0 forward.
  texts[2].numberRequired.page = 0;
  texts[4].numberRequired.page = 0;
  frame.setRowTexts(texts);
  return frame;
}

AnnexDef definition() {
  AnnexDef d = paymentsAnnexDef(QStringLiteral("wAnexoHTRRC1"), QStringLiteral("ANEXO 9"),
                                QStringLiteral("T_ANEXO_HTRRC1"),
                                {QStringLiteral("Pagos Provisionales No Consolidados"),
                                 QStringLiteral("Determinación de Impuestos Causados"),
                                 QStringLiteral("Determinación del Saldo a Favor")});
  // Only the text boxes recalculate on leaving (constructor).
  d.errorBox = ErrorBox::OwnForDelete;
  d.labels.load = QStringLiteral("ps_CargaAnexo9...");
  d.labels.restore = QStringLiteral("Restaurardatos...");
  d.texts.saved.text = savedGoOnText();
  d.texts.missingSections.text = missingSectionsText(kCrLf + QStringLiteral("%1"), true);
  d.declarations = declarations();

  for (int i = 13; i <= 68; ++i) {
    // The Normal declaration's 61 to 63 fall inside this range and belong to the frame; without
    // the skip they would be defined a second time.
    if (d.declarations->holds(i)) continue;
    FieldDef f =
        worksheetField(i, pageOf(i), {kCaptions, kCalculated, kFollowsGrids, &kMessageLabel});
    // The two payment sums and the copy of the participation are filled by the window, so an empty
    // one must not stop the user.
    f.required = i != 13 && i != 14 && i != 48;
    if (kNumeric.count(i)) {
      f.kind = FieldKind::Numeric;
      f.decimals = 6;
      f.minimum = 0;
      // The participation and its copy stop at 100; the INPC and the factor may use four whole
      // digits and six decimals.
      f.maximum = i == 31 || i == 48 ? 100 : 9999.999999;
    }
    // The base year is masked text of four places. The general required check is off so that an
    // empty year gets the message of validateField().
    if (i == 40) {
      f.kind = FieldKind::Masked;
      f.mask = QStringLiteral("####");
      f.required = false;  // its own rule (validateField)
    }
    d.fields.push_back(f);
  }

  GridDef g = isrImpacGridDef(paymentsDef());
  d.grids.push_back(g);
  return d;
}

}  // namespace

wAnexoHTRRC1::wAnexoHTRRC1(QWidget* parent)
    : IsrImpacWindow(definition(), paymentsDef(), AfterRow::Refreshed, parent) {
  // Must come before the two loops, which connect and colour the widgets that field() returns.
  build();
  // Leaving an operation number recalculates too.
  for (const DeclarationRow& r : def().declarations->rows)
    if (auto* e = qobject_cast<FilteredLineEdit*>(field(r.number)))
      connect(e, &FilteredLineEdit::lostFocus, this, &wAnexoHTRRC1::ps_CamposCalculados);
  // Calculated fields on the tooltip colour.
  for (const FieldDef& f : def().fields) {
    if (!f.calculated) continue;
    QWidget* w = field(f.index);
    // Works on a copy of the widget's own palette, so the roles not named here keep their colours.
    // The tooltip colours are read from that same palette and not fixed in code.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    w->setPalette(p);
  }
  // The one outer page's caption, over the frame and the pages.
  outerTitle_ = addOuterTitle(kTitle, QStringLiteral("lblTitulo"), 1);
  resize(1240, 860);
}

// ---------------------------------------------------------------------------------------
// Load, show, store

void wAnexoHTRRC1::prepare() {
  // The rates only label F and R; a period that ends in no year has none.
  captionWithRate(F, QStringLiteral("ISR"), QStringLiteral("F. IMPUESTO CAUSADO"),
                  QStringLiteral("F. IMPUESTO CAUSADO "));
  // Nothing in calculate() uses the rates, so a period without one loses a label and no amount.
  captionWithRate(R, QStringLiteral("IMPAC"), QStringLiteral("R. IMPUESTO CAUSADO"),
                  QStringLiteral("R. IMPUESTO CAUSADO "));
}

// ---------------------------------------------------------------------------------------
// Formulas

Currency wAnexoHTRRC1::nonConsolidable(double participation, Currency tax) {
  // Gives the part of the tax outside consolidation in whole units, halves to the even one: 50
  // percent of 5 is 2.5 and gives 2, 50 percent of 7 is 3.5 and gives 4. Dividing first is not the
  // order of ANEXO 9 bis; in double arithmetic the two can differ in the last digit, which matters
  // close to a half.
  return Currency::fromDouble(roundHalfEven(participation / 100.0 * tax.toDouble()));
}

// The order follows the dependencies. The two base steps come first because L and the paid totals
// are read below but not set there; a formula moved above its inputs would use the values of the
// previous run.
void wAnexoHTRRC1::calculate() {
  auto a = [this](int i) { return amount(i); };
  auto set = [this](int i, Currency v) { setAmount(i, v); };
  calculatePaid(kPaidIsr, kPaidImpac);
  calculateIsrCaused();
  // Read once and used for both taxes, so N and X cannot rest on different percentages.
  const double m = val(fieldText(M));
  set(N, fieldValue(N, [&] { return nonConsolidable(m, a(L)); }));
  // Taken as the rest, so the two shares add up to L whatever the rounding did: L 5 at 50 percent
  // gives N 2 and Ñ 3.
  setFieldsSum(Enye, {L, -N});
  setFieldsSum(Q, {O, -P});
  // Has to be filled before X, which is a share of it.
  setFieldsSum(W, {T, -U, -V});
  // Copied as text, so the second participation shows the same decimals as the one typed.
  setFieldText(M_COPY, fieldText(M));
  set(X, fieldValue(X, [&] { return nonConsolidable(m, a(W)); }));
  setFieldsSum(Y, {W, -X});
  // The balance: a the non-consolidable tax (N, X), b the total paid; c = |a - b|,
  // e = c - d.
  auto balance = [&](const BalanceColumn& b, int tax, int paid) {
    set(b.a, a(tax));
    set(b.b, a(paid));
    set(b.c, absoluteFieldsSum(b.c, {b.a, -b.b}));
    // With a 100 and b 130, c is 30, and a d of 10 leaves 20. The sign of a - b is gone by then,
    // so c alone does not tell which of the two was larger.
    setFieldsSum(b.e, {b.c, -b.d});
  };
  // Both calls need the shares and the paid totals from above; the ISR column takes N, the IMPAC
  // column X.
  balance(kBalanceIsr, N, kPaidIsr.total);
  balance(kBalanceImpac, X, kPaidImpac.total);
}

// ---------------------------------------------------------------------------------------
// Checks

bool wAnexoHTRRC1::validateField(int index) {
  // Compares two amounts and names both fields by their captions on screen. Equal amounts pass:
  // 500 against a limit of 500 is accepted, 501 is refused.
  auto notAbove = [this](int i, int limit) {
    if (amount(i) <= amount(limit)) return true;
    return failField(
        i, Message{QStringLiteral("El campo ") + label(i)->text() +
                       QStringLiteral(" no puede ser mayor al campo ") + label(limit)->text() +
                       QStringLiteral(", por favor corrija el dato."),
                   16, kAviso});
  };
  // Settled before the base check and returned from on every path, so AnnexWindow::validateField
  // never sees this field.
  if (index == EJERCICIO_BASE) {
    const QString head = QStringLiteral("El campo ") + messageCaption(EJERCICIO_BASE);
    const QString year = fieldText(EJERCICIO_BASE);
    // Comes before the range tests, which would otherwise judge an empty text as a number and
    // answer with the wrong message.
    if (year.isEmpty())
      return failField(
          EJERCICIO_BASE,
          Message{head + QStringLiteral(" es requerido, por favor registrelo."), 16, kAviso});
    // The limit is the current year itself, so it moves with the clock: a year equal to today's
    // passes, the next one does not.
    if (val(year) > today().year())
      return failField(EJERCICIO_BASE,
                       Message{head + QStringLiteral(" no puede ser mayor al año actual, por "
                                                     "favor corrijalo."),
                               16, kAviso});
    // 1990 itself is accepted and 1989 refused.
    if (val(year) < 1990)
      return failField(
          EJERCICIO_BASE,
          Message{head + QStringLiteral(" no puede ser menor a 1990, por favor corrijalo."), 16,
                  kAviso});
    return true;
  }
  // The comparisons below run once the base has accepted the field, so its messages come first.
  if (!AnnexWindow::validateField(index)) return false;
  if (index == D) return notAbove(D, C);
  if (index == H) {
    // No reduction of a negative tax.
    if (amount(F) < Currency()) {
      // The reduction is overwritten with 0 and accepted. Without this branch, a tax of -200 would
      // refuse even a reduction of 0, since 0 is above it.
      setFieldText(H, QStringLiteral("0"));
      return true;
    }
    return notAbove(H, F);
  }
  if (index == S) return notAbove(S, R);
  return true;
}

}  // namespace q7305
