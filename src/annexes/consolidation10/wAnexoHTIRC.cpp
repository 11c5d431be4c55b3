/*
 * Runs a window that totals withheld tax in six kinds, each with its own page and grid, and
 * compares the totals with declared amounts on a summary page. The free functions build the annex
 * and retention definitions that the constructor hands to RetentionWindow; the overrides then act
 * on the window built from them. Figures flow one way: grid rows are summed per kind, set against
 * the declared amounts, added up in the summary and copied to the boxes under the grids. A kind's
 * number is also its page, its grid and its place among the retention kinds, so these orders must
 * change together.
 */
#include "annexes/consolidation10/wAnexoHTIRC.h"

#include <QPushButton>
#include <QTabWidget>

#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

using W = wAnexoHTIRC;

// The asterisk at the end of a column caption refers to the note under the grid, which names the
// columns whose combination must be unique.
const QString kRetenedor = QStringLiteral("NOMBRE DEL RETENEDOR*");
const QString kDenominacion = QStringLiteral("DENOMINACIÓN O RAZÓN SOCIAL*");
const QString kCuenta = QStringLiteral("NO. DE CUENTA*");
const QString kTotalCuenta = QStringLiteral("TOTAL DE LA CUENTA");
// Holds no leading asterisk: MN and CA put an asterisk and a space before it, CO and MA the
// asterisk alone.
const QString kUnicaRetenedor =
    QStringLiteral("Debe ser única la combinación: Nombre del Retenedor +  No. de Cuenta.");

// The controlled companies' kinds: the participation, the creditable tax from the rounded
// total, and the tax the controlled company bore.
RetentionKind controlled(RetentionKind k, const QString& taxBorne) {
  // Set here for CO, MA and MB alike, so their initialisers leave it out; a value given there
  // would be overwritten.
  k.account = RetentionAccount::TypedTrimmed;
  // ME sets this flag and zeroTestBeforeRounding too, while MN and CA leave both at their
  // defaults.
  k.roundedYearTotal = true;
  k.participation = true;
  k.participationCaption = QStringLiteral("% PART. CONSOLIDABLE");
  k.creditableCaption = QStringLiteral("IMPUESTO ACREDITABLE CONSOLIDACIÓN");
  k.participationField = QStringLiteral("PART_CONSOLIDABLE");
  k.participationKeys = QStringLiteral("0123456789.");
  k.taxBorneCaption = taxBorne;
  k.participationRangeFirst = true;
  k.zeroTestBeforeRounding = true;
  k.capture = CapturePlace::None;
  return k;
}

