#include "grid/RecordsetGridSource.h"

#include "data/Recordset.h"

namespace q7305 {

RecordsetGridSource::RecordsetGridSource(Recordset* rs, bool editable)
    : rs_(rs), editable_(editable) {}

RecordsetGridSource::RecordsetGridSource(std::unique_ptr<Recordset> rs, bool editable)
    : owned_(std::move(rs)), rs_(owned_.get()), editable_(editable) {}

RecordsetGridSource::~RecordsetGridSource() = default;

int RecordsetGridSource::fieldCount() const { return rs_ && rs_->isOpen() ? rs_->fieldCount() : 0; }
QString RecordsetGridSource::fieldName(int field) const { return rs_->fieldNames().value(field); }
ColumnInfo RecordsetGridSource::fieldInfo(int field) const { return rs_->fieldInfo(field); }
int RecordsetGridSource::fieldsVersion() const { return rs_ ? rs_->fieldsVersion() : 0; }
int RecordsetGridSource::rowCount() const { return rs_ && rs_->isOpen() ? rs_->recordCount() : 0; }

QVariant RecordsetGridSource::value(int row, int field) const {
  if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return {};
  return rs_->value(row, field);
}

int RecordsetGridSource::insertRow(const QVariantList& values, const std::vector<bool>& set) {
  if (!editable_) return GridSource::insertRow(values, set);
  rs_->addNew();
  try {
    for (int f = 0; f < fieldCount(); ++f)
      if (f < static_cast<int>(set.size()) && set[f]) rs_->setField(f, values.value(f));
    rs_->updateByKey();
  } catch (...) {
    rs_->cancelUpdate();
    throw;
  }
  // The row as stored, with what the database filled in (numbering, capture date), stands at
  // its place in the grid's order, ready to be changed or deleted by its key; the other rows
  // are not read again, but where the recordset could not tell that place.
  if (rs_->addedInOrder()) return rs_->position();
  rs_->requery();
  return -1;
}

void RecordsetGridSource::updateRow(int row, const QVariantList& values,
                                    const std::vector<bool>& set,
                                    const std::vector<std::vector<int>>& readTogether) {
  if (!editable_) GridSource::updateRow(row, values, set, readTogether);
  rs_->move(row);
  try {
    for (int f = 0; f < fieldCount(); ++f)
      if (f < static_cast<int>(set.size()) && set[f]) rs_->setField(f, values.value(f));
    // Only the cells that differ from the row as read, and only while they still hold
    // what was read, nor while the cells the row's check read with them do: another user's
    // change to the row is never written over, nor mixed into a row its check never saw.
    rs_->updateChanged(readTogether);
  } catch (...) {
    rs_->cancelUpdate();
    throw;
  }
}

void RecordsetGridSource::deleteRow(int row) {
  if (!editable_) GridSource::deleteRow(row);
  rs_->move(row);
  rs_->deleteCurrent();
}

void RecordsetGridSource::requery() {
  if (rs_ && rs_->isOpen()) rs_->requery();
}

}  // namespace q7305
