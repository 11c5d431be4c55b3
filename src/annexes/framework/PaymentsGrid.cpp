/*
 * Turns a PaymentsDef into a grid definition and supplies that grid's behaviour: its wiring, row
 * check, sums and stored message. attach() keeps the grid and the annex name and installs the
 * handlers, so it has to run before storedMessage(). When a row is stored, the grid reaches
 * rowChecks() through its handler, and afterStore then goes on to the window's header step.
 * shownSums() describes the summed rows in one place; the grid's handler and sums() both go
 * through it, so the range check and the header work from the same rows and columns.
 */
#include "annexes/framework/PaymentsGrid.h"

#include <QPushButton>
#include <QTabWidget>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305::annex {

namespace {
// Starts with a blank because it is appended directly to a caption.
const QString kRequired = QStringLiteral(" es requerido, por favor registre el dato.");
}

const QStringList& PaymentsGrid::months() { return monthNames(); }

GridDef paymentsGridDef(const PaymentsDef& def) {
  using C = PaymentsGrid;
  GridDef g;
  g.table = def.table;
  g.caption = def.caption;
  // `fields` has no entry for column 0, the request id, so grid column n sits at index n - 1: MES
  // (1) is fields[0] and NUMERO (3) is fields[2].
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), def.fields[C::MES - 1],
                  def.fields[C::TIPO_DECLARACION - 1], def.fields[C::NUMERO - 1]};
  g.followsHeader = true;
  auto at = [&](int col) { return def.fields[col - 1]; };
  auto caption = [&](int col) { return def.captions[col - 1]; };
  auto width = [&](int col) { return def.widths[col - 1]; };
  auto amount = [&](int col) {
    return amountColumn({.field = at(col), .caption = caption(col), .width = width(col)});
  };
  // The list has to keep the order of PaymentsGrid::Col, because the navy loop below, attach() and
  // rowChecks() address the columns by those numbers.
  g.columns = {
      requestIdColumn(),
      {.field = at(C::MES),
       .caption = caption(C::MES),
       .width = width(C::MES),
       .rule = KeyRule::ListOnly,
       .valueList = PaymentsGrid::months()},
      {.field = at(C::TIPO_DECLARACION),
       .caption = caption(C::TIPO_DECLARACION),
       .width = width(C::TIPO_DECLARACION),
       .rule = KeyRule::ListOnly,
       .valueList = {QStringLiteral("N"), QStringLiteral("C")}},
      {.field = at(C::NUMERO),
       .caption = caption(C::NUMERO),
       .width = width(C::NUMERO),
       .rule = KeyRule::Only,
       .chars = kDigits},
      {.field = at(C::FECHA),
       .caption = caption(C::FECHA),
       .kind = ColumnKind::Date,
       .width = width(C::FECHA),
       .rule = KeyRule::Only,
       .chars = kDigits + QStringLiteral("/"),
       .mask = QStringLiteral("##/##/####")},
      amount(C::MONTO1),
      amount(C::MONTO2),
      amount(C::MONTO3),
      amount(C::MONTO4),
      amount(C::COMPENSADO),
      {.field = at(C::AVISO), .caption = caption(C::AVISO), .width = width(C::AVISO)},
      captureTimeColumn(),
  };
  // The required columns are marked in navy.
  for (int c = C::MES; c <= def.required && c <= C::AVISO; ++c)
    g.columns[c].foreColor = QColor(0, 0, 128);
  g.handlesErrors = false;
  // Just the two questions are taken from rowSaved(); the remaining texts are left for the annex
  // to set.
  g.texts.finalQuestion = GridTexts::rowSaved().finalQuestion;
  g.texts.deleteQuestion = GridTexts::rowSaved().deleteQuestion;
  return g;
}

PaymentsGrid::PaymentsGrid(PaymentsDef def) : def_(std::move(def)) {
  SSDDDeclaraciones.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  SSDDDeclaraciones.setDisplayColumn(1);
  SSDDDeclaraciones.setColumnWidth(1, 140);
}

