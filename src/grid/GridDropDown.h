#pragma once
// A drop-down list attached to grid columns: rows of one or two (or more)
// columns, added as key, tab, description. The cell it feeds stores the value
// column (the key) and shows the display column.

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace q7305 {

class GridDropDown : public QObject {
  Q_OBJECT
 public:
  explicit GridDropDown(QObject* parent = nullptr);

  void setColumns(const QStringList& captions);
  const QStringList& columns() const { return captions_; }
  void setColumnWidth(int column, int width);
  int columnWidth(int column) const;
  // The column stored in the cell, and the one shown in it (both 0 by default).
  void setValueColumn(int column) { valueColumn_ = column; }
  int valueColumn() const { return valueColumn_; }
  void setDisplayColumn(int column) { displayColumn_ = column; }
  int displayColumn() const { return displayColumn_; }

  void addRow(const QStringList& cells);
  // "N\tNORMAL": the cells separated by tabs.
  void addItem(const QString& tabSeparated);
  void clear() { rows_.clear(); }
  int rows() const { return static_cast<int>(rows_.size()); }
  QString cell(int row, int column) const;

  // The row whose value column equals `value`, else -1.
  int findValue(const QVariant& value) const;
  // What a cell storing `value` shows.
  QString displayText(const QVariant& value) const;

  // The drop-down's own column set-up, run the first time it opens.
  std::function<void()> initColumns;
  void runInitColumns();

 private:
  QStringList captions_;
  std::vector<int> widths_;
  std::vector<QStringList> rows_;
  int valueColumn_ = 0;
  int displayColumn_ = 0;
  bool initialised_ = false;
};

}  // namespace q7305
