#pragma once
// Data grid: a table of rows bound to a recordset (one keyed table, editable, or a
// read-only query), with columns the window sets up and the row events a window
// answers. Rows are read on demand, so a list of 100,000 rows opens at once.
//
// Row protocol, in the order the grid raises the events (each is a hook the
// window sets; all are optional):
//
//   binding ............ initColumns()           after every bind: set up columns
//   entering a cell .... cellEnter(prevRow, prevCol)   (-1 when there was none);
//                        the grid shows the column's helpText as its tooltip
//   typing / pasting ... keyPress(int& key)      per character, typed or pasted;
//                        change the key, or set 0 to drop it (the hook beeps)
//   first edit of the    beforeInsert(bool& cancel)    cancel: no new row
//   new-row line
//   any cell edit ...... change()
//   leaving the row .... beforeUpdate(bool& cancel)    the hook may read and set
//   (or update())        cells of the pending row; cancel keeps the row unstored,
//                        in edit, with the cursor in it
//                        -> in one transaction: storing(), the row written,
//                        followUp(), the commit
//                        failure: error(GridError&)   number (16389 for a
//                        duplicate key), description; showMessage=false silences
//                        the grid's own message; the row stays in edit
//                        followUp() refused: nothing stored, the row back in edit
//                        as typed (the hook has told the user why)
//                        a box storing() or followUp() shows (theirs, or the
//                        grid's for a failure at run time) waits until the
//                        transaction has ended and the row is back in edit
//                        success: afterUpdate()  (only after a row was stored,
//                        so a window needs no flag carrying a failure across)
//   Delete key or ...... beforeDelete(bool& cancel, bool& displayPrompt)
//   deleteSelected()     selectedRowCount() tells how many rows; displayPrompt
//                        = false leaves the asking to the hook
//                        -> in one transaction: deleting(), the rows deleted,
//                        followUp(), the commit; a refusal deletes nothing and the rows are
//                        read again as stored, then its box shows
//                        afterDelete()  once, after the rows are gone
//   Escape (no editor) . cancelUpdate(): the pending row's changes are dropped
//
// A hook that fails at run time (an overflow, a failed read) never leaves the window:
// the grid shows the standard error box, titled with its name and the event
// ("SSOleDBGrid_BeforeUpdate..."), and takes the failure as a refusal where the event can
// refuse (the row stays unstored and in edit, the new row or the deletion is refused, the
// key is dropped); after an event that cannot refuse it goes on.
//
// Cells: cellValue() is typed by the column's kind (QString, qlonglong, double,
// Currency, QDate, bool) or Null when empty; cellText() is the plain text a user
// edits ("1234.5", "01/02/2020"); the drawn text follows numberFormat.

#include <QFrame>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "base/KeyFilter.h"
#include "grid/GridColumn.h"
#include "grid/GridModel.h"
#include "grid/GridSource.h"

class QLabel;
class QTableView;
class QTextDocument;

namespace q7305 {

class GridView;
class GroupHeaderView;
class Recordset;

// The failed store of a row, as the error hook receives it.
struct GridError {
  int column = -1;  // current column
  QString text;     // current cell's text
  long number = 0;  // database error number; 16389 for a duplicate key
  QString description;
  bool showMessage = true;  // false: the grid shows nothing itself
};

// Page texts of a printed grid. "<n>" is replaced by the page number, "<date>"
// and "<time>" by the date and time of printing.
struct GridPrintOptions {
  QString title;  // printed above the table; the grid's caption when empty
  QString pageHeader;
  QString pageFooter;
  bool landscape = true;
};

class DataGrid : public QFrame {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  // ---- Binding ----
  // Columns as designed, before binding; matched to fields by dataField. Without
  // them binding makes one column per field (caption = field name).
  void setColumns(std::vector<GridColumn> columns);
  void bind(std::shared_ptr<GridSource> source);
  // A window's own recordset (it stays the window's and must outlive the
  // binding); editable when opened on a table (Recordset::openTable).
  void bindRecordset(Recordset* rs, bool editable = true);
  // Opens `table` (narrowed by `where`) in a recordset of the grid's own; the
  // rows can be added, changed and deleted. rows() counts them all at once; a large
  // table's rows are read a page at a time as they are shown or asked for. requery()
  // opens it again.
  void bindTable(Connection& cn, const QString& table, const QStringList& keyColumns,
                 const QString& where = QString(), const QVariantList& params = {},
                 const QString& orderBy = QString());
  // A read-only list of a statement's rows. The first rows show at once and the
  // rest are read in short steps while the window is idle (rows() counts the rows
  // read so far; fetchAll() reads the rest now). Columns of the previous binding
  // are replaced by the statement's own.
  void bindQuery(Connection& cn, const QString& sql, const QVariantList& params = {});
  // Another read-only list of the same fields in place of the bound one, for a window
  // whose columns are as its last binding set them: the columns and headings stay (no
  // initColumns) and take their designed widths again. False when the grid shows rows
  // that can be edited or the fields differ: the window binds instead.
  bool replaceRows(std::shared_ptr<GridSource> source);
  void unbind();
  GridSource* source() const;
  // The recordset the grid is bound to (bindRecordset or bindTable), else null; every
  // row of it read (a table read on demand reads the rest now). Throws DbError.
  Recordset* recordset() const;
  // Reads the rows again as the source holds them; a pending edit is dropped.
  void refresh();
  // Asks the source to read the database again, then refreshes.
  void requery();