// The handlers keep `this` and plain pointers to the window and the grid, so this object must stay
// at its address and outlive their last call.
void PaymentsGrid::attach(AnnexWindow& window, AnnexGrid& grid) {
  grid_ = &grid;
  annex_ = window.def().designCaption;
  // Emptied first, so that attaching again does not list the two types twice.
  SSDDDeclaraciones.clear();
  SSDDDeclaraciones.addItem(QStringLiteral("N\tNORMAL"));
  SSDDDeclaraciones.addItem(QStringLiteral("C\tCOMPLEMENTARIA"));
  grid.setDropDown(TIPO_DECLARACION, &SSDDDeclaraciones);
  grid.rowChecks = [this](AnnexGrid& g) { return rowChecks(g); };
  grid.setRowCheckReads({{COMPENSADO, AVISO}});  // the notice goes with the compensated amount
  // The header reads the sums: a row may not push one past money's range.
  grid.shownSums = [this] { return shownSums(); };
  AnnexWindow* w = &window;
  AnnexGrid* g = &grid;
  // The message, if the definition has a text for it, comes before the header is recalculated and
  // stored.
  grid.afterStore = [w, g] {
    if (!g->def().texts.stored.text.isEmpty()) showMessage(g->def().texts.stored);
    w->headerStep();
  };
  grid.insertRefused = [w, g] {
    w->btnGuardar->setFocus();
    g->grid()->setEnabled(false);
  };
  if (def_.recalcOnFocus) {
    grid.grid()->gotFocus = [w] { w->ps_CamposCalculados(); };
    grid.grid()->lostFocus = [w] { w->ps_CamposCalculados(); };
  }
}

void PaymentsGrid::storedMessage(AnnexWindow& window) const {
  if (grid_->rows() > 0) {
    showMessage(window.def().texts.saved);
    return;
  }
  showMessage(Message{def_.storedWithoutRows.arg(def_.caption), 64, kAviso});
  window.pages()->setCurrentIndex(grid_->def().page);
}

std::vector<ShownSums> PaymentsGrid::shownSums() const {
  if (def_.sums.isEmpty()) return {};
  std::vector<SumItem> items;
  for (const QString& c : def_.sums) {
    // Before attach(), or for a sum that is no grid column, the column is -1 and the field name
    // stands in for the caption.
    const int col = grid_ ? grid_->column(c) : -1;
    items.push_back(sumOf(c, col >= 0 ? grid_->caption(col) : c));
  }
  return {{requestRows(annex_, def_.table), items, QStringLiteral("ps_CamposCalculados")}};
}

std::vector<SumValue> PaymentsGrid::sums() const {
  const std::vector<ShownSums> shown = shownSums();
  if (shown.empty()) return {};
  return readSums(shown.front().rows, shown.front().items, shown.front().source);
}

// The steps run from the required cells to the date, the compensation pair and the annex's own
// rules, and stop at the first refusal, so the user gets one message at a time.
bool PaymentsGrid::rowChecks(AnnexGrid& g) {
  // Required columns, each cleaned once it passed.
  for (int c = MES; c <= def_.required; ++c) {
    const QString t = g.text(c);
    if (t.isEmpty()) return g.refuseWith(def_.requiredText.arg(g.caption(c)));
    const QString clean = fg_LimpiarCadena(t);
    if (clean != t) g.set(c, clean.isEmpty() ? QVariant() : QVariant(clean));
  }
  // The tests short-circuit: the year and the future are looked at only once the date itself is
  // valid.
  if (!g.validDate(FECHA) || !g.fourDigitYear(FECHA) || !g.notFuture(FECHA)) return false;
  // The notice is stored trimmed and cleaned, and counted so.
  const QString notice = fg_LimpiarCadena(g.text(AVISO).trimmed());
  if (notice != g.text(AVISO)) g.set(AVISO, notice.isEmpty() ? QVariant() : QVariant(notice));
  // Amount and notice go together: both empty passes, and either one alone is refused with the
  // caption of the other.
  const bool amount = !g.text(COMPENSADO).isEmpty();
  if (amount) {
    // With compensationAboveZero a typed 0 is refused; without it 0 passes here but still needs
    // its notice.
    if (def_.compensationAboveZero && g.number(COMPENSADO) == 0)
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(COMPENSADO).toUpper() +
                          QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
    if (notice.isEmpty())
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(AVISO) + kRequired);
  }
  if (!notice.isEmpty()) {
    if (!amount)
      return g.refuseWith(QStringLiteral("El campo ") + g.caption(COMPENSADO) + kRequired);
    // Nine characters and a trailing blank count as nine at most, since the blank is already
    // trimmed off, and are refused.
    if (def_.noticeOfTen && notice.size() < 10)
      return g.refuseWith(
          QStringLiteral("El campo ") + g.caption(AVISO) +
          QStringLiteral(" debe tener mínimo díez caracteres, por favor corrija el dato."));
  }
  // Without extraRules the row passes as it is.
  return !extraRules || extraRules(g);
}

}  // namespace q7305::annex
