/*
 * Describes the window as data and adds the few steps that data cannot express. definition() lists
 * the fields and grids, retentionDef() the three kinds of retention rows, and the constructor
 * hands both to RetentionWindow before it builds the widgets. At run time the rows' sums pass from
 * retentions_ through calculate() into the page fields, and from there into the differences and
 * the summary. One index k from 0 to 2 serves as kind, page and grid number at once, so the order
 * MN, ME, CO has to be the same in lists, captions and formulas.
 */
#include "annexes/consolidation9/wAnexoHTIRC1.h"

#include <QPushButton>
#include <QTabWidget>

#include "base/KeyFilter.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

using W = wAnexoHTIRC1;

// Index of the summary's percentage, the one entered field there that takes decimals; definition()
// tests for it to lift the digits-only rule.
constexpr int kParticipacion = 12;

const QString kNotaBanco = QStringLiteral(
    "Debe ser única la combinación: Nombre de la Institución Bancaria  +  No. de Cuenta.");
const QString kCeroMensual =
    QStringLiteral("El impuesto retenido debe ser mayor a cero, por favor corrija el dato.");

// The foreign grid's account: its own on every store, "N/A_" and the date and time.
QString cuentaGenerada() { return QStringLiteral("N/A_") + dateTimeStamp(); }

// The kinds must be pushed in the order of the enum: definition() asks retentionGridDef for kind k
// and calculate() reads retentions_.sum(k), both by position. A kind put between two others would
// shift sums into another kind's fields.
RetentionDef retentionDef() {
  const QStringList& grids = W::gridCaptions();
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_HTIRC1_RETENCIONES");
  r.nameWidth = 270;
  r.kinds.push_back(
      {.code = QStringLiteral("MN"),
       .caption = grids[W::MN],
       .page = W::MN,
       .nameCaption = QStringLiteral("INSTITUCIÓN BANCARIA*"),
       .accountCaption = QStringLiteral("NO. DE CUENTA*"),
       .account = RetentionAccount::TypedTrimmed,
       .notes = {QStringLiteral("* ") + kNotaBanco},
       .zeroTotalText = QStringLiteral("El impuesto retenido debe ser mayor a cero.")});
  // The account is filled by cuentaGenerada instead of being typed, and that generated text takes
  // the account's place in the pair the note calls unique. This is also the one kind with the
  // Foreign layout and a rounded year total.
  r.kinds.push_back({.code = QStringLiteral("ME"),
                     .layout = RetentionLayout::Foreign,
                     .caption = grids[W::ME],
                     .page = W::ME,
                     .nameCaption = QStringLiteral("NOMBRE*"),
                     .accountCaption = QStringLiteral("NO. DE CUENTA*"),
                     .nameGroup = QStringLiteral("INSTITUCIÓN BANCARIA"),
                     .account = RetentionAccount::Filled,
                     .accountFiller = cuentaGenerada,
                     .roundedYearTotal = true,
                     .notes = {QStringLiteral("*") + kNotaBanco},
                     .zeroTotalText = kCeroMensual});
  // participation adds a percentage and a creditable amount to the monthly sum. The letters A and
  // B in the captions tie the three together, so they have to change together.
  r.kinds.push_back(
      {.code = QStringLiteral("CO"),
       .caption = grids[W::CO],
       .page = W::CO,
       .nameCaption = QStringLiteral("NOMBRE DEL RETENEDOR*"),
       .accountCaption = QStringLiteral("NO. DE CUENTA*"),
       .account = RetentionAccount::TypedTrimmed,
       .notes = {QStringLiteral(
           "* Debe ser única la combinación: Nombre del Retenedor +  No. de Cuenta.")},
       .totalCaption = QStringLiteral("A. SUMA MENSUAL"),
       .zeroTotalText = kCeroMensual,
       .participation = true,
       .participationCaption = QStringLiteral("B. % PART. NO CONSOLIDABLE"),
       .creditableCaption = QStringLiteral("(A x B) IMPUESTO ACREDITABLE")});
  // Grid rows need a stored header first. This notice goes with the afterRefusedRow step of the
  // constructor, which puts the focus on Guardar so that the header can be stored at once.
  r.headerFirst = {QStringLiteral("Para poder capturar los impuestos retenidos es necesario que "
                                  "primero guarde los datos principales."),
                   64, kAviso};
  r.deletedRow.buttons = 48;
  r.rowCheckLabel = QStringLiteral("ps_BeforeUpdate...");
  return r;
}

