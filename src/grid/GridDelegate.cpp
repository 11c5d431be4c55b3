/*
 * Builds the editor for a grid cell from its column's settings and carries text between that
 * editor and the model. createEditor picks the widget: none for a Boolean column, a combo for a
 * list column, otherwise a masked or plain line edit. The model's EditRole fills it in
 * setEditorData, and setModelData writes back under the same role. Both tell editors apart by
 * cast, trying MaskedEdit before QLineEdit because a masked editor is also a line edit.
 */
#include "grid/GridDelegate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>

#include "base/Currency.h"
#include "controls/CatalogCombo.h"
#include "controls/MaskedEdit.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

namespace q7305 {

namespace {
// An amount cell is edited as plain digits ("1234.5"), whatever text holds it.
bool isAmount(const GridColumn& col) {
  // A text column formatted as "currency", in any letter case, counts too. Lists and masks are
  // left out because their editors hold keys or patterned text.
  return !col.isList() && col.mask.isEmpty() &&
         (col.kind == ColumnKind::Currency ||
          col.numberFormat.compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0);
}
QString plainAmount(const QString& text) {
  const auto amount = Currency::parse(text.trimmed());
  // Text that does not parse as an amount comes back as it was, spaces included, so the user can
  // still correct it.
  return amount ? amount->toString() : text;
}
}  // namespace

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  const GridColumn& col = grid_->column(index.column());
  // The model shows a Boolean as a check box through CheckStateRole, so no editor opens.
  if (col.kind == ColumnKind::Boolean) return nullptr;
  if (col.isList()) {
    auto* combo = new CatalogCombo(parent);
    combo->setListOnly(true);
    combo->setArrowsLeave(true);
    combo->setFrame(false);
    if (col.dropDown) {
      GridDropDown* dd = col.dropDown;
      // This must run before the columns are read, since the hook may set captions and widths.
      dd->runInitColumns();
      combo->setColumns(dd->columns());
      for (int r = 0; r < dd->rows(); ++r) {
        QStringList cells;
        // Short rows are padded, because cell() gives an empty string for a column the row lacks.
        for (int c = 0; c < dd->columns().size(); ++c) cells << dd->cell(r, c);
        combo->addRow(cells);
      }
      for (int c = 0; c < dd->columns().size(); ++c) combo->setColumnWidth(c, dd->columnWidth(c));
      combo->setDisplayColumn(dd->displayColumn());
      combo->setValueColumn(dd->valueColumn());
    } else {
      combo->setColumns({col.caption});
      for (const QString& v : col.valueList) combo->addRow({v});
      combo->setColumnWidth(0, qMax(col.width, 80));
    }
    combo->keyPress = [g = grid_](int& key) { g->raiseKeyPress(key); };
    // A choice is committed at once instead of when the editor closes. The cast is needed because
    // createEditor is const and the signal is not.
    connect(combo, &CatalogCombo::chosen, this,
            [this, combo] { emit const_cast<GridDelegate*>(this)->commitData(combo); });
    return combo;
  }
  FilteredLineEdit* edit = nullptr;
  // A mask takes precedence over maxLength, which is passed on only to the plain editor.
  if (!col.mask.isEmpty()) {
    edit = new MaskedEdit(col.mask, parent);
  } else {
    edit = new FilteredLineEdit(parent);
    if (col.maxLength > 0) edit->setMaxLength(col.maxLength);
  }
  edit->setFrame(false);
  // An amount cell takes no more than money holds.
  edit->setAmountLimit(col.kind == ColumnKind::Currency);
  edit->setWholePesos(col.wholePesos);
  edit->setTypesPastedText(col.typesPastedText);
  edit->keyPress = [g = grid_](int& key) { g->raiseKeyPress(key); };
  const QVariant align = index.data(Qt::TextAlignmentRole);
  if (align.isValid()) edit->setAlignment(Qt::Alignment(align.toInt()));
  connect(edit, &FilteredLineEdit::changed, this, [g = grid_] { g->raiseChange(); });
  return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QString text = index.data(Qt::EditRole).toString();
  if (isAmount(grid_->column(index.column()))) text = plainAmount(text);
  if (auto* combo = qobject_cast<CatalogCombo*>(editor)) {
    // An empty cell is passed as a null value, not as an empty key.
    combo->setValue(text.isEmpty() ? QVariant() : QVariant(text));
  } else if (auto* masked = qobject_cast<MaskedEdit*>(editor)) {
    // Text is set only when it differs, since setText moves the cursor to the end and drops the
    // selection.
    if (masked->QLineEdit::text() != text) masked->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (edit->text() != text) edit->setText(text);
  }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  if (auto* combo = qobject_cast<CatalogCombo*>(editor)) {
    const int r = combo->currentIndex();
    if (r < 0) return;  // nothing chosen: the cell keeps its value
    // The key is stored, not the text shown: for a row "N", "NORMAL" with value column 0 and
    // display column 1, the cell gets "N".
    model->setData(index, combo->cellText(r, combo->valueColumn()), Qt::EditRole);
  } else if (auto* masked = qobject_cast<MaskedEdit*>(editor)) {
    model->setData(index, masked->text(), Qt::EditRole);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // An amount the editor only showed as digits is no change of the cell.
    if (isAmount(grid_->column(index.column())) &&
        edit->text() == plainAmount(index.data(Qt::EditRole).toString()))
      return;
    model->setData(index, edit->text(), Qt::EditRole);
  }
}

bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Tab in an open cell leaves the grid, where a plain Tab goes to the next cell.
  if (event->type() == QEvent::KeyPress)
    if (auto* view = qobject_cast<GridView*>(grid_->view());
        view && view->leaveGridOn(static_cast<QKeyEvent*>(event)))
      return true;
  // A message box the editor's own filter shows (a refused key) takes the focus for a
  // moment: the cell stays in edit, its text and cursor as they were, for the user to go on.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
    // Returning false here skips the base filter, which would commit and close the editor. When
    // the grid itself sits in a modal dialog, that dialog is the editor's own window, so the focus
    // loss is handled as usual.
    const QWidget* modal = QApplication::activeModalWidget();
    const auto* editor = qobject_cast<QWidget*>(watched);
    if (modal && editor && modal != editor->window()) return false;
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  // The editor covers the whole cell, not just the area the style gives to the text.
  editor->setGeometry(option.rect);
}

}  // namespace q7305
