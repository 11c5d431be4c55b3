// A list cell's editor is a list-only combo with the grid's filter: it takes no text, closed
// or dropped open, and accents typed as keys compose before the list chooses by them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTableView>
#include <functional>
#include <memory>

#include "base/KeyFilter.h"
#include "base/StorableText.h"
#include "base/UiServices.h"
#include "controls/CatalogCombo.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "grid/GridSource.h"
#include "grid/GridView.h"
#include "support/CaptureRoutes.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

class GridListCellTest : public test::AppTest {
 protected:
  void SetUp() override {
    test::AppTest::SetUp();
    tipos.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
    for (const char* row : {"N\tNORMAL", "R\tRESOLUCIÓN FAVORABLE", "E\tÉPOCA", "S\tSUPERVISION"})
      tipos.addItem(QString::fromUtf8(row));
    tipos.setDisplayColumn(1);
    grid.initColumns = [this] {
      grid.column(0).dropDown = &tipos;
      grid.setAllowEdits(true);
    };
    grid.keyPress = [this](int& key) {
      filtered << key;
      upperCaseKey(key);
    };
    grid.bind(std::make_shared<MemoryGridSource>(
        std::vector<ColumnInfo>{{QStringLiteral("TIPO"), ColumnKind::Text, 1, true}},
        std::vector<QVariantList>{{QStringLiteral("N")}}));
    grid.show();
  }
  // The cell's editor, open on NORMAL; with `dropped`, its list shown (as F4 shows it).
  CatalogCombo* openCell(bool dropped) {
    const QModelIndex cell = grid.model()->index(0, 0);
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    CatalogCombo* list = nullptr;
    for (CatalogCombo* open : grid.view()->viewport()->findChildren<CatalogCombo*>())
      if (open->isVisible()) list = open;
    if (list && dropped) list->showPopup();
    filtered.clear();
    ui().reset();
    return list;
  }
  // The widget that has the keys: the editor, or its dropped list.
  static QWidget* keys(CatalogCombo* list) {
    return list->listView()->isVisible() ? static_cast<QWidget*>(list->listView()) : list;
  }
  // The row the editor shows: the chosen one, or the one the dropped list stands on.
  static QString shown(CatalogCombo* list) {
    if (!list->listView()->isVisible()) return list->text();
    return list->cellText(list->listView()->currentIndex().row(), list->displayColumn());
  }

  GridDropDown tipos;
  DataGrid grid;
  QList<int> filtered;
};

// By every road, closed or dropped open, a character the request file cannot carry never
// reaches the grid's filter and beeps as in a text box; the cell keeps its choice.
TEST_F(GridListCellTest, ShowsItsFilterNothingTheRequestFileCannotCarry) {
  for (const bool dropped : {false, true})
    for (const test::CaptureRoute route : test::kCaptureRoutes)
      for (const test::CharacterCase& c : test::characterCases()) {
        SCOPED_TRACE(std::string(dropped ? "dropped, " : "closed, ") + test::routeName(route) +
                     " U+" + QString::number(c.sent.toUcs4().value(0), 16).toStdString());
        CatalogCombo* list = openCell(dropped);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isListOnly());
        ASSERT_EQ(list->listView()->isVisible(), dropped);
        test::sendByRoute(keys(list), route, test::inTextBox(c));
        EXPECT_EQ(ui().beeps, test::beepsInTextBox(route, c));
        for (const int key : filtered)
          EXPECT_TRUE(isStorableCharacter(char32_t(key)))
              << "the filter got U+" << QString::number(key, 16).toStdString();
        EXPECT_EQ(shown(list), QStringLiteral("NORMAL"));
        list->hidePopup();
        EXPECT_EQ(list->text(), QStringLiteral("NORMAL"));
        grid.cancelUpdate();
      }
  EXPECT_EQ(grid.cellValue(0, 0), QVariant(QStringLiteral("N")));
}

// A dead key (or the Compose key and an accent) and a letter are one character, closed or
// dropped open, as the cell not in edit takes them from an input method: a character the file
// cannot carry beeps once and chooses nothing, keys that compose nothing do the same, and one
// the file carries chooses as that character typed. The letter alone never chooses.
TEST_F(GridListCellTest, AnAccentTypedAsKeysComposesBeforeTheListChooses) {
  using Send = std::function<void(QWidget*)>;
  const auto press = [](Qt::Key key, const QString& text = {},
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [=](QWidget* w) {
      QKeyEvent e(QEvent::KeyPress, key, mods, text);
      QApplication::sendEvent(w, &e);
    };
  };
  const auto commit = [](const QString& text) {
    return [=](QWidget* w) {
      QInputMethodEvent e;
      e.setCommitString(text);
      QApplication::sendEvent(w, &e);
    };
  };
  const Send acute = press(Qt::Key_Dead_Acute), compose = press(Qt::Key_Multi_key);
  const struct {
    const char* what;
    std::vector<Send> sent;
    int beeps;
    const char* shows;
  } cases[] = {
      {"´ r", {acute, press(Qt::Key_R, QStringLiteral("r"))}, 1, "NORMAL"},
      {"´ s", {acute, press(Qt::Key_S, QStringLiteral("s"))}, 1, "NORMAL"},
      {"´ Shift+R",
       {acute, press(Qt::Key_Shift, {}, Qt::ShiftModifier),
        press(Qt::Key_R, QStringLiteral("R"), Qt::ShiftModifier)},
       1,
       "NORMAL"},
      {"¨ r (nothing composed)",
       {press(Qt::Key_Dead_Diaeresis), press(Qt::Key_R, QStringLiteral("r"))},
       1,
       "NORMAL"},
      {"Compose ' r",
       {compose, press(Qt::Key_Apostrophe, QStringLiteral("'")),
        press(Qt::Key_R, QStringLiteral("r"))},
       1,
       "NORMAL"},
      {"committed ŕ", {commit(QStringLiteral("ŕ"))}, 1, "NORMAL"},
      {"´ e", {acute, press(Qt::Key_E, QStringLiteral("e"))}, 0, "ÉPOCA"},
      {"Compose e '",
       {compose, press(Qt::Key_E, QStringLiteral("e")),
        press(Qt::Key_Apostrophe, QStringLiteral("'"))},
       0,
       "ÉPOCA"},
      {"committed é", {commit(QStringLiteral("é"))}, 0, "ÉPOCA"},
      {"´ space (the accent alone)",
       {acute, press(Qt::Key_Space, QStringLiteral(" "))},
       0,
       "NORMAL"},
      {"´ Home, then s (the accent forgotten)",
       {acute, press(Qt::Key_Home), press(Qt::Key_S, QStringLiteral("s"))},
       0,
       "SUPERVISION"},
  };
  for (const bool dropped : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(dropped ? "dropped, " : "closed, ") + c.what);
      CatalogCombo* list = openCell(dropped);
      ASSERT_NE(list, nullptr);
      for (const Send& send : c.sent) send(keys(list));
      EXPECT_EQ(ui().beeps, c.beeps);
      EXPECT_EQ(shown(list), QString::fromUtf8(c.shows));
      for (const int key : filtered)
        EXPECT_TRUE(isStorableCharacter(char32_t(key)))
            << "the filter got U+" << QString::number(key, 16).toStdString();
      list->hidePopup();
      grid.cancelUpdate();
    }
}

}  // namespace