// Called twice per window, once by definition() for the grids and once by the constructor for the
// retention rules. It must give the same result both times, or the grids and their rules would
// disagree.
RetentionDef retentionDef() {
  const QStringList& pages = W::pageCaptions();
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_HTIRC_RETENCIONES");
  r.nameWidth = 260;
  r.monthCaptions.fill({QStringLiteral("RETENIDO"), QStringLiteral("TIPO DE CAMBIO"),
                        QStringLiteral("TOTAL EN M.N.")});
  // Months count from 0, so index 9 is October and index 2 its total. This must follow the fill,
  // which would overwrite it.
  r.monthCaptions[9][2] = QStringLiteral("TOTAL_OCT");
  // Each grid carries its page's caption from the load on: the messages name it so.
  for (int k : {W::MN, W::CA})
    r.kinds.push_back({.code = k == W::MN ? QStringLiteral("MN") : QStringLiteral("CA"),
                       .caption = pages[k],
                       .page = k,
                       .nameCaption = kRetenedor,
                       .accountCaption = kCuenta,
                       .account = RetentionAccount::TypedTrimmed,
                       .notes = {QStringLiteral("* ") + kUnicaRetenedor},
                       .totalCaption = kTotalCuenta});
  // The loop above leaves MN, CA; inserting at position 1 gives MN, ME, CA, and the later
  // additions put CO, MA and MB at 3, 4 and 5, so each kind sits at its enum number. Run before
  // the loop, the insert would point past the end of an empty vector.
  r.kinds.insert(
      r.kinds.begin() + W::ME,
      {.code = QStringLiteral("ME"),
       .layout = RetentionLayout::Foreign,
       .caption = pages[W::ME],
       .page = W::ME,
       .nameCaption = kDenominacion,
       .accountCaption = kCuenta,
       .nameGroup = QStringLiteral("RETENEDOR"),
       .account = RetentionAccount::TypedTrimmed,
       .roundedYearTotal = true,
       .notes = {QStringLiteral(
           "* Debe ser única la combinación: Denominación o Razón Social +  No. de Cuenta.")},
       .zeroTotalText = QStringLiteral("El monto total de la retención debe ser mayor a cero, por "
                                       "favor corrija el(los) dato(s)."),
       .zeroTestBeforeRounding = true,
       .capture = CapturePlace::AfterTotal,
       .foreignTotalCaption = kTotalCuenta});
  // CO and MA differ only in code, page, page caption and the wording of the tax caption; the
  // participation settings come from controlled().
  for (int k : {W::CO, W::MA})
    r.kinds.push_back(controlled({.code = k == W::CO ? QStringLiteral("CO") : QStringLiteral("MA"),
                                  .caption = pages[k],
                                  .page = k,
                                  .nameCaption = kRetenedor,
                                  .accountCaption = kCuenta,
                                  .notes = {QStringLiteral("*") + kUnicaRetenedor},
                                  .totalCaption = kTotalCuenta,
                                  .companyCaption = QStringLiteral("NOMBRE DE LA SOCIEDAD*")},
                                 k == W::CO ? QStringLiteral("IMPUESTO A CARGO DE LA CONTROLADA")
                                            : QStringLiteral("IMPUESTO A CARGO CONTROLADA")));
  // Shares the foreign layout and the name caption with ME, and the participation settings with CO
  // and MA. Designated initialisers must follow the order in which the members are declared, so a
  // new one has to go in at its place.
  r.kinds.push_back(controlled(
      {.code = QStringLiteral("MB"),
       .layout = RetentionLayout::Foreign,
       .caption = pages[W::MB],
       .page = W::MB,
       .nameCaption = kDenominacion,
       .accountCaption = kCuenta,
       .nameGroup = QStringLiteral("RETENEDOR"),
       .notes = {QStringLiteral("*Debe ser única la combinación: Denominación o Razón Social  +  "
                                "No. de Cuenta.")},
       .companyCaption = QStringLiteral("NOMBRE DE LA SOCIEDAD"),
       .tailGroup = QStringLiteral(""),
       .foreignTotalCaption = kTotalCuenta},
      QStringLiteral("IMPUESTO A CARGO CONTROLADA")));
  r.zeroTotalText = QStringLiteral(
      "El monto total de la retención debe ser mayor a cero, por favor corrija el dato.");
  // Tells the user to fill in and save the summary before entering rows; the handler set in the
  // constructor brings that page forward.
  r.headerFirst = {QStringLiteral("Para que pueda registrar los datos de los Impuestos Retenidos "
                                  "es necesario que capture los datos de la sección RESUMEN y los "
                                  "guarde."),
                   64, kAviso};
  r.finalQuestion = {
      QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?"), 36, kAviso};
  r.stored = {QStringLiteral("Los datos se guardaron correctamente."), 64, kAviso};
  r.deletedRow.buttons = 48;
  r.deleteQuestion = {QStringLiteral("Se eliminará(n) %1 registro(s). ¿Esta seguro?"), 36,
                      QStringLiteral("Confirmar...")};
  r.rowCheckLabel = QStringLiteral("ps_BeforeUpdate...");
  return r;
}

// The summary's row captions, by the field whose label carries them.
struct Row {
  // For a kind's row this is the declared amount (2, 5, 8, 11, 14, 17), for a sum's row the total
  // (19, 22, 25, 28, 31). The first column of the table in layoutPage() uses the same numbers, and
  // a mismatch there would show a blank label.
  int field;
  QString caption;
};

// The letters and formulas in these texts describe the sums made in calculate(), so the two must
// be changed together.
const std::vector<Row>& rowCaptions() {
  static const std::vector<Row> rows{
      {19, QStringLiteral("A. IMPUESTO RETENIDO A LA CONTROLADORA ( a.1 + a.2 )")},
      {2, QStringLiteral("a.1  ISR, RETENIDO EN MONEDA NACIONAL, CONTROLADORA")},
      {5, QStringLiteral("a.2  ISR, RETENIDO EN MONEDA EXTRANJERA, CONTROLADORA")},
      {8, QStringLiteral("B. ISR, RETENIDO EN EL EXTRANJERO CONVERTIDO A MONEDA NACIONAL, "
                         "CONTROLADORA ")},
      {22, QStringLiteral("SUMA DE ISR RETENIDO DIRECTO ( A + B )")},
      {25, QStringLiteral("C. IMPUESTO RETENIDO EN MÉXICO A CONTROLADAS ( c.1 +  c.2 )")},
      {11, QStringLiteral("c.1  ISR RETENIDO EN MONEDA NACIONAL A SOCIEDADES CONTROLADAS EN "
                          "PARTICIPACIÓN CONSOLIDABLE")},
      {14, QStringLiteral("c.2  ISR RETENIDO EN MONEDA EXTRANJERA A SOCIEDADES CONTROLADAS EN "
                          "PARTICIPACIÓN CONSOLIDABLE")},
      {17, QStringLiteral("D. ISR RETENIDO EN EL EXTRANJERO A SOCIEDADES CONTROLADAS EN "
                          "PARTICIPACIÓN CONSOLIDABLE")},
      {28, QStringLiteral("SUMA DE ISR RETENIDO INDIRECTO ( C + D )")},
      {31, QStringLiteral("SUMA DE IMPUESTOS RETENIDOS ( A + B + C + D )")}};
  return rows;
}

// Gives an empty caption for a field that heads no row, such as 1, 3 or 21.
QString captionOf(int field) {
  for (const Row& r : rowCaptions())
    if (r.field == field) return r.caption;
  return QString();
}

// Fields 1 to 18 run in threes of total, declared and difference, so the remainder 2 picks the
// middle one. Field 20 has that remainder too, but the limit of 18 keeps it out, as it is a sum
// and not an entry.
bool isDeclared(int field) { return field <= 18 && field % 3 == 2; }
// The sums of declared amounts follow the entered fields only.
bool isDeclaredSum(int field) { return field >= 20 && field % 3 == 2; }

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIRC");
  d.designCaption = QStringLiteral("ANEXO 10D");
  d.table = QStringLiteral("T_ANEXO_HTIRC");
  d.pages = W::pageCaptions();
  d.pagesName = QStringLiteral("SSTabDatos");
  d.tabCaption = QStringLiteral(
      "ANEXO 10D - DETERMINACIÓN DEL SALDO A FAVOR DEL ISR Y/O IMPAC. IMPUESTOS RETENIDOS "
      "CONSOLIDACIÓN");
  d.headerCaptions[2] = QStringLiteral("EJERCICIO:");
  d.requeryOnPageChange = true;
  d.saveOrder = SaveOrder::CalculateOnStore;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.readOnlyLook = ReadOnlyLook::Own;  // the MA, MB and summary panels go (afterShow)
  d.labels.load = QStringLiteral("ps_CargarAnexo10D...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("ps_EliminarRegistros...");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.texts.saveQuestion = {QStringLiteral("¿Realmente desea que se guarden los datos?"), 36,
                          QStringLiteral("Confirmar...")};
  d.texts.saved.text = savedGoOnText();
  d.texts.deleteQuestion = {
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?"), 36,
      QStringLiteral("Confirmar...")};
  d.texts.deleted = {QStringLiteral("Se eliminaron correctamente todos los datos."), 64, kAviso};
  for (int i = 1; i <= 33; ++i) {
    // Three cases arise: field 2 is entered and required; field 20 is calculated but depends on
    // entries alone; fields 1 and 3 are calculated and follow the grids, the difference because it
    // contains the total.
    const bool declared = isDeclared(i);
    d.fields.push_back({.index = i,
                        .caption = captionOf(i),
                        .page = W::kResumen,
                        .required = declared,
                        .calculated = !declared,
                        .followsGrids = !declared && !isDeclaredSum(i)});
  }
  // Fields 34 to 39, one on each kind's page, repeat that kind's total beneath its grid.
  for (int k = 0; k < W::kKinds; ++k)
    d.fields.push_back({.index = W::boxField(k),
                        .caption = QStringLiteral("SUMA DE RETENCIONES"),
                        .page = k,
                        .required = false,
                        .calculated = true});
  const RetentionDef r = retentionDef();
  // Added in kind order, so that grid(k) is the grid of kind k.
  for (int k = 0; k < W::kKinds; ++k) d.grids.push_back(retentionGridDef(r, k));
  return d;
}

}  // namespace

