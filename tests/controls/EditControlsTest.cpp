#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/StorableText.h"
#include "base/UiServices.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/ListBar.h"
#include "controls/MaskedEdit.h"
#include "controls/NumericEdit.h"
#include "controls/Panel.h"
#include "controls/TabControl.h"
#include "support/CaptureRoutes.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// The text-box filter the windows use: backspace passes, Enter and ";" are
// dropped, letters go upper case, and (for digit fields) anything but digits is
// refused with a beep.
KeyFilter windowFilter(bool digitsOnly) {
  return [digitsOnly](int& key) {
    if (key == keys::kBackspace) return;
    if (key == keys::kEnter || key == ';') {
      key = 0;
      return;
    }
    upperCaseKey(key);
    if (digitsOnly && !QStringLiteral("0123456789").contains(QChar(key))) {
      ui().beep();
      key = 0;
    }
  };
}

class EditControlsTest : public test::AppTest {};

// Types any text, accents included (QTest::keyClicks knows ASCII only).
void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

TEST_F(EditControlsTest, TypedAndPastedTextPassTheSameKeyFilter) {
  struct Case {
    bool digitsOnly;
    QString typed;
    QString expected;
    int beeps;
    int pastedBeeps;
  };
  const Case cases[] = {
      {false, QStringLiteral("ab;c"), QStringLiteral("ABC"), 0, 0},
      {false, QStringLiteral("ñandú 1"), QStringLiteral("ÑANDÚ 1"), 0, 0},
      {true, QStringLiteral("12a3"), QStringLiteral("123"), 1, 1},
      // Control characters never enter a box (a request file cannot carry them): a key that
      // carries one is no character and inserts nothing, silently; pasted ones are dropped with
      // one beep.
      {true,
       QStringLiteral("1\x01"
                      "2\x1f"
                      "3"),
       QStringLiteral("123"), 0, 1},
      {false,
       QStringLiteral("a\x02"
                      "b\x1b"
                      "c"),
       QStringLiteral("ABC"), 0, 1},
  };
  for (const Case& c : cases) {
    // Typed.
    ui().reset();
    FilteredLineEdit typed;
    typed.keyPress = windowFilter(c.digitsOnly);
    typeText(&typed, c.typed);
    EXPECT_EQ(typed.text(), c.expected) << c.typed.toStdString();
    EXPECT_EQ(ui().beeps, c.beeps);
    // Pasted with Ctrl+V.
    ui().reset();
    FilteredLineEdit pasted;
    pasted.keyPress = windowFilter(c.digitsOnly);
    QSignalSpy changed(&pasted, &FilteredLineEdit::changed);
    QApplication::clipboard()->setText(c.typed);
    QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasted.text(), c.expected) << c.typed.toStdString();
    EXPECT_EQ(ui().beeps, c.pastedBeeps);
    EXPECT_EQ(changed.count(), 1);
  }
}

// Text that arrives all at once, as input methods (composed and dead-key letters) and
// on-screen keyboards send it: a commit string, or one key event carrying several characters.
enum class Route { Commit, Key };
void sendAsOne(QWidget* w, Route route, const QString& text) {
  if (route == Route::Commit) {
    QInputMethodEvent composing(QStringLiteral("´"), {});
    QApplication::sendEvent(w, &composing);  // the composition shows, then is committed
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
  } else {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }
}

TEST_F(EditControlsTest, TextSentAllAtOnceTakesTheTypedKeysFilter) {
  struct Case {
    const char* box;
    QString sent;
    QString shown;
    QVariant value;  // the box's value where it has one of its own
  };
  FilteredLineEdit text;
  text.keyPress = windowFilter(false);
  NumericEdit numeric;
  CurrencyEdit amount;
  DateCombo date;
  CatalogCombo combo;
  combo.keyPress = windowFilter(false);
  combo.addRow({QStringLiteral("ÑUÑOA")});
  const std::map<std::string, std::pair<QWidget*, std::function<QString()>>> boxes = {
      {"text", {&text, [&] { return text.text(); }}},
      {"numeric", {&numeric, [&] { return numeric.text(); }}},
      {"amount", {&amount, [&] { return amount.QLineEdit::text(); }}},
      {"date", {date.lineEdit(), [&] { return date.text(); }}},
      {"combo", {&combo, [&] { return combo.text(); }}},
  };
  const Case cases[] = {
      {"text",
       QStringLiteral("A\x01"
                      "B"),
       QStringLiteral("AB"),
       {}},
      {"text", QStringLiteral("á"), QStringLiteral("Á"), {}},
      {"text", QStringLiteral("año\x1f"), QStringLiteral("AÑO"), {}},
      {"text", QStringLiteral("Jose\u0301"), QStringLiteral("JOSÉ"), {}},
      {"numeric",
       QStringLiteral("2A\x01"
                      "B"),
       QStringLiteral("2"), qlonglong(2)},
      {"numeric", QStringLiteral("ñ"), QString(), {}},
      {"amount",
       QStringLiteral("5A\x01"
                      "B"),
       QStringLiteral("5"), Currency::fromUnits(5).toVariant()},
      {"date", QStringLiteral("1/2/2020\x01x"), QStringLiteral("1/2/2020"), QDate(2020, 2, 1)},
      {"combo", QStringLiteral("ñuñoa\x02"), QStringLiteral("ÑUÑOA"), QStringLiteral("ÑUÑOA")},
      {"combo", QStringLiteral("n\u0303un\u0303oa"), QStringLiteral("ÑUÑOA"),
       QStringLiteral("ÑUÑOA")},
  };
  for (Route route : {Route::Commit, Route::Key}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box) + (route == Route::Commit ? " commit " : " key ") +
                   c.sent.toStdString());
      const auto& [widget, shown] = boxes.at(c.box);
      text.clear();
      numeric.clear();
      amount.setAmount(std::nullopt);
      date.setText(QString());
      combo.setText(QString());
      sendAsOne(widget, route, c.sent);
      EXPECT_EQ(shown(), c.shown);
      if (c.box == std::string("numeric")) EXPECT_EQ(numeric.value(), c.value);
      if (c.box == std::string("amount")) EXPECT_EQ(amount.value(), c.value);
      if (c.box == std::string("date")) EXPECT_EQ(date.value(), c.value);
      if (c.box == std::string("combo")) EXPECT_EQ(combo.value(), c.value);
    }
  }
}

