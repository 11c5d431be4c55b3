#pragma once
// The roads by which text reaches a capture box, for the tests that send text down every road
// of a box: characters that a request file carries or cannot carry, sent by every road; dates
// pasted and committed as typed.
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

// A date box typed, pasted and committed into (its text selected, as on entry): each road
// ends as typing the characters one by one ends, the slashes put in; `dayAndMonth` is what
// "1503" shows.
inline void expectDatesAsTyped(const std::function<QLineEdit*()>& box,
                               const std::function<QString()>& shown,
                               const QString& dayAndMonth = QStringLiteral("15/03")) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("15032010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("15/03/2010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("1503"), dayAndMonth},
  };
  for (const auto& [sent, typed] : cases) {
    for (CaptureRoute route :
         {CaptureRoute::Typed, CaptureRoute::Pasted, CaptureRoute::Committed}) {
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
