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
int RecordsetGridSource::rowsVersion() const { return rs_ ? rs_->rowsVersion() : 0; }

QVariantList RecordsetGridSource::rowKey(int row) const {
  if (!rs_ || !rs_->isOpen() || row < 0 || row >= rs_->recordCount()) return {};
  rs_->value(row, 0);  // read first: its reading may bring other fields
  if (row >= rs_->rowsRead()) return {};
  // By the key columns' names, as the fields stand after the reading.
  QVariantList key;
  for (const QString& name : rs_->keyColumns()) {
    const int f = rs_->fieldIndex(name);
    if (f < 0) return {};  // a key column gone: no row can be told by it
    key << rs_->value(row, f);
  }
  return key;
}

int RecordsetGridSource::rowOfKey(const QVariantList& key) const {
  if (key.isEmpty() || !rs_ || !rs_->isOpen()) return -1;
  const QStringList& names = rs_->keyColumns();
  if (names.size() != key.size()) return -1;
  // Rows not read yet are read as the search reaches them; a reading from the first row (the
  // table's columns changed) starts the search again.
  std::vector<int> fields;
  int fieldsFound = -1;  // the fields version `fields` were found at
  for (int row = 0; row < rs_->recordCount(); ++row) {
    const int version = rs_->rowsVersion();
    rs_->value(row, 0);
    if (rs_->rowsVersion() != version) {
      row = -1;
      continue;
    }
    if (row >= rs_->rowsRead()) return -1;  // not readable: not found
    if (fieldsFound != rs_->fieldsVersion()) {
      fields.clear();
      for (const QString& name : names) {
        fields.push_back(rs_->fieldIndex(name));
        if (fields.back() < 0) return -1;  // a key column gone: no row can be told by it
      }
      fieldsFound = rs_->fieldsVersion();
    }
    if (sameKey(row, fields, key)) return row;
  }
  return -1;
}

bool RecordsetGridSource::holdsKey(int row, const QVariantList& key) const {
  // The row read first (its reading may bring other fields), and every key column found.
  if (key.isEmpty() || rowKey(row).size() != key.size()) return false;
  std::vector<int> fields;
  for (const QString& name : rs_->keyColumns()) fields.push_back(rs_->fieldIndex(name));
  return sameKey(row, fields, key);
}

bool RecordsetGridSource::sameKey(int row, const std::vector<int>& fields,
                                  const QVariantList& key) const {
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QVariant& v = rs_->value(row, fields[size_t(i)]);
    const bool same = v.metaType() == key[i].metaType() && !v.isNull() && !key[i].isNull()
                          ? v == key[i]
                          : rs_->sameStored(fields[size_t(i)], v, key[i]);
    if (!same) return false;
  }
  return true;
}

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