// Whatever road text takes into a box, a character the request file cannot carry is dropped
// with one beep, before the window's filter and again on what the filter gives; the code
// page's own characters arrive where the box takes them. A list-only combo, which takes no
// text, beeps as the text box does, closed or dropped open, and never shows its filter such a
// character.
TEST_F(EditControlsTest, EveryRoadDropsWhatTheRequestFileCannotCarry) {
  FilteredLineEdit text;
  text.keyPress = windowFilter(false);
  FilteredLineEdit digits;
  digits.keyPress = windowFilter(true);
  CatalogCombo combo;
  combo.keyPress = windowFilter(false);
  CatalogCombo list;
  list.setListOnly(true);
  list.addRow({QStringLiteral("ENERO")});
  list.addRow({QStringLiteral("FEBRERO")});
  list.show();
  QList<int> filtered;
  list.keyPress = [&filtered, filter = windowFilter(false)](int& key) {
    filtered << key;
    filter(key);
  };
  for (const test::CaptureRoute route : test::kCaptureRoutes)
    for (const test::CharacterCase& c : test::characterCases()) {
      SCOPED_TRACE(std::string(test::routeName(route)) + " U+" +
                   QString::number(c.sent.toUcs4().value(0), 16).toStdString());
      text.clear();
      ui().reset();
      test::sendByRoute(&text, route, test::inTextBox(c));
      EXPECT_EQ(text.text(), test::shownInTextBox(route, c));
      EXPECT_EQ(ui().beeps, test::beepsInTextBox(route, c));
      list.setRow(0);
      filtered.clear();
      ui().reset();
      test::sendByRoute(&list, route, test::inTextBox(c));
      EXPECT_EQ(ui().beeps, test::beepsInTextBox(route, c)) << "list-only combo";
      EXPECT_EQ(list.text(), QStringLiteral("ENERO"));
      // Dropped open, its list has the keys: the same beeps, nothing chosen.
      list.showPopup();
      ui().reset();
      test::sendByRoute(list.listView(), route, test::inTextBox(c));
      EXPECT_EQ(ui().beeps, test::beepsInTextBox(route, c)) << "dropped list";
      list.hidePopup();
      EXPECT_EQ(list.text(), QStringLiteral("ENERO"));
      for (const int key : filtered)
        EXPECT_TRUE(isStorableCharacter(char32_t(key)))
            << "list-only combo's filter got U+" << QString::number(key, 16).toStdString();
      combo.setText(QString());
      test::sendByRoute(&combo, route, test::inTextBox(c));
      EXPECT_EQ(combo.text(), test::shownInTextBox(route, c));
      digits.clear();
      test::sendByRoute(&digits, route, u'1' + c.sent + u'2');
      EXPECT_EQ(digits.text(), QStringLiteral("12"));
    }
  // A lone non-joiner of a Ctrl+Shift key never reaches a digits box either.
  digits.clear();
  QKeyEvent lone(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier | Qt::ShiftModifier,
                 test::kZeroWidthNonJoiner);
  QApplication::sendEvent(&digits, &lone);
  EXPECT_EQ(digits.text(), QString());
}

// The Ctrl and Shift shortcuts edit as they always did: only a key whose text the box would
// insert takes the filter's road. Ctrl keys carry the control code a keyboard sends with them
// (Ctrl+Backspace carries DEL on Windows).
TEST_F(EditControlsTest, CtrlShortcutsStillEdit) {
  struct Case {
    const char* name;
    std::function<void(FilteredLineEdit&)> before;  // from "UNO DOS", the cursor at its end
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString keyText;
    QString shown;
    int cursor;
    QString selected;
    QString clipboard;  // after the key; the clipboard holds "tres" before it
  };
  const auto ctrl = [](char letter) { return QString(QChar(letter & 0x1f)); };
  const auto selectAll = [](FilteredLineEdit& e) { e.selectAll(); };
  const auto typeAndUndo = [](FilteredLineEdit& e) {
    QTest::keyClick(&e, Qt::Key_X);
    e.undo();
  };
  const Qt::KeyboardModifiers c = Qt::ControlModifier;
  const QString start = QStringLiteral("UNO DOS");
  const QString tres = QStringLiteral("tres");
  const Case cases[] = {
      {"Ctrl+C", selectAll, Qt::Key_C, c, ctrl('C'), start, 7, start, start},
      {"Ctrl+X", selectAll, Qt::Key_X, c, ctrl('X'), QString(), 0, QString(), start},
      {"Ctrl+V", {}, Qt::Key_V, c, ctrl('V'), QStringLiteral("UNO DOSTRES"), 11, QString(), tres},
      {"Shift+Insert",
       {},
       Qt::Key_Insert,
       Qt::ShiftModifier,
       QString(),
       QStringLiteral("UNO DOSTRES"),
       11,
       QString(),
       tres},
      {"Ctrl+Z", [](FilteredLineEdit& e) { QTest::keyClick(&e, Qt::Key_X); }, Qt::Key_Z, c,
       ctrl('Z'), start, 7, QString(), tres},
      {"Ctrl+Y", typeAndUndo, Qt::Key_Y, c, ctrl('Y'), QStringLiteral("UNO DOSX"), 8, QString(),
       tres},
      {"Ctrl+Shift+Z", typeAndUndo, Qt::Key_Z, c | Qt::ShiftModifier, ctrl('Z'),
       QStringLiteral("UNO DOSX"), 8, QString(), tres},
      {"Ctrl+A", {}, Qt::Key_A, c, ctrl('A'), start, 7, start, tres},
      {"Ctrl+Left", {}, Qt::Key_Left, c, QString(), start, 4, QString(), tres},
      {"Ctrl+Right", [](FilteredLineEdit& e) { e.setCursorPosition(0); }, Qt::Key_Right, c,
       QString(), start, 4, QString(), tres},
      {"Ctrl+Backspace",
       {},
       Qt::Key_Backspace,
       c,
       QStringLiteral("\x7f"),
       QStringLiteral("UNO "),
       4,
       QString(),
       tres},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FilteredLineEdit e;
    e.keyPress = windowFilter(false);
    e.setText(start);
    QApplication::clipboard()->setText(tres);
    if (k.before) k.before(e);
    ui().reset();
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.keyText);
    QApplication::sendEvent(&e, &press);
    EXPECT_EQ(e.text(), k.shown);
    EXPECT_EQ(e.cursorPosition(), k.cursor);
    EXPECT_EQ(e.selectedText(), k.selected);
    EXPECT_EQ(QApplication::clipboard()->text(), k.clipboard);
    EXPECT_EQ(ui().beeps, 0);
  }

  // The context menu's paste takes the same road.
  FilteredLineEdit e;
  e.keyPress = windowFilter(false);
  QApplication::clipboard()->setText(QStringLiteral("juan\u200Bpérez"));
  QContextMenuEvent menuAsked(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&e, &menuAsked);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
  ASSERT_NE(paste, nullptr);
  ui().reset();
  paste->trigger();
  menu->close();
  EXPECT_EQ(e.text(), QStringLiteral("JUANPÉREZ"));
  EXPECT_EQ(ui().beeps, 1);
}

