#pragma once
// Text that reaches a capture box by other roads than typed keys, for every kind of box.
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
#include <QLineEdit>
#include <QTest>
#include <QVariant>
#include <functional>
#include <optional>

namespace q7305::test {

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
  enum class Road { Typed, Pasted, Committed };
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("15032010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("15/03/2010"), QStringLiteral("15/03/2010")},
      {QStringLiteral("1503"), dayAndMonth},
  };
  for (const auto& [sent, typed] : cases) {
    for (Road road : {Road::Typed, Road::Pasted, Road::Committed}) {
      SCOPED_TRACE(sent.toStdString() + (road == Road::Typed    ? " typed"
                                         : road == Road::Pasted ? " pasted"
                                                                : " committed"));
      QLineEdit* e = box();
      ASSERT_NE(e, nullptr);
      e->selectAll();
      switch (road) {
        case Road::Typed:
          for (QChar c : sent) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
          }
          break;
        case Road::Pasted:
          QApplication::clipboard()->setText(sent);
          QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
          break;
        case Road::Committed: {
          QInputMethodEvent commit;
          commit.setCommitString(sent);
          QApplication::sendEvent(e, &commit);
          break;
        }
      }
      EXPECT_EQ(shown(), typed);
    }
  }
}

}  // namespace q7305::test
