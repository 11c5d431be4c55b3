#include "controls/FilteredLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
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

// One of the standard context menu's edits: newer Qt names them ("edit-paste"), this and older Qt
// only show their (translated) texts; missed, the menu would edit past the box's rules.
QAction* standardAction(const QMenu& menu, const char* name, const char* text) {
  if (auto* named = menu.findChild<QAction*>(QLatin1String(name))) return named;
  const QString shown = QLineEdit::tr(text);
  for (QAction* a : menu.actions())
    if (a->text() == shown || a->text().startsWith(shown + u'\t')) return a;
  return nullptr;
}

// Puts a box's cursor and selection back (`start` < 0: no selection).
void placeCursor(QLineEdit& box, int cursor, int start, int length) {
  if (start < 0 || length <= 0)
    box.setCursorPosition(cursor);
  else if (cursor == start)
    box.setSelection(start + length, -length);
  else
    box.setSelection(start, length);
}

// A plain box holding another's text, cursor and selection, on which an edit is tried: it takes
// the edit as the other would (a word's ends, the platform's keys), and the other stays as it was.
class EditTrial : public QLineEdit {
 public:
  explicit EditTrial(const QLineEdit& box) : QLineEdit(box.text()) {
    placeCursor(*this, box.cursorPosition(), box.selectionStart(), int(box.selectedText().size()));
  }
  using QLineEdit::inputMethodEvent;
  using QLineEdit::keyPressEvent;
};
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

bool FilteredLineEdit::refusesEdit(const std::function<QString()>& next) {
  return holdsRange() && !isReadOnly() && admits(text()) && !admits(next());
}

void FilteredLineEdit::passKey(QKeyEvent* event) {
  if (refusesEdit([&] { return textAfterKey(*event); })) {
    ui().beep();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
  dropStraySelection();
}

QString FilteredLineEdit::textAfterKey(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Undo)) return textAfterStep(false);
  if (event.matches(QKeySequence::Redo)) return textAfterStep(true);
  // These copy what they delete: judged on the text alone, so that a refused one copies nothing.
  if (event.matches(QKeySequence::Cut)) return textWithoutSelection();
  if (event.matches(QKeySequence::DeleteEndOfLine)) return text().left(cursorPosition());
  if (event.matches(QKeySequence::DeleteCompleteLine)) return QString();
  // Any other key edits as a plain box takes it, whatever key the platform binds to an edit (X's
  // scheme makes Ctrl+D a second Supr) or a plain box takes by its own (Backspace and Supr with
  // any modifier): it is tried on a copy of the box.
  EditTrial trial(*this);
  QKeyEvent key(QEvent::KeyPress, event.key(), event.modifiers(), event.text(),
                event.isAutoRepeat(), event.count());
  trial.keyPressEvent(&key);
  return trial.text();
}

// Undo and Redo step over the same groups of edits, each the other's inverse, and a line edit
// shows no other reading of its history: the step is taken unseen and stepped back, the history
// left as it was.
QString FilteredLineEdit::textAfterStep(bool redo) {
  if (redo ? !isRedoAvailable() : !isUndoAvailable()) return text();
  const int cursor = cursorPosition();
  const int start = selectionStart();
  const int length = int(selectedText().size());
  const QSignalBlocker unseen(this);
  if (redo)
    QLineEdit::redo();
  else
    QLineEdit::undo();
  const QString after = text();
  if (redo)
    QLineEdit::undo();
  else
    QLineEdit::redo();
  if (cursorPosition() != cursor || selectionStart() != start || selectedText().size() != length)
    placeCursor(*this, cursor, start, length);
  return after;
}

QString FilteredLineEdit::textWithoutSelection() const {
  if (!hasSelectedText()) return displayText();
  return QString(displayText()).remove(selectionStart(), selectedText().size());
}

int FilteredLineEdit::inputPosition() const {
  return hasSelectedText() ? selectionStart() : cursorPosition();
}

void FilteredLineEdit::dropStraySelection() {
  if (hasSelectedText() && (selectionStart() < 0 || selectionEnd() > displayText().size()))
    deselect();
}