// A key is text exactly when a plain QLineEdit would insert it: the window's filter then sees
// its characters, and the box ends as the plain one does; a key the plain box takes for one of
// its shortcuts (matched without the keypad and group-switch bits) edits as there, unfiltered.
TEST_F(EditControlsTest, AKeyIsTextExactlyWhenAPlainBoxWouldInsertIt) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
  };
  const Qt::KeyboardModifiers c = Qt::ControlModifier;
  const Qt::KeyboardModifiers kp = Qt::KeypadModifier;
  const Qt::KeyboardModifiers gs = Qt::GroupSwitchModifier;
  const Case cases[] = {
      {"Ctrl+keypad 5", Qt::Key_5, c | kp, QStringLiteral("5")},
      {"Ctrl+keypad Home (7)", Qt::Key_Home, c | kp, QStringLiteral("7")},
      {"Ctrl+group switch a", Qt::Key_unknown, c | gs, QStringLiteral("a")},
      {"Ctrl+Shift+keypad A", Qt::Key_A, c | Qt::ShiftModifier | kp, QStringLiteral("A")},
      {"AltGr @", Qt::Key_Q, c | Qt::AltModifier, QStringLiteral("@")},
      {"AltGr €", Qt::Key_E, c | Qt::AltModifier, QStringLiteral("€")},
      {"Ctrl+Meta x", Qt::Key_X, c | Qt::MetaModifier, QStringLiteral("x")},
      {"Alt x", Qt::Key_X, Qt::AltModifier, QStringLiteral("x")},
      {"Ctrl+keypad several", Qt::Key_unknown, c | kp, QStringLiteral("xy")},
      {"Ctrl e", Qt::Key_E, c, QStringLiteral("e")},
      {"Ctrl+Shift E", Qt::Key_E, c | Qt::ShiftModifier, QStringLiteral("E")},
      {"Ctrl+keypad A (select all)", Qt::Key_A, c | kp, QStringLiteral("a")},
      {"Ctrl+keypad+group switch A", Qt::Key_A, c | kp | gs, QStringLiteral("a")},
      {"Ctrl+group switch Z (undo)", Qt::Key_Z, c | gs, QStringLiteral("z")},
      {"Ctrl+keypad Left (4)", Qt::Key_Left, c | kp, QStringLiteral("4")},
      {"keypad Left (4)", Qt::Key_Left, kp, QStringLiteral("4")},
      {"Shift+keypad Home (7)", Qt::Key_Home, Qt::ShiftModifier | kp, QStringLiteral("7")},
      {"Ctrl+keypad Up (8)", Qt::Key_Up, c | kp, QStringLiteral("8")},
      {"keypad Delete (.)", Qt::Key_Delete, kp, QStringLiteral(".")},
      {"C1 control", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0085")},
  };
  const QString start = QStringLiteral("uno dos");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QLineEdit plain;
    plain.setText(start);
    plain.cursorBackward(false, 2);
    FilteredLineEdit e;
    int seen = 0;
    e.keyPress = [&seen](int&) { ++seen; };
    e.setText(start);
    e.cursorBackward(false, 2);
    ui().reset();
    QKeyEvent forPlain(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(&plain, &forPlain);
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(&e, &press);
    const bool inserted = plain.text().size() > start.size();
    EXPECT_EQ(e.text(), plain.text());
    EXPECT_EQ(e.cursorPosition(), plain.cursorPosition());
    EXPECT_EQ(e.selectedText(), plain.selectedText());
    EXPECT_EQ(seen, inserted ? int(k.text.size()) : 0);
    EXPECT_EQ(ui().beeps, 0);
  }
  // What a plain box would insert whole passes the stored-text rule and the window's filter
  // first: the control character goes with a beep, the letters go upper case.
  FilteredLineEdit e;
  e.keyPress = windowFilter(false);
  ui().reset();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, c | kp, QStringLiteral("x\x01y"));
  QApplication::sendEvent(&e, &press);
  EXPECT_EQ(e.text(), QStringLiteral("XY"));
  EXPECT_EQ(ui().beeps, 1);
}

// A composition (a dead key showing "´") never takes the box's text before it ends: ended
// with nothing or with a commit the filter refuses, it leaves the text, its selection and the
// Change event as they were; a commit it takes replaces the selection.
TEST_F(EditControlsTest, CompositionTakesTheSelectionOnlyWithWhatItCommits) {
  enum class End { Cancelled, Committed };
  struct Case {
    bool digitsOnly;
    bool selected;  // the whole text selected, as on entry; else the cursor at the end
    End end;
    QString commit;
    QString shown;  // "" : the text as it was
    int changes;
  };
  const QString localidad = QStringLiteral("SAN ANGEL");
  const QString cp = QStringLiteral("06000");
  const Case cases[] = {
      {false, true, End::Cancelled, {}, {}, 0},
      {false, true, End::Committed, QStringLiteral(";"), {}, 0},
      {false, true, End::Committed, QStringLiteral("á"), QStringLiteral("Á"), 1},
      {false, false, End::Cancelled, {}, {}, 0},
      {false, false, End::Committed, QStringLiteral("á"), localidad + QStringLiteral("Á"), 1},
      {true, true, End::Cancelled, {}, {}, 0},
      {true, true, End::Committed, QStringLiteral("á"), {}, 0},
      {true, true, End::Committed, QStringLiteral("7"), QStringLiteral("7"), 1},
      {true, false, End::Committed, QStringLiteral("á"), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.digitsOnly ? "digits " : "text ") + std::string(c.selected ? "selected " : "") +
                 (c.end == End::Cancelled ? "cancelled" : "commit " + c.commit.toStdString()));
    const QString before = c.digitsOnly ? cp : localidad;
    FilteredLineEdit e;
    e.keyPress = windowFilter(c.digitsOnly);
    e.setText(before);
    if (c.selected) e.selectAll();
    QSignalSpy changed(&e, &FilteredLineEdit::changed);
    QSignalSpy textChanged(&e, &QLineEdit::textChanged);
    QInputMethodEvent composing(QStringLiteral("´"), {});
    QApplication::sendEvent(&e, &composing);
    EXPECT_EQ(e.text(), before);  // the composition only shows
    EXPECT_EQ(changed.count(), 0);
    QInputMethodEvent ending;
    if (c.end == End::Committed) ending.setCommitString(c.commit);
    QApplication::sendEvent(&e, &ending);
    EXPECT_EQ(e.text(), c.shown.isEmpty() ? before : c.shown);
    EXPECT_EQ(changed.count(), c.changes);
    if (c.shown.isEmpty()) {
      EXPECT_EQ(textChanged.count(), 0);
      EXPECT_EQ(e.selectedText(), c.selected ? before : QString());
      EXPECT_EQ(e.cursorPosition(), before.size());
    }
  }
}

TEST_F(EditControlsTest, CatalogComboTextStopsAtItsLength) {
  CatalogCombo combo;
  combo.setMaxLength(5);
  QApplication::clipboard()->setText(QString(10000, QLatin1Char('x')));
  QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(combo.text(), QStringLiteral("xxxxx"));
  // The limit outlives a switch to list-only and back.
  combo.setListOnly(true);
  combo.setListOnly(false);
  combo.setText(QString());
  sendAsOne(&combo, Route::Commit, QStringLiteral("abcdefgh"));
  EXPECT_EQ(combo.text(), QStringLiteral("abcde"));
  // A row of the list that shows more is still chosen whole.
  combo.addRow({QStringLiteral("COMPLEMENTARIA")});
  combo.setRow(0);
  EXPECT_EQ(combo.text(), QStringLiteral("COMPLEMENTARIA"));
}

TEST_F(EditControlsTest, EnterNeverReachesTheTextAndBackspaceStillEdits) {
  FilteredLineEdit e;
  e.keyPress = windowFilter(false);
  QSignalSpy returned(&e, &QLineEdit::returnPressed);
  QTest::keyClicks(&e, QStringLiteral("xy"));
  QTest::keyClick(&e, Qt::Key_Return);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.text(), QStringLiteral("X"));
  EXPECT_EQ(returned.count(), 0);
}

TEST_F(EditControlsTest, MaskedEditIsEmptyUntilTyped) {
  MaskedEdit date(QStringLiteral("##/##/####"));
  EXPECT_EQ(date.text(), QString());
  EXPECT_TRUE(date.value().isNull());
  QTest::keyClicks(&date, QStringLiteral("0102"));
  EXPECT_EQ(date.text(), QStringLiteral("01/02/"));
  QTest::keyClicks(&date, QStringLiteral("2020"));
  EXPECT_EQ(date.text(), QStringLiteral("01/02/2020"));
  EXPECT_EQ(date.clipText(), QStringLiteral("01022020"));
  EXPECT_EQ(date.value(), QVariant(QStringLiteral("01/02/2020")));
  date.setValue(QVariant());
  EXPECT_TRUE(date.isEmpty());

  MaskedEdit year(QStringLiteral("####"));
  QTest::keyClicks(&year, QStringLiteral("20x9"));
  EXPECT_EQ(year.text(), QStringLiteral("209"));
}

