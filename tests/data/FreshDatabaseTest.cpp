// The tests' own set-up on the server waits for another test program's as long as that takes:
// a template built slowly on a busy machine makes the others wait, never fail.

#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "data/DatabaseBusy.h"
#include "support/DbFixture.h"

namespace q7305::test {
namespace {

class FreshDatabaseTest : public DbTest {};

// Another test program holds the template builder's lock for longer than the program's lock
// wait: a fresh database is made once the lock is let go, whole.
TEST_P(FreshDatabaseTest, IsMadeAfterABuilderThatHoldsItsLockPastTheProgramsWait) {
  const ConnectionSpec here = parseConnectionString(cn().connectionString());
  Connection builder;
  builder.setLockWait(0);  // another test program may be building the template now
  builder.open(DatabaseBuilder::serverConnectionString(
      here.host, here.port, QStringLiteral("postgres"), here.user, here.password));
  builder.execute(QStringLiteral("SELECT pg_advisory_lock(730573)"));

  std::atomic<bool> done{false};
  QString made;
  std::optional<DbError> failed;
  std::thread maker([&] {
    try {
      made = createFreshDatabase(Engine::Postgres, DatabaseKind::Contribuyente, QString());
    } catch (const DbError& e) {
      failed = e;
    }
    done = true;
  });
  const QString waiting = QStringLiteral(
      "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 730573 AND NOT "
      "granted");
  while (builder.scalar(waiting).toInt() == 0 && !done) QThread::msleep(20);
  QThread::msleep(kBusyWaitMs + 2000);
  const bool madeDuringTheHold = done;
  builder.execute(QStringLiteral("SELECT pg_advisory_unlock(730573)"));
  maker.join();

  EXPECT_FALSE(madeDuringTheHold);
  ASSERT_FALSE(failed.has_value()) << failed->description().toStdString();
  Connection fresh;
  fresh.open(made);
  EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ESQUEMA")).toInt(), 1);
  fresh.close();
  // The test's own session keeps the program's wait.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
            QStringLiteral("%1s").arg(kBusyWaitMs / 1000));
  dropFreshDatabase(made);
}

INSTANTIATE_TEST_SUITE_P(Engines, FreshDatabaseTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace q7305::test
