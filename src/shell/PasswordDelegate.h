#pragma once
// Password cells of the user grid: the stored value is never drawn or edited; the
// cell shows asterisks, its editor starts empty, and a typed password is stored as
// its hash. Leaving the editor empty keeps the stored value.

#include <QStyledItemDelegate>

namespace q7305 {

class PasswordDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
};

}  // namespace q7305