TEST_F(EditControlsTest, NumericEditKeepsEmptyApartFromZero) {
  NumericEdit n;
  EXPECT_TRUE(n.value().isNull());
  QTest::keyClicks(&n, QStringLiteral("0"));
  EXPECT_EQ(n.value(), QVariant(qlonglong(0)));
  n.clear();
  n.setRange(0, 1e9);
  QTest::keyClicks(&n, QStringLiteral("-12.5a"));
  EXPECT_EQ(n.text(), QStringLiteral("125"));  // no sign below a zero minimum, no decimals
  n.clear();
  n.setDecimals(2);
  n.setRange(-100, 100);
  QTest::keyClicks(&n, QStringLiteral("-12.5.1"));
  EXPECT_EQ(n.text(), QStringLiteral("-12.51"));
  EXPECT_DOUBLE_EQ(n.value().toDouble(), -12.51);
  EXPECT_TRUE(n.isInRange());
  n.setValue(QVariant(250));
  EXPECT_FALSE(n.isInRange());
}

// The box's shown text, cursor and selection, as a line a failure prints.
std::string shownState(const QLineEdit& box) {
  QString s = box.displayText() + QStringLiteral(" |") + QString::number(box.cursorPosition());
  if (box.hasSelectedText())
    s += QStringLiteral(" [%1, \"%2\"]").arg(box.selectionStart()).arg(box.selectedText());
  return s.toStdString();
}

void sendInputMethod(QWidget* w, const QString& commit, int start, int length) {
  QInputMethodEvent event;
  event.setCommitString(commit, start, length);
  QApplication::sendEvent(w, &event);
}

// The box's own context menu, asked from the keyboard, and the action shown as `text` chosen in
// it as the clerk chooses it (this Qt gives the menu's actions no names).
void chooseFromMenu(QLineEdit& box, const QString& text) {
  QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(1, 1), box.mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(&box, &asked);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == text || a->text().startsWith(text + u'\t')) chosen = a;
  ASSERT_NE(chosen, nullptr) << text.toStdString();
  EXPECT_TRUE(chosen->isEnabled()) << text.toStdString();
  menu->setActiveAction(chosen);
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Typed or pasted, what would leave the box past its range is refused whole, with a beep, as
// the amount boxes refuse an amount past money's range; a value the program put in past it
// stays as it is, and keys that bring it back are taken.
TEST_F(EditControlsTest, NumericEditRefusesInputPastItsRange) {
  NumericEdit n;
  n.setDecimals(1);
  n.setRange(-100, 100);
  QTest::keyClicks(&n, QStringLiteral("1005"));
  EXPECT_EQ(n.text(), QStringLiteral("100"));
  EXPECT_EQ(ui().beeps, 1);
  QTest::keyClicks(&n, QStringLiteral(".0"));  // 100.0, the end, and 100. on the way
  EXPECT_EQ(n.text(), QStringLiteral("100.0"));
  n.clear();
  QTest::keyClicks(&n, QStringLiteral("-100.1"));
  EXPECT_EQ(n.text(), QStringLiteral("-100."));
  EXPECT_EQ(ui().beeps, 2);
  // In front of what is there, and over a selection.
  n.setText(QStringLiteral("10"));
  n.home(false);
  QTest::keyClicks(&n, QStringLiteral("9"));
  EXPECT_EQ(n.text(), QStringLiteral("10"));
  EXPECT_EQ(ui().beeps, 3);
  n.setSelection(0, 1);
  QTest::keyClicks(&n, QStringLiteral("9"));
  EXPECT_EQ(n.text(), QStringLiteral("90"));
  // A paste past the range goes whole, not cut to what fits.
  n.clear();
  QApplication::clipboard()->setText(QStringLiteral("150"));
  n.pasteFiltered();
  EXPECT_TRUE(n.isEmpty());
  EXPECT_EQ(ui().beeps, 4);
  QApplication::clipboard()->setText(QStringLiteral("15"));
  n.pasteFiltered();
  EXPECT_EQ(n.text(), QStringLiteral("15"));

  n.setValue(QVariant(250));
  EXPECT_EQ(n.text(), QStringLiteral("250.0"));
  n.end(false);
  QTest::keyClicks(&n, QStringLiteral("5"));
  EXPECT_EQ(n.text(), QStringLiteral("250.0"));
  EXPECT_EQ(ui().beeps, 5);
  // It takes every deletion, so that the clerk can put it right key by key; once within the
  // range, neither Undo, from a key or the menu, brings back a value past it.
  QTest::keyClick(&n, Qt::Key_Backspace);
  EXPECT_EQ(n.text(), QStringLiteral("250."));
  n.home(false);
  QTest::keyClick(&n, Qt::Key_Delete);
  EXPECT_EQ(n.text(), QStringLiteral("50."));
  EXPECT_EQ(ui().beeps, 5);
  QTest::keyClick(&n, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(n.text(), QStringLiteral("50."));
  EXPECT_EQ(ui().beeps, 6);
  chooseFromMenu(n, QLineEdit::tr("&Undo"));
  EXPECT_EQ(n.text(), QStringLiteral("50."));
  EXPECT_EQ(ui().beeps, 7);
  n.selectAll();
  QTest::keyClicks(&n, QStringLiteral("25"));
  EXPECT_EQ(n.text(), QStringLiteral("25"));

  // An edit that would leave a value past the range is refused as a key is, whatever its road
  // (a key, whatever the platform binds to it, a cut, the box's own menu, an input method), and
  // before it is made: text, cursor and selection as they were, nothing copied, nothing told as
  // changed, and nothing left that Redo could apply. Over the point, 99.5 would read 995; over
  // the sign, -32768 would read 32768.
  enum class At {  // where the cursor is, against the character
    After,
    Before,
    Selected,
    Undone,  // the program put the value in without it, the clerk typed it: Undo takes it out
    Redone,  // the clerk took it out, then Undo, before the range came: Redo takes it out
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [k, mods](QLineEdit& box) { QTest::keyClick(&box, k, mods); };
  };
  const auto menu = [](const char* text) {
    return [text](QLineEdit& box) { chooseFromMenu(box, QLineEdit::tr(text)); };
  };
  // An input method's replacement of the character before the cursor: with nothing committed,
  // and with a digit.
  const auto replaced = [](const char* commit) {
    return [commit](QLineEdit& box) {
      QInputMethodEvent event;
      event.setCommitString(QString::fromLatin1(commit), -1, 1);
      QApplication::sendEvent(&box, &event);
    };
  };
  struct Road {
    std::string name;
    At at;
    std::function<void(QLineEdit&)> edit;
    // A key a plain box may take as no edit of this text (Alt+Supr): refused only when it edits.
    bool mayDoNothing = false;
  };
  std::vector<Road> roads = {
      {"Backspace", At::After, key(Qt::Key_Backspace)},
      {"Supr", At::Before, key(Qt::Key_Delete)},
      {"Ctrl+Backspace", At::After, key(Qt::Key_Backspace, Qt::ControlModifier)},
      {"Ctrl+Supr", At::Before, key(Qt::Key_Delete, Qt::ControlModifier)},
      {"Ctrl+X", At::Selected, key(Qt::Key_X, Qt::ControlModifier)},
      {"Shift+Supr", At::Selected, key(Qt::Key_Delete, Qt::ShiftModifier)},
      {"menu Cut", At::Selected, menu("Cu&t")},
      {"menu Delete", At::Selected, menu("Delete")},
      {"menu Undo", At::Undone, menu("&Undo")},
      {"menu Redo", At::Redone, menu("&Redo")},
      {"input method's deletion", At::After, replaced("")},
      {"input method's digit", At::After, replaced("7")},
  };
  // Every key this platform binds to a deletion, a cut, Undo or Redo (X's scheme binds Ctrl+D
  // to Supr, offscreen's does not)...
  const struct {
    QKeySequence::StandardKey standard;
    const char* name;
    At at;
  } bound[] = {
      {QKeySequence::Delete, "Delete", At::Before},
      {QKeySequence::Backspace, "Backspace", At::After},
      {QKeySequence::DeleteStartOfWord, "DeleteStartOfWord", At::After},
      {QKeySequence::DeleteEndOfWord, "DeleteEndOfWord", At::Before},
      {QKeySequence::Cut, "Cut", At::Selected},
      {QKeySequence::Undo, "Undo", At::Undone},
      {QKeySequence::Redo, "Redo", At::Redone},
  };
  for (const auto& b : bound)
    for (const QKeySequence& k : QKeySequence::keyBindings(b.standard))
      roads.push_back({k.toString().toStdString() + " (" + b.name + ")", b.at,
                       key(k[0].key(), k[0].keyboardModifiers())});
  // ... and Backspace and Supr with every modifier and pair of them, which a plain box takes by
  // the key itself (Shift+Backspace deletes as Backspace does), unless Undo or Redo names them.
  const Qt::KeyboardModifiers modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                             Qt::AltModifier, Qt::MetaModifier};
  std::vector<Qt::KeyboardModifiers> held(std::begin(modifiers), std::end(modifiers));
  for (size_t i = 0; i < std::size(modifiers); ++i)
    for (size_t j = i + 1; j < std::size(modifiers); ++j)
      held.push_back(modifiers[i] | modifiers[j]);
  for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete})
    for (const Qt::KeyboardModifiers mods : held) {
      const QKeySequence pressed(QKeyCombination(mods, k));
      if (QKeySequence::keyBindings(QKeySequence::Undo).contains(pressed) ||
          QKeySequence::keyBindings(QKeySequence::Redo).contains(pressed))
        continue;
      roads.push_back({pressed.toString().toStdString(),
                       k == Qt::Key_Backspace ? At::After : At::Before, key(k, mods), true});
    }
  const struct {
    const char* typed;
    int at;  // the character deleted
    double minimum;
    double maximum;
    int decimals;
  } values[] = {{"99.5", 2, 0, 100, 1}, {"-32768", 0, -32768, 32767, 0}};
  for (const auto& v : values) {
    for (const Road& road : roads) {
      SCOPED_TRACE(testing::Message() << v.typed << ", " << road.name);
      NumericEdit box;
      box.setDecimals(v.decimals);
      box.setRange(v.minimum, v.maximum);
      const QString typed = QString::fromLatin1(v.typed);
      QString without = typed;
      without.remove(v.at, 1);
      if (road.at == At::Undone) {
        box.setText(without);
        box.setCursorPosition(v.at);
        QTest::keyClicks(&box, typed.mid(v.at, 1));
      } else if (road.at == At::Redone) {
        box.setRange(-1e6, 1e6);
        QTest::keyClicks(&box, typed);
        box.setCursorPosition(v.at);
        QTest::keyClick(&box, Qt::Key_Delete);
        ASSERT_EQ(box.text(), without);
        box.undo();
        box.setRange(v.minimum, v.maximum);
      } else {
        QTest::keyClicks(&box, typed);
        if (road.at == At::Selected)
          box.setSelection(v.at, 1);
        else
          box.setCursorPosition(road.at == At::After ? v.at + 1 : v.at);
      }
      ASSERT_EQ(box.text(), typed);
      // Whether a plain box would edit this text with the key at all.
      bool edits = true;
      if (road.mayDoNothing) {
        QLineEdit plain(typed);
        plain.setCursorPosition(box.cursorPosition());
        road.edit(plain);
        edits = plain.text() != typed;
      }
      const int cursor = box.cursorPosition();
      const QString selected = box.selectedText();
      QApplication::clipboard()->setText(QStringLiteral("7"));
      QSignalSpy changed(&box, &FilteredLineEdit::changed);
      ui().reset();
      road.edit(box);
      EXPECT_EQ(box.text(), typed);
      EXPECT_EQ(box.cursorPosition(), cursor);
      EXPECT_EQ(box.selectedText(), selected);
      EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("7"));
      EXPECT_EQ(changed.count(), 0);
      EXPECT_EQ(ui().beeps, edits ? 1 : 0);
      // Nothing for Redo; where the clerk typed the value, Undo takes the typing away and Redo
      // brings it back, nothing more.
      if (road.at == At::Undone || road.at == At::Redone) continue;
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_EQ(box.text(), typed);
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(box.text(), QString());
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_EQ(box.text(), typed);
      EXPECT_EQ(ui().beeps, edits ? 1 : 0);
    }
  }
}

