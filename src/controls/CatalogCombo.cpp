#include "controls/CatalogCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include "base/StorableText.h"
#include "base/UiServices.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"

namespace q7305 {

namespace {
constexpr int kNoMaxLength = 32767;  // QLineEdit's own default

// A list-only combo sends typed keys to the window's filter too (which may refuse them with its
// own message); the combo's keyboard search follows when it takes them. What the filter makes
// of a key that the file cannot carry ("µ" upper-cased is a Greek letter) is refused as such a
// typed key is, with a beep unless `quiet` (the text it came in has beeped already).
bool filterTakes(const KeyFilter& filter, int key, bool quiet) {
  if (!filter) return true;
  const int typed = key;
  filter(key);
  if (key <= 0) return false;
  if (key != typed && key >= 32 && !isStorableCharacter(char32_t(key))) {
    if (!quiet) ui().beep();
    return false;
  }
  return true;
}
}  // namespace

CatalogCombo::CatalogCombo(QWidget* parent) : QComboBox(parent) {
  model_ = new QStandardItemModel(this);
  setModel(model_);
  view_ = new QTableView(this);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setShowGrid(true);
  view_->setWordWrap(false);
  setView(view_);
  view_->installEventFilter(this);
  setInsertPolicy(QComboBox::NoInsert);
  setListOnly(false);
  setMaxVisibleItems(12);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit chosen(); });
}

void CatalogCombo::setListOnly(bool on) {
  const QString keep = text();
  if (on) {
    // The dropped text box goes later, and its focus proxy is this combo: while
    // linked, its destruction would take the focus from the combo (closing it
    // when it is a grid's cell editor).
    if (QLineEdit* old = lineEdit()) old->setFocusProxy(nullptr);
    setEditable(false);
    edit_ = nullptr;
    // An input method composes here as in a text box (a dead key and a letter make one
    // accented character), and its text is typed key by key (inputMethodEvent).
    setAttribute(Qt::WA_InputMethodEnabled);
  } else if (!isEditable()) {
    setEditable(true);
    edit_ = new FilteredLineEdit(this);
    edit_->keyPress = [this](int& key) {
      if (keyPress) keyPress(key);
    };
    setLineEdit(edit_);
    fitMaxLength();
    setCompleter(nullptr);  // the text stays as typed
    connect(edit_, &FilteredLineEdit::changed, this, [this] {
      const int r = findRow(edit_->text());
      if (r >= 0 && r != currentIndex()) {
        const QString typed = edit_->text();
        QComboBox::setCurrentIndex(r);
        edit_->setText(typed);
      }
      emit changed();
    });
  }
  setText(keep);
}

void CatalogCombo::setMaxLength(int length) {
  maxLength_ = qMax(length, 0);
  fitMaxLength();
}

void CatalogCombo::fitMaxLength() {
  if (!edit_) return;
  int length = maxLength_ > 0 ? maxLength_ : kNoMaxLength;
  // A row the list shows is always chosen whole, even when it shows more than is typed.
  if (maxLength_ > 0)
    for (int r = 0; r < model_->rowCount(); ++r)
      length = qMax(length, int(cellText(r, displayColumn_).size()));
  edit_->setMaxLength(length);
}

void CatalogCombo::ensureColumns(int count) {
  if (model_->columnCount() < count) model_->setColumnCount(count);
}

void CatalogCombo::setColumns(const QStringList& captions) {
  model_->setColumnCount(captions.size());
  model_->setHorizontalHeaderLabels(captions);
}

int CatalogCombo::columnCount() const { return model_->columnCount(); }

QString CatalogCombo::columnCaption(int column) const {
  return model_->headerData(column, Qt::Horizontal).toString();
}

void CatalogCombo::setColumnHidden(int column, bool hidden) {
  view_->setColumnHidden(column, hidden);
}
bool CatalogCombo::isColumnHidden(int column) const { return view_->isColumnHidden(column); }
void CatalogCombo::setColumnWidth(int column, int width) { view_->setColumnWidth(column, width); }
int CatalogCombo::columnWidth(int column) const { return view_->columnWidth(column); }

void CatalogCombo::setDisplayColumn(int column) {
  displayColumn_ = qMax(0, column);
  const QString keep = text();
  setModelColumn(displayColumn_);
  fitMaxLength();
  setText(keep);
}

void CatalogCombo::setValueColumn(int column) { valueColumn_ = qMax(0, column); }

