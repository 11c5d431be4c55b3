#pragma once
// A recordset in place of ADO's: the rows of one query with bound values, read
// with BOF/EOF and a current row, fields by position and by name. Opened on a
// keyed table it can also add, update and delete one row at a time.
//
// The whole result is read when the recordset opens (one compact buffer, values already
// in their logical kinds), so moving and reading fields never touch the database and the
// connection is free for other statements at once. value(row, column) reads any row
// without moving, for grids.
//
// A table opened to be read on demand (a grid over a table of any size) counts its rows,
// reads the first ones, and reads the rest in pages, in the table's order, when a row past
// them is asked for; no statement stays open between pages. Each page starts after the
// last row read (by the order's values and the key), so rows other users add or delete
// meanwhile never shift a page: every row that is there when its page is read shows once.
// The count is the opening's until the pages find the end: recordCount() follows them, up
// or down. Every call behaves as if the whole table had been read, within these limits
// (each gone at the next requery()):
// - a row another user moves from the rows not read yet to before the last row read does
//   not show;
// - rows other users delete among the rows already read stay shown (their update or delete
//   is refused with kRowChangedByAnotherUser);
// - a row already read that another user changes so that it now sorts among the rows not
//   read yet shows once, at its old place and as it was read: a row of a page whose key
//   values are among the rows read is left out (a key holding a Null never is);
// - a row whose key another user changed keeps its stale copy, as a deleted one does.
//
// Positions: 0 .. recordCount()-1; BOF is position -1, EOF is recordCount(). Reading a
// field at BOF or EOF throws DbError 3021, as the windows expect.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/Connection.h"
#include "data/ReadKeys.h"
#include "data/SameStored.h"
#include "data/ShownRow.h"
#include "data/SqlDialect.h"

namespace q7305 {

class Recordset {
 public:
  // The number of the failure for a field read at BOF or EOF.
  static constexpr long kNoCurrentRecord = 3021;

  Recordset() = default;

  // How openTable reads the rows: all of them now, or the first now and the rest as they
  // are asked for.
  enum class Reading { Whole, OnDemand };

  // Reads the whole result of `sql` with `params` bound.
  void open(Connection& cn, const QString& sql, const QVariantList& params = {},
            const QString& source = QString());
  // Opens the rows of one table (optionally narrowed by `where` with its bound values)
  // so that rows can be added, updated and deleted; `keyColumns` identify a row (empty:
  // the table's primary key). The table name is checked against the database's own list.
  void openTable(Connection& cn, const QString& table, const QStringList& keyColumns,
                 const QString& where = QString(), const QVariantList& params = {},
                 const QString& orderBy = QString(), Reading reading = Reading::Whole);
  // Reads every row not read yet (a table read on demand); throws DbError.
  void readAll();
  // Rows read from the database so far; recordCount() once every row is read.
  int rowsRead() const { return read_; }
  // Runs the same query again with the same values (after changes by other statements).
  void requery();
  void close();
  bool isOpen() const { return open_; }

  bool bof() const;
  bool eof() const;
  int recordCount() const { return rowCount_; }
  int position() const { return pos_; }
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  void move(int absolutePosition);

  int fieldCount() const { return static_cast<int>(fieldNames_.size()); }
  const QStringList& fieldNames() const { return fieldNames_; }
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  // Changes whenever a reading brings other fields than the last (another program changed
  // the table's columns: a page, a requery, an opening): a field's number taken before may
  // name another field now, or none; its name still finds it.
  int fieldsVersion() const { return fieldsVersion_; }
  // Changes whenever the rows are read again from the first (a requery, a page that came with
  // other fields, an opening): a row's place taken before may hold another row now.
  int rowsVersion() const { return generation_; }
  // The columns that identify a row (the table's primary key unless others were given).
  const QStringList& keyColumns() const { return keyColumns_; }
  QVariant field(int index) const;
  // By name, found once the current row is read (which may read the rows again).
  QVariant field(const QString& name) const;
  // Kind and size of a field, from the schema when the field is a table column.
  ColumnInfo fieldInfo(int index) const;
  // Any row's value without moving (grids); row in 0 .. recordCount()-1. A row not read
  // yet is read first (Null when that fails); should that read bring other fields, the
  // column's is found again by its name (Null when it is gone). The reference holds until
  // the next read or change of the recordset.
  const QVariant& value(int row, int column) const;
  // A copy of every row (small results: exports, combos); grids read value() instead.
  std::vector<QVariantList> rows() const;

