// Tabs too wide for one row: on further rows, each caption whole, the selected tab's row
// next to the page, a click on a shown tab selecting it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include "controls/TabControl.h"
#include "controls/TabRowsBar.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

class TabRowsBarTest : public test::AppTest {};

TEST_F(TabRowsBarTest, TabsWrapWholeAndTheSelectedRowLiesNextToThePage) {
  TabControl tab;
  const QStringList captions = {"RETENCIONES NACIONALES A LA CONTROLADORA",
                                "RETENCIONES EN EL EXTRANJERO A LA CONTROLADORA",
                                "RETENCIONES NACIONALES A LAS CONTROLADAS", "RESUMEN"};
  for (const QString& c : captions) tab.addPage(c);
  auto* bar = qobject_cast<TabRowsBar*>(tab.tabBar());
  ASSERT_TRUE(bar);
  tab.resize(2000, 300);
  tab.show();
  QApplication::processEvents();
  EXPECT_EQ(bar->rowCount(), 1);
  EXPECT_EQ(bar->shownTabRect(2), bar->tabRect(2));  // one row: the plain bar

  tab.resize(bar->fontMetrics().horizontalAdvance(captions[1]) * 2, 300);
  QApplication::processEvents();
  ASSERT_GT(bar->rowCount(), 1);
  const auto check = [&] {
    const int rowHeight = bar->shownTabRect(0).height();
    for (int i = 0; i < bar->count(); ++i) {
      const QRect r = bar->shownTabRect(i);
      EXPECT_TRUE(bar->rect().contains(r)) << i;
      EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(captions[i])) << i;
      for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(bar->shownTabRect(j))) << i << j;
    }
    // The selected tab's row is the bottom one, next to the page.
    EXPECT_EQ(bar->shownTabRect(tab.currentIndex()).top(), (bar->rowCount() - 1) * rowHeight);
    EXPECT_EQ(bar->height(), bar->rowCount() * rowHeight);
  };
  check();

  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->shownTabRect(3).center());
  EXPECT_EQ(tab.currentIndex(), 3);
  check();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->shownTabRect(0).center());
  EXPECT_EQ(tab.currentIndex(), 0);
  check();
}

}  // namespace