bool FilteredLineEdit::withinLimits(const QString& text) const {
  QString next = textWithoutSelection();
  next.insert(inputPosition(), text);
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
      passKey(event);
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
    passKey(event);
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
  // back, and what the input method sends is taken over it: a composition that ends with
  // nothing, or whose commit the filter refuses, leaves the box as it was. Text the input method
  // replaces goes only as an edit of the clerk's would: with nothing committed it is a deletion,
  // tried on a copy of the box as a key is; a commit is typed over it, judged on the text it
  // leaves as typing over a selection is.
  if (!commit.isEmpty() || event->replacementLength() != 0 || !goesOn) {
    QInputMethodEvent ending;
    QLineEdit::inputMethodEvent(&ending);
    if (composing_ && compositionSelectionStart_ >= 0) {
      const int start = compositionSelectionStart_;
      const int length = compositionSelectionLength_;
      if (cursorPosition() == start)
        setSelection(start + length, -length);
      else
        setSelection(start, length);
    }
    composing_ = false;
    const int start = event->replacementStart();
    const int length = event->replacementLength();
    if (commit.isEmpty() && length != 0) {
      QInputMethodEvent deletion;
      deletion.setCommitString(QString(), start, length);
      if (refusesEdit([&] {
            EditTrial trial(*this);
            trial.inputMethodEvent(&deletion);
            return trial.text();
          }))
        ui().beep();
      else
        QLineEdit::inputMethodEvent(&deletion);
    } else if (!commit.isEmpty() && (start != 0 || length != 0)) {
      typeOverReplaced(commit, start, length);
    } else if (!commit.isEmpty()) {
      typeText(commit);
    }
    dropStraySelection();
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

void FilteredLineEdit::typeOverReplaced(const QString& commit, int replacementStart,
                                        int replacementLength) {
  const int cursor = cursorPosition();
  const int selected = hasSelectedText() ? selectionStart() : -1;
  const int selectedLength = int(selectedText().size());
  // As a plain box takes it: the selection goes first, and the input method's range counts from
  // where that leaves the cursor, in what stays (a mask keeps its places, blanked); a range that
  // runs past the end takes nothing, and the commit goes where the range starts.
  const bool masked = !inputMask().isEmpty();
  const int at = selected >= 0 ? selected : cursor;
  int taken = selectedLength;
  const int rest = int(displayText().size()) - (masked ? 0 : taken);
  const int from = qBound(0, at + replacementStart, rest);
  const int named =
      replacementLength > 0 && from + replacementLength <= rest ? replacementLength : 0;
  // A range apart from the selection: the selection goes first, unseen, and comes back should
  // the commit be refused.
  const bool apart = taken > 0 && (from > at || from + named < at);
  if (apart) {
    const QSignalBlocker unseen(this);
    del();
    taken = 0;
  }
  // What goes is then one range: the input method's, with the selection it reaches.
  const int end = taken == 0 ? from + named
                  : masked   ? qMax(at + taken, from + named)
                             : from + named + taken;
  if (end > from)
    setSelection(from, end - from);
  else
    setCursorPosition(from);
  int edits = 0;
  const auto counting = connect(this, &FilteredLineEdit::changed, this, [&edits] { ++edits; });
  typeText(commit);
  disconnect(counting);
  if (edits > 0) return;
  if (apart) {
    const QSignalBlocker unseen(this);
    undo();
  }
  placeCursor(*this, cursor, selected, selectedLength);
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
  if (QAction* paste = standardAction(*menu, "edit-paste", "&Paste")) {
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { pasteFiltered(); });
  }
  // The menu's edits are held as their keys are, on the text the menu was opened over: one that
  // would be refused only beeps; one done leaves no stray selection, as a key does.
  const auto withoutSelection = [this] { return textWithoutSelection(); };
  const struct {
    const char* name;
    const char* text;
    std::function<QString()> next;
  } edits[] = {{"edit-undo", "&Undo", [this] { return textAfterStep(false); }},
               {"edit-redo", "&Redo", [this] { return textAfterStep(true); }},
               {"edit-cut", "Cu&t", withoutSelection},
               {"edit-delete", "Delete", withoutSelection}};
  for (const auto& edit : edits) {
    QAction* action = standardAction(*menu, edit.name, edit.text);
    if (!action || !action->isEnabled()) continue;
    connect(action, &QAction::triggered, this, [this] { dropStraySelection(); });
    if (!refusesEdit(edit.next)) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [] { ui().beep(); });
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