  // Editing (tables opened with openTable only). setField stages a value on the
  // current or new row; updateByKey() (or an optimistic store below) stores it; cancelUpdate()
  // drops the staging.
  // Values are converted to the column's kind: an invalid QVariant is Null; an empty or
  // blank text is Null in a date, number or amount column and an empty text in a text
  // column; a text or number
  // for a currency column becomes exact currency; a text longer than the column's size,
  // or a value that is not of the column's kind, throws DbError.
  void addNew();
  void setField(int index, const QVariant& value);
  void setField(const QString& name, const QVariant& value);
  // Stores the staged values: a new row, or the current row found by its key values alone (a
  // Null one by IS NULL), whatever it holds now: for rows read again under a lock, or rows
  // no other user has seen. A new row is read back by its insert itself, with what the
  // database filled in (numbering, defaults), and joins the rows at its place in the order the
  // recordset was opened with (without one, in the key's order its pages read, or at the end of
  // rows read whole), the other rows not read again; it becomes the current row. An update or
  // delete that reaches no row (another user deleted the row, or changed its key) throws DbError
  // kRowChangedByAnotherUser (data/RowConflict.h); one that reaches more than one row is rolled
  // back and throws kRowKeyNotUnique. Either leaves the table and the recordset as they were: its
  // rows, the current one and the staged values.
  //
  // Every store and delete runs in a unit of work of its own (data/UnitOfWork.h), nested in
  // the caller's when there is one. When that work is undone (rolled back, or its commit
  // fails) the recordset holds again what it held before the store: the row's cells, the
  // current row and the staged values.
  void updateByKey();
  // Optimistic stores of the current row being edited, so that another user's change made
  // since the row was read or shown is never written over. Each finds the row by its key
  // values and by expected values of the columns it writes, Null-safe (an expected Null
  // matches IS NULL), every value bound; the comparison is with the value as the database
  // returned it, in the column's stored form. When the row no longer holds what is expected
  // (or is gone) the store throws DbError kRowChangedByAnotherUser and stores nothing; the
  // row is then read again into the recordset (a gone row stays as it was read) while the
  // staged values stay, so that the row shows the other user's values and the next store
  // compares against them.
  //
  // updateExpecting writes every staged cell, expecting in each the value `shown` holds at
  // the field's position (the row as a window showed or stored it), compared by the rule of
  // the window's save (ShownRow::same), but for the columns the save computes again inside
  // its transaction (ShownRow::recomputed). A written column that is neither (no row shown)
  // is refused as a programming error, nothing stored. A new row (addNew) is inserted; a
  // duplicate key then is a row another user created meanwhile: kRowChangedByAnotherUser.
  // Returns the row shown with the values written in place: what the window keeps once the
  // store is committed.
  QVariantList updateExpecting(const ShownRow& shown);
  // updateChanged writes only the staged cells whose value differs from the value as read,
  // expecting in each the value as read. Returns the row as read with the values written
  // in place. Neither reads the row back after the store: the recordset does.
  // `readTogether`: groups of fields a check reads together (a formula and its inputs, two
  // amounts checked against each other). When the store writes a field of a group, it also
  // expects every other field of the group to hold its value as read, so that a row whose
  // inputs another user changed meanwhile is refused rather than stored half stale. Those
  // fields are written back as read, in the one statement that compares them.
  QVariantList updateChanged(const std::vector<std::vector<int>>& readTogether = {});
  // The current row's values as read (every field).
  QVariantList currentValues() const;
  // Whether two values of field `field` are the same once stored (data/SameStored.h).
  bool sameStored(int field, const QVariant& a, const QVariant& b) const;
  void cancelUpdate();
  // Deletes the current row; the next row becomes current (EOF after the last).
  void deleteCurrent();
  bool editing() const { return editMode_ != EditMode::None; }
  // Whether the last new row stored stands at its place in the recordset's order. False when
  // the order could not be told in memory (an ORDER BY of expressions), the server placed it
  // otherwise (its collation) or the insert handed back other columns than the recordset's
  // (the table changed since it was opened): the row then stands at the end, as typed, until
  // the next requery().
  bool addedInOrder() const { return addedInOrder_; }

