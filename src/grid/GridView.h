#pragma once
// The table view inside a DataGrid: turns the user's moves into the grid's row
// protocol (store on leaving a row, refuse the move when the store is refused,
// before-insert when a new row starts, delete and escape keys). Tab moves between its
// cells; Ctrl+Tab and Ctrl+Shift+Tab leave it for the window's next or previous control.

#include <QPersistentModelIndex>
#include <QTableView>

class QKeyEvent;

namespace q7305 {

class DataGrid;

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(DataGrid* grid);

  // Commits the open cell editor's text into the pending row.
  void commitOpenEditor();
  // Closes the open cell editor without keeping its text.
  void discardOpenEditor();
  // Ctrl+Tab and Ctrl+Shift+Tab, the keys that leave the grid: give the focus to the window's
  // next or previous control, the open cell's text kept in the row as a move to another cell
  // keeps it. False (nothing done) for any other key.
  bool leaveGridOn(const QKeyEvent* event);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  // Tab and Shift+Tab pass over hidden and locked (calculated) cells.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // F4 on a list cell: its editor opens with the list shown.
  bool openList();

  DataGrid* grid_;
  bool reverting_ = false;
  // The cell of the last press, and of the press before it, where the press stored a row that
  // moved to its place and slid other rows under the pointer (followed as rows move); empty
  // where the record pressed stayed under the pointer.
  QPersistentModelIndex slid_;
  QPersistentModelIndex slidBefore_;
};

}  // namespace q7305
