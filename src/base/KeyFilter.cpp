/*
 * Translates key presses and text into the character codes that key filters work on, and tells
 * which presses would put text into a text box. Typed keys are reduced to one code each, while a
 * whole string is fed to the filter one UTF-16 unit at a time with the same code for Enter. The
 * functions keep no state, so they can be called in any order.
 */
#include "base/KeyFilter.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace q7305 {

int keyCodeOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return keys::kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return keys::kEnter;
    case Qt::Key_Escape:
      return keys::kEscape;
    default:
      break;
  }
  // The three control keys were settled above, so Ctrl+Enter still gives 13, while Ctrl with a
  // letter gives 0.
  if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
  const QString text = event.text();
  // A character outside the 16-bit range arrives as two units and gives 0.
  if (text.size() != 1) return 0;
  const QChar c = text.at(0);
  if (c.unicode() < 32 || c.unicode() == 127) return 0;
  return c.unicode();
}

bool keyInsertsText(const QKeyEvent& event) {
  static constexpr QKeySequence::StandardKey boxKeys[] = {
      QKeySequence::Undo,
      QKeySequence::Redo,
      QKeySequence::SelectAll,
      QKeySequence::Copy,
      QKeySequence::Paste,
      QKeySequence::Cut,
      QKeySequence::DeleteEndOfLine,
      QKeySequence::MoveToStartOfLine,
      QKeySequence::MoveToStartOfBlock,
      QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToEndOfBlock,
      QKeySequence::SelectStartOfLine,
      QKeySequence::SelectStartOfBlock,
      QKeySequence::SelectEndOfLine,
      QKeySequence::SelectEndOfBlock,
      QKeySequence::MoveToNextChar,
      QKeySequence::SelectNextChar,
      QKeySequence::MoveToPreviousChar,
      QKeySequence::SelectPreviousChar,
      QKeySequence::MoveToNextWord,
      QKeySequence::MoveToPreviousWord,
      QKeySequence::SelectNextWord,
      QKeySequence::SelectPreviousWord,
      QKeySequence::Delete,
      QKeySequence::DeleteEndOfWord,
      QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteCompleteLine,
  };
  const QString text = event.text();
  if (text.isEmpty()) return false;
  for (const QKeySequence::StandardKey k : boxKeys)
    if (event.matches(k)) return false;
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Direction_L:
    case Qt::Key_Direction_R:
      return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (event.modifiers() & Qt::ControlModifier) return false;
      break;
    default:
      break;
  }
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return true;
  const Qt::KeyboardModifiers mods = event.modifiers();
  // The modifiers are compared whole, not bit by bit, so an extra Alt or keypad bit lets the text
  // through.
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
    return false;
  // Half of a surrogate pair is not printable by itself, so a complete pair is accepted by its
  // shape.
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

QString filterText(const KeyFilter& filter, const QString& text) {
  if (!filter) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    QChar c = text.at(i);
    int key = c.unicode();
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // "a\r\nb" offers 97, 13, 98: the line feed of a pair is skipped, or Enter would be offered
      // twice.
      if (c == QLatin1Char('\n') && i > 0 && text.at(i - 1) == QLatin1Char('\r')) continue;
      key = keys::kEnter;
    }
    filter(key);
    // Tested on the code the filter left, so a line break is offered to it but never reaches the
    // result.
    if (key <= 0 || key == keys::kEnter || key == keys::kBackspace || key == keys::kEscape)
      continue;
    out.append(QChar(key));
  }
  return out;
}

void upperCaseKey(int& key) {
  if (key < 32) return;
  const QString up = QString(QChar(key)).toUpper();
  // Some capitals take more than one character ("ß" becomes "SS"); a single code cannot hold them,
  // so the key stays as it was.
  if (up.size() == 1) key = up.at(0).unicode();
}

bool isEditingKey(int key) { return key == keys::kBackspace || key == keys::kEscape; }

}  // namespace q7305