  // The table an editable recordset works on ("" for a query).
  const QString& table() const { return table_; }
  // The connection it was opened on (null before open).
  Connection* connection() const { return cn_; }

  // Converts `value` to what a column of `info` stores; throws DbError when it cannot.
  static QVariant coerce(const ColumnInfo& info, const QVariant& value, const QString& source);

 private:
  enum class EditMode { None, Edit, AddNew };
  // `expectedCells`: room to reserve for the cells (0: as they come).
  void load(const QString& sql, const QVariantList& params, const QString& source,
            qsizetype expectedCells = 0);
  // Runs `sql` and keeps its whole result as the rows (sql_ and params_ unchanged).
  void readResult(const QString& sql, const QVariantList& params, qsizetype expectedCells);
  // On demand: counts the rows and reads the first page (every row when they are few).
  void readFirstRows();
  // Reads on until at least `rows` rows are read (more, a page at a time); throws DbError.
  void readRows(int rows) const;
  // Reads the rows again from the first, of the table's columns as they are now (another
  // program changed them since the rows were read), keeping the current row's place and the
  // staged values, by their fields' names. A staged value whose column is gone is kept
  // aside by name: the store refuses it (refuseLostValues) rather than store the row
  // without it.
  void readAgain();
  void refuseLostValues() const;
  // Refuses a staged value of `fields` past its column's whole-number type (SMALLINT,
  // INTEGER), as the server refuses it; the file would store it. One written back as it was
  // read passes.
  void refusePastColumnType(const std::vector<int>& fields) const;
  // After a store the database refused (`failure`, a statement that could not run): refuses it
  // naming the staged fields whose columns the table no longer has, if any (another program
  // took them out without a reading again).
  void refuseColumnsGone(const DbError& failure);
  // The store of the staged values of the current row, found by its key values.
  void storeEdit();
  // Whether a result's columns are the recordset's, by count and names.
  bool holdsColumns(const std::vector<ColumnInfo>& columns) const;
  // Where each field stands among a result's `columns`, by name (-1: not among them).
  std::vector<int> fieldsAmong(const std::vector<ColumnInfo>& columns) const;
  // The fields of the order and of the key, found by their names at every reading: another
  // program may have changed the table's columns since the last.
  void findOrderFields();
  // The statement of the next page (its LIMIT value not yet appended to `values`).
  QString pageSql(QVariantList& values) const;
  // Keeps the order values of the last of `rows` rows in `cells`: the next page follows it.
  void rememberLastRow(const QList<QVariant>& cells, int rows) const;
  // Reads `row` if needed; false when it cannot be read.
  bool haveRow(int row) const;
  // True when storing these staged fields may move the row in the table's order.
  bool stagedMovesRow() const;
  void requireCurrent() const;
  void requireEditable() const;
  QVariant& cell(int row, int column) { return cells_[size_t(row) * fieldNames_.size() + column]; }
  void readRowBack(const QVariantList& keyValues, int row);
  // What a store changes in the buffer: the current row, a row added at the end, or the
  // current row taken out.
  enum class Change { Row, Added, Deleted };
  // Inside a transaction, just before a store that has reached the database changes the
  // buffer: should the transaction be undone, puts back what the recordset holds now (the
  // current row's cells, the rows' count and place, the staged values). `added`: where a new
  // row goes.
  void keepForRollback(Change change, int added = -1);
  // The store of a new row (RecordsetAdd.cpp), and the place among the rows read of the row
  // as stored; false in `inOrder` where that place is not the one of the recordset's order.
  void storeNewRow();
  int placeOfNewRow(const QVariantList& row, bool& inOrder);
  // Compares the row read at `row` with `other` by the order of the rows read (below 0: the
  // row read comes first); `byText` is set when two texts that differ decided.
  int compareInOrder(int row, const QVariantList& other, bool& byText) const;
  // The order the rows read stand in, which a new row's place follows, and its fields: the
  // pages' where the rows were read in pages (the recordset's own order, or its key where it
  // has none), otherwise the recordset's own. Empty: a new row joins the end.
  const std::vector<dialect::OrderTerm>& orderRead() const {
    return pageFields_.empty() ? rowOrder_ : pageOrder_;
  }
  const std::vector<int>& orderReadFields() const {
    return pageFields_.empty() ? rowOrderFields_ : pageFields_;
  }
  // Bumped at every reading of the whole result: an undo kept before it no longer applies.
  int generation_ = 0;
  int fieldsVersion_ = 0;
  // Lives as long as this object at this address: an undo never reaches a recordset gone.
  struct Alive {
    std::shared_ptr<char> token = std::make_shared<char>();
    Alive() = default;
    Alive(const Alive&) {}
    Alive& operator=(const Alive&) { return *this; }
  } alive_;
  // The current row's key values as read, and as the staged values will store them.
  void currentKeys(QVariantList& asRead, QVariantList& asStored) const;
  // The optimistic store of the staged `fields` of the current row, each expected to hold
  // expected[field] (compared by `shown`'s rule when given, but for its recomputed columns);
  // returns expected with the staged values in place.
  QVariantList storeExpecting(const std::vector<int>& fields, const QVariantList& expected,
                              const ShownRow* shown = nullptr);
  // " WHERE ..." finding a row by `keyValues` (a Null one by IS NULL); appends the values
  // it binds to `values`.
  QString whereKey(const QVariantList& keyValues, QVariantList& values) const;
  // Drops from a page's `rows` rows in `cells` those whose key was read already (another
  // user moved them past the rows read); returns the rows left.
  int dropRowsRead(QList<QVariant>& cells, int rows) const;

