// Every annex grid finds the row it stores, reads back or deletes through an index over its
// whole key, on both engines: a key the indexes cover only in part makes every store walk the
// request's rows. The grids are taken from the registered windows themselves, so that a grid
// added without its index fails here.
#include <gtest/gtest.h>

#include <QDialog>
#include <map>
#include <set>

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
  // Each table's keys, with the windows and grids that declare them; the columns that tell
  // apart the rows of grids sharing a table (the request's and the grid's fixed values).
  std::map<std::pair<QString, QStringList>, QStringList> keys;
  std::set<std::pair<QString, QStringList>> kinds;
  for (const QString& name : anexosRegistrados()) {
    ui().modalHandlers.push_back([&](QDialog* d) {
      for (const annex::AnnexGrid* g : d->findChildren<annex::AnnexGrid*>()) {
        const QString table = g->def().table.toUpper();
        keys[{table, g->def().keyColumns}] << name + u'.' + g->def().objectName;
        if (g->def().fixedValues.empty()) continue;
        QStringList kind = {QStringLiteral("ID_SOLICITUD")};
        for (const auto& fixed : g->def().fixedValues) kind << fixed.first.toUpper();
        kinds.insert({table, kind});
      }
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

  // Where a table has an index over the request and a grid's kind alone, that grid's sums read
  // the kind's rows through it, in the order they were stored; a wider index matching as much
  // (a key index with the kind second) would read them out of order, a page at a time for each
  // row once the table outgrows the file's cache. The server orders its reads itself.
  if (GetParam() != Engine::Sqlite) return;
  ASSERT_TRUE(
      kinds.count({QStringLiteral("T_ANEXO_HIETU19A"),
                   {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION")}}));
  for (const auto& [table, kind] : kinds) {
    const std::map<QString, QStringList> indexes = test::indexesOverEveryRow(cn(), table);
    bool ownIndex = false;
    for (const auto& [name, cols] : indexes) ownIndex = ownIndex || test::sameColumns(cols, kind);
    if (!ownIndex) continue;
    const test::PlanSearch s = test::sqlitePlanSearch(cn(), table, kind);
    const auto searched = indexes.find(s.index);
    EXPECT_TRUE(searched != indexes.end() && test::sameColumns(searched->second, kind))
        << table.toStdString() << " by " << kind.join(QStringLiteral(", ")).toStdString()
        << " searches " << s.index.toStdString();
  }
}

Q7305_DB_ENGINES(GridKeyIndexes);

}  // namespace
}  // namespace q7305