// Runs in the constructor's initialiser list, before the window exists, so it may use nothing but
// statics of the class and the free functions above.
AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIRC1");
  d.designCaption = QStringLiteral("ANEXO 9A");
  d.table = QStringLiteral("T_ANEXO_HTIRC1");
  d.pages = W::pageCaptions();
  d.pagesName = QStringLiteral("SSTabDatos");
  d.tabCaption =
      QStringLiteral("ANEXO 9A - DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO CONTROLADAS");
  d.headerCaptions[2] = QStringLiteral("EJERCICIO:");
  d.requeryOnPageChange = true;
  // Calculating first means that the sums, differences and summary are checked and stored as the
  // present rows and typed amounts give them, not as the last recalculation left them.
  d.saveOrder = SaveOrder::CalculateFirst;
  d.calculateForAllProfiles = true;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.readOnlyLook = ReadOnlyLook::Own;  // the three panels go, the summary stays (afterShow)
  d.labels.load = QStringLiteral("ps_CargaAnexo9A...");
  d.labels.validate = QStringLiteral("ps_ValidarDatos...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  d.texts.saveQuestion.title = QStringLiteral("Confirmar...");
  const QString digits = QStringLiteral("0123456789");
  // Page k gets its sum, the typed declared amount and the difference. The two calculated ones are
  // not required and follow the grid, since a change of rows alters them; the declared amount
  // changes by typing and has neither mark.
  for (int k = 0; k < 3; ++k) {
    d.fields.push_back({.index = W::sumField(k),
                        .caption = QStringLiteral("SUMA DE RETENCIONES"),
                        .page = k,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = digits});
    d.fields.push_back({.index = W::declaredField(k),
                        .caption = QStringLiteral("IMPORTE SEGUN DECLARACIÓN"),
                        .page = k,
                        .allowed = digits});
    d.fields.push_back({.index = W::differenceField(k),
                        .caption = QStringLiteral("DIFERENCIA"),
                        .page = k,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = digits});
  }
  // Shared start of the tooltips of fields 10 and 11; field 10, for example, ends in "en el Anexo
  // 9 y 9 bis."
  const QString declarada = QStringLiteral(
      "Es la cantidad declarada en el ejercicio de que se trata. Debe coincidir con la "
      "determinada en el Anexo 9");
  const struct {
    int index;
    QString caption;
    QString toolTip;
  } entered[] = {
      {10, QStringLiteral("d. RESULTADO FISCAL DECLARADO"), declarada + " y 9 bis."},
      {11, QStringLiteral("e. IMPUESTO A CARGO"), declarada + "  y 9 bis"},
      {12, QStringLiteral("f. PARTICIPACIÓN NO CONSOLIDABLE"),
       QStringLiteral("Porcentaje  de participación accionaria que detenta la controladora  en "
                      "el ejercicio menos la unidad.")},
      {13, QStringLiteral("g. ISR RETENIDO ACREDITADO EN CONSOLIDACIÓN"),
       QStringLiteral("Importe que resulta de aplicar a la suma de impuestos retenidos el "
                      "porcentaje de participación consolidable.")},
      {14, QStringLiteral("h. ISR RETENIDO ACREDITADO NO CONSOLIDABLE"),
       QStringLiteral("Importe que resulta de restar a la suma de impuestos retenidos  el monto "
                      "del ISR acreditado en consolidación.")},
  };
  // All five are typed, g and h included: calculate() leaves them alone.
  for (const auto& e : entered) {
    FieldDef f{.index = e.index,
               .caption = e.caption,
               .page = W::kResumen,
               .allowed = digits,
               .toolTip = e.toolTip};
    // The percentage drops the digits-only list, which has no decimal point, and is bounded by the
    // numeric settings instead: 0 to 100 with six decimals, so 33.333333 fits.
    if (e.index == kParticipacion) {
      f.kind = FieldKind::Numeric;
      f.allowed.clear();
      f.decimals = 6;
      f.minimum = 0;
      f.maximum = 100;
    }
    d.fields.push_back(f);
  }
  const QString resumen[] = {
      QStringLiteral("a. ISR RETENIDO EN MONEDA NACIONAL"),
      QStringLiteral("b. ISR RETENIDO EN MONEDA EXTRANJERA CONVERTIDO A MONEDA NACIONAL"),
      QStringLiteral("c. ISR RETENIDO EN EL EXTRANJERO CONVERTIDO A MONEDA NACIONAL"),
      QStringLiteral("SUMA DE IMPUESTOS RETENIDOS ( a + b + c )")};
  // resumen starts at zero, hence i - 15: field 15 takes caption a and field 18 the caption of the
  // sum. calculate() reaches 15 to 17 by the same offset from the kind.
  for (int i = 15; i <= 18; ++i)
    d.fields.push_back({.index = i,
                        .caption = resumen[i - 15],
                        .page = W::kResumen,
                        .required = false,
                        .calculated = true,
                        .followsGrids = true,
                        .allowed = digits});
  // A second copy of what the constructor passes to the base. Both come from retentionDef(), so
  // the grids and the row handling agree; a change made to r here alone would reach the grids and
  // not the base.
  const RetentionDef r = retentionDef();
  for (int k = 0; k < 3; ++k) {
    GridDef g = retentionGridDef(r, k);
    // Names count from 1 while kinds count from 0: MN is grdDataGrid1 and CO is grdDataGrid3.
    g.objectName = QStringLiteral("grdDataGrid%1").arg(k + 1);
    // The grids keep their own captions: the messages name them.
    g.captionFromPage = false;
    d.grids.push_back(g);
  }
  return d;
}

}  // namespace

