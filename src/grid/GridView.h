#pragma once
// The table view inside a DataGrid: turns the user's moves into the grid's row
// protocol (store on leaving a row, refuse the move when the store is refused,
// before-insert when a new row starts, delete and escape keys). Tab moves between its
// cells; Ctrl+Tab and Ctrl+Shift+Tab leave it for the window's next or previous control.

#include <QTableView>
#include <QVariantList>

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
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // F4 on a list cell: its editor opens with the list shown.
  bool openList();
  // The key of the record under the pointer (none on the new-row line).
  QVariantList keyAt(const QPoint& at) const;

  DataGrid* grid_;
  bool reverting_ = false;
  // The key of the record of the last press, where the press stored a row that moved to its
  // place (or read the rows again) and another record slid under the pointer; empty where the
  // record pressed stayed under it.
  QVariantList slid_;
  // A double-click over rows its first press slid, until its button is released.
  bool holdingDrag_ = false;
};

}  // namespace q7305
