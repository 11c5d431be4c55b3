/*
 * Describes three grids of payments over one table, checks and completes each row before it is
 * stored, and keeps six sums under the grids. definition() collects the window's texts and one
 * GridDef per kind from rejilla(); the constructor then attaches the row checks, builds the window
 * and wires the sums. pagos() serves IA and IB and retenidos() serves IC: each refuses the row at
 * the first broken rule, and otherwise writes the computed amount into it. Cells are addressed by
 * the numbers of Col, so the column lists in rejilla() and that enum must keep the same order.
 */
#include "annexes/ia_ietu/wAnexoHIETU19A.h"

#include <QDateTime>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/framework/Columns.h"
#include "annexes/framework/PaymentsGrid.h"
#include "base/Clock.h"
#include "base/KeyFilter.h"
#include "base/Runtime.h"
#include "controls/CurrencyEdit.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;
using W = wAnexoHIETU19A;

namespace {

const QString kTabla = QStringLiteral("T_ANEXO_HIETU19A");
const QString kConfirmar = QStringLiteral("Confirmar...");
const QString kFin = kCrLf + kCrLf;

const QString kPaginas[] = {
    QStringLiteral("PAGOS PROVISIONALES DE IETU"),
    QStringLiteral("PAGOS PROVISIONALES DE ISR"),
    QStringLiteral("RETENIDOS, ACREDITABLES EN EL EXTRANJERO Y PAGOS PROVISIONALES ENTREGADOS A "
                   "SU CONTROLADORA"),
};
// Must stay below kPaginas: namespace-scope objects of one source file are initialised in the
// order they are defined, and the third caption is copied from that array.
const QString kRejillas[] = {
    QStringLiteral("INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE IETU EFECTUADOS"),
    QStringLiteral("INTEGRACIÓN DE LOS PAGOS PROVISIONALES DE ISR EFECTUADOS"),
    kPaginas[2],
};

// The texts that follow a column's caption in the row checks' messages.
const QString kRequerido = QStringLiteral(" es requerido, por favor registre el dato.");
const QString kMayorCero = QStringLiteral(" debe ser mayor a cero, por favor corrija el dato.");

const char* const kAyudaMes = "El mes al que corresponde el Pago Provisional efectuado.";

// A hidden column still takes up its position, which keeps the columns after it at their Col
// numbers; retenidos() also writes to one of them, NO_OPERACION.
GridColumnDef oculta(const char* field) {
  return {.field = field, .caption = field, .hidden = true};
}

// IC uses this column as it is; columnasPago() gives it a starred caption, because there the month
// is half of the unique pair.
GridColumnDef mes() {
  return {.field = "MES",
          .caption = "MES",
          .width = 95,
          .rule = KeyRule::ListOnly,
          .valueList = PaymentsGrid::months(),
          .help = kAyudaMes};
}

GridColumnDef importe(const char* field, const char* caption, const char* help = "") {
  return amountColumn({.field = field, .caption = caption, .width = 115, .help = help});
}

// For amounts that the row checks fill in: MONTO_IETU_ISR comes from pagos() and MONTO_ACRED_MN
// from retenidos(). The different background sets them apart from the cells to be typed.
GridColumnDef calculado(const char* field, const char* caption) {
  GridColumnDef c = computedAmountColumn(QString::fromUtf8(field), QString::fromUtf8(caption));
  c.width = 115;
  c.backColor = infoBackground();
  return c;
}

// The columns 0 to 8 of the payment grids (IA, IB); `impuesto` captions the computed column.
std::vector<GridColumnDef> columnasPago(const char* impuesto, const char* ayudaEfectivo) {
  // The asterisk, here and on the operation number, refers to the uniqueness note that rejilla()
  // adds to both payment grids.
  GridColumnDef m = mes();
  m.caption = QStringLiteral("MES*");
  return {
      requestIdColumn(),
      oculta("CVE_TIPO_RETENCION"),
      m,
      {.field = "NO_OPERACION",
       .caption = "NO. DE OPERACIÓN*",
       .width = 115,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "El número de operación con que fue recibida y registrada en el DGR la "
               "declaración que se indica."},
      dateColumn({.field = "F_ACEPTACION",
                  .caption = "FECHA DE ACEPTACIÓN",
                  .width = 110,
                  .rule = KeyRule::Only,
                  .chars = kDigits + QStringLiteral("/"),
                  .help = "Fecha del registro en el DGR de la operación con que fue recibida la "
                          "declaración de pago."}),
      calculado("MONTO_IETU_ISR", impuesto),
      importe("MONTO_EFECTIVO", "EFECTIVO", ayudaEfectivo),
      importe("MONTO_COMPENSADO", "COMPENSACIÓN",
              "Monto del impuesto provisional cubierto a través de compensación."),
      {.field = "NUM_AVISOCOMP",
       .caption = "AVISO DE COMPENSACIÓN",
       .width = 150,
       .help = "Folio de recepción del aviso presentado por la compensación a que se refiere el "
               "campo Compensación."},
  };
}

// The grid's number decides its page, caption, object name and kind: 0 gives page 0,
// "grdDataGrid1" and "IA".
GridDef rejilla(int g) {
  GridDef d;
  d.objectName = QStringLiteral("grdDataGrid%1").arg(g + 1);
  d.table = kTabla;
  // The rows' identity: the table's key for IA and IB; for IC the stamp of its last store.
  d.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION"),
                  QStringLiteral("MES"), QStringLiteral("NO_OPERACION")};
  // The three grids name the same table, so this value is what marks a row as belonging to one of
  // them.
  d.fixedValues = {{QStringLiteral("CVE_TIPO_RETENCION"), W::tipo(g)}};
  d.page = g;
  d.captionFromPage = false;
  d.caption = kRejillas[g];
  d.handlesErrors = false;
  d.rowCheckLabel = QStringLiteral("ps_BeforeUpdate...");
  d.totalsCaption = QStringLiteral("SUMA DE PAGOS PROVISIONALES:");
  d.texts = GridTexts::rowUpdated();
  d.texts.listOnly = {QStringLiteral("Seleccione un mes de la lista."), 64, kAviso};
  d.texts.deletedRow.buttons = 48;
  d.texts.pendingDropped = {
      QStringLiteral("Se canceló el pago provisional inconcluso que existia en el grupo de datos "
                     "seleccionado."),
      16, QStringLiteral("Error!!!")};
  const QString nota = QStringLiteral("*Debe ser única la combinación: Mes + No. de operación");
  switch (g) {
    case W::IA:
      d.columns = columnasPago("IETU", "Monto del impuesto pagado en efectivo.");
      // Here F_CAPTURA lands at position 9, and at 11 in the IB grid, while Col::F_CAPTURA is 19.
      // That enum value is a valid cell number in the IC grid alone.
      d.columns.push_back(captureTimeColumn());
      d.totals = {QStringLiteral("MONTO_IETU_ISR")};
      d.notes = {nota};
      break;
    case W::IB:
      d.columns = columnasPago("ISR", "Monto del impuesto provisional pagado en efectivo.");
      // These two must follow the nine shared columns directly: pagos() reads them as
      // MONTO_ESTIMULO (9) and MONTO_IETU_ACRED (10).
      d.columns.push_back(importe("MONTO_ESTIMULO", "ESTÍMULO FISCAL"));
      d.columns.push_back(importe("MONTO_IETU_ACRED", "ACREDITAMIENTO IDE"));
      d.columns.push_back(captureTimeColumn());
      d.totals = {QStringLiteral("MONTO_IETU_ISR")};
      d.notes = {nota};
      break;
    default:
      // The payment columns are listed although hidden, so that the visible amounts start at
      // MONTO_RETNAC (11) as Col says. Dropping one would shift every later cell that retenidos()
      // reads.
      d.columns = {
          requestIdColumn(),
          oculta("CVE_TIPO_RETENCION"),
          mes(),
          oculta("NO_OPERACION"),
          oculta("F_ACEPTACION"),
          oculta("MONTO_IETU_ISR"),
          oculta("MONTO_EFECTIVO"),
          oculta("MONTO_COMPENSADO"),
          oculta("NUM_AVISOCOMP"),
          oculta("MONTO_ESTIMULO"),
          oculta("MONTO_IETU_ACRED"),
          importe("MONTO_RETNAC", "RETENIDOS NACIONALES"),
          importe("MONTO_ACRED_ME", "ISR ACREDITABLE EN M.E.",
                  "ISR acreditable del extranjero, determinado en los términos del artículo 6 de "
                  "la LISR, debe coincidir con dato declarado."),
          // An exchange rate: a number with its decimals, not an amount of money.
          {.field = "MONTO_TIPOCAMBIO",
           .caption = "TIPO DE CAMBIO",
           .kind = ColumnKind::Currency,
           .width = 95,
           .rule = KeyRule::Only,
           .chars = kDigits + QStringLiteral("."),
           .help = "Tipo de cambio para convertir la moneda extranjera del ISR acreditable del "
                   "extranjero a moneda nacional y que debe ser el publicado en el D.O.F el "
                   "último día hábil del mes al que corresponda."},
          calculado("MONTO_ACRED_MN", "ACREDITABLE EN EL EXT. EN M.N."),
          {.field = "RFC_CONTROLADORA",
           .caption = "RFC CONTROLADORA",
           .width = 120,
           .rule = KeyRule::Only,
           // The key pattern of the column, "[A-Z,0-9,&]": its comma is a character too.
           .chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ,0123456789&")},
          importe("MONTO_CONTROLADORA", "PP ENTREGADO A CONTROLADORA",
                  "El importe de los pagos provisionales del ISR que fue entregado a la "
                  "controladora. Este renglón se utiliza por las sociedades controladas y "
                  "controladora en forma individual, debe coincidir con datos declarados."),
          importe("MONTO_OTROS", "OTROS",
                  "Cualquier otro ISR que sea acreditable en términos de la legislación "
                  "aplicable al IETU"),
          {.field = "DESC_OTROS",
           .caption = "DESCRIPCIÓN OTROS",
           .width = 200,
           .help = "Descripción del otro ISR acreditable."},
          oculta("F_CAPTURA"),
      };
      // The order matters twice: the constructor rounds the total at position 1, MONTO_ACRED_MN,
      // and wireTotals() numbers these four boxes 2 to 5 in this order.
      d.totals = {QStringLiteral("MONTO_RETNAC"), QStringLiteral("MONTO_ACRED_MN"),
                  QStringLiteral("MONTO_CONTROLADORA"), QStringLiteral("MONTO_OTROS")};
      // One caption for each total, in the same order as the list above.
      d.totalCaptions = {QStringLiteral("RETENIDOS NACIONALES"),
                         QStringLiteral("ACREDITABLES EXTRANJERO"),
                         QStringLiteral("ENTREGADO A CONTROLADORA"), QStringLiteral("OTROS")};
      break;
  }
  return d;
}

// The cell's amount; empty or no number counts as zero.
Currency monto(AnnexGrid& g, int col) { return Currency::parse(g.text(col)).value_or(Currency()); }

// The cell becomes fg_LimpiarCadena of itself.
void limpia(AnnexGrid& g, int col) {
  const QString t = g.text(col);
  const QString clean = fg_LimpiarCadena(t);
  // Writes only when cleaning changed the text, and stores null instead of an empty string when
  // nothing is left.
  if (clean != t) g.set(col, clean.isEmpty() ? QVariant() : QVariant(clean));
}

// A cell holding only blanks counts as empty, whereas "0" does not: the test looks at the text,
// not at the amount.
bool vacia(AnnexGrid& g, int col) { return g.text(col).trimmed().isEmpty(); }

}  // namespace

