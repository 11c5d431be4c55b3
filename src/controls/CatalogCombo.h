#pragma once
// Multi-column catalog combo: a list of rows with captioned columns (some hidden)
// dropping down under an editable text. One column is shown in the text, another
// gives the value. The text may hold a value that is not in the list; isListItem()
// tells. Rows come from the window (key, tab, description) or from a recordset.

#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "base/KeyComposer.h"
#include "base/KeyFilter.h"

class QStandardItemModel;
class QTableView;

namespace q7305 {

class FilteredLineEdit;
class Recordset;

class CatalogCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CatalogCombo(QWidget* parent = nullptr);

  // Column set-up: captions (their number is the number of columns).
  void setColumns(const QStringList& captions);
  int columnCount() const;
  QString columnCaption(int column) const;
  void setColumnHidden(int column, bool hidden);
  bool isColumnHidden(int column) const;
  void setColumnWidth(int column, int width);
  int columnWidth(int column) const;
  // The column whose text the box shows, and the one whose text is the value.
  void setDisplayColumn(int column);
  int displayColumn() const { return displayColumn_; }
  void setValueColumn(int column);
  int valueColumn() const { return valueColumn_; }
  // Dropdown-list style: only list rows can be chosen, nothing typed.
  void setListOnly(bool on);
  bool isListOnly() const { return !isEditable(); }
  // As a grid cell's editor: while the list is closed, Up and Down are the grid's (they
  // move between rows) and never change the chosen row.
  void setArrowsLeave(bool on) { arrowsLeave_ = on; }
  // The most characters the text takes, typed or pasted (0: no limit of its own); a row
  // of the list that shows more is still chosen whole.
  void setMaxLength(int length);
  int maxLength() const { return maxLength_; }

  // Rows.
  void addRow(const QStringList& cells);
  // One row given as its cells separated by tabs ("N\tNORMAL").
  void addItemText(const QString& tabSeparated);
  void setRows(const std::vector<QStringList>& rows);
  // Every row of an open recordset; its field names become the captions when the
  // combo has no columns yet.
  void loadRecordset(Recordset& rs);
  void clearRows();
  int rows() const;
  QString cellText(int row, int column) const;

  // The text in the box (typed or chosen).
  QString text() const;
  void setText(const QString& text);
  // True when the text is the shown column of some row.
  bool isListItem() const;
  // Current row: the row whose shown column equals the text, else -1.
  int row() const;
  void setRow(int row);
  // A column of the current row (empty without a current row).
  QString columnText(int column) const;
  // The value column of the current row; the text itself when it is not a list
  // item; Null when the text is empty.
  QVariant value() const;
  // Selects the row whose value column equals `value` (else shows the value as text).
  void setValue(const QVariant& value);

  // The window's key filter for the text, and its column set-up hook, which runs
  // after rows are loaded (setRows, loadRecordset).
  KeyFilter keyPress;
  std::function<void()> initColumns;

  QTableView* listView() const { return view_; }

 signals:
  // The user typed in the text.
  void changed();
  // The user chose a row from the list.
  void chosen();
  void gotFocus();
  void lostFocus();

 public:
  void showPopup() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // The dropped list's keys, typed as into the closed list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // False when the window's filter refuses the typed key (it has said why).
  bool passesKeyFilter(int key);
  // A list-only combo's text that arrives at once: typed key by key through the filter, each
  // key searching the closed list (which chooses) or, with `openList`, the dropped one.
  void typeKeys(const QString& text, bool openList = false);
  // An accent composed of keys (KeyComposer): typed as that character would be; keys that
  // compose nothing beep and choose nothing.
  void typeComposed(bool openList);
  int findRow(const QString& text) const;
  void ensureColumns(int count);
  void runInitColumns();
  void fitMaxLength();

  QStandardItemModel* model_;
  QTableView* view_;
  FilteredLineEdit* edit_ = nullptr;
  int displayColumn_ = 0;
  int valueColumn_ = 0;
  bool arrowsLeave_ = false;
  int maxLength_ = 0;
  KeyComposer composer_;
};

}  // namespace q7305