// Listed in the order of Kind with the summary last. The texts name both the pages and the grids
// by position, so moving one entry mislabels both. The list is static, so the reference stays
// valid for callers that keep it.
const QStringList& wAnexoHTIRC::pageCaptions() {
  static const QStringList captions{
      QStringLiteral("RETENCIONES NACIONALES A LA CONTROLADORA"),
      QStringLiteral("RETENCIONES A LA CONTROLADORA (NACIONAL EN MONEDA EXTRANJERA)"),
      QStringLiteral("RETENCIONES EN EL EXTRANJERO A LA CONTROLADORA"),
      QStringLiteral("RETENCIONES EN EL EXTRANJERO A LAS CONTROLADAS"),
      QStringLiteral("RETENCIONES NACIONALES A LAS CONTROLADAS"),
      QStringLiteral("RETENCIONES A LAS CONTROLADAS (NACIONAL EN MONEDA EXTRANJERA)"),
      QStringLiteral("RESUMEN")};
  return captions;
}

wAnexoHTIRC::wAnexoHTIRC(QWidget* parent) : RetentionWindow(definition(), retentionDef(), parent) {
  // A refused new row sends the user to the summary.
  afterRefusedRow([this] { pages()->setCurrentIndex(kResumen); });
  // Called in this constructor's body, where virtual calls already reach this class's overrides;
  // from the base constructor they would not.
  buildWindow(1240, 700);
}

