/*
 * Keeps the rows of a pick list as strings and turns a stored value into the text its cell shows,
 * using the first row that matches.
 */
#include "grid/GridDropDown.h"

namespace q7305 {

GridDropDown::GridDropDown(QObject* parent) : QObject(parent) {}

void GridDropDown::setColumns(const QStringList& captions) {
  captions_ = captions;
  // Widths of columns that remain are kept; only added columns get 100.
  widths_.resize(captions.size(), 100);
}

void GridDropDown::setColumnWidth(int column, int width) {
  if (column < 0) return;
  if (column >= static_cast<int>(widths_.size())) widths_.resize(column + 1, 100);
  widths_[column] = width;
}

int GridDropDown::columnWidth(int column) const {
  return column >= 0 && column < static_cast<int>(widths_.size()) ? widths_[column] : 100;
}

void GridDropDown::addRow(const QStringList& cells) {
  rows_.push_back(cells);
  // A row wider than the captions adds empty ones, because the cell editor copies only as many
  // cells as there are captions.
  if (captions_.size() < cells.size()) {
    while (captions_.size() < cells.size()) captions_ << QString();
    widths_.resize(captions_.size(), 100);
  }
}

void GridDropDown::addItem(const QString& tabSeparated) {
  addRow(tabSeparated.split(QLatin1Char('\t')));
}

QString GridDropDown::cell(int row, int column) const {
  if (row < 0 || row >= rows()) return {};
  return rows_[row].value(column);
}

int GridDropDown::findValue(const QVariant& value) const {
  if (value.isNull()) return -1;
  const QString v = value.toString();
  // Values are compared as text with case respected, so the integer 7 matches "7".
  for (int r = 0; r < rows(); ++r)
    if (cell(r, valueColumn_) == v) return r;
  return -1;
}

QString GridDropDown::displayText(const QVariant& value) const {
  const int r = findValue(value);
  // A value not in the list shows as itself.
  if (r < 0) return value.isNull() ? QString() : value.toString();
  return cell(r, displayColumn_);
}

void GridDropDown::runInitColumns() {
  if (initialised_) return;
  // Set before the call, so a hook that leads back here does not run twice.
  initialised_ = true;
  if (initColumns) initColumns();
}

}  // namespace q7305
