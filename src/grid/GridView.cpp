#include "grid/GridView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/CatalogCombo.h"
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

bool GridView::leaveGridOn(const QKeyEvent* event) {
  if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) ||
      !(event->modifiers() & Qt::ControlModifier) ||
      (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
    return false;
  if (state() == QAbstractItemView::EditingState) {
    commitOpenEditor();
    discardOpenEditor();  // its text is in the row now; the focus comes back to the table
  }
  // The window's Tab order from here, past the cells (the table's own Tab walks them).
  QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                              !(event->modifiers() & Qt::ShiftModifier));
  return true;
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
    // A click on the current cell opens its editor once the double-click time is over, and until
    // then the table refuses any other opening: a key typed meanwhile went to its search by typed
    // text, which moved to another row. A key (F2, F4) opens the editor now, with that key: the
    // wait is dropped first, as a move drops it (CurrentChanged, no trigger here, opens nothing).
    if (trigger != QAbstractItemView::SelectedClicked)
      QTableView::edit(index, QAbstractItemView::CurrentChanged, nullptr);
  }
  return QTableView::edit(index, trigger, event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTableView::moveCursor(action, modifiers);
  if (action != MoveNext && action != MovePrevious) return next;
  const QModelIndex from = currentIndex();
  QAbstractItemModel* m = model();
  if (!from.isValid() || !m || m->columnCount() == 0) return next;
  const int columns = m->columnCount();
  const int rows = m->rowCount();
  const auto takesFocus = [&](int logical) {
    return !isColumnHidden(logical) && !grid_->column(logical).locked;
  };
  // Walks cell by cell in the order the columns show, to the next cell that takes typing;
  // past the row's end into the next row (and from the last row back to the first), as the
  // plain move does. A row of locked cells only keeps the plain move.
  const bool forward = action == MoveNext;
  int row = from.row();
  int visual = horizontalHeader()->visualIndex(from.column());
  for (int steps = 0; steps < 2 * columns + 1; ++steps) {
    visual += forward ? 1 : -1;
    if (visual >= columns) {
      visual = 0;
      row = row + 1 < rows ? row + 1 : 0;
    } else if (visual < 0) {
      visual = columns - 1;
      row = row > 0 ? row - 1 : rows - 1;
    }
    const int logical = horizontalHeader()->logicalIndex(visual);
    if (takesFocus(logical)) return m->index(row, logical);
  }
  return next;
}

bool GridView::openList() {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid() || !grid_->column(cur.column()).isList()) return false;
  if (state() != QAbstractItemView::EditingState &&
      !edit(cur, QAbstractItemView::AllEditTriggers, nullptr))
    return false;
  for (auto* combo : viewport()->findChildren<CatalogCombo*>(Qt::FindDirectChildrenOnly))
    if (combo->isVisible()) {
      combo->showPopup();
      return true;
    }
  return false;
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (leaveGridOn(event)) {
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
    if (openList()) {
      event->accept();
      return;
    }
  }
  if (state() != QAbstractItemView::EditingState) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
      grid_->deleteKey();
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
    const bool editable = cur.isValid() && (grid_->model()->flags(cur) & Qt::ItemIsEditable);
    if (key > 0 && cur.isValid() && !editable) {
      int k = key;
      grid_->raiseKeyPress(k);
      event->accept();
      return;
    }
    // The table opens the editor only for keys typed without Ctrl, Alt or Meta: a paste, and
    // a key a text box takes as text when typed with them (AltGr as Ctrl+Alt, Ctrl with a
    // keypad key), open it too and go to it, as every other typed key does.
    if (editable &&
        (event == QKeySequence::Paste ||
         ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
          keyInsertsText(*event)))) {
      if (edit(cur, QAbstractItemView::AnyKeyPressed, event)) {
        event->accept();
        return;
      }
    }
  }
  QTableView::keyPressEvent(event);
}

void GridView::inputMethodEvent(QInputMethodEvent* event) {
  // Text an input method commits on a cell opens its editor as a typed key does, and goes
  // to that editor's filter rather than being lost.
  const QModelIndex cur = currentIndex();
  if (state() != QAbstractItemView::EditingState && !event->commitString().isEmpty() &&
      cur.isValid() && (grid_->model()->flags(cur) & Qt::ItemIsEditable) &&
      edit(cur, QAbstractItemView::AnyKeyPressed, nullptr)) {
    if (QWidget* editor = indexWidget(cur)) {
      QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
      QInputMethodEvent forwarded(QString(), {});
      forwarded.setCommitString(event->commitString());
      QCoreApplication::sendEvent(target, &forwarded);
    }
    event->accept();
    return;
  }
  QTableView::inputMethodEvent(event);
}

void GridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  grid_->fitColumns();
}

void GridView::keyboardSearch(const QString& search) {
  // A key on a cell that takes edits is typing: where no editor opens for it (a new row
  // refused), it goes nowhere, never to a row whose text starts with it, which the next keys
  // would edit.
  const QModelIndex cur = currentIndex();
  if (cur.isValid() && (grid_->model()->flags(cur) & Qt::ItemIsEditable)) return;
  QTableView::keyboardSearch(search);
}

QVariantList GridView::keyAt(const QPoint& at) const {
  const QModelIndex index = indexAt(at);
  GridSource* source = grid_->model()->source();
  return index.isValid() && source ? source->rowKey(index.row()) : QVariantList();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QVariantList pressed = keyAt(at);
  QTableView::mousePressEvent(event);
  // The row the press stored made the rows be read again, and the current cell went with them:
  // it goes back to the record pressed, where it stands now.
  if (!currentIndex().isValid() && !pressed.isEmpty()) {
    const int row = grid_->model()->source()->rowOfKey(pressed);
    if (row >= 0) setCurrentIndex(model()->index(row, qMax(0, columnAt(at.x()))));
  }
  slid_ = keyAt(at) != pressed ? pressed : QVariantList();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click comes after its own first press and release, with no second press. Where
  // that press slid the rows under the pointer, no editor opens on the row that slid there and
  // the current cell stays on the record pressed, so what is typed next goes to it; nor does a
  // move before the release drag a selection from that record to the pointer.
  if (!slid_.isEmpty())
    holdingDrag_ = true;
  else
    QTableView::mouseDoubleClickEvent(event);
  if (grid_->dblClick) grid_->guarded("DblClick", grid_->dblClick);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  if (holdingDrag_ && event->buttons() != Qt::NoButton) return;
  holdingDrag_ = false;
  QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  holdingDrag_ = false;
  QTableView::mouseReleaseEvent(event);
}

}  // namespace q7305
