#include "grid/GridView.h"

#include <QKeyEvent>

#include "grid/DataGrid.h"
#include "grid/GridModel.h"

namespace q7305 {

GridView::GridView(DataGrid* grid) : QTableView(grid), grid_(grid) {
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAlternatingRowColors(false);
  setWordWrap(false);
  setTabKeyNavigation(true);
}

void GridView::commitOpenEditor() {
  // Cell editors are the visible direct children of the viewport; committing a
  // widget that is no editor does nothing.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) commitData(w);
}

void GridView::discardOpenEditor() {
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) closeEditor(w, QAbstractItemDelegate::NoHint);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);  // commits the open editor's text
  if (reverting_) return;
  GridModel* m = grid_->model();
  if (previous.isValid() && m->isEditing() && previous.row() == m->editRow() &&
      current.row() != previous.row()) {
    if (!grid_->storeRow()) {
      reverting_ = true;
      const QModelIndex back = m->index(m->editRow(), previous.column());
      selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect);
      reverting_ = false;
      return;
    }
  }
  if (current.isValid())
    grid_->enteredCell(previous.isValid() ? previous.row() : -1,
                       previous.isValid() ? previous.column() : -1);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid() || reverting_) return QTableView::edit(index, trigger, event);
  const bool opens = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
  GridModel* m = grid_->model();
  if (opens && (m->flags(index) & Qt::ItemIsEditable)) {
    if (m->isEditing() && index.row() != m->editRow()) return false;
    // The row is in edit from the moment an editor opens on it.
    if (!m->isEditing() && !m->startEdit(index.row())) {
      if (event) event->accept();
      return false;  // refused new row: no editor, the key goes nowhere
    }
  }
  return QTableView::edit(index, trigger, event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (state() != QAbstractItemView::EditingState) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
      grid_->deleteSelected();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape && grid_->model()->isEditing()) {
      grid_->cancelUpdate();
      event->accept();
      return;
    }
    // Keys that would only move or search are left alone; a character on a
    // cell that takes no edits still reaches the window's filter.
    const int key = keyCodeOf(*event);
    const QModelIndex cur = currentIndex();
    if (key > 0 && cur.isValid() && !(grid_->model()->flags(cur) & Qt::ItemIsEditable)) {
      int k = key;
      grid_->raiseKeyPress(k);
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (grid_->dblClick) grid_->guarded("DblClick", grid_->dblClick);
}

}  // namespace q7305
