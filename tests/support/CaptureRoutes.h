#pragma once
// The roads by which text reaches a capture box, for the tests that send text down every road
// of a box: characters that a request file carries or cannot carry, and accents that arrive
// decomposed, sent by every road; dates pasted, committed and typed with modifiers as typed.
//
// The cases of an input method's composition (a dead key showing "´") over a capture box of a
// window, for every kind of box that has them: ended with nothing, or with a commit the box's
// filter refuses, it leaves the text, the window's Guardar and the stored value as they were;
// a commit the filter takes replaces the selection (the whole text, as on entry) or joins the
// text at the cursor, and the window stores it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace q7305::test {

enum class CaptureRoute {
  Typed,
  Pasted,
  Committed,
  OneKey,
  CtrlKey,
  CtrlShiftKey,
  CtrlKeypadKeys,
  CtrlGroupSwitchKeys,
  AltGrKeys
};
inline constexpr CaptureRoute kCaptureRoutes[] = {
    CaptureRoute::Typed,          CaptureRoute::Pasted,
    CaptureRoute::Committed,      CaptureRoute::OneKey,
    CaptureRoute::CtrlKey,        CaptureRoute::CtrlShiftKey,
    CaptureRoute::CtrlKeypadKeys, CaptureRoute::CtrlGroupSwitchKeys,
    CaptureRoute::AltGrKeys};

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
    case CaptureRoute::CtrlKeypadKeys:
      return "Ctrl+keypad keys";
    case CaptureRoute::CtrlGroupSwitchKeys:
      return "Ctrl+group switch keys";
    case CaptureRoute::AltGrKeys:
      return "AltGr (Ctrl+Alt) keys";
  }
  return "";
}

// Whether `route` sends one key per character, as typing does (it composes no accent).
inline bool keyByKey(CaptureRoute route) {
  return route == CaptureRoute::Typed || route == CaptureRoute::CtrlKeypadKeys ||
         route == CaptureRoute::CtrlGroupSwitchKeys || route == CaptureRoute::AltGrKeys;
}

// The format character a Ctrl or Ctrl+Shift key carries in front of its text, which QLineEdit
// inserts whatever the modifiers: a soft hyphen (the file carries it) with Ctrl, a zero-width
// non-joiner (it does not) with Ctrl+Shift, as a Windows keyboard types it.
inline const QString kSoftHyphen = QStringLiteral("\u00AD");
inline const QString kZeroWidthNonJoiner = QStringLiteral("\u200C");

// Sends `text` to box `w` by `route`: typed key by key (a character of two UTF-16 units in one
// key), pasted with Ctrl+V, committed by an input method, in one key carrying it all, in one
// Ctrl (Ctrl+Shift) key behind its format character, or key by key with Ctrl and the keypad or
// group-switch modifier, or with Ctrl+Alt (AltGr on Windows), which a text box takes as text.
inline void sendByRoute(QWidget* w, CaptureRoute route, const QString& text) {
  const auto key = [w](Qt::KeyboardModifiers mods, const QString& t) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, mods, t);
    QApplication::sendEvent(w, &press);
  };
  const auto keys = [&](Qt::KeyboardModifiers mods) {
    for (qsizetype i = 0; i < text.size();) {
      const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      key(mods, text.sliced(i, n));
      i += n;
    }
  };
  switch (route) {
    case CaptureRoute::Typed:
      keys(Qt::NoModifier);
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
    case CaptureRoute::CtrlKeypadKeys:
      keys(Qt::ControlModifier | Qt::KeypadModifier);
      break;
    case CaptureRoute::CtrlGroupSwitchKeys:
      keys(Qt::ControlModifier | Qt::GroupSwitchModifier);
      break;
    case CaptureRoute::AltGrKeys:
      keys(Qt::ControlModifier | Qt::AltModifier);
      break;
  }
}

// A character, and what a box that upper-cases keeps of it: nothing when the file cannot
// carry it, or cannot carry its upper case ("µ" becomes Greek "Μ"). A letter followed by its
// combining mark, arriving at once, is the composed letter; typed key by key, the lone mark
// goes (`typed`, where it differs), as does a mark that composes with nothing.
struct CharacterCase {
  QString sent;
  QString kept;
  std::optional<QString> typed = {};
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
      {QStringLiteral("@"), QStringLiteral("@")},
      {QStringLiteral("“"), QStringLiteral("“")},
      {QStringLiteral("–"), QStringLiteral("–")},
      {QStringLiteral("e\u0301"), QStringLiteral("É"), QStringLiteral("E")},
      {QStringLiteral("N\u0303"), QStringLiteral("Ñ"), QStringLiteral("N")},
      {QStringLiteral("u\u0308"), QStringLiteral("Ü"), QStringLiteral("U")},
      {QStringLiteral("\u0301"), {}},
  };
  return cases;
}