void CatalogCombo::addRow(const QStringList& cells) {
  ensureColumns(static_cast<int>(cells.size()));
  const QString keep = text();
  QList<QStandardItem*> items;
  for (int c = 0; c < model_->columnCount(); ++c) {
    auto* item = new QStandardItem(c < cells.size() ? cells.at(c) : QString());
    item->setEditable(false);
    items.append(item);
  }
  model_->appendRow(items);
  if (edit_ && maxLength_ > 0 && displayColumn_ < items.size() &&
      items.at(displayColumn_)->text().size() > edit_->maxLength())
    edit_->setMaxLength(int(items.at(displayColumn_)->text().size()));
  setText(keep);
}

void CatalogCombo::addItemText(const QString& tabSeparated) {
  addRow(tabSeparated.split(QLatin1Char('\t')));
}

void CatalogCombo::setRows(const std::vector<QStringList>& rows) {
  const QString keep = text();
  model_->removeRows(0, model_->rowCount());
  for (const auto& r : rows) addRow(r);
  fitMaxLength();
  setText(keep);
  runInitColumns();
}

void CatalogCombo::loadRecordset(Recordset& rs) {
  const QString keep = text();
  model_->removeRows(0, model_->rowCount());
  if (model_->columnCount() == 0) setColumns(rs.fieldNames());
  // Reads the rows without moving the recordset's current row.
  if (rs.isOpen()) {
    for (const QVariantList& r : rs.rows()) {
      QStringList cells;
      for (const QVariant& v : r) cells << (v.isNull() ? QString() : v.toString());
      addRow(cells);
    }
  }
  fitMaxLength();
  setText(keep);
  runInitColumns();
}

void CatalogCombo::runInitColumns() {
  if (initColumns) initColumns();
}

void CatalogCombo::clearRows() {
  const QString keep = text();
  model_->removeRows(0, model_->rowCount());
  fitMaxLength();
  setText(keep);
}

int CatalogCombo::rows() const { return model_->rowCount(); }

QString CatalogCombo::cellText(int row, int column) const {
  if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount())
    return {};
  return model_->item(row, column)->text();
}

int CatalogCombo::findRow(const QString& text) const {
  if (text.isEmpty()) return -1;
  for (int r = 0; r < model_->rowCount(); ++r)
    if (cellText(r, displayColumn_) == text) return r;
  return -1;
}

QString CatalogCombo::text() const {
  if (isEditable()) return lineEdit() ? lineEdit()->text() : QString();
  return currentIndex() >= 0 ? cellText(currentIndex(), displayColumn_) : QString();
}

void CatalogCombo::setText(const QString& text) {
  const int r = findRow(text);
  QComboBox::setCurrentIndex(r);
  if (isEditable() && lineEdit()) lineEdit()->setText(text);
}

bool CatalogCombo::isListItem() const { return findRow(text()) >= 0; }

int CatalogCombo::row() const { return findRow(text()); }

void CatalogCombo::setRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    setText(QString());
    return;
  }
  setText(cellText(row, displayColumn_));
}

QString CatalogCombo::columnText(int column) const { return cellText(row(), column); }

QVariant CatalogCombo::value() const {
  const QString t = text();
  if (t.isEmpty()) return {};
  const int r = findRow(t);
  return r >= 0 ? QVariant(cellText(r, valueColumn_)) : QVariant(t);
}

void CatalogCombo::setValue(const QVariant& value) {
  const QString v = value.isNull() ? QString() : value.toString();
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (cellText(r, valueColumn_) == v && !v.isEmpty()) {
      setRow(r);
      return;
    }
  }
  setText(v);
}

void CatalogCombo::showPopup() {
  // A column narrower than its texts is widened so that no entry is cut off (the list
  // may then be wider than the box, up to the screen).
  const QFontMetrics fm(view_->font());
  const int rows = qMin(model_->rowCount(), 1000);
  int width = 0;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (view_->isColumnHidden(c)) continue;
    int need = fm.horizontalAdvance(columnCaption(c)) + 16;
    for (int r = 0; r < rows; ++r) {
      const QStandardItem* item = model_->item(r, c);
      if (item) need = qMax(need, fm.horizontalAdvance(item->text()) + 12);
    }
    if (need > view_->columnWidth(c)) view_->setColumnWidth(c, need);
    width += view_->columnWidth(c);
  }
  int wanted = qMax(width + 24, this->width());
  if (const QScreen* s = screen()) wanted = qMin(wanted, s->availableGeometry().width());
  view_->setMinimumWidth(wanted);
  QComboBox::showPopup();
}