// Expects 0 to 2. The grids' fixed value and the duplicate query in pagos() both take the kind
// from here, so they cannot drift apart.
QString W::tipo(int grid) {
  static const QString tipos[] = {QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC")};
  return tipos[grid];
}

// For 2 March 2011 at 14:05:09 the result is "N/A_02032011140509".
QString W::sello(const QDateTime& moment) {
  // Fixed digits whatever the locale: day, month, year, hours (24), minutes, seconds.
  return QStringLiteral("N/A_") + moment.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

// Static, because the constructor passes the result to AnnexWindow before this object's own
// members exist.
AnnexDef W::definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHIETU19A");
  d.designCaption = QStringLiteral("ANEXO 14A");
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO O PERÍODO:")};
  d.periodByFormat = true;
  d.tabCaption =
      QStringLiteral("ANEXO 14A - DETERMINACIÓN DE LOS PAGOS PROVISIONALES ACREDITABLES DE IETU");
  d.pagesName = QStringLiteral("SSTab");
  d.gridPages = {kPaginas[0], kPaginas[1], kPaginas[2]};
  d.requeryOnPageChange = true;
  d.buttonsByRows = false;
  d.gridDelete = GridDelete::EveryGrid;
  d.restoreInPureGrid = true;
  d.calculateForAllProfiles = true;
  d.texts.deleteAllQuestion = {QStringLiteral("¿ Realmente desea eliminar los datos registrados ?"),
                               36, kConfirmar};
  d.texts.deletedAll = {QStringLiteral("Registro eliminado."), 64, kAviso};
  d.labels.load = QStringLiteral("ps_CargaAnexo14A...");
  d.labels.unload = QStringLiteral("ps_DescargarAnexo14A...");
  d.labels.calculate = QStringLiteral("ps_CamposCalculados...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  d.labels.removeAll = QStringLiteral("ps_EliminarDatos...");
  d.labels.pageChange = QStringLiteral("ps_RefrescarDatos...");
  // Pushed in the order of Tipo, so that grid(IC) and the like find the grid they name.
  for (int g = IA; g <= IC; ++g) d.grids.push_back(rejilla(g));
  return d;
}

W::wAnexoHIETU19A(QWidget* parent) : AnnexWindow(definition(), parent) {
  for (int g = IA; g <= IC; ++g) {
    AnnexGrid* ag = grid(g);
    if (g == IC) {
      ag->rowChecks = [this](AnnexGrid& x) { return retenidos(x); };
      // At least one amount; the national amount from the foreign one and its rate.
      ag->setRowCheckReads({{MONTO_RETNAC, MONTO_ACRED_ME, MONTO_TIPOCAMBIO, MONTO_ACRED_MN,
                             RFC_CONTROLADORA, MONTO_CONTROLADORA, MONTO_OTROS, DESC_OTROS}});
    } else {
      // g is captured by value because the check runs long after the loop has ended; pagos() needs
      // it for the kind and for IB's two extra amounts.
      ag->rowChecks = [this, g](AnnexGrid& x) { return pagos(x, g); };
      // The notice goes with the compensated amount; the total from the amounts.
      std::vector<int> total = {MONTO_EFECTIVO, MONTO_COMPENSADO, MONTO_IETU_ISR};
      // Only the IB grid has these columns; in the IA grid position 9 is the capture time.
      if (g == IB) total.insert(total.end(), {MONTO_ESTIMULO, MONTO_IETU_ACRED});
      ag->setRowCheckReads({{MONTO_COMPENSADO, NUM_AVISOCOMP}, total});
    }
    // Eliminar and Imprimir stay as they are after a stored row; Restaurar is disabled.
    ag->stored = [this] { btnRestaurar->setEnabled(false); };
    ag->deleted = [ag] { ag->grid()->refresh(); };
  }
  // The foreign ISR in national currency shows rounded to a whole number when above zero.
  grid(IC)->totalsShown = [this] {
    // Position 1 is MONTO_ACRED_MN in the IC totals of rejilla(); reordering that list would round
    // another sum.
    CurrencyEdit* e = grid(IC)->totals().at(1);
    // An empty box, a zero or a negative sum is left as it is; 1234.56 becomes 1235.
    const auto sum = e->amount();
    // Rounded past money's range, the sum is named as the sums are.
    if (sum && *sum > Currency())
      e->setAmount(grid(IC)->derived(grid(IC)->column(QStringLiteral("MONTO_ACRED_MN")),
                                     [&] { return sum->round(0); }));
  };
  build();
  // The boxes are collected once, as totals() returns them at this moment, so this has to come
  // after build().
  wireTotals();
}

void W::wireTotals() {
  // mskCampos 0 (IA), 1 (IB) and 2 to 5 (IC), in page order.
  for (int g = IA; g <= IC; ++g)
    for (CurrencyEdit* e : grid(g)->totals()) {
      // The size before the push is the box's own index, so the object name and total(i) agree:
      // IA's sum is 0, IB's is 1 and the foreign ISR in national currency is 3.
      e->setObjectName(QStringLiteral("mskCampos%1").arg(mskCampos_.size()));
      mskCampos_.push_back(e);
      // Whatever is typed into a total gives way to the stored sum on entering or leaving it.
      e->setReadOnly(false);
      // Strong focus lets a box be reached by Tab and by click, which the two focus handlers below
      // depend on.
      e->setFocusPolicy(Qt::StrongFocus);
      e->keyPress = [](int& key) {
        // Has to come before the digit test, which would otherwise swallow the key.
        if (key == keys::kBackspace) return;
        upperCaseKey(key);
        // Setting the key to 0 discards it. Digits alone get through, so neither a decimal point
        // nor a minus sign can be typed here.
        if (!kDigits.contains(QChar(key))) {
          ui().beep();
          key = 0;
        }
      };
      connect(e, &CurrencyEdit::gotFocus, this, [this] { ps_CamposCalculados(); });
      connect(e, &CurrencyEdit::lostFocus, this, [this] { ps_CamposCalculados(); });
      // Restaurar becomes available when a sum's box changes, provided canEdit() allows it;
      // storing a row disables it again.
      connect(e, &CurrencyEdit::changed, this, [this] {
        if (canEdit()) btnRestaurar->setEnabled(true);
      });
    }
}

// The outcome of the load is ignored: the headings are fitted even when it fails.
void W::afterLoad(bool) {
  for (int g = IA; g <= IC; ++g) grid(g)->fitHeadings();
}

void W::calculate() {
  HourglassGuard busy;
  // All three grids are summed, not just the one on the page in view, since each page has its own
  // boxes.
  for (int g = IA; g <= IC; ++g) grid(g)->computeTotals();
}

// The sums are refreshed first, now that the rows are gone. With nothing left to delete, print or
// restore, the three buttons are then switched off by hand.
void W::afterDeleteAll() {
  ps_CamposCalculados();
  btnEliminar->setEnabled(false);
  btnImprimir->setEnabled(false);
  btnRestaurar->setEnabled(false);
}

// Returns false as soon as one rule fails, leaving MONTO_IETU_ISR untouched; the total is written
// only after every check has passed. The cleaned texts stay in their cells either way.
bool W::pagos(AnnexGrid& g, int grid) {
  // The cash amount is required even for a payment covered wholly by compensation; a typed 0
  // satisfies the rule because the cell then has text.
  for (int c : {MES, NO_OPERACION, F_ACEPTACION, MONTO_EFECTIVO}) {
    if (vacia(g, c)) return g.refuse(c, kRequerido);
    limpia(g, c);
  }
  // Month and operation number identify a row of its kind; a changed row meets the table's key.
  if (g.grid()->isAddingNew()) {
    // The lookup includes the kind, so the same month and operation number may appear once under
    // IA and once under IB. The values must keep the order of the question marks.
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT MES FROM T_ANEXO_HIETU19A WHERE ID_SOLICITUD = ? AND "
                           "CVE_TIPO_RETENCION = ? AND MES = ? AND NO_OPERACION = ?"),
            {gsIdSolicitud, tipo(grid), g.text(MES), g.text(NO_OPERACION)}, g.def().rowCheckLabel);
    if (!rs.eof())
      return g.refuseWith(QStringLiteral("No se permiten duplicados en: MES + NO_OPERACION"));
  }
  // The length is measured without surrounding blanks: a notice of 9 characters is refused, one of
  // 10 passes. It is measured only when there is a compensated amount above zero.
  const QString aviso = g.trimmed(NUM_AVISOCOMP);
  if (g.number(MONTO_COMPENSADO) > 0) {
    if (aviso.isEmpty()) return g.refuse(NUM_AVISOCOMP, kRequerido);
    if (aviso.size() < 10)
      return g.refuseWith(
          QStringLiteral("El campo ") + g.caption(NUM_AVISOCOMP) +
          QStringLiteral(" debe tener mínimo 10 caracteres, por favor corrija el dato."));
  }
  // The reverse of the rule above: a notice needs a compensated amount above zero. A compensation
  // of 0 therefore passes without a notice and is refused with one.
  limpia(g, NUM_AVISOCOMP);
  if (!g.text(NUM_AVISOCOMP).isEmpty()) {
    if (vacia(g, MONTO_COMPENSADO)) return g.refuse(MONTO_COMPENSADO, kRequerido);
    if (g.number(MONTO_COMPENSADO) <= 0)
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(MONTO_COMPENSADO) + kMayorCero);
  }
  QString mensaje;
  // mensaje receives the reason for the refusal, which is shown below the general text after a
  // blank line.
  if (!fg_ValidarFecha(g.text(F_ACEPTACION), mensaje, true))
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(F_ACEPTACION) +
                        QStringLiteral(" es incorrecto, por favor corrija el dato.") + kFin +
                        mensaje);
  // A total past money's range names its column.
  const Currency total = g.derived(MONTO_IETU_ISR, [&] {
    // Blank optional amounts add zero through monto(). Cash of 1000 and compensation of 200 give
    // 1200; an IB row with a further 50 and 30 gives 1280.
    Currency t = monto(g, MONTO_EFECTIVO) + monto(g, MONTO_COMPENSADO);
    if (grid == IB) t = t + monto(g, MONTO_ESTIMULO) + monto(g, MONTO_IETU_ACRED);
    return t;
  });
  g.set(MONTO_IETU_ISR, total.toVariant());
  return true;
}

