// Opening a database file that another program holds whole (a window opens the session's
// connection at its load while another office stores).

#include "data/DatabaseBusy.h"
#include "support/DbFixture.h"

namespace q7305::test {
namespace {

class FileOpeningTest : public DbTest {};

// The opening is told as a busy database, not as a file that is no database, and leaves the
// connection to the next statement, which opens it once the file is free.
TEST_P(FileOpeningTest, AFileHeldByAnotherProgramIsToldAsBusyAndOpensOnceFree) {
  const QString connectionString = cn().connectionString();
  Connection holder;
  holder.open(connectionString);
  holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
  try {
    cn().open(connectionString);
    ADD_FAILURE() << "opened a file another program holds";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kDatabaseBusy) << e.description().toStdString();
  }
  EXPECT_FALSE(cn().isOpen());
  holder.execute(QStringLiteral("ROLLBACK"));

  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
  EXPECT_TRUE(cn().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Engines, FileOpeningTest, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace q7305::test
