#pragma once
// A recordset in place of ADO's: the rows of one query with bound values, read
// with BOF/EOF and a current row, fields by position and by name. Opened on a
// keyed table it can also add, update and delete one row at a time.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

#include "common/Connection.h"

namespace q7305 {

class Recordset {
 public:
  Recordset() = default;

  // Reads the whole result of `sql` with `params` bound.
  void open(Connection& cn, const QString& sql, const QVariantList& params = {},
            const QString& source = QString());
  // Opens the rows of one table (optionally narrowed by `where` with its bound values)
  // so that rows can be added, updated and deleted; `keyColumns` identify a row.
  void openTable(Connection& cn, const QString& table, const QStringList& keyColumns,
                 const QString& where = QString(), const QVariantList& params = {},
                 const QString& orderBy = QString());
  void close();
  bool isOpen() const { return open_; }

  bool bof() const;
  bool eof() const;
  int recordCount() const { return static_cast<int>(rows_.size()); }
  int position() const { return pos_; }
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  void move(int absolutePosition);

  int fieldCount() const { return static_cast<int>(fieldNames_.size()); }
  const QStringList& fieldNames() const { return fieldNames_; }
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  QVariant field(int index) const;
  QVariant field(const QString& name) const;
  // Kind and size of a field, from the schema when the field is a table column.
  ColumnInfo fieldInfo(int index) const;

  // Editing (tables opened with openTable only). setField stages a value on the
  // current or new row; update() stores it; cancelUpdate() drops the staging.
  void addNew();
  void setField(int index, const QVariant& value);
  void setField(const QString& name, const QVariant& value);
  void update();
  void cancelUpdate();
  void deleteCurrent();
  bool editing() const { return editMode_ != EditMode::None; }

  const std::vector<QVariantList>& rows() const { return rows_; }

 private:
  enum class EditMode { None, Edit, AddNew };
  Connection* cn_ = nullptr;
  bool open_ = false;
  QString table_;
  QStringList keyColumns_;
  QStringList fieldNames_;
  std::vector<ColumnInfo> fieldInfo_;
  std::vector<QVariantList> rows_;
  int pos_ = 0;
  EditMode editMode_ = EditMode::None;
  QVariantList staged_;
  std::vector<bool> stagedSet_;
};

}  // namespace q7305
