// Every annex grid finds the row it stores, reads back or deletes through an index over its
// whole key, on both engines: a key the indexes cover only in part makes every store walk the
// request's rows. The grids are taken from the registered windows themselves, so that a grid
// added without its index fails here.
#include <gtest/gtest.h>

#include <QDialog>
#include <map>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/AnnexRegistry.h"
#include "register/EveryAnnexRequest.h"
#include "support/DbFixture.h"
#include "support/KeyIndexes.h"

namespace q7305 {
namespace {

class GridKeyIndexes : public test::DbTest {};

TEST_P(GridKeyIndexes, EveryAnnexGridKeyIsServedByAnIndex) {
  test::storeRequestForEveryAnnex(cn());
  // Each table's keys, with the windows and grids that declare them.
  std::map<std::pair<QString, QStringList>, QStringList> keys;
  for (const QString& name : anexosRegistrados()) {
    ui().modalHandlers.push_back([&](QDialog* d) {
      for (const annex::AnnexGrid* g : d->findChildren<annex::AnnexGrid*>())
        keys[{g->def().table.toUpper(), g->def().keyColumns}] << name + u'.' + g->def().objectName;
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
  }
  // ANEXO 14A's three grids share one table and one key; it must be among those found.
  ASSERT_TRUE(keys.count({QStringLiteral("T_ANEXO_HIETU19A"),
                          {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION"),
                           QStringLiteral("MES"), QStringLiteral("NO_OPERACION")}}));
  for (const auto& [tableKey, grids] : keys) {
    const auto& [table, key] = tableKey;
    EXPECT_FALSE(key.isEmpty()) << grids.join(u' ').toStdString();
    EXPECT_NE(test::indexServingKey(cn(), table, key), QString())
        << table.toStdString() << " (" << key.join(QStringLiteral(", ")).toStdString()
        << "), the key of " << grids.join(QStringLiteral(", ")).toStdString();
  }
}

Q7305_DB_ENGINES(GridKeyIndexes);

}  // namespace
}  // namespace q7305
