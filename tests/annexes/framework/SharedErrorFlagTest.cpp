// Grids of one window may share the flag of a failed store: a failure in either silences the
// next after-update of either, which then clears it.

#include <gtest/gtest.h>

#include <QWidget>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/Columns.h"
#include "data/DbError.h"
#include "grid/DataGrid.h"
#include "support/TestEnvironment.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

class SharedErrorFlagTest : public test::AppTest {};

GridDef def(const char* code) {
  GridDef g;
  g.table = QStringLiteral("T_X");
  g.fixedValues = {{QStringLiteral("CODIGO"), QString::fromUtf8(code)}};
  g.columns = {requestIdColumn(), {.field = "CODIGO", .caption = "CODIGO"}};
  g.texts.duplicateRule = QStringLiteral("Regla.");
  return g;
}

void failStore(AnnexGrid& g) {
  GridError e;
  e.number = DbError::kDuplicateKey;
  g.grid()->error(e);
}

TEST_F(SharedErrorFlagTest, AFailureInOneGridSilencesTheNextAfterUpdateOfEither) {
  QWidget window;
  AnnexGrid a(def("A"), &window), b(def("B"), &window);
  // Each grid on its own flag: a failure in A leaves B's after-update alone.
  failStore(a);
  b.afterUpdate();
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(a.errorFlag());
  a.afterUpdate();  // silent, and clears A's flag
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_FALSE(a.errorFlag());

  bool shared = false;
  a.shareErrorFlag(&shared);
  b.shareErrorFlag(&shared);
  ui().reset();
  failStore(a);
  EXPECT_TRUE(shared);
  b.afterUpdate();
  EXPECT_EQ(ui().messages.size(), 1u);  // only the duplicate's message
  EXPECT_FALSE(shared);
  b.afterUpdate();
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages.back().text, QStringLiteral("El registro se guardó correctamente."));
}

}  // namespace
