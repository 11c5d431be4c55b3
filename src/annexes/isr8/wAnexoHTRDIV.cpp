/*
 * Sets up and computes a window of three similar pages, one for each kind of tax withheld.
 * retentionDef() describes the three retention grids and definition() adds the header fields
 * around them. The same number k, from 0 to 2, picks the page, the grid, the header fields and the
 * message of a kind. Grid rows reach the header through retentions_.sum(k) in calculate(), which
 * sets them against the amount declared. A kind that is added or moved therefore has to change in
 * all these places together.
 */
#include "annexes/isr8/wAnexoHTRDIV.h"

#include <QPushButton>
#include <QTabWidget>

#include "annexes/isr8/RetentionMessages.h"
#include "base/KeyFilter.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kNota = QStringLiteral(
    "* Debe ser única la combinación: Nombre de la Institución Financiera  +  No. de Cuenta.");

// The message of a missing declared amount, by kind.
const QString kRequerido[3] = {
    QStringLiteral("En los datos de IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL, el campo "
                   "IMPORTE SEGUN DECLARACIÓN es requerido."),
    QStringLiteral("En los datos de IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA, el campo "
                   "IMPORTE SEGUN DECLARACIÓN es requerido."),
    QStringLiteral("En los datos de IMPUESTOS RETENIDOS EN EL EXTRANJERO ACREDITABLE (ART. 6 DE "
                   "LA LISR), el campo IMPORTE SEGUN DECLARACIÓN es requerido.")};

using W = wAnexoHTRDIV;

// The order in which the kinds are pushed is their number k, so it must follow the page order:
// retentionGridDef(r, k) and retentions_.sum(k) both find a kind by that position.
RetentionDef retentionDef() {
  const QStringList& pages = wAnexoHTRDIV::pageCaptions();
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_HTRDIV_RETENCIONES");
  r.nameWidth = 270;
  // This kind leaves the layout, the name group, the account handling and the rounding of the year
  // total at the defaults of RetentionKind. The loop below sets them for the other two, so a
  // change of those defaults would show on this page alone.
  RetentionKind mn{.code = QStringLiteral("MN"),
                   .caption = pages[0],
                   .page = 0,
                   .nameCaption = QStringLiteral("INSTITUCIÓN BANCARIA*"),
                   .accountCaption = QStringLiteral("NO. DE CUENTA*"),
                   .declaredField = W::declaredField(0)};
  r.kinds.push_back(mn);
  for (int k : {1, 2}) {
    // The foreign grids keep their account hidden: it holds the day the row was stored.
    RetentionKind f{.code = k == 1 ? QStringLiteral("ME") : QStringLiteral("EA"),
                    .layout = RetentionLayout::Foreign,
                    .caption = pages[k],
                    .page = k,
                    .nameCaption = QStringLiteral("NOMBRE*"),
                    .accountCaption = QStringLiteral("NO. DE CUENTA*"),
                    .nameGroup = QStringLiteral("INSTITUCIÓN BANCARIA O EMPRESA"),
                    .account = RetentionAccount::Filled,
                    .accountFiller = todayFiller,
                    .declaredField = W::declaredField(k),
                    .roundedYearTotal = true};
    r.kinds.push_back(f);
  }
  r.headerFirst = {QStringLiteral("Para que pueda registrar los datos de las Sociedades es "
                                  "necesario que capture el Monto Retenido que reportó en la "
                                  "declaración ") +
                       QStringLiteral(" y guarde los datos."),
                   64, kAviso};
  return r;
}

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTRDIV");
  d.designCaption = QStringLiteral("ANEXO 8A");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTRDIV");
  d.pages = wAnexoHTRDIV::pageCaptions();
  d.pagesName = QStringLiteral("SSTabDatos");
  d.tabCaption = QStringLiteral(
      "ANEXO 8A  -   DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO PARA EL SECTOR FINANCIERO "
      "Y OTROS GRANDES CONTRIBUYENTES QUE NO CONSOLIDAN");
  d.headerCaptions[2] = QStringLiteral("EJERCICIO:");
  d.requeryOnPageChange = true;
  d.saveOrder = SaveOrder::CalculateFirst;
  d.calculateForAllProfiles = true;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.readOnlyLook =
      ReadOnlyLook::Own;  // the totals panels go, the grids stay to be read (afterShow)
  d.labels.load = QStringLiteral("ps_CargaAnexo8A...");
  d.labels.unload = QStringLiteral("Form_Unload");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("Eliminar");
  d.labels.restore = QStringLiteral("Restaurar");
  d.texts.saved.text = savedGoOnText();
  for (int k = 0; k < 3; ++k) {
    // The sum and the difference are marked as calculated and not required, since calculate()
    // writes them. That leaves the declared amount as the one figure of the three that the user
    // supplies.
    d.fields.push_back({.index = W::sumField(k),
                        .caption = QStringLiteral("SUMA DE RETENCIONES:"),
                        .page = k,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = QStringLiteral("0123456789.")});
    d.fields.push_back({.index = W::declaredField(k),
                        .caption = k == 2 ? QStringLiteral("IMPORTE SEGUN DECLARACIÓN:")
                                          : QStringLiteral("IMPORTE SEGÚN DECLARACIÓN:"),
                        .page = k,
                        .allowed = QStringLiteral("0123456789.")});
    d.fields.push_back({.index = W::differenceField(k),
                        .caption = QStringLiteral("DIFERENCIA:"),
                        .page = k,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = QStringLiteral("0123456789.")});
  }
  const RetentionDef r = retentionDef();
  // The grids are added in the order of k, so that grid, page and kind share one number.
  for (int k = 0; k < 3; ++k) d.grids.push_back(retentionGridDef(r, k));
  return d;
}

}  // namespace

