/*
 * Supplies the read-only defaults of a row source and an editable implementation held in memory.
 * The base write methods throw, and the memory source falls back on them when editing is off. Its
 * inserts and updates build the complete new row, check it against the unique key and only then
 * store it, so a refused write leaves the rows as they were.
 */
#include "grid/GridSource.h"

namespace q7305 {

namespace {
DbError readOnly() {
  return DbError(-1, QStringLiteral("DataGrid"),
                 QStringLiteral("Los datos de la malla son de sólo lectura."));
}
}  // namespace

int GridSource::fieldIndex(const QString& name) const {
  for (int f = 0; f < fieldCount(); ++f)
    if (fieldName(f).compare(name, Qt::CaseInsensitive) == 0) return f;
  return -1;
}

int GridSource::insertRow(const QVariantList&, const std::vector<bool>&) { throw readOnly(); }
void GridSource::updateRow(int, const QVariantList&, const std::vector<bool>&,
                           const std::vector<std::vector<int>>&) {
  throw readOnly();
}
void GridSource::deleteRow(int) { throw readOnly(); }

// ---- MemoryGridSource ----

MemoryGridSource::MemoryGridSource(std::vector<ColumnInfo> fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {
  // Short rows are padded with nulls so that updateRow can assign to any field by index; longer
  // rows keep their extra values.
  for (auto& r : rows_)
    while (r.size() < static_cast<int>(fields_.size())) r.append(QVariant());
}

QVariant MemoryGridSource::value(int row, int field) const {
  if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return {};
  return rows_[row].value(field);
}

// Key fields are compared as text, so 1 equals "1" and a null equals an empty string. `skip` is
// the row being updated, which must not clash with itself; -1 skips none.
void MemoryGridSource::checkUnique(const QVariantList& row, int skip) const {
  if (unique_.empty()) return;
  for (int r = 0; r < rowCount(); ++r) {
    if (r == skip) continue;
    bool same = true;
    for (int f : unique_)
      if (rows_[r].value(f).toString() != row.value(f).toString()) same = false;
    if (same)
      throw DbError(DbError::kDuplicateKey, QStringLiteral("MemoryGridSource"),
                    QStringLiteral("Registro duplicado."));
  }
}

int MemoryGridSource::insertRow(const QVariantList& values, const std::vector<bool>& set) {
  if (!editable_) return GridSource::insertRow(values, set);
  QVariantList row;
  // Fields not marked, or beyond the end of `set`, are stored as null whatever `values` holds.
  for (int f = 0; f < fieldCount(); ++f)
    row.append(f < static_cast<int>(set.size()) && set[f] ? values.value(f) : QVariant());
  checkUnique(row, -1);
  rows_.push_back(row);
  return rowCount() - 1;
}

void MemoryGridSource::updateRow(int row, const QVariantList& values, const std::vector<bool>& set,
                                 const std::vector<std::vector<int>>& readTogether) {
  // Rows in memory have no other user.
  if (!editable_) GridSource::updateRow(row, values, set, readTogether);
  QVariantList next = rows_.at(row);
  for (int f = 0; f < fieldCount(); ++f)
    if (f < static_cast<int>(set.size()) && set[f]) next[f] = values.value(f);
  checkUnique(next, row);
  rows_[row] = next;
}

void MemoryGridSource::deleteRow(int row) {
  // The base call throws, so the erase is not reached when editing is off. After an erase, later
  // rows move down one index.
  if (!editable_) GridSource::deleteRow(row);
  rows_.erase(rows_.begin() + row);
}

}  // namespace q7305