// A key typed or pasted into a numeric box is judged on the text it leaves, which is the text the
// box then shows: after Redo, whose selection this Qt reports as starting before the text, and
// over a selection, where a minus goes only at the start of what stays (as in an amount box).
TEST_F(EditControlsTest, NumericEditJudgesAKeyOnTheTextItLeaves) {
  const auto typed = [](QLineEdit& box) { QTest::keyClicks(&box, QStringLiteral("8")); };
  const struct {
    const char* name;
    bool menuRedo;
    std::function<void(QLineEdit&)> edit;
  } afterRedo[] = {
      {"typed", false, typed},
      {"pasted", false,
       [](QLineEdit& box) {
         QApplication::clipboard()->setText(QStringLiteral("8"));
         QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"typed after the menu's Redo", true, typed},
  };
  for (const auto& road : afterRedo) {
    SCOPED_TRACE(road.name);
    NumericEdit box;
    box.setDecimals(2);
    box.setRange(0, 100);
    QTest::keyClicks(&box, QStringLiteral("49.86"));
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&box, QStringLiteral("5"));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Home);
    if (road.menuRedo)
      chooseFromMenu(box, QLineEdit::tr("&Redo"));
    else
      QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(box.text(), QStringLiteral("49.56"));
    ui().reset();
    road.edit(box);
    EXPECT_EQ(box.text(), QStringLiteral("49.586"));
    EXPECT_EQ(ui().beeps, 0);
  }

  // An input method's replacement that leaves a value within the range is taken: the 5 of 99.5
  // taken out, or replaced by a 7.
  for (const char* commit : {"", "7"}) {
    SCOPED_TRACE(testing::Message() << "input method's replacement by \"" << commit << '"');
    NumericEdit box;
    box.setDecimals(1);
    box.setRange(0, 100);
    QTest::keyClicks(&box, QStringLiteral("99.5"));
    QSignalSpy changed(&box, &FilteredLineEdit::changed);
    ui().reset();
    QInputMethodEvent event;
    event.setCommitString(QString::fromLatin1(commit), -1, 1);
    QApplication::sendEvent(&box, &event);
    EXPECT_EQ(box.text(), QStringLiteral("99.") + QString::fromLatin1(commit));
    EXPECT_EQ(box.cursorPosition(), box.text().size());
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(ui().beeps, 0);
  }
  // One that would leave it past the range is refused, the box as it was: also over a value
  // already past it, and where the range lies apart from the clerk's selection (the 5 of 15
  // taken out, 99 put before the 1).
  const struct {
    int value;
    int selected;  // one character selected there, or none (-1)
    const char* commit;
    int start;
    int length;
  } pastTheRange[] = {{150, -1, "9", -1, 1}, {15, 1, "99", -2, 2}};
  for (const auto& p : pastTheRange) {
    SCOPED_TRACE(testing::Message() << p.value << " commit " << p.commit);
    NumericEdit box;
    box.setRange(0, 100);
    box.setValue(p.value);
    if (p.selected >= 0) box.setSelection(p.selected, 1);
    const std::string before = shownState(box);
    ui().reset();
    sendInputMethod(&box, QString::fromLatin1(p.commit), p.start, p.length);
    EXPECT_EQ(shownState(box), before);
    EXPECT_EQ(ui().beeps, 1);
  }
  // A deletion that runs past the end removes nothing and leaves no selection behind: a digit
  // then typed goes where it is judged, and never past the range.
  for (const auto& [maximum, leaves, cursor, beeps] :
       {std::tuple(100.0, "50", 0, 1), std::tuple(1000.0, "950", 1, 0)}) {
    SCOPED_TRACE(testing::Message() << "past the end, up to " << maximum);
    NumericEdit box;
    box.setRange(0, maximum);
    QTest::keyClicks(&box, QStringLiteral("50"));
    QTest::keyClick(&box, Qt::Key_Home);
    ui().reset();
    sendInputMethod(&box, QString(), -7, 3);
    EXPECT_EQ(box.text(), QStringLiteral("50"));
    QTest::keyClicks(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QString::fromLatin1(leaves));
    EXPECT_EQ(box.cursorPosition(), cursor);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_EQ(ui().beeps, beeps);
  }

  const struct {
    double value;
    int start;  // the selection, or the cursor where `length` is 0
    int length;
    const char* keys;
    bool pasted;
    const char* leaves;
  } minus[] = {
      {500, 0, 6, "-250", false, "-250"},
      {-500, 0, 7, "-250", false, "-250"},
      {500, 0, 6, "-250", true, "-250"},
      // Inside the digits, after them, or over a selection after the start: dropped as ever.
      {500, 1, 0, "-", false, "500.00"},
      {500, 6, 0, "-", false, "500.00"},
      {500, 1, 2, "-", false, "500.00"},
  };
  for (const auto& m : minus) {
    SCOPED_TRACE(testing::Message() << m.value << " [" << m.start << ", " << m.length << "] "
                                    << m.keys << (m.pasted ? " pasted" : ""));
    NumericEdit box;
    box.setDecimals(2);
    box.setRange(-1000, 1000);
    box.setValue(m.value);
    if (m.length > 0)
      box.setSelection(m.start, m.length);
    else
      box.setCursorPosition(m.start);
    ui().reset();
    if (m.pasted) {
      QApplication::clipboard()->setText(QString::fromLatin1(m.keys));
      QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(&box, QString::fromLatin1(m.keys));
    }
    EXPECT_EQ(box.text(), QString::fromLatin1(m.leaves));
    EXPECT_EQ(ui().beeps, 0);
  }
}