  Connection* cn_ = nullptr;
  bool open_ = false;
  QString sql_;
  QVariantList params_;
  QString source_;
  QString table_;
  QStringList keyColumns_;
  QStringList fieldNames_;
  std::vector<ColumnInfo> fieldInfo_;
  // Row-major, fieldCount() values a row, for the rows read so far (QList grows by realloc).
  mutable QList<QVariant> cells_;
  mutable int rowCount_ = 0;
  mutable int read_ = 0;  // rows in cells_
  mutable int pos_ = -1;
  // Read on demand: the count, and the pages of the rest, each read after the last row
  // read by the order's values (pageOrder_ ends with the key); more_ is false once every
  // row is read.
  QString countSql_;
  QString pageWhere_;
  QString pageOrderBy_;
  std::vector<dialect::OrderTerm> pageOrder_;
  QStringList pageNames_;        // pageOrder_'s columns as the table names them
  std::vector<int> pageFields_;  // and their fields; none where the rows were read whole
  mutable QVariantList after_;   // their values in the last row read
  mutable ReadKeys readKeys_;    // of the rows read, while more_
  mutable bool more_ = false;
  std::vector<bool> orderFields_;  // fields the order (or the key) is made of
  QStringList orderNames_;         // their names, upper case
  // The place of a new row: the terms of the ORDER BY the recordset was opened with, then the
  // key columns it does not name, and their fields. Empty without an ORDER BY (a new row then
  // follows the pages' order, or joins the end of rows read whole). rowOrderKnown_ is false
  // for an ORDER BY the program cannot compare, or one a column of is gone.
  std::vector<dialect::OrderTerm> rowOrder_;
  QStringList rowOrderNames_;  // rowOrder_'s columns as the table names them
  std::vector<int> rowOrderFields_;
  bool rowOrderKnown_ = true;
  bool addedInOrder_ = true;
  EditMode editMode_ = EditMode::None;
  QVariantList staged_;
  std::vector<bool> stagedSet_;
  QStringList lostStaged_;  // staged fields a reading again found gone, by name
};

}  // namespace q7305