  // ---- Columns ----
  int columnCount() const;
  GridColumn& column(int index);
  const GridColumn& column(int index) const;
  int columnIndex(const QString& dataField) const;  // -1 when absent
  // Applies changes made to column(i) outside initColumns (the grid applies them
  // itself after initColumns).
  void applyColumns();
  void setColumnHidden(int index, bool hidden);

  void setCaption(const QString& caption);
  QString caption() const;
  void setRowHeight(int pixels);
  int rowHeight() const;

  // ---- Switches ----
  void setAllowAddNew(bool on);
  bool allowAddNew() const;
  void setAllowUpdate(bool on);
  bool allowUpdate() const;
  void setAllowDelete(bool on) { allowDelete_ = on; }
  bool allowDelete() const { return allowDelete_; }
  // The three at once, as windows grant or deny editing by profile.
  void setAllowEdits(bool on);

  // ---- Rows, cells, selection ----
  int rows() const;  // rows of data, without the new-row line
  // Reads every remaining row of a list that arrives in batches.
  void fetchAll();
  // Reads batches of such a list until it holds row `row`; false when its rows end first.
  bool fetchTo(int row);
  int row() const;  // current row, -1 when none
  void setRow(int row);
  int col() const;  // current column, -1 when none
  void setCol(int column);
  int selectedRowCount() const;
  // Rows selected whole (row headers); the current row when none is.
  std::vector<int> selectedRows() const;
  void selectRow(int row, bool add = true);
  void clearSelection();

  // Cells of the row in edit, else of the current row (row events read and
  // write the pending row this way).
  QVariant cellValue(int column) const;
  QVariant cellValue(int row, int column) const;
  QString cellText(int column) const;
  QString cellText(int row, int column) const;
  // Sets a cell of the row in edit (else of the current row, starting its edit);
  // row checks write column 0 and derived columns this way.
  void setCellValue(int column, const QVariant& value);
  void setCellValue(int row, int column, const QVariant& value);
  bool isEditing() const;  // a row is in edit (changes not yet stored)
  // True when the user (or a hook) changed this cell of the row in edit, so a
  // before-update hook can rewrite just the cells that changed (a password).
  bool isCellChanged(int column) const;
  bool isAddingNew() const;  // ... and it is a new row
  // The text of the cell's open editor, "" when none is open; with `lessSelection`, without
  // its selected part (the text a typed key joins, as the key replaces the selection).
  QString editorText(bool lessSelection = false) const;

  // Stores the pending row now, through the row protocol. True when it was
  // stored or nothing was pending. With `storing` or `followUp` set, the check, the store
  // and the follow-up run in one transaction of the recordset's connection.
  bool update();
  // Drops the pending row's changes (the grid's cancel of the row edit).
  void cancelUpdate();
  // Deletes the selected rows through the delete protocol, all of them or none; true when
  // deleted.
  bool deleteSelected();
  // The Supr key: on the row being added it clears the current cell; elsewhere it deletes
  // the selected stored rows through the delete protocol.
  void deleteKey();
  // Redraw switch: off while a window changes many things at once.
  void setRedraw(bool on);
  bool redraw() const { return redraw_; }