// Every kind of box keeps the selection the clerk makes from the keyboard, and takes a key or an
// input method's edit over it as a plain line edit with the same mask and maximum length takes
// it from the same state, save where the box's own rules differ on purpose: a result they refuse
// (an amount's decimals, the amount limit, a numeric box's range) leaves the box as it was, with
// a beep where typing it beeps; the date line puts in its slash; and no selection an input
// method leaves past the text outlives the edit.
TEST_F(EditControlsTest, EveryBoxTakesTheClerksSelectionAsAPlainBox) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  const auto add = [&](auto* box) {
    layout->addWidget(box);
    return box;
  };
  auto* text = add(new FilteredLineEdit);
  auto* upper = add(new FilteredLineEdit);
  upper->keyPress = windowFilter(false);
  auto* digits = add(new FilteredLineEdit);
  digits->keyPress = windowFilter(true);
  for (FilteredLineEdit* e : {text, upper, digits}) e->setMaxLength(6);
  auto* amount = add(new CurrencyEdit);
  auto* unsignedAmount = add(new CurrencyEdit);
  unsignedAmount->setAllowNegative(false);
  auto* pesos = add(new CurrencyEdit);
  pesos->setDecimals(0);
  pesos->setWholePesos(true);
  auto* date = add(new MaskedEdit(QStringLiteral("##/##/####")));
  auto* year = add(new MaskedEdit(QStringLiteral("####")));
  auto* seven = add(new MaskedEdit(QStringLiteral("#######")));
  auto* dateCombo = add(new DateCombo);
  auto* numeric = add(new NumericEdit);
  auto* ranged = add(new NumericEdit);
  ranged->setDecimals(1);
  ranged->setRange(0, 100);
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // At most two decimals: what a typed digit past them would leave is dropped, silently.
  const auto twoDecimals = [](const QString& rest, int at, const QString& typed) {
    QString kept;
    for (QChar c : typed) {
      const QString next = rest.left(at) + kept + c + rest.mid(at);
      const qsizetype point = next.indexOf(u'.');
      if (point < 0 || next.size() - point - 1 <= 2) kept += c;
    }
    return kept;
  };
  const auto money = [](const QString& next) { return !Currency::beyondRange(next.trimmed()); };
  const auto within = [](double minimum, double maximum) {
    return [minimum, maximum](const QString& next) {
      bool ok = false;
      const double d = next.trimmed().toDouble(&ok);
      return !ok || (d >= minimum && d <= maximum);
    };
  };
  struct Kind {
    const char* name;
    QLineEdit* box;
    std::function<void(const QString&)> set;
    QStringList texts;
    // What of the typed digits the box keeps where they go in what stays; all unless given.
    std::function<QString(const QString& rest, int at, const QString& typed)> keeps;
    // Whether the box takes the text an edit leaves; every text unless given.
    std::function<bool(const QString&)> admits;
    bool holdsRange = false;  // deletions are held to admits() too
    bool dateLine = false;
  };
  const auto setter = [](auto* box) { return [box](const QString& t) { box->setText(t); }; };
  const QString empty;
  const Kind kinds[] = {
      {"text", text, setter(text), {empty, "AB12", "AB1234"}},
      {"upper case", upper, setter(upper), {empty, "JOSE", "JOSE12"}},
      {"digits", digits, setter(digits), {empty, "12", "123456"}},
      {"amount", amount, setter(amount), {empty, "-12.5", "922337203685477"}, twoDecimals, money},
      {"unsigned amount",
       unsignedAmount,
       setter(unsignedAmount),
       {empty, "12.5", "922337203685477"},
       twoDecimals,
       money},
      {"whole pesos", pesos, setter(pesos), {empty, "550", "922337203685477"}, {}, money},
      {"##/##/####", date, setter(date), {empty, "15/03/20", "15/03/2020"}},
      {"####", year, setter(year), {empty, "20", "2020"}},
      {"#######", seven, setter(seven), {empty, "123", "1234567"}},
      {"date line",
       dateCombo->lineEdit(),
       setter(dateCombo),
       {empty, "15", "15/03", "15/03/2026"},
       {},
       {},
       false,
       true},
      {"numeric",
       numeric,
       setter(numeric),
       {empty, "12", "12345678901234567890"},
       {},
       within(-1e15, 1e15),
       true},
      {"ranged numeric",
       ranged,
       setter(ranged),
       {empty, "49.5", "100.0"},
       {},
       within(0, 100),
       true},
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [k, mods](QWidget* w) { QTest::keyClick(w, k, mods); };
  };
  const struct {
    const char* name;
    std::function<void(QWidget*)> select;
  } selections[] = {
      {"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier)},
      {"Shift+Fin", key(Qt::Key_End, Qt::ShiftModifier)},
      {"Shift+Inicio", key(Qt::Key_Home, Qt::ShiftModifier)},
      {"Shift+Left", key(Qt::Key_Left, Qt::ShiftModifier)},
      {"Shift+Right", key(Qt::Key_Right, Qt::ShiftModifier)},
  };
  enum class Edit { Key, Commit, Deletion };
  struct Op {
    std::string name;
    Edit edit;
    Qt::Key key = Qt::Key_unknown;
    QString commit;
    int start = 0;
    int length = 0;
  };
  std::vector<Op> ops = {{"7", Edit::Key, Qt::Key_7, QStringLiteral("7")},
                         {"Retroceso", Edit::Key, Qt::Key_Backspace},
                         {"Supr", Edit::Key, Qt::Key_Delete}};
  for (const auto& [start, length] : {std::pair(0, 1), std::pair(-1, 1), std::pair(-2, 2)}) {
    const std::string range = "(" + std::to_string(start) + ", " + std::to_string(length) + ")";
    for (const char* commit : {"9", "99"})
      ops.push_back({std::string("commit ") + commit + " over " + range, Edit::Commit,
                     Qt::Key_unknown, QString::fromLatin1(commit), start, length});
    ops.push_back({"deletion " + range, Edit::Deletion, Qt::Key_unknown, QString(), start, length});
  }
  // The date line's own rule: a digit typed with nothing selected (`overSomething`: the first went
  // over what the edit took out) at the end of a day, or of a day and month, comes after a slash.
  const auto typeIntoDateLine = [](QLineEdit& plain, const QString& typed, bool overSomething) {
    static const QRegularExpression dayOrMonthDone(QStringLiteral("^(\\d{2}|\\d{1,2}/\\d{2})$"));
    for (QChar c : typed) {
      if (!std::exchange(overSomething, false) && plain.cursorPosition() == plain.text().size() &&
          dayOrMonthDone.match(plain.text()).hasMatch() &&
          plain.text().size() + 2 <= plain.maxLength())
        plain.insert(QStringLiteral("/"));
      QTest::keyClicks(&plain, QString(c));
    }
  };

  for (const Kind& kind : kinds) {
    kind.box->setFocus();
    ASSERT_TRUE(kind.box->hasFocus()) << kind.name;
    for (const QString& shown : kind.texts)
      for (const bool fromEnd : {true, false})
        for (const auto& selection : selections)
          for (const Op& op : ops) {
            if (!fromEnd && shown.isEmpty()) continue;
            SCOPED_TRACE(testing::Message() << kind.name << " \"" << shown.toStdString() << "\", "
                                            << (fromEnd ? "from the end" : "from 1") << ", "
                                            << selection.name << ", " << op.name);
            kind.set(shown);
            QLineEdit plain;
            plain.setMaxLength(kind.box->maxLength());
            plain.setInputMask(kind.box->inputMask());
            plain.setText(kind.box->displayText());
            for (QLineEdit* e : {kind.box, &plain}) {
              if (fromEnd)
                e->end(false);
              else
                e->setCursorPosition(1);
              selection.select(e);
            }
            EXPECT_EQ(shownState(*kind.box), shownState(plain)) << "the selection";
            if (shownState(*kind.box) != shownState(plain)) continue;
            const std::string before = shownState(*kind.box);
            const QString shownBefore = kind.box->displayText();

            // What the box should show: the plain box given the same edit, with the typed text the
            // box keeps, and no selection an input method leaves.
            const QString& typed = op.commit;
            QLineEdit rest;  // what stays once the edit's selection and range are out
            rest.setMaxLength(plain.maxLength());
            rest.setInputMask(plain.inputMask());
            rest.setText(plain.displayText());
            if (plain.hasSelectedText())
              rest.setSelection(plain.selectionStart(), int(plain.selectedText().size()));
            else
              rest.setCursorPosition(plain.cursorPosition());
            if (op.edit == Edit::Key && rest.hasSelectedText())
              rest.del();
            else if (op.edit != Edit::Key)
              sendInputMethod(&rest, QString(), op.start, op.length);
            const int at = rest.cursorPosition();
            rest.deselect();
            const QString kept =
                kind.keeps && !typed.isEmpty() ? kind.keeps(rest.displayText(), at, typed) : typed;
            bool refused = !typed.isEmpty() && kept.isEmpty();
            if (!refused) {
              if (kind.dateLine && !kept.isEmpty()) {
                plain.setText(rest.displayText());
                plain.setCursorPosition(at);
                typeIntoDateLine(plain, kept, rest.displayText() != shownBefore);
              } else if (op.edit == Edit::Key) {
                QTest::keyClick(&plain, op.key);
              } else {
                sendInputMethod(&plain, kept, op.start, op.length);
                plain.deselect();
              }
            }
            int beeps = 0;
            if (!refused && kind.admits && !kind.admits(plain.displayText()) &&
                (!kept.isEmpty() || (kind.holdsRange && kind.admits(shownBefore)))) {
              refused = true;
              beeps = 1;
            }

            ui().reset();
            if (op.edit == Edit::Key)
              QTest::keyClick(kind.box, op.key);
            else
              sendInputMethod(kind.box, op.commit, op.start, op.length);
            EXPECT_EQ(shownState(*kind.box), refused ? before : shownState(plain));
            EXPECT_EQ(ui().beeps, beeps);
          }
  }
  // A commit that replaces text takes the box's filter as typed text does.
  upper->setText(QStringLiteral("JOSE"));
  sendInputMethod(upper, QStringLiteral("é"), -1, 1);
  EXPECT_EQ(upper->text(), QStringLiteral("JOSÉ"));
}