const QStringList& wAnexoHTRDIV::pageCaptions() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. retentionDef() reads entries 0, 1 and 2, so the list must keep at least three captions
  // in page order.
  static const QStringList captions{
      QStringLiteral("IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL"),
      QStringLiteral("IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA"),
      QStringLiteral(
          "IMPUESTOS RETENIDOS EN EL EXTRANJERO, ACREDITABLE (ART. 6 DE LA LEY DEL ISR)")};
  return captions;
}

// definition() calls retentionDef() for its grids and the base class receives a second result of
// the same function, so the grids and the retention sums rest on equal descriptions.
wAnexoHTRDIV::wAnexoHTRDIV(QWidget* parent)
    : RetentionWindow(definition(), retentionDef(), parent) {
  buildWindow(1240, 660);
}

// ---------------------------------------------------------------------------------------
// Show, formulas, checks

void wAnexoHTRDIV::calculate() {
  for (int k = 0; k < 3; ++k) {
    // The sum has to be written first, because the difference reads it back from its field. The
    // difference keeps its sign: 500 withheld against 450 declared gives 50, and 400 against 450
    // gives -50.
    setAmount(sumField(k), retentions_.sum(k));
    setFieldsSum(differenceField(k), {sumField(k), -declaredField(k)});
  }
}

bool wAnexoHTRDIV::validateField(int index) {
  const FieldDef* f = fieldDef(index);
  // An unknown index, an optional field and a filled one all pass; only an empty required field
  // goes on to the message.
  if (!f || !f->required || !isEmpty(index)) return true;
  // Integer division turns the field index into the kind: 4, 5 and 6 all give 1, the message for
  // foreign currency. The declared field of kind k must therefore lie between 3k + 1 and 3k + 3,
  // and a required field above 9 would index past the three messages.
  return failField(index, Message{kRequerido[(index - 1) / 3], 16, kAviso});
}

// ---------------------------------------------------------------------------------------
// Store and close

bool wAnexoHTRDIV::closeRule() {
  // Only the capturing profile gets the reminders.
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(def().texts.closeQuestion));
  // For this profile the answer comes from the shared retention questions, which receive the
  // window and its retentions, and the plain close question above is not asked here.
  return retentionCloseQuestions(*this, retentions_);
}

// ---------------------------------------------------------------------------------------
// Layout

void wAnexoHTRDIV::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  // Under the grid: the sum, the amount declared and the difference, then the note.
  addTotalsPanel(page, layout, QStringLiteral("SSPanelDatos%1").arg(page + 4), kNota);
}

}  // namespace q7305
