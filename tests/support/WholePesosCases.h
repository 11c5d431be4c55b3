#pragma once
// The cases of an amount box captured in whole pesos, for every window that has one: a typed
// decimal point is refused with the message that says why (after the beep of the window's
// filter, which still sees every typed key); a pasted or input-method amount keeps its pesos
// when its decimals are zeros ("$5,500.00", the grids' own form), whatever control character
// follows, and is refused whole otherwise; the text and the cursor stay as they were after a
// refusal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

#include "base/UiServices.h"
#include "base/WholePesos.h"
#include "grid/DataGrid.h"

namespace q7305::test {

// A box, focused, holding `before` as typed, the cursor at its end.
using TypedBox = std::function<QLineEdit*(const QString& before)>;

inline void expectWholePesos(const TypedBox& box) {
  enum class Input { Typed, Pasted, Committed };
  struct Case {
    Input input;
    QString sent;
    QString after;  // "" : refused, the text stays "5500"
    int beeps;      // the window filter's, for a point typed key by key, or a character dropped
  };
  const Case cases[] = {
      {Input::Typed, QStringLiteral("."), QString(), 1},
      {Input::Typed, QStringLiteral("1.5"), QString(), 1},
      {Input::Pasted, QStringLiteral("5500.50"), QString(), 0},
      {Input::Pasted, QStringLiteral("12.0001"), QString(), 0},
      {Input::Committed, QStringLiteral("5500.5"), QString(), 0},
      {Input::Committed, QStringLiteral("."), QString(), 1},
      {Input::Pasted, QStringLiteral("5500.00"), QStringLiteral("5500"), 0},
      {Input::Pasted, QStringLiteral("$5,500.00"), QStringLiteral("5500"), 0},
      {Input::Pasted, QStringLiteral("5,500"), QStringLiteral("5500"), 0},
      {Input::Committed, QStringLiteral("1,250.0"), QStringLiteral("1250"), 0},
      // A character no box keeps is no decimal: it goes with its beep.
      {Input::Pasted, QStringLiteral("5500.00\x01"), QStringLiteral("5500"), 1},
      {Input::Committed, QStringLiteral("1,250.00\x7f"), QStringLiteral("1250"), 1},
  };
  const QString before = QStringLiteral("5500");
  ScriptedUiServices& ui = *scriptedUi();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.toStdString());
    QLineEdit* e = box(before);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->text(), before);
    ui.reset();
    const int cursor = e->cursorPosition();
    switch (c.input) {
      case Input::Typed:
        QTest::keyClicks(e, c.sent);
        break;
      case Input::Pasted:
        QApplication::clipboard()->setText(c.sent);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        break;
      case Input::Committed: {
        e->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(c.sent);
        QApplication::sendEvent(e, &commit);
        break;
      }
    }
    const bool refused = c.after.isEmpty();
    if (c.input == Input::Typed && c.sent.size() > 1)
      EXPECT_EQ(e->text(), before + c.sent.left(1) + c.sent.mid(2));  // the digits still type
    else
      EXPECT_EQ(e->text(), refused ? before : c.after);
    if (refused && c.input == Input::Typed && c.sent.size() == 1)
      EXPECT_EQ(e->cursorPosition(), cursor);
    EXPECT_EQ(ui.beeps, c.beeps);
    ASSERT_EQ(ui.messages.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(ui.messages[0].text, kWholePesosMessage);
      EXPECT_EQ(ui.messages[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    }
  }
}

// The open cell editor of `grid`, if any.
inline QLineEdit* openCellEditor(DataGrid* grid) {
  for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// A cell of `grid` as a TypedBox: the first text is typed on the view, which opens the
// editor; later ones replace the editor's text.
inline TypedBox gridCell(DataGrid* grid, int row, int column) {
  return [grid, row, column](const QString& before) -> QLineEdit* {
    QLineEdit* e = openCellEditor(grid);
    if (!e) {
      grid->view()->setFocus();
      grid->view()->setCurrentIndex(grid->view()->model()->index(row, column));
      QTest::keyClicks(grid->view(), before.left(1));
      e = openCellEditor(grid);
      if (e) QTest::keyClicks(e, before.mid(1));
      return e;
    }
    e->selectAll();
    QTest::keyClicks(e, before);
    return e;
  };
}

}  // namespace q7305::test