void CatalogCombo::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  emit gotFocus();
}

void CatalogCombo::focusOutEvent(QFocusEvent* event) {
  composer_.reset();
  QComboBox::focusOutEvent(event);
  emit lostFocus();
}

void CatalogCombo::keyPressEvent(QKeyEvent* event) {
  // A dead key, or the Compose key, and the letter after it are one character: the letter
  // alone never searches the list.
  if (!isEditable()) {
    const KeyComposer::Step step = composer_.feed(*event);
    if (step != KeyComposer::Step::Passed) {
      if (step == KeyComposer::Step::Composed) typeComposed(false);
      event->accept();
      return;
    }
  }
  if (arrowsLeave_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
      !(event->modifiers() & Qt::AltModifier) && !view()->isVisible()) {
    event->ignore();  // on to the grid
    return;
  }
  if (!isEditable()) {
    // A paste, and a key carrying several characters or one typed with Ctrl held (which the
    // combo's keyboard search would take past the window's filter), arrive as typed keys.
    if (event == QKeySequence::Paste) {
      typeKeys(QApplication::clipboard()->text(QClipboard::Clipboard));
      event->accept();
      return;
    }
    const int key = keyCodeOf(*event);
    if (key == 0 && keyInsertsText(*event)) {
      typeKeys(event->text());
      event->accept();
      return;
    }
    // A character the request file cannot carry reaches neither the window's filter nor the
    // list's search: a key that carries it as text beeps, as in every box.
    if (key >= 32 && !isStorableCharacter(char32_t(key))) {
      if (keyInsertsText(*event)) ui().beep();
      event->accept();
      return;
    }
    if (key != 0 && !passesKeyFilter(key)) {
      event->accept();
      return;
    }
  }
  QComboBox::keyPressEvent(event);
}

bool CatalogCombo::passesKeyFilter(int key) { return filterTakes(keyPress, key, false); }

void CatalogCombo::typeKeys(const QString& text, bool openList) {
  // Made storable as all text arriving at once is (a drop beeps, as in every box), then typed
  // key by key: the text ends at the first key the filter refuses, one refusal for the whole
  // text, as for one typed key.
  bool dropped = false;
  const QString plain = storableInput(text, &dropped);
  if (dropped) ui().beep();
  for (qsizetype i = 0; i < plain.size();) {
    const qsizetype n = plain.at(i).isHighSurrogate() && i + 1 < plain.size() ? 2 : 1;
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, plain.sliced(i, n));
    i += n;
    const int key = keyCodeOf(typed);
    if (key != 0 && !filterTakes(keyPress, key, dropped)) return;
    if (openList)
      view_->keyboardSearch(typed.text());  // moves to the row; Enter chooses it
    else
      QComboBox::keyPressEvent(&typed);
  }
}

void CatalogCombo::typeComposed(bool openList) {
  if (composer_.text().isEmpty())
    ui().beep();
  else
    typeKeys(composer_.text(), openList);
}

bool CatalogCombo::eventFilter(QObject* watched, QEvent* event) {
  // A list-only combo's dropped list has the keyboard: typed text takes the closed list's road
  // (what the request file cannot carry beeps, accents compose, the window's filter judges each
  // key) and then moves the list instead of choosing.
  if (watched == view_ && view_->isVisible() && !isEditable()) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (composer_.feed(*key)) {
        case KeyComposer::Step::Pending:
          return true;
        case KeyComposer::Step::Composed:
          typeComposed(true);
          return true;
        case KeyComposer::Step::Passed:
          break;
      }
      if (key->matches(QKeySequence::Paste)) {
        typeKeys(QApplication::clipboard()->text(QClipboard::Clipboard), true);
        return true;
      }
      if (keyInsertsText(*key)) {
        typeKeys(key->text(), true);
        return true;
      }
    } else if (event->type() == QEvent::InputMethod) {
      const auto* input = static_cast<QInputMethodEvent*>(event);
      if (!input->commitString().isEmpty()) {
        typeKeys(input->commitString(), true);
        return true;
      }
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void CatalogCombo::inputMethodEvent(QInputMethodEvent* event) {
  // A list-only combo's keyboard search would take a committed text past the window's
  // filter: it arrives as typed keys instead.
  if (isEditable() || event->commitString().isEmpty()) {
    QComboBox::inputMethodEvent(event);
    return;
  }
  typeKeys(event->commitString());
  event->accept();
}

}  // namespace q7305
