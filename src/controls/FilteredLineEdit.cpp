#include "controls/FilteredLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "base/ControlCharacters.h"
#include "base/Currency.h"
#include "base/StorableText.h"
#include "base/UiServices.h"
#include "base/WholePesos.h"

namespace q7305 {

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(false);  // dropped text would bypass the key filter
  connect(this, &QLineEdit::textEdited, this, [this] { emit changed(); });
}

namespace {
// Line breaks of text that arrives at once stay: the filter takes them as Enter.
constexpr QStringView kLineBreaks = u"\r\n";

// The standard context menu's paste: newer Qt names it "edit-paste", older Qt only shows its
// (translated) text; missed, the menu would paste past the filter.
QAction* pasteAction(const QMenu& menu) {
  if (auto* named = menu.findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* a : menu.actions())
    if (a->text() == paste || a->text().startsWith(paste + u'\t')) return a;
  return nullptr;
}
}  // namespace

void FilteredLineEdit::typeText(const QString& text) {
  bool dropped = false;
  const QString plain = storableInput(text, &dropped, kLineBreaks);
  if (dropped || plain.size() != 1) {
    insertStorable(plain, dropped);
    return;
  }
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, plain);
  keyPressEvent(&typed);
}

void FilteredLineEdit::insertFiltered(const QString& sent) {
  bool dropped = false;
  const QString text = storableInput(sent, &dropped, kLineBreaks);
  insertStorable(text, dropped);
}

void FilteredLineEdit::insertStorable(const QString& text, bool dropped) {
  if (dropped) ui().beep();
  if (typesPastedText_) {
    typeEachCharacter(text);
    return;
  }
  QString pesos = text;
  if (wholePesos_) {
    const auto whole = wholePesosText(text);
    if (!whole) {
      refuseDecimalPoint();
      return;
    }
    pesos = *whole;
  }
  // A key the filter turns into a control code is its refusal; a character the filter gives
  // that the file cannot carry (upper-casing makes "µ" a Greek letter) goes as typed ones do.
  bool droppedAfter = false;
  QString filtered = acceptText(withoutUnstorableCharacters(
      withoutRefusedControlCharacters(filterText(keyPress, pesos)), &droppedAfter));
  if (droppedAfter && !dropped) ui().beep();
  if (filtered.isEmpty() || !withinLimits(filtered)) return;
  insert(filtered);  // reports textEdited itself, hence changed()
}

// `plain` holds only what a stored text may hold, and line breaks.
void FilteredLineEdit::typeEachCharacter(const QString& plain) {
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const QChar c = plain.at(i);
    if (c.isSurrogate()) continue;  // no key of such a box carries one
    if (c == u'\r' || c == u'\n') {
      if (c == u'\n' && i > 0 && plain.at(i - 1) == u'\r') continue;
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      keyPressEvent(&enter);
      continue;
    }
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    keyPressEvent(&typed);
  }
}

bool FilteredLineEdit::withinLimits(const QString& text) const {
  QString next = QLineEdit::text();
  int at = cursorPosition();
  if (hasSelectedText()) {
    next.remove(selectionStart(), selectedText().size());
    at = selectionStart();
  }
  next.insert(at, text);
  if (maxLength() > 0 && next.size() > maxLength()) next.truncate(maxLength());
  if (!(amountLimit_ && Currency::beyondRange(next.trimmed())) && admits(next)) return true;
  ui().beep();
  return false;
}

void FilteredLineEdit::pasteFiltered() {
  if (isReadOnly()) return;
  insertFiltered(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste) {
    pasteFiltered();
    event->accept();
    return;
  }
  const int code = keyCodeOf(*event);
  // Backspace, Enter and Escape reach the window's filter as keys. Any other key carries text
  // exactly when the box would insert it, and then takes the typed key's road; else it is one
  // of the box's shortcuts, or nothing.
  if (code == 0 || code >= 32) {
    if (!keyInsertsText(*event)) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    if (code == 0) {  // several characters, or one typed with Ctrl or Meta held
      if (!isReadOnly()) typeText(event->text());
      event->accept();
      return;
    }
  }
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // A character the request file cannot carry never reaches the window's filter.
  if (code >= 32 && !isStorableCharacter(char32_t(code))) {
    ui().beep();
    event->accept();
    return;
  }
  int key = code;
  if (keyPress) keyPress(key);
  // The window's filter still sees the point (its beep and its other effects stay); the box
  // then says why the point cannot be typed.
  if (wholePesos_ && code == '.') {
    refuseDecimalPoint();
    event->accept();
    return;
  }
  if (key <= 0 || (key != code && key < 0x10000 && isRefusedControlCharacter(QChar(key)))) {
    event->accept();
    return;
  }
  if (key != code && key >= 32 && !isStorableCharacter(char32_t(key))) {
    ui().beep();
    event->accept();
    return;
  }
  if (key == code && code < 32) {  // backspace, enter, escape as typed
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (handleKey(key)) {
    event->accept();
    return;
  }
  const QString text = acceptText(QString(QChar(key)));
  if (text.isEmpty() || !withinLimits(text)) {
    event->accept();
    return;
  }
  if (key == code) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QKeyEvent changedKey(QEvent::KeyPress, 0, event->modifiers() & ~Qt::ShiftModifier, text);
  QLineEdit::keyPressEvent(&changedKey);
  event->accept();
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (isReadOnly()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  const QString commit = event->commitString();
  const bool goesOn = !event->preeditString().isEmpty();
  // The composition ends (with the text the input method replaces); its selection comes
  // back, and the committed text is typed through the filter over it: a composition that
  // ends with nothing, or whose commit the filter refuses, leaves the box as it was.
  if (!commit.isEmpty() || event->replacementLength() != 0 || !goesOn) {
    QInputMethodEvent ending;
    ending.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&ending);
    if (composing_ && compositionSelectionStart_ >= 0 && event->replacementLength() == 0) {
      const int start = compositionSelectionStart_;
      const int length = compositionSelectionLength_;
      if (cursorPosition() == start)
        setSelection(start + length, -length);
      else
        setSelection(start, length);
    }
    composing_ = false;
    if (!commit.isEmpty()) typeText(commit);
  }
  // QLineEdit takes the selected text out as soon as a composition shows (an edit, which
  // enables Guardar) and never brings it back: the text stays whole while the composition
  // shows at the cursor, and only the selection is kept aside.
  if (goesOn) {
    if (!composing_) {
      composing_ = true;
      compositionSelectionStart_ = hasSelectedText() ? selectionStart() : -1;
      compositionSelectionLength_ = int(selectedText().size());
      deselect();
    }
    QInputMethodEvent going(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&going);
  }
  event->accept();
}

void FilteredLineEdit::focusInEvent(QFocusEvent* event) {
  composing_ = false;  // a composition left behind with the focus keeps no selection
  QLineEdit::focusInEvent(event);
  if (selectAllOnFocus_) QTimer::singleShot(0, this, [this] { selectAll(); });
  emit gotFocus();
}

void FilteredLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit lostFocus();
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* paste = pasteAction(*menu)) {
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { pasteFiltered(); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
    if (!isReadOnly()) insertFiltered(QApplication::clipboard()->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace q7305
