#pragma once
// Cell editors of a DataGrid by column: a text box (with the column's mask and
// length) for typed cells, a list for value-list and drop-down columns. Every
// editor passes typed and pasted keys through the grid's key filter.

#include <QStyledItemDelegate>

namespace q7305 {

class DataGrid;

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit GridDelegate(DataGrid* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DataGrid* grid_;
};

}  // namespace q7305
