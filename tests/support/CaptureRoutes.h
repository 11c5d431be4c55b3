#pragma once
// The roads by which text reaches a capture box, and characters that a request file carries
// or cannot carry, for the tests that send every character down every road of a box.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <vector>

namespace q7305::test {

enum class CaptureRoute { Typed, Pasted, Committed, OneKey, CtrlKey, CtrlShiftKey };
inline constexpr CaptureRoute kCaptureRoutes[] = {
    CaptureRoute::Typed,  CaptureRoute::Pasted,  CaptureRoute::Committed,
    CaptureRoute::OneKey, CaptureRoute::CtrlKey, CaptureRoute::CtrlShiftKey};

inline const char* routeName(CaptureRoute route) {
  switch (route) {
    case CaptureRoute::Typed:
      return "typed";
    case CaptureRoute::Pasted:
      return "pasted";
    case CaptureRoute::Committed:
      return "committed";
    case CaptureRoute::OneKey:
      return "one key";
    case CaptureRoute::CtrlKey:
      return "Ctrl key";
    case CaptureRoute::CtrlShiftKey:
      return "Ctrl+Shift key";
  }
  return "";
}

// The format character a Ctrl or Ctrl+Shift key carries in front of its text, which QLineEdit
// inserts whatever the modifiers: a soft hyphen (the file carries it) with Ctrl, a zero-width
// non-joiner (it does not) with Ctrl+Shift, as a Windows keyboard types it.
inline const QString kSoftHyphen = QStringLiteral("\u00AD");
inline const QString kZeroWidthNonJoiner = QStringLiteral("\u200C");

// Sends `text` to box `w` by `route`: typed key by key (a character of two UTF-16 units in one
// key), pasted with Ctrl+V, committed by an input method, in one key carrying it all, or in one
// Ctrl (Ctrl+Shift) key behind its format character.
inline void sendByRoute(QWidget* w, CaptureRoute route, const QString& text) {
  const auto key = [w](Qt::KeyboardModifiers mods, const QString& t) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, mods, t);
    QApplication::sendEvent(w, &press);
  };
  switch (route) {
    case CaptureRoute::Typed:
      for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        key(Qt::NoModifier, text.sliced(i, n));
        i += n;
      }
      break;
    case CaptureRoute::Pasted:
      QApplication::clipboard()->setText(text);
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      break;
    case CaptureRoute::Committed: {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(w, &commit);
      break;
    }
    case CaptureRoute::OneKey:
      key(Qt::NoModifier, text);
      break;
    case CaptureRoute::CtrlKey:
      key(Qt::ControlModifier, kSoftHyphen + text);
      break;
    case CaptureRoute::CtrlShiftKey:
      key(Qt::ControlModifier | Qt::ShiftModifier, kZeroWidthNonJoiner + text);
      break;
  }
}

// A character, and what a box that upper-cases keeps of it: nothing when the file cannot
// carry it, or cannot carry its upper case ("µ" becomes Greek "Μ").
struct CharacterCase {
  QString sent;
  QString kept;
};
inline const std::vector<CharacterCase>& characterCases() {
  static const std::vector<CharacterCase> cases = {
      {QStringLiteral("\x7f"), {}},
      {QStringLiteral("\u0085"), {}},
      {QStringLiteral("\u200B"), {}},
      {kZeroWidthNonJoiner, {}},
      {QStringLiteral("ā"), {}},
      {QStringLiteral("µ"), {}},
      {QStringLiteral("\U0001F600"), {}},
      {kSoftHyphen, kSoftHyphen},
      {QStringLiteral("ñ"), QStringLiteral("Ñ")},
      {QStringLiteral("€"), QStringLiteral("€")},
      {QStringLiteral("“"), QStringLiteral("“")},
      {QStringLiteral("–"), QStringLiteral("–")},
  };
  return cases;
}

// What an upper-casing box that takes any character shows of "a" + `c.sent` + "b" sent by
// `route`: the Ctrl key's soft hyphen stays in front.
inline QString shownInTextBox(CaptureRoute route, const CharacterCase& c) {
  return (route == CaptureRoute::CtrlKey ? kSoftHyphen : QString()) + u'A' + c.kept + u'B';
}

// Beeps of that text box: one for a drop, none when nothing goes. A typed DEL is the Delete
// key, which drops nothing.
inline int beepsInTextBox(CaptureRoute route, const CharacterCase& c) {
  if (route == CaptureRoute::CtrlShiftKey) return 1;  // its non-joiner goes
  if (route == CaptureRoute::Typed && c.sent == QStringLiteral("\x7f")) return 0;
  return c.kept.isEmpty() ? 1 : 0;
}

}  // namespace q7305::test