  // ---- Events (see the protocol above) ----
  std::function<void()> initColumns;
  KeyFilter keyPress;
  std::function<void(bool& cancel)> beforeInsert;
  std::function<void(bool& cancel)> beforeUpdate;
  // The data fields beforeUpdate reads together to compute or check what a store writes
  // (GridModel::setReadTogether): another user's change to any of them refuses the store.
  void setReadTogether(std::vector<QStringList> groups);
  // Runs inside the store's transaction, after beforeUpdate: false refuses the store (the
  // hook has told the user why), nothing is written and the row stays in edit. For what
  // must still hold when the row is written (the request it belongs to exists).
  std::function<bool()> storing;
  // Runs inside the transaction of a stored row (after the row is written) or of deleted
  // rows (after they are deleted), before the commit, on the same connection, so what it
  // reads sees them: the store of what follows the rows (a header or a totals row). False,
  // or a failure at run time, undoes the whole unit (the hook has told the user why).
  std::function<bool()> followUp;
  std::function<void()> afterUpdate;
  std::function<void(GridError& error)> error;
  std::function<void(bool& cancel, bool& displayPrompt)> beforeDelete;
  // Runs inside the delete's transaction, before the rows are deleted: false refuses the delete
  // (the hook has told the user why) and nothing is deleted. For what the delete must hold
  // before any row, as storing() does for a store (the request row, taken in the order every
  // other unit of the request takes it).
  std::function<bool()> deleting;
  std::function<void()> afterDelete;
  // After a delete that deleted nothing (refused, or undone with what follows it), once the
  // rows are read again: what the window shows from the rows (sums) follows them.
  std::function<void()> deleteRefused;
  std::function<void()> change;
  std::function<void(int previousRow, int previousColumn)> cellEnter;
  std::function<void()> dblClick;
  std::function<void()> gotFocus;
  std::function<void()> lostFocus;

  // ---- Output ----
  // Writes the visible columns of every row as text lines, cells separated by
  // `separator`, with the captions first when `withCaptions`, in Windows-1252
  // as the program's other text files. False when the file cannot be written.
  bool exportText(const QString& path, const QString& separator = QStringLiteral("\t"),
                  bool withCaptions = true) const;
  // The grid as an HTML table (visible columns, drawn texts, two-level headings).
  QString toHtml(const GridPrintOptions& options = {}) const;
  // A document of the grid for the report preview.
  std::unique_ptr<QTextDocument> toDocument(const GridPrintOptions& options = {}) const;
  // Prints through the report preview (see GridPrinter.h).
  void printOut(const GridPrintOptions& options);

  QTableView* view() const;
  GridModel* model() const { return model_; }

  // The key filter and the Change event as the cell editors and the view raise them.
  void raiseKeyPress(int& key);
  void raiseChange();
  // Tells a refused store as the grid tells its own (through `error`, else its box); also for
  // a row check that refuses what the store would. `failed` opens the message of any failure
  // but a duplicate key.
  void showError(const DbError& e,
                 const QString& failed = QStringLiteral("No se pudo guardar el registro."));
  // The label of a hook's failure at run time: the grid's name and the event
  // ("SSOleDBGrid_BeforeUpdate"), what the box of a failed row store names (storing()'s
  // statements name it too).
  QString eventLabel(const char* event) const;

 private:
  friend class GridView;
  // Runs a hook of the window; false when it failed at run time (the error box has been
  // shown, labelled with the grid's name and `event`).
  bool guarded(const char* event, const std::function<void()>& hook);
  Recordset* boundRecordset() const;  // as it is, rows not read yet unread
  int activeRow() const;
  bool storeRow();
  // Runs followUp (true without one); `event` labels its failure at run time.
  bool followed(const char* event);
  // After a store was rolled back: the rows as stored, the row in edit as `before`.
  void undoStore(const GridModel::PendingState& before);
  // The current cell back on the row in edit, which a reading again may have moved.
  void followEditRow();
  bool gateNewRow();
  void afterBind();
  // Starts reading the rest of the rows while the window is idle, for a source that asks.
  void readAhead();
  // Columns wider than designed, in their designed proportions, while the grid is wider
  // than their designed widths: the room goes to the texts, not to an empty strip.
  void fitColumns();
  bool fitting_ = false;
  void enteredCell(int previousRow, int previousColumn);
  void showDeleteError(const DbError& e);

  GridModel* model_;
  GridView* view_;
  GroupHeaderView* header_;
  QLabel* caption_;
  bool allowDelete_ = false;
  bool redraw_ = true;
  bool storing_ = false;
  std::unique_ptr<Recordset> ownRecordset_;
  class QTimer* fetchTimer_;  // reads the rest of a long list while the user looks
};

}  // namespace q7305