bool W::retenidos(AnnexGrid& g) {
  // A new stamp on every store, a changed row's included.
  g.set(NO_OPERACION, sello(now()));
  if (vacia(g, MES)) return g.refuse(MES, kRequerido);
  int vacias = 0;
  // MONTO_ACRED_MN is left out because it is computed below, and the month because it was required
  // above.
  const int montos[] = {MONTO_RETNAC,       MONTO_ACRED_ME, MONTO_TIPOCAMBIO, RFC_CONTROLADORA,
                        MONTO_CONTROLADORA, MONTO_OTROS,    DESC_OTROS};
  for (int c : montos) {
    if (vacia(g, c)) {
      // A cell with only blanks is turned into null, so that blanks are not kept as if they were
      // data.
      if (!g.text(c).isEmpty()) g.set(c, QVariant());
      ++vacias;
    } else {
      limpia(g, c);
    }
  }
  // Refuses a row in which all seven cells are empty. A rate, an RFC or a description alone gets
  // past this point, but the pair rules below then ask for its amount, so an accepted row has at
  // least one amount cell filled.
  if (vacias == int(std::size(montos)))
    return g.refuseWith(
        QStringLiteral("Es necesario que registre al menos el monto de algún pago provisional."));
  const auto mayorCero = [&g](int c) {
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(c) + kMayorCero + kFin + g.help(c));
  };
  // The foreign amount and its exchange rate go together: either one without the other is refused,
  // and the empty cell is the one named.
  if (vacia(g, MONTO_TIPOCAMBIO) && !vacia(g, MONTO_ACRED_ME))
    return g.refuse(MONTO_TIPOCAMBIO, kRequerido);
  if (vacia(g, MONTO_ACRED_ME) && !vacia(g, MONTO_TIPOCAMBIO))
    return g.refuse(MONTO_ACRED_ME, kRequerido);
  if (!vacia(g, MONTO_TIPOCAMBIO) && g.number(MONTO_TIPOCAMBIO) <= 0)
    return mayorCero(MONTO_TIPOCAMBIO);
  if (!vacia(g, MONTO_ACRED_ME) && g.number(MONTO_ACRED_ME) == 0) return mayorCero(MONTO_ACRED_ME);
  // A foreign amount of 100 at a rate of 12.5 gives 1250. With both cells empty the product is
  // zero.
  const Currency mn = g.derived(
      MONTO_ACRED_MN, [&] { return monto(g, MONTO_ACRED_ME) * monto(g, MONTO_TIPOCAMBIO); });
  // Null is written instead of zero, which also clears the amount of an earlier store once the
  // foreign amount and its rate have been removed.
  g.set(MONTO_ACRED_MN, mn > Currency() ? mn.toVariant() : QVariant());
  if (!vacia(g, RFC_CONTROLADORA) && !rfcControladora(g)) return false;
  // This pair works in one direction: an RFC demands an amount, but an amount may stand without an
  // RFC.
  if (vacia(g, MONTO_CONTROLADORA) && !vacia(g, RFC_CONTROLADORA))
    return g.refuse(MONTO_CONTROLADORA, kRequerido);
  // The other creditable amount and its description are required together, whichever of them was
  // filled in.
  if (vacia(g, DESC_OTROS) && !vacia(g, MONTO_OTROS)) return g.refuse(DESC_OTROS, kRequerido);
  if (!vacia(g, DESC_OTROS) && vacia(g, MONTO_OTROS)) return g.refuse(MONTO_OTROS, kRequerido);
  return true;
}

