// A list cell's editor is a list-only combo with the grid's filter: it takes no text.
#include <gtest/gtest.h>

#include <QApplication>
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

class GridListCellTest : public test::AppTest {};

// By every road, a character the request file cannot carry never reaches the grid's filter
// and beeps as in a text box; the cell keeps its choice.
TEST_F(GridListCellTest, ShowsItsFilterNothingTheRequestFileCannotCarry) {
  GridDropDown tipos;
  tipos.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
  tipos.addItem(QStringLiteral("N\tNORMAL"));
  tipos.addItem(QStringLiteral("C\tCOMPLEMENTARIA"));
  tipos.setDisplayColumn(1);
  DataGrid grid;
  grid.initColumns = [&] {
    grid.column(0).dropDown = &tipos;
    grid.setAllowEdits(true);
  };
  QList<int> filtered;
  grid.keyPress = [&filtered](int& key) {
    filtered << key;
    upperCaseKey(key);
  };
  grid.bind(std::make_shared<MemoryGridSource>(
      std::vector<ColumnInfo>{{QStringLiteral("TIPO"), ColumnKind::Text, 1, true}},
      std::vector<QVariantList>{{QStringLiteral("N")}}));
  grid.show();
  const QModelIndex cell = grid.model()->index(0, 0);
  for (const test::CaptureRoute route : test::kCaptureRoutes)
    for (const test::CharacterCase& c : test::characterCases()) {
      SCOPED_TRACE(std::string(test::routeName(route)) + " U+" +
                   QString::number(c.sent.toUcs4().value(0), 16).toStdString());
      grid.view()->setCurrentIndex(cell);
      grid.view()->edit(cell);
      CatalogCombo* list = nullptr;
      for (CatalogCombo* open : grid.view()->viewport()->findChildren<CatalogCombo*>())
        if (open->isVisible()) list = open;
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(list->isListOnly());
      filtered.clear();
      ui().reset();
      test::sendByRoute(list, route, test::inTextBox(c));
      EXPECT_EQ(ui().beeps, test::beepsInTextBox(route, c));
      for (const int key : filtered)
        EXPECT_TRUE(isStorableCharacter(char32_t(key)))
            << "the filter got U+" << QString::number(key, 16).toStdString();
      EXPECT_EQ(list->text(), QStringLiteral("NORMAL"));
      grid.cancelUpdate();
    }
  EXPECT_EQ(grid.cellValue(0, 0), QVariant(QStringLiteral("N")));
}

}  // namespace