TEST_F(EditControlsTest, DateComboKeepsTypedTextForTheWindowToJudge) {
  DateCombo d;
  EXPECT_TRUE(d.isEmpty());
  EXPECT_TRUE(d.value().isNull());
  QSignalSpy changed(&d, &DateCombo::changed);
  QTest::keyClicks(d.lineEdit(), QStringLiteral("31/02/2020"));
  EXPECT_EQ(d.text(), QStringLiteral("31/02/2020"));
  EXPECT_FALSE(d.date().isValid());
  EXPECT_TRUE(d.value().isNull());
  EXPECT_GT(changed.count(), 0);

  d.setText(QString());
  QTest::keyClicks(d.lineEdit(), QStringLiteral("1/2/2020x"));
  EXPECT_EQ(d.text(), QStringLiteral("1/2/2020"));
  EXPECT_EQ(d.value(), QVariant(QDate(2020, 2, 1)));

  d.setValue(QDate(2009, 12, 31));
  EXPECT_EQ(d.text(), QStringLiteral("31/12/2009"));
}

TEST_F(EditControlsTest, DateComboPutsInTheSlashesOfTypedDigits) {
  DateCombo d;
  for (const auto& [typed, shown] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("15032026"), QStringLiteral("15/03/2026")},
           {QStringLiteral("15/032026"), QStringLiteral("15/03/2026")},
           {QStringLiteral("1503/2026"), QStringLiteral("15/03/2026")},
           {QStringLiteral("1/032026"), QStringLiteral("1/03/2026")},
           {QStringLiteral("150320261"), QStringLiteral("15/03/2026")}}) {
    d.setText(QString());
    QTest::keyClicks(d.lineEdit(), typed);
    EXPECT_EQ(d.text(), shown) << typed.toStdString();
  }
  EXPECT_EQ(d.value(), QVariant(QDate(2026, 3, 15)));
}

