/*
 * Keeps what a window showed and judges later values against it. show() or stored() sets the row;
 * changed() then compares a box with what it was filled with, while foundAsShown() compares a row
 * read now with the row kept. After a refusal readAgain() replaces the kept row. Values are
 * compared through same(), which applies the column's stored form.
 */
#include "data/ShownRow.h"

#include "data/Recordset.h"

namespace q7305 {

ShownRow::ShownRow(const Recordset& rs) { show(rs, rs.isOpen() && !rs.bof() && !rs.eof()); }

StoredForm ShownRow::storedForm(int column) const {
  auto it = forms_.find(column);
  return it == forms_.end() ? StoredForm{} : it->second;
}

void ShownRow::readColumns(const Recordset& rs) {
  info_.clear();
  if (!rs.isOpen()) return;
  for (int i = 0; i < rs.fieldCount(); ++i) info_.push_back(rs.fieldInfo(i));
  // The connection is borrowed and same() hands it on later, so it must outlive those comparisons.
  cn_ = rs.connection();
}

void ShownRow::show(const Recordset& rs, bool stored) {
  readColumns(rs);
  row_ = stored ? rs.currentValues() : QVariantList();
  filled_.clear();
}

void ShownRow::stored(const QVariantList& written) {
  row_ = written;
  filled_.clear();
}

void ShownRow::keepStored(int column, const QVariant& value) {
  if (column < 0 || column >= row_.size()) return;
  row_[column] = value;
  // Otherwise an earlier filled value would still win over the new one in filledValue().
  filled_.erase(column);
}

bool ShownRow::readWith(const QStringList& columns) const {
  if (qsizetype(info_.size()) != columns.size()) return false;
  for (qsizetype i = 0; i < columns.size(); ++i)
    if (info_[size_t(i)].name.compare(columns[i], Qt::CaseInsensitive) != 0) return false;
  return true;
}

bool ShownRow::same(int column, const QVariant& a, const QVariant& b) const {
  const ColumnInfo info = column >= 0 && column < int(info_.size()) ? info_[column] : ColumnInfo{};
  return sameStored(info, a, b, storedForm(column), cn_);
}

QVariant ShownRow::filledValue(int column) const {
  auto it = filled_.find(column);
  if (it != filled_.end()) return it->second;
  return row_.value(column);
}

bool ShownRow::changed(int column, const QVariant& value) const {
  return !same(column, value, filledValue(column));
}

bool ShownRow::foundAsShown(const Recordset& rs, bool stored,
                            const std::vector<int>& columns) const {
  // With no row on either side the answer is true; with a row on just one side it is false.
  if (!hasRow() || !stored) return hasRow() == stored;
  for (int column : columns) {
    if (recomputed(column) || column < 0 || column >= int(info_.size()) || column >= row_.size())
      continue;
    const int at = rs.fieldIndex(info_[size_t(column)].name);
    if (at >= 0 && !same(column, rs.field(at), row_[column])) return false;
  }
  return true;
}

std::vector<int> ShownRow::readAgain(const Recordset& rs, bool stored,
                                     const std::map<int, QVariant>& boxes) {
  std::vector<int> unchanged;
  std::map<int, QVariant> typed;  // what the changed boxes were filled with
  // This must run before readColumns() and the new row_, because changed() and filledValue() still
  // need the old ones. A box filled with A and typed as B, over a row now holding C, keeps A in
  // filled_: B still counts as changed, while foundAsShown() compares with C.
  for (const auto& [column, value] : boxes) {
    if (changed(column, value))
      typed[column] = filledValue(column);
    else
      unchanged.push_back(column);
  }
  readColumns(rs);
  row_ = stored ? rs.currentValues() : QVariantList();
  // A changed box stays changed against what the window filled it with, whatever the row
  // holds now; the others hold the row read again.
  filled_ = typed;
  if (!stored)
    for (int column : unchanged) filled_[column] = QVariant();
  return unchanged;
}

}  // namespace q7305
