/*
 * Wires a grid whose rows carry a company type, checks those rows and sums them by type. attach()
 * installs the callbacks that switch help texts, react to a stored or refused row and hand the
 * grid the sums of both types. percentages() and baseYear() read the row's cells and refuse
 * through the grid, returning false. typeSums() describes which rows and columns to add up, and
 * both the grid's callback and sumsByType() rely on it, so the two cover the same rows.
 */
#include "annexes/framework/CompaniesGrid.h"

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305::annex {

GridColumnDef companyTypeColumn(GridColumnDef c, bool refusesTyping) {
  leftOut(c.kind == ColumnKind::Text, "companyTypeColumn", "kind", c);
  leftOut(c.rule == KeyRule::Any, "companyTypeColumn", "rule", c);
  leftOut(c.valueList.isEmpty(), "companyTypeColumn", "valueList", c);
  c.rule = refusesTyping ? KeyRule::ListOnly : KeyRule::Any;
  c.valueList = {kControlada, kControladora};
  return c;
}

GridColumnDef percentageColumn(GridColumnDef c) {
  leftOut(c.kind == ColumnKind::Text, "percentageColumn", "kind", c);
  leftOut(c.rule == KeyRule::Any && c.chars.isEmpty(), "percentageColumn", "rule and chars", c);
  c.kind = ColumnKind::Number;
  c.rule = KeyRule::Only;
  // The key set cannot limit how many points are typed, so text such as "12..5" can reach the
  // cell; percentages() deals with it.
  c.chars = kDigits + QStringLiteral(".");
  if (c.width == 0) c.width = 100;
  return c;
}

GridColumnDef derivedAmountColumn(const QString& field, const QString& caption, int width) {
  GridColumnDef c = computedAmountColumn(field, caption);
  c.width = width;
  c.backColor = infoBackground();
  return c;
}

CompaniesGrid::CompaniesGrid(CompaniesDef def) : def_(std::move(def)) {}

// The callbacks keep the addresses of this object, the window and the grid, so all three must stay
// alive and in place for as long as the grid can call back.
void CompaniesGrid::attach(AnnexWindow& window, AnnexGrid& grid) {
  grid_ = &grid;
  annex_ = window.def().designCaption;
  AnnexWindow* w = &window;
  AnnexGrid* g = &grid;
  if (!def_.typedHelp.empty()) grid.grid()->cellEnter = [this, g](int, int) { followType(*g); };
  grid.afterStore = [w, g] {
    // Without a stored text the message is skipped, but the header step still runs.
    if (!g->def().texts.stored.text.isEmpty()) showMessage(g->def().texts.stored);
    w->headerStep();
  };
  grid.insertRefused = [g] { g->grid()->setEnabled(false); };
  // The header reads the sums of both types (a row may change its type): a row may not push
  // one past money's range.
  if (!def_.sums.isEmpty())
    grid.shownSums = [this] {
      return std::vector<ShownSums>{typeSums(kControlada), typeSums(kControladora)};
    };
}

void CompaniesGrid::followType(AnnexGrid& g) const {
  DataGrid* grid = g.grid();
  // The row is tested first so that no cell is read when there is no current row; the help texts
  // then take the `other` wording.
  const bool controlada = grid->row() >= 0 && g.text(def_.typeColumn) == kControlada;
  for (const TypedHelp& h : def_.typedHelp)
    grid->column(h.column).helpText = controlada ? h.controlada : h.other;
}

// Works in two passes: all the columns are cut and written back before the first range check, so a
// refusal leaves the later columns already cut.
bool CompaniesGrid::percentages(AnnexGrid& g) const {
  for (int col : def_.percentages) {
    QString t = g.text(col);
    if (def_.joinPoints)
      while (t.contains(QStringLiteral(".."))) t.replace(QStringLiteral(".."), QStringLiteral("."));
    t = percentageCut(t);
    // The cell is written only when the cut changed its text; an empty result is stored as a null
    // value.
    if (t != g.text(col)) g.set(col, t.isEmpty() ? QVariant() : QVariant(t));
  }
  for (int col : def_.percentages) {
    const QString cap = QStringLiteral("El campo ") + g.caption(col).toUpper();
    const QString help = def_.rangeHelp ? kCrLf + kCrLf + g.help(col) : QString();
    const auto value = parseNumber(g.text(col));
    // Two points apart, or nothing but a point: no number the row could store.
    if (!value) return g.refuseWith(cap + def_.notNumber);
    // Exactly 100 passes and exactly 0 does not: 100.5 and 0 are refused, 0.5 is accepted.
    if (*value > 100) return g.refuseWith(cap + def_.aboveHundred + help);
    if (*value <= 0) return g.refuseWith(cap + def_.notAboveZero + help);
  }
  return true;
}

bool CompaniesGrid::baseYear(AnnexGrid& g) const {
  if (def_.baseYear < 0) return true;
  const int col = def_.baseYear;
  const QString t = g.text(col).trimmed();
  // Letters or blanks among the digits make no year: the column holds four characters.
  bool digits = !t.isEmpty();
  for (QChar c : t) digits = digits && c >= u'0' && c <= u'9';
  // Text that is no plain number counts as year 0 and so fails the firstYear test: with 1990 as
  // first year, "199A" and an empty cell are refused, "1990" passes.
  const double year = digits ? val(t) : 0;
  const QString cap = QStringLiteral("El campo ") + g.caption(col).toUpper();
  const QString help = kCrLf + kCrLf + g.help(col);
  if (year < def_.firstYear)
    return g.refuseWith(cap + QStringLiteral(" es incorrecto, por favor corrija el dato.") + help);
  if (year > today().year())
    return g.refuseWith(
        cap + QStringLiteral(" no puede ser mayor al año actual, por favor corrija el dato.") +
        help);
  return true;
}

ShownSums CompaniesGrid::typeSums(const QString& type) const {
  std::vector<SumItem> items;
  for (const QString& c : def_.sums) {
    // Before attach(), or when the grid does not know the column, the field name stands in for the
    // caption.
    const int col = grid_ ? grid_->column(c) : -1;
    items.push_back(sumOf(c, col >= 0 ? grid_->caption(col) : c));
  }
  return {requestRows(annex_, def_.table, {{def_.typeField, type}}), items,
          QStringLiteral("ps_CamposCalculados")};
}

std::vector<SumValue> CompaniesGrid::sumsByType(const QString& type) const {
  std::vector<SumValue> out;
  if (def_.sums.isEmpty()) return out;
  const ShownSums s = typeSums(type);
  // An empty sum turns into a zero amount, while one past the range is passed on as it is, so that
  // it is not mistaken for zero.
  for (const SumValue& sum : readSums(s.rows, s.items, s.source))
    out.push_back(sum.isPastTheRange() || sum.has_value() ? sum : SumValue(Currency()));
  return out;
}

}  // namespace q7305::annex