// Pasted or committed, a text ends in the date box as typing its characters ends; the grids'
// masked date cell agrees on every road of its own.
TEST_F(EditControlsTest, DatesPastedOrCommittedEndAsTyped) {
  const QString before = QStringLiteral("01/01/2000");
  DateCombo date;
  test::expectDatesAsTyped(
      [&] {
        date.setText(before);
        return date.lineEdit();
      },
      [&] { return date.text(); });
  MaskedEdit masked(QStringLiteral("##/##/####"));
  test::expectDatesAsTyped(
      [&] {
        masked.setText(before);
        return &masked;
      },
      [&] { return masked.text(); }, QStringLiteral("15/03/"));
}

TEST_F(EditControlsTest, DateComboCalendarOffersOnlyTheAllowedDates) {
  DateCombo d;
  d.setMinDate(QDate(1990, 1, 1));
  d.setMaxDate(QDate(2010, 6, 30));
  EXPECT_EQ(d.calendar()->minimumDate(), QDate(1990, 1, 1));
  EXPECT_EQ(d.calendar()->maximumDate(), QDate(2010, 6, 30));
  d.setText(QStringLiteral("15/07/2030"));  // typed beyond the limit: kept
  d.showCalendar();
  EXPECT_EQ(d.calendar()->selectedDate(), QDate(2010, 6, 30));
  QSignalSpy changed(&d, &DateCombo::changed);
  emit d.calendar()->clicked(QDate(2001, 3, 4));
  EXPECT_EQ(d.text(), QStringLiteral("04/03/2001"));
  EXPECT_FALSE(d.isCalendarShown());
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditControlsTest, CatalogComboListShowsItsLongestEntriesWhole) {
  CatalogCombo c;
  c.setColumns({QStringLiteral("CLAVE"), QStringLiteral("NOMBRE")});
  const QString name = QStringLiteral("OFICINA DE SERVICIOS AL CONTRIBUYENTE 05 UNIDAD REGIONAL");
  c.addItemText(QStringLiteral("5\t") + name);
  c.setColumnWidth(0, 60);
  c.setColumnWidth(1, 80);  // as narrow as a window may set it
  c.resize(150, c.sizeHint().height());
  c.show();
  c.showPopup();
  EXPECT_GT(c.columnWidth(1), QFontMetrics(c.view()->font()).horizontalAdvance(name));
  EXPECT_EQ(c.columnWidth(0), 60);  // wide enough already: kept
  c.hidePopup();
}

TEST_F(EditControlsTest, CatalogComboShowsOneColumnAndKnowsItsRow) {
  CatalogCombo c;
  c.setColumns({QStringLiteral("Clave"), QStringLiteral("Descripción"), QStringLiteral("Oculta")});
  c.setColumnHidden(2, true);
  c.addItemText(QStringLiteral("N\tNORMAL\tx"));
  c.addItemText(QStringLiteral("C\tCOMPLEMENTARIA\ty"));
  c.setDisplayColumn(1);
  c.setValueColumn(0);
  EXPECT_EQ(c.rows(), 2);
  EXPECT_TRUE(c.isColumnHidden(2));

  c.setText(QStringLiteral("OTRA"));  // a text not in the list stays
  EXPECT_EQ(c.text(), QStringLiteral("OTRA"));
  EXPECT_FALSE(c.isListItem());
  EXPECT_EQ(c.row(), -1);
  EXPECT_EQ(c.value(), QVariant(QStringLiteral("OTRA")));

  c.setValue(QStringLiteral("C"));
  EXPECT_EQ(c.text(), QStringLiteral("COMPLEMENTARIA"));
  EXPECT_TRUE(c.isListItem());
  EXPECT_EQ(c.columnText(2), QStringLiteral("y"));
  EXPECT_EQ(c.value(), QVariant(QStringLiteral("C")));

  QSignalSpy changed(&c, &CatalogCombo::changed);
  QSignalSpy chosen(&c, &CatalogCombo::chosen);
  c.lineEdit()->clear();
  QTest::keyClicks(c.lineEdit(), QStringLiteral("NORMAL"));
  EXPECT_GT(changed.count(), 0);
  EXPECT_EQ(c.row(), 0);
  EXPECT_EQ(c.text(), QStringLiteral("NORMAL"));
  emit c.activated(1);
  EXPECT_EQ(chosen.count(), 1);
  c.setText(QString());
  EXPECT_TRUE(c.value().isNull());
}

TEST_F(EditControlsTest, ListOnlyComboSendsTypedKeysToTheFilter) {
  CatalogCombo c;
  c.setListOnly(true);
  c.addRow({QStringLiteral("ENERO")});
  c.addRow({QStringLiteral("FEBRERO")});
  int seen = 0;
  c.keyPress = [&](int& key) {
    ++seen;
    key = 0;
  };
  c.setRow(0);
  QTest::keyClicks(&c, QStringLiteral("F"));
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(c.text(), QStringLiteral("ENERO"));
  // Text that arrives at once is no way around the filter: its characters are typed keys, and
  // the first one the filter refuses ends it (one refusal for the text, nothing chosen). Keys
  // typed one by one, with or without Ctrl, are each refused.
  for (const test::CaptureRoute route :
       {test::CaptureRoute::Committed, test::CaptureRoute::Pasted, test::CaptureRoute::OneKey,
        test::CaptureRoute::CtrlKey, test::CaptureRoute::CtrlKeypadKeys,
        test::CaptureRoute::CtrlGroupSwitchKeys, test::CaptureRoute::AltGrKeys}) {
    SCOPED_TRACE(test::routeName(route));
    seen = 0;
    test::sendByRoute(&c, route, QStringLiteral("fe"));
    EXPECT_EQ(seen, test::keyByKey(route) ? 2 : 1);
    EXPECT_EQ(c.text(), QStringLiteral("ENERO"));
  }
  seen = 0;
  c.keyPress = [&](int&) { ++seen; };
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("fe"));
  QApplication::sendEvent(&c, &commit);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(c.text(), QStringLiteral("FEBRERO"));  // the keys the filter lets pass search
  // What the file cannot carry goes first, with one beep, as in every box.
  c.setRow(0);
  seen = 0;
  ui().reset();
  QInputMethodEvent mixed;
  mixed.setCommitString(QStringLiteral("f\u200Be\u0304"));
  QApplication::sendEvent(&c, &mixed);
  EXPECT_EQ(seen, 1);  // "f" alone reaches the filter
  EXPECT_EQ(ui().beeps, 1);
}

TEST_F(EditControlsTest, DisabledContainerDisablesItsFields) {
  TabControl tab;
  QWidget* page = tab.addPage(QStringLiteral("Uno"));
  auto* panel = new Panel(QStringLiteral("Datos"), page);
  auto* field = new NumericEdit(panel);
  auto* date = new DateCombo(page);
  panel->setFieldsEnabled(false);
  EXPECT_FALSE(field->isEnabled());
  EXPECT_TRUE(date->isEnabled());
  page->setEnabled(false);
  EXPECT_FALSE(date->isEnabled());
  QSignalSpy clicked(&tab, &TabControl::clicked);
  tab.addPage(QStringLiteral("Dos"));
  tab.setTab(1);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
}

TEST_F(EditControlsTest, ListBarReportsTheItemKey) {
  ListBar bar;
  const int g = bar.addGroup(QStringLiteral("MÓDULOS"));
  bar.addItem(g, QStringLiteral("CAMBIO DE CONTRASEÑA"), QStringLiteral("CAMBIO"));
  bar.addItem(g, QStringLiteral("SALIR"), QStringLiteral("SALIR"));
  QSignalSpy clicked(&bar, &ListBar::itemClicked);
  bar.clickItem(g, 0);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("CAMBIO"));
  EXPECT_EQ(bar.itemCaption(g, 1), QStringLiteral("SALIR"));
}

}  // namespace