// The first three follow Kind and the last sits at kResumen (3). The local static is built at the
// first call and lives until the program ends, so the returned reference stays valid.
const QStringList& wAnexoHTIRC1::pageCaptions() {
  static const QStringList captions{QStringLiteral("RETENIDO EN MONEDA NACIONAL"),
                                    QStringLiteral("RETENIDO EN MONEDA EXTRANJERA"),
                                    QStringLiteral("RETENIDO EN EL EXTRANJERO A LAS CONTROLADAS"),
                                    QStringLiteral("DETERMINACIÓN DEL IMPUESTO ACREDITABLE")};
  return captions;
}

// Indexed by Kind in retentionDef(). The texts differ from those of the tabs ("IMPUESTO RETENIDO
// EN..." against "RETENIDO EN..."), so neither list can stand in for the other.
const QStringList& wAnexoHTIRC1::gridCaptions() {
  static const QStringList captions{
      QStringLiteral("IMPUESTO RETENIDO EN MONEDA NACIONAL"),
      QStringLiteral("IMPUESTO RETENIDO EN MONEDA EXTRANJERA"),
      QStringLiteral("IMPUESTOS RETENIDOS EN EL EXTRANJERO A LAS CONTROLADAS")};
  return captions;
}

wAnexoHTIRC1::wAnexoHTIRC1(QWidget* parent)
    : RetentionWindow(definition(), retentionDef(), parent) {
  // A refused new row sends the user to Guardar.
  afterRefusedRow([this] { btnGuardar->setFocus(); });
  // Called from this constructor's body, where virtual calls already reach the overrides of this
  // class; from the base constructor they would not.
  buildWindow(1240, 660);
}

// ---------------------------------------------------------------------------------------
// Show, formulas

void wAnexoHTIRC1::afterShow(bool stored) {
  // Every show ends with the current sums of the stored rows.
  ps_CamposCalculados();
  // The base step comes last, so it finds the fields already holding the current sums.
  RetentionWindow::afterShow(stored);
}

void wAnexoHTIRC1::calculate() {
  // A negative index in setFieldsSum subtracts that field: a sum of 1,000 against 900 declared
  // leaves a difference of 100. The sum has to be written first, as the next two steps read it
  // back from its field.
  for (int k = 0; k < 3; ++k) {
    setAmount(sumField(k), retentions_.sum(k));
    setFieldsSum(differenceField(k), {sumField(k), -declaredField(k)});
    setAmount(15 + k, amount(sumField(k)));
  }
  // Needs the three copies made in the loop: 1,000, 500 and 250 give 1,750.
  setFieldsSum(18, {15, 16, 17});
}

// ---------------------------------------------------------------------------------------
// Store, delete and close

void wAnexoHTIRC1::btnEliminar_Click() {
  // Taken before the base runs, because a click on Eliminar need not end in a delete. The step
  // from a header row to none shows that one took place, and then the first page comes forward;
  // otherwise the user stays on the current page.
  const bool had = hasHeaderRow();
  AnnexWindow::btnEliminar_Click();
  if (had && !hasHeaderRow()) pages()->setCurrentIndex(0);
}

void wAnexoHTIRC1::btnRestaurar_Click() {
  // The held header row comes back; rows in edit in the grids stay as they are.
  try {
    ps_MostrarDatos();
  } catch (...) {
    // The exception ends here instead of passing through Qt's event handling, and it is reported
    // while still current, under the restore label.
    sg_MostrarError(def().labels.restore);
  }
}

// Each path asks the same closing question; what varies is the warning put before its text.
bool wAnexoHTIRC1::closeRule() {
  const Message& plain = def().texts.closeQuestion;
  // Other profiles get the plain question, with no look at empty sections or pending changes.
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(plain));
  const QStringList empty = retentions_.emptyCaptions();
  const bool pending = hasPendingChanges();
  // Empty sections are named just while changes are pending: with two empty grids and nothing
  // pending, the plain question is asked. The captions are listed one to a line.
  if (pending && !empty.isEmpty())
    return yes(showMessage(plain.withText(
        QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + kCrLf +
        empty.join(kCrLf) + kCrLf + kCrLf +
        QStringLiteral("Si no registra los datos respectivos, los campos calculados serán "
                       "incorrectos.") +
        kCrLf + kCrLf + plain.text)));
  // Reached when changes are pending and no section is empty, so the warning is about losing the
  // changes.
  if (pending)
    return yes(showMessage(plain.withText(QStringLiteral("Existen cambios que están pendientes de "
                                                         "guardar, si no los guarda se perderán.") +
                                          kCrLf + kCrLf + plain.text)));
  return yes(showMessage(plain));
}

}  // namespace q7305