// What the table's tests send of `c` into a text box: the character between "x" and "y",
// letters the lone mark does not compose with (after "a" it would be "á").
inline QString inTextBox(const CharacterCase& c) { return u'x' + c.sent + u'y'; }

// What an upper-casing box that takes any character shows of inTextBox(c) sent by `route`: the
// Ctrl key's soft hyphen stays in front.
inline QString shownInTextBox(CaptureRoute route, const CharacterCase& c) {
  const QString kept = keyByKey(route) && c.typed ? *c.typed : c.kept;
  return (route == CaptureRoute::CtrlKey ? kSoftHyphen : QString()) + u'X' + kept + u'Y';
}

// Beeps of that text box: one for a drop, none when nothing goes. A key carrying a control
// character is no text (a typed DEL is the Delete key): it drops nothing.
inline int beepsInTextBox(CaptureRoute route, const CharacterCase& c) {
  if (route == CaptureRoute::CtrlShiftKey) return 1;  // its non-joiner goes
  if (keyByKey(route)) {
    if (c.sent.size() == 1 && c.sent[0].category() == QChar::Other_Control) return 0;
    if (c.typed) return 1;  // the lone mark
  }
  return c.kept.isEmpty() ? 1 : 0;
}

struct CompositionBox {
  QString stored;         // the text the box shows, stored, when the window opens
  QString accepted;       // a commit the filter takes...
  QString acceptedShown;  // ...and what it puts in the box over the whole text
  // What it puts in the box at the end of the text (unset: the text and acceptedShown).
  std::optional<QString> acceptedAtEnd;
  QString refused;  // a commit the filter refuses whole
  // Opens the window over the stored text and gives the box, focused.
  std::function<QLineEdit*()> open;
  // Whether the window counts the box as changed (Guardar enabled, the grid's Change event).
  std::function<bool()> changed;
  // Stores as Guardar does and reads the stored text back.
  std::function<QVariant()> save;
};

inline void expectCompositions(const CompositionBox& box) {
  enum class End { Cancelled, Refused, Accepted };
  struct Case {
    bool selected;  // the whole text selected, as on entry; else the cursor at its end
    End end;
  };
  const Case cases[] = {{true, End::Cancelled},  {true, End::Refused},  {true, End::Accepted},
                        {false, End::Cancelled}, {false, End::Refused}, {false, End::Accepted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selected ? "selected, " : "at the end, ") +
                 (c.end == End::Cancelled ? "cancelled"
                  : c.end == End::Refused ? "refused commit"
                                          : "accepted commit"));
    QLineEdit* e = box.open();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->text(), box.stored);
    if (c.selected) {
      e->selectAll();
    } else {
      e->deselect();
      e->end(false);
    }
    ASSERT_FALSE(box.changed());
    QInputMethodEvent composing(QStringLiteral("´"), {});
    QApplication::sendEvent(e, &composing);
    QInputMethodEvent ending;
    if (c.end != End::Cancelled)
      ending.setCommitString(c.end == End::Refused ? box.refused : box.accepted);
    QApplication::sendEvent(e, &ending);
    QString shown = box.stored;
    if (c.end == End::Accepted)
      shown = c.selected ? box.acceptedShown
                         : box.acceptedAtEnd.value_or(box.stored + box.acceptedShown);
    EXPECT_EQ(e->text(), shown);
    if (shown == box.stored) EXPECT_EQ(e->selectedText(), c.selected ? box.stored : QString());
    EXPECT_EQ(box.changed(), shown != box.stored);
    EXPECT_EQ(box.save().toString(), shown);
  }
}

// A date box typed, pasted and committed into (its text selected, as on entry), or typed with
// Ctrl and a keypad or group-switch key, or with AltGr: each road ends as typing the characters
// one by one ends, the slashes put in; `dayAndMonth` is what "1503" shows.
inline void expectDatesAsTyped(const std::function<QLineEdit*()>& box,
                               const std::function<QString()>& shown,
                               const QString& dayAndMonth = QStringLiteral("15/03")) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("15032010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("15/03/2010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("1503"), dayAndMonth},
  };
  for (const auto& [sent, typed] : cases) {
    for (CaptureRoute route : {CaptureRoute::Typed, CaptureRoute::Pasted, CaptureRoute::Committed,
                               CaptureRoute::CtrlKeypadKeys, CaptureRoute::CtrlGroupSwitchKeys,
                               CaptureRoute::AltGrKeys}) {
      SCOPED_TRACE(sent.toStdString() + " " + routeName(route));
      QLineEdit* e = box();
      ASSERT_NE(e, nullptr);
      e->selectAll();
      sendByRoute(e, route, sent);
      EXPECT_EQ(shown(), typed);
    }
  }
}

}  // namespace q7305::test
