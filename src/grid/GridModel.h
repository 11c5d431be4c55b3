#pragma once
// The row buffer behind a DataGrid: reads cells from a GridSource on demand and
// keeps the one row being edited (the pending row) until the grid stores it. An
// extra empty row at the end stands for a new row when adding is allowed; while a
// new row is being added, a fresh one shows under it.
//
// Values: a cell's value is typed by its column's kind (text, whole number,
// Currency, QDate, Boolean) or Null. While a row is edited its typed cells hold
// the text the user typed, so the row check sees exactly what was typed; the
// store converts them by kind.

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "grid/GridColumn.h"
#include "grid/GridSource.h"

namespace q7305 {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(QObject* parent = nullptr);
  ~GridModel() override;

  // Binding. Columns given before binding are matched to fields by their data
  // field; with none, one column per field is made. When the source's fields change later
  // (another program changed the table's columns and the rows were read again), the columns
  // stay as they are and each finds its field again by its name, what is typed staying under
  // its column: a column whose field is gone shows empty and takes no typing, and a store of
  // a value typed in it is refused naming it (kColumnGone, data/RowConflict.h).
  void setSource(std::shared_ptr<GridSource> source);
  GridSource* source() const { return source_.get(); }
  std::shared_ptr<GridSource> sharedSource() const { return source_; }
  void setColumns(std::vector<GridColumn> columns);
  std::vector<GridColumn>& columns() { return columns_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  // Re-reads the rows from the source (after the source changed outside the grid).
  void reload();
  // The rows of another read-only source of the same fields in place of the bound ones,
  // told to the views as rows changed, removed and added, so their columns and headings
  // stay as they are. False, and nothing done, when either source is editable or the
  // fields differ.
  bool replaceRows(std::shared_ptr<GridSource> source);
  // Tells the views that column settings changed.
  void columnsChanged();

  // Switches.
  void setAllowAddNew(bool on);
  bool allowAddNew() const { return allowAdd_; }
  void setAllowUpdate(bool on) { allowUpdate_ = on; }
  bool allowUpdate() const { return allowUpdate_; }
  bool hasAddRow() const;
  // Rows of data (without the empty new-row line).
  int dataRows() const;
  bool isAddRow(int row) const { return hasAddRow() && row == dataRows(); }
  // The empty new-row line: the add row, or the line under a row being added.
  bool isNewRowLine(int row) const {
    return hasAddRow() && row >= dataRows() && !(isAddingNew() && row == dataRows());
  }

  // The pending row.
  int editRow() const { return editing_ ? (editIsNew_ ? knownRows_ : editRow_) : -1; }
  bool isEditing() const { return editing_; }
  bool isAddingNew() const { return editing_ && editIsNew_; }
  // True when a cell of the pending row was changed.
  bool isTouched(int column) const;
  // True when the column's data field is not among the source's fields (another program took
  // it out of the table, before the binding or since): the column takes no typing.
  bool isGone(int column) const;
  // Starts editing `row` (the add row starts a new row). Runs the start gate
  // (the grid's before-insert) for a new row; false when refused.
  bool startEdit(int row);
  // Sets a cell of the pending row (starting the edit of `row` when needed).
  bool setPendingValue(int row, int column, const QVariant& value);
  // Writes the pending row through the source; throws DbError. A new row moves to the place
  // the source gives it among the rows (its order). The pending row
  // stays as it is when the store fails, but for a row another user changed meanwhile
  // (kRowChangedByAnotherUser): its cells the user left as they were read then show the row
  // as the source has read it again, and only what the user changed stays pending.
  // A stored row is found by its key, not by its place, once the source read its rows again
  // since its edit started (another user's row added or deleted before it moves it): the edit
  // moves to that row first. When the rows came with other fields meanwhile, the store is
  // refused with kRowChangedByAnotherUser (the row shown as it is now, what the user changed
  // kept), so that nothing is stored that the user has not seen; and so it is, nothing
  // stored, when no row holds the key any more.
  void storePending();
  // After a store refused before anything was written because the server had prepared a
  // statement before another program changed the table's columns (the unit rolled back): the
  // rows read again, and the row in edit as after a refusal for another user's change (its
  // key found, the cells the user left showing the row as now read, what the user changed
  // kept), so that the next store stores it, compared with that reading. Where the row read
  // again differs from the row as read before in what the refused store would have compared
  // (the cells the user changed and those read together with them), or no row holds its key
  // (the edit then stays where it was, as a store that finds its row gone leaves it), returns
  // the refusal for another user's change (kRowChangedByAnotherUser), which the grid tells in
  // place of the server's.
  std::optional<DbError> readRowAgain();
  // The data fields the row check reads together to compute or check the cells a store
  // writes: one group per formula with its inputs, or per check across cells. A store of a
  // row that writes a field of a group also expects the group's other fields to hold what
  // was read (a field the source lacks is passed over); see GridSource::updateRow.
  void setReadTogether(std::vector<QStringList> groups) { readTogether_ = std::move(groups); }
  const std::vector<QStringList>& readTogether() const { return readTogether_; }
  // Drops the pending row's changes (a new row disappears).
  void cancelPending();
  // The pending row as it stands, kept before a store that may be undone.
  struct PendingState {
    bool editing = false;
    bool isNew = false;
    int row = -1;   // the changed row; for a new row the data rows before it
    int known = 0;  // data rows the views knew of
    QVariantList values;
    std::vector<bool> touched;
    QVariantList key;       // of the changed row, as its edit started
    int fieldsVersion = 0;  // the source's, as its edit started
  };
  PendingState pendingState() const;
  // After a store was undone and the source read its rows again: the rows as the source
  // holds them, and the pending row in edit again as `state` had it, with what was typed, on
  // the row that holds its key now (the edit ends when none does).
  void restorePending(const PendingState& state);
  // Deletes data rows (highest first); throws DbError at the first failure,
  // with the rows deleted until then gone. Rows chosen among rows the source has read again
  // since the views last showed them all are not deleted: kRowChangedByAnotherUser; nor is any
  // row when the row in edit is among them and its line no longer holds its key (its record
  // deleted or given another key by another user while the edit was kept).
  void deleteRows(std::vector<int> rows);

  // Cells. value(): typed by kind (pending text converted); text(): the text a
  // user would edit ("1234.5", "01/02/2020"); displayText(): as drawn ("$1,234.50").
  QVariant value(int row, int column) const;
  QString text(int row, int column) const;
  QString displayText(int row, int column) const;
  QVariant rawValue(int row, int column) const;

  // Gate the model asks before a new row starts (the grid's before-insert).
  std::function<bool()> onStartNew;
  // Called when the user changes a pending cell (the grid's change hook).
  std::function<void()> onChange;

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Reads up to `count` more rows of a source that delivers them in batches.
  void fetchRows(int count);
  // Brings the rows the views know of to the source's count: a source read on demand
  // corrects its count as its pages find the table's end (rows other users added or
  // deleted meanwhile), and the views hear of the rows added or removed at the end.
  void syncRowCount();

  // Conversions by kind, shared with the editors.
  static QVariant fromText(const GridColumn& column, const QString& text);
  static QString editText(const GridColumn& column, const QVariant& value);
  static QString formatted(const GridColumn& column, const QVariant& value);

 private:
  void bindColumns();
  // Before any use of the columns' field numbers: each column finds its field again by name
  // once the source's fields changed since they were bound.
  void followFields() const {
    if (source_ && source_->fieldsVersion() != boundVersion_)
      const_cast<GridModel*>(this)->findFieldsAgain();
  }
  void findFieldsAgain();
  QVariant sourceValue(int row, const GridColumn& column) const;

  std::shared_ptr<GridSource> source_;
  std::vector<GridColumn> columns_;
  bool allowAdd_ = false;
  bool allowUpdate_ = false;
  int knownRows_ = 0;  // data rows the views know of
  int editRow_ = -1;
  bool editing_ = false;
  bool editIsNew_ = false;
  bool fetching_ = false;            // rows or a reset being announced: fetch requests wait
  mutable bool syncQueued_ = false;  // a count change seen while drawing, told after it
  bool autoColumns_ = true;          // one column per field, made again on every binding
  int boundVersion_ = 0;             // the source's fieldsVersion() the fields were found at
  std::vector<bool> gone_;           // per column: its field was found, and is gone now
  bool redrawQueued_ = false;        // cells to be drawn again once the views are done
  // After a store refused for another user's change: see storePending().
  void keepTyped(const QVariantList& asRead);
  // Whether the user changed the pending cell of `column` from the row as read (`asRead`).
  bool typedOver(int column, const QVariantList& asRead) const;
  // Whether the row in edit, as the source holds it now, is the same once stored as
  // `asRead` in the cells the user changed and those read together with them.
  bool storedAsRead(const QVariantList& asRead) const;
  // Where the last new row stored went, until the next edit: a store undone puts it back.
  int addedAt_ = -1;
  // The row in edit's key and the source's versions as its edit started (its rows' version
  // once the edit followed its key), and the rows' version the views last showed whole.
  QVariantList editKey_;
  int editRowsVersion_ = 0;
  int editFieldsVersion_ = 0;
  int shownRowsVersion_ = 0;
  // Moves the edit of a stored row to the row holding its key, once the source read its rows
  // again since; false when no row holds it.
  bool followEditedRow();
  void moveEditTo(int row);
  void rowsShown() { shownRowsVersion_ = source_ ? source_->rowsVersion() : 0; }
  std::vector<QStringList> readTogether_;
  QVariantList pending_;       // one entry per column
  std::vector<bool> touched_;  // per column
};

}  // namespace q7305
