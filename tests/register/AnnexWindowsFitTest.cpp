// Every annex window as it opens: each caption of its tab controls shows whole. With
// Q7305_SHOT_DIR set, each window is also written there as a picture, as it opens.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QTabBar>

#include "annexes/framework/AnnexRegistry.h"
#include "controls/TabRowsBar.h"
#include "register/AnnexFolders.h"
#include "session/Session.h"
#include "support/DbFixture.h"
#include "register/EveryAnnexRequest.h"

namespace q7305 {
namespace {

class AnnexWindowsFit : public test::DbTest {};

TEST_P(AnnexWindowsFit, EveryTabCaptionShowsWhole) {
  test::storeRequestForEveryAnnex(cn());
  const QStringList names = anexosRegistrados();
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    ui().modalHandlers.push_back([&name](QDialog* d) {
      d->show();
      if (const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR"); !dir.isEmpty())
        d->grab().save(dir + u'/' + name + QStringLiteral(".png"));
      for (QTabBar* bar : d->findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        auto* rows = qobject_cast<TabRowsBar*>(bar);
        EXPECT_TRUE(rows) << name.toStdString() << ": a tab bar that cannot wrap";
        if (!rows) continue;
        for (int i = 0; i < bar->count(); ++i) {
          const QRect r = rows->shownTabRect(i);
          const std::string where = name.toStdString() + ", " + bar->tabText(i).toStdString();
          EXPECT_TRUE(bar->rect().contains(r)) << where;
          EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << where;
        }
      }
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
  }
}

Q7305_DB_ENGINES(AnnexWindowsFit);

}  // namespace
}  // namespace q7305