// ---------------------------------------------------------------------------------------
// Show, formulas

void wAnexoHTIRC::prepare() { pages()->setCurrentIndex(kResumen); }

void wAnexoHTIRC::afterShow(bool stored) {
  // The summary as stored, not recomputed; the boxes mirror its sums.
  for (int k = 0; k < kKinds; ++k)
    setFieldText(boxField(k), stored ? fieldText(totalField(k)) : QString());
  // With nothing stored the boxes are blank and the summary comes forward, since it has to be
  // saved before rows can be entered.
  if (!stored) pages()->setCurrentIndex(kResumen);
  if (canEdit()) return;
  // Reading profiles: the MA and MB grids and the summary go; the other grids stay to be read.
  for (int p : {int(MA), int(MB), kResumen}) panel(p)->setEnabled(false);
}

void wAnexoHTIRC::calculate() {
  // Kinds in page order: CO feeds c.1, MA c.2 and MB D.
  for (int k = 0; k < kKinds; ++k) {
    // The total has to be set first, as the difference and the box both read it. A negative field
    // number subtracts: a grid sum of 1,000 against 900 declared gives a difference of 100.
    setAmount(totalField(k), retentions_.sum(k));
    setFieldsSum(differenceField(k), {totalField(k), -declaredField(k)});
    setAmount(boxField(k), amount(totalField(k)));
  }
  // Here c is the column: 0 total, 1 declared, 2 difference. With totals of 100, 50, 30, 40, 20
  // and 10 for the six kinds, field 19 is 150, 22 is 180, 25 is 60, 28 is 70 and 31 is 250. Fields
  // 19 and 25 must be set before the sums that read them.
  for (int c = 0; c < 3; ++c) {
    setFieldsSum(19 + c, {1 + c, 4 + c});
    setFieldsSum(22 + c, {19 + c, 7 + c});
    setFieldsSum(25 + c, {10 + c, 13 + c});
    setFieldsSum(28 + c, {25 + c, 16 + c});
    // Adds A, B, C and D directly, which equals the direct sum plus the indirect one: 180 + 70 in
    // the example.
    setFieldsSum(31 + c, {19 + c, 7 + c, 25 + c, 16 + c});
  }
}

// ---------------------------------------------------------------------------------------
// Store and close

void wAnexoHTIRC::afterStore(bool bMensaje) {
  // A store without a message also skips the base class's step, not just the enabling of the
  // grids.
  if (!bMensaje) return;
  for (int k = 0; k < kKinds; ++k) grid(k)->grid()->setEnabled(true);
  RetentionWindow::afterStore(bMensaje);
}

void wAnexoHTIRC::btnEliminar_Click() {
  // Guardar keeps its state: the emptied summary waits for a change to be stored.
  const bool save = btnGuardar->isEnabled();
  AnnexWindow::btnEliminar_Click();
  // Runs whether or not the user confirmed the deletion, as the outcome of the base call is not
  // looked at.
  btnGuardar->setEnabled(save);
}

// The user's answer decides whether the window closes; the cases differ only in the warning placed
// before the usual question.
bool wAnexoHTIRC::closeRule() {
  const Message& plain = def().texts.closeQuestion;
  // Other profiles get the plain question, even with empty sections or pending changes.
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(plain));
  // The empty sections take the place of the pending changes.
  const QStringList empty = retentions_.emptyCaptions();
  // Two empty sections appear on a line each under the warning, then a blank line and the usual
  // question. The definition's own message is const and stays as it was for the next attempt to
  // close.
  if (!empty.isEmpty())
    return yes(showMessage(
        plain.withText(QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") +
                       kCrLf + empty.join(kCrLf) + kCrLf + kCrLf + plain.text)));
  if (hasPendingChanges())
    return yes(showMessage(plain.withText(QStringLiteral("Existen cambios que están pendientes de "
                                                         "guardar, si no los guarda se perderán.") +
                                          kCrLf + kCrLf + plain.text)));
  return yes(showMessage(plain));
}

}  // namespace q7305