bool W::rfcControladora(AnnexGrid& g) {
  QString mensaje;
  if (fg_ValidadorRFC(g.text(RFC_CONTROLADORA), mensaje)) return true;
  const QString texto = QStringLiteral("El campo ") + g.caption(RFC_CONTROLADORA) +
                        QStringLiteral(" es incorrecto:") + kFin + mensaje;
  // Only a doubtful check character may be kept (No); any other fault refuses the row.
  if (!mensaje.contains(QStringLiteral("verificador"))) {
    showMessage({texto, 20, kConfirmar});
    return false;
  }
  // The question is whether to correct the RFC, so the answer is inverted: Yes returns false and
  // refuses the row, No returns true and keeps the RFC as typed.
  return !yes(showMessage({texto + kFin + QStringLiteral("¿Desea corregirlo?"), 20, kConfirmar}));
}

// True lets the window close. Every path asks the closing question; the REGISTRO profile first
// gets a reminder, which depends on whether a grid is empty.
bool W::closeRule() {
  const Message& cerrar = def().texts.closeQuestion;
  if (gsPerfil != QStringLiteral("REGISTRO")) return yes(showMessage(cerrar));
  QStringList vacias;
  // Collects the captions of the grids without rows. One empty grid is enough to replace the
  // reminder about updating ANEXO 14 with the list of empty sections.
  for (int g = IA; g <= IC; ++g)
    if (grid(g)->rows() == 0) vacias << grid(g)->def().caption;
  const QString pregunta = kFin + cerrar.text;
  if (vacias.isEmpty())
    return yes(showMessage(
        cerrar,
        QStringLiteral("Si agregó, eliminó o actualizó algún monto, es necesario que actualice los "
                       "datos del Anexo 14, porque sus campos calculados dependen de los montos "
                       "registrados en este Anexo.") +
            pregunta));
  return yes(showMessage(
      cerrar, QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + kCrLf +
                  vacias.join(kCrLf) + kFin +
                  QStringLiteral("Si no registra los datos respectivos, el contenido del Anexo 14 "
                                 "podría ser incorrecto.") +
                  pregunta));
}

}  // namespace q7305
