#pragma once
// The rows a DataGrid shows: one keyed table (editable) or a read-only query. The
// grid's model reads cells through this interface and never copies the rows, so
// large lists open at once; a source may also deliver rows in batches as the view
// scrolls (canFetchMore/fetchMore). Store failures are DbError.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "data/Connection.h"
#include "data/DbError.h"

namespace q7305 {

class GridSource {
 public:
  virtual ~GridSource() = default;

  virtual int fieldCount() const = 0;
  virtual QString fieldName(int field) const = 0;
  virtual ColumnInfo fieldInfo(int field) const = 0;
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  // Changes whenever the fields change (the rows read again after another program changed
  // the table's columns): a field's number taken before may name another field now, or none.
  virtual int fieldsVersion() const { return 0; }
  // Changes whenever the rows are read again from the first: a row's place taken before may
  // hold another row now.
  virtual int rowsVersion() const { return 0; }
  // The key values of `row` (empty for a source without a key), and the row that holds `key`
  // now (-1 when none does); a source read on demand reads on until it finds it.
  virtual QVariantList rowKey(int /*row*/) const { return {}; }
  virtual int rowOfKey(const QVariantList& /*key*/) const { return -1; }
  // Whether `row` holds `key` now (false for a source without a key).
  virtual bool holdsKey(int /*row*/, const QVariantList& /*key*/) const { return false; }

  // Rows delivered so far.
  virtual int rowCount() const = 0;
  virtual bool canFetchMore() const { return false; }
  // Delivers up to `max` more rows; returns how many came.
  virtual int fetchMore(int /*max*/) { return 0; }
  // True: the grid reads the remaining rows while the window is idle; false: only as the
  // view scrolls to them.
  virtual bool readsAhead() const { return true; }
  virtual QVariant value(int row, int field) const = 0;

  virtual bool editable() const { return false; }
  // Stores a new row: only the fields marked in `set` are written, so the
  // database fills the others (defaults, numbering). Returns the row where it now stands,
  // among the others in the source's order, its stored values (with what the database
  // filled) read from there; or -1 when the source read its rows again to place it.
  virtual int insertRow(const QVariantList& values, const std::vector<bool>& set);
  // Stores the marked fields of an existing row. `readTogether`: groups of fields read
  // together by the row's check (see GridModel::setReadTogether); a source that other users
  // share expects, when it writes a field of a group, the group's other fields as read.
  virtual void updateRow(int row, const QVariantList& values, const std::vector<bool>& set,
                         const std::vector<std::vector<int>>& readTogether);
  virtual void deleteRow(int row);
  // Reads the rows again from the database (after a delete of many rows...).
  virtual void requery() {}
};

// Rows kept in memory: a disconnected recordset for lists the window fills, for
// the gallery and for tests. A unique key (field indexes) can be declared, which
// refuses a duplicate with the duplicate-key number.
class MemoryGridSource : public GridSource {
 public:
  MemoryGridSource(std::vector<ColumnInfo> fields, std::vector<QVariantList> rows = {});

  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  QString fieldName(int field) const override { return fields_.at(field).name; }
  ColumnInfo fieldInfo(int field) const override { return fields_.at(field); }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  QVariant value(int row, int field) const override;
  bool editable() const override { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  void setUniqueKey(std::vector<int> fields) { unique_ = std::move(fields); }
  int insertRow(const QVariantList& values, const std::vector<bool>& set) override;
  void updateRow(int row, const QVariantList& values, const std::vector<bool>& set,
                 const std::vector<std::vector<int>>& readTogether) override;
  void deleteRow(int row) override;
  const std::vector<QVariantList>& rows() const { return rows_; }
  std::vector<QVariantList>& rows() { return rows_; }

 private:
  void checkUnique(const QVariantList& row, int skip) const;
  std::vector<ColumnInfo> fields_;
  std::vector<QVariantList> rows_;
  std::vector<int> unique_;
  bool editable_ = true;
};

}  // namespace q7305
