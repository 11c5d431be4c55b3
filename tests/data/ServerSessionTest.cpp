// The server ends the program's session (a restart, an administrator): the statement that meets
// it says so, nothing of a unit of work it cut stays, and the next statement outside a unit
// opens the connection again. Two clerks' stores that deadlock are told as a busy database.

#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "data/BulkInsert.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseBusy.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "support/DbFixture.h"

namespace q7305::test {
namespace {

const QString kId41 = QStringLiteral("AAA010101AAA1401202612000041");
const QString kOther41 = QStringLiteral("BBB010101BBB1401202612000041");
const QString kLost = QStringLiteral("La conexión con la base de datos no está abierta.");
const QString kEnded = QStringLiteral("terminating connection due to administrator command");

class ServerSessionTest : public DbTest {
 protected:
  qlonglong backendPid() {
    return cn().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
  }
  // Ends session `pid` from another connection (`through`, else one of its own), as a server
  // restart would, and waits until it is gone.
  void endSession(qlonglong pid, Connection* through = nullptr) {
    Connection own;
    if (!through) {
      own.open(cn().connectionString());
      through = &own;
    }
    ASSERT_TRUE(
        through->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid}).toBool());
  }
  // Closes the test's database to new connections (or opens it again) from a session of
  // another database: a session cannot close its own database to connections.
  void allowConnections(bool on) {
    if (!admin_.isOpen()) {
      const ConnectionSpec here = parseConnectionString(cn().connectionString());
      database_ = here.database;
      admin_.open(DatabaseBuilder::serverConnectionString(
          here.host, here.port, QStringLiteral("postgres"), here.user, here.password));
    }
    // A database name cannot be bound: this one is the fixture's own.
    admin_.execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                       .arg(database_, on ? QStringLiteral("true") : QStringLiteral("false")));
  }
  void TearDown() override {
    if (admin_.isOpen()) allowConnections(true);
    admin_.close();
    DbTest::TearDown();
  }
  Connection admin_;
  QString database_;
  void addRequest41(const QString& id) {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
                 {id, QStringLiteral("AAA010101AAA")});
  }
  int count(const QString& table) {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
  }
  // `step` fails with the connection error; with `driverWords`, the driver's words follow in
  // brackets.
  static void expectLost(const std::function<void()>& step, const char* what,
                         const QString& driverWords = {}) {
    try {
      step();
      ADD_FAILURE() << what << ": ran on a lost connection";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), DbError::kConnectionFailure) << what;
      EXPECT_TRUE(e.description().startsWith(kLost)) << what;
      if (!driverWords.isEmpty())
        EXPECT_TRUE(e.description().startsWith(kLost + QStringLiteral(" (")) &&
                    e.description().contains(driverWords))
            << what << ": " << e.description().toStdString();
      // Neither brackets that say nothing nor the driver's own English.
      for (const char* noise : {"()", "Driver not loaded", "QPSQL"})
        EXPECT_FALSE(e.description().contains(QLatin1String(noise)))
            << what << ": " << e.description().toStdString();
    }
  }
};

// Whatever statement meets the ended session tells it, stores nothing and leaves the
// connection lost; the next one opens a new session with the first one's settings, and a
// recordset read on the old session reads again on the new one.
TEST_P(ServerSessionTest, TheFirstStatementTellsTheLossAndTheNextOpensTheConnectionAgain) {
  addRequest41(kOther41);
  Recordset before;
  before.open(cn(), QStringLiteral("SELECT ID_SOLICITUD FROM T_SOLICITUD_41"));
  struct Case {
    const char* what;
    std::function<void()> first;
    QString words = kEnded;  // the driver's
  };
  const Case cases[] = {
      {"a read", [&] { cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")); }},
      {"a write", [&] { addRequest41(kId41); }},
      {"a recordset",
       [&] {
         Recordset rs;
         rs.openTable(cn(), QStringLiteral("T_SOLICITUD_41"), {});
       }},
      {"a unit of work",
       [&] {
         UnitOfWork work(cn());
         addRequest41(kId41);
         work.commit();
       }},
      {"many rows",
       [&] {
         BulkInsert rows(cn(), QStringLiteral("T_SOLICITUD_41"),
                         {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC")},
                         QStringLiteral("prueba"));
         rows.add({kId41, QStringLiteral("AAA010101AAA")});
         rows.add({QStringLiteral("CCC010101CCC1401202612000041"), QStringLiteral("CCC010101CCC")});
         rows.finish();
       },
       QStringLiteral("server closed the connection unexpectedly")},
  };
  for (const Case& c : cases) {
    const qlonglong pid = backendPid();
    endSession(pid);
    expectLost(c.first, c.what, c.words);
    EXPECT_FALSE(cn().isOpen()) << c.what;
    EXPECT_FALSE(cn().inTransaction()) << c.what;

    before.requery();
    EXPECT_EQ(before.recordCount(), 1) << c.what;
    EXPECT_TRUE(cn().isOpen()) << c.what;
    EXPECT_NE(backendPid(), pid) << c.what;
    EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41")), 1) << c.what;
    // The opening's own session settings hold on the new session.
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
              QStringLiteral("%1s").arg(kBusyWaitMs / 1000))
        << c.what;
  }
}

// The session ended between two statements of one store, in a nested unit: the store's first
// rows are gone with the session, nothing inside the units opens the connection (a new session
// would store the rest alone), the units end undone and what they held in memory is put back;
// the next statement after the outermost unit opens the connection and finds nothing stored.
TEST_P(ServerSessionTest, ASessionEndedInsideAUnitOfWorkStoresNothingOfIt) {
  const qlonglong pid = backendPid();
  bool undone = false;
  std::optional<UnitOfWork> outer(std::in_place, cn());
  outer->onRollback([&] { undone = true; });
  {
    UnitOfWork inner(cn());
    addRequest41(kId41);
    endSession(pid);
    expectLost([&] { addRequest41(kOther41); }, "the store's next statement", kEnded);
    expectLost([&] { UnitOfWork nested(cn()); }, "a unit inside");
    expectLost([&] { cn().scalar(QStringLiteral("SELECT 1")); }, "a read inside");
    EXPECT_FALSE(cn().isOpen());
  }
  EXPECT_TRUE(undone);
  EXPECT_TRUE(cn().inTransaction());
  expectLost([&] { addRequest41(kOther41); }, "a statement of the outer unit");
  expectLost([&] { outer->commit(); }, "the commit");
  outer.reset();
  EXPECT_FALSE(cn().inTransaction());

  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41")), 0);
  EXPECT_NE(backendPid(), pid);
  addRequest41(kId41);
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_41")), 1);
}

// A server that does not take the connection yet: the reopening is told with the connection
// error and the server's words, and the statement after it tries again.
TEST_P(ServerSessionTest, AFailedReopeningIsToldAndTheNextStatementTriesAgain) {
  allowConnections(false);
  endSession(backendPid(), &admin_);
  const auto read = [&] { cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")); };
  expectLost(read, "the statement that meets the loss", kEnded);
  expectLost(read, "a reopening refused", QStringLiteral("is not currently accepting connections"));
  EXPECT_FALSE(cn().isOpen());
  allowConnections(true);
  EXPECT_NO_THROW(read());
  EXPECT_TRUE(cn().isOpen());
}

// An opening that fails (a window's own, while the database takes no connection) leaves the
// connection lost: statements and reads of the schema try the opening again and tell the
// connection's text until one succeeds. Only an explicit close forgets the connection.
TEST_P(ServerSessionTest, AFailedOpeningLeavesTheConnectionToTheNextStatement) {
  const QString connectionString = cn().connectionString();
  const QString refused = QStringLiteral("is not currently accepting connections");
  const auto read = [&] { cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")); };
  const auto schema = [&] { cn().primaryKey(QStringLiteral("T_SOLICITUD_41")); };
  allowConnections(false);
  EXPECT_THROW(cn().open(connectionString), DbError);
  EXPECT_FALSE(cn().isOpen());
  EXPECT_TRUE(cn().openingFailed());
  expectLost(schema, "a read of the schema", refused);
  expectLost(read, "a statement", refused);
  allowConnections(true);
  EXPECT_EQ(cn().primaryKey(QStringLiteral("T_SOLICITUD_41")),
            QStringList{QStringLiteral("ID_SOLICITUD")});
  EXPECT_TRUE(cn().isOpen());
  EXPECT_FALSE(cn().openingFailed());
  EXPECT_NO_THROW(read());

  allowConnections(false);
  EXPECT_THROW(cn().open(connectionString), DbError);
  cn().close();
  allowConnections(true);
  expectLost(read, "a statement after the close");
  expectLost(schema, "a read of the schema after the close");
  EXPECT_FALSE(cn().isOpen());
  EXPECT_FALSE(cn().openingFailed());
}

// Two clerks' stores each hold the row the other needs: the server undoes one of them, which is
// told as a busy database (store again), not by the server's words about its processes; the
// other store goes through, and the refused clerk's next store works.
TEST_P(ServerSessionTest, ADeadlockIsToldAsBusy) {
  addRequest41(kId41);
  addRequest41(kOther41);
  const QString update =
      QStringLiteral("UPDATE T_SOLICITUD_41 SET NOMBRE = ? WHERE ID_SOLICITUD = ?");
  const QString connectionString = cn().connectionString();
  std::atomic<bool> holding{false};
  std::optional<DbError> theirs;
  std::thread other([&] {
    Connection b;
    b.open(connectionString);
    try {
      UnitOfWork work(b);
      b.execute(update, {QStringLiteral("B"), kOther41});
      holding = true;
      // Takes this clerk's held row once this clerk waits for the other's.
      const QString waiting = QStringLiteral(
          "SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
          "WHERE NOT l.granted AND a.datname = current_database()");
      while (b.scalar(waiting).toInt() == 0) QThread::msleep(10);
      b.execute(update, {QStringLiteral("B"), kId41});
      work.commit();
    } catch (const DbError& e) {
      theirs = e;
    }
  });
  std::optional<DbError> mine;
  try {
    UnitOfWork work(cn());
    cn().execute(update, {QStringLiteral("A"), kId41});
    while (!holding) QThread::msleep(10);
    cn().execute(update, {QStringLiteral("A"), kOther41});
    work.commit();
  } catch (const DbError& e) {
    mine = e;
  }
  other.join();

  ASSERT_NE(mine.has_value(), theirs.has_value()) << "one store, and one only, is undone";
  const DbError& refused = mine ? *mine : *theirs;
  EXPECT_EQ(refused.number(), kDatabaseBusy);
  EXPECT_TRUE(refused.description().startsWith(
      QStringLiteral("La base de datos está ocupada por otra conexión y no respondió a tiempo. (")))
      << refused.description().toStdString();
  EXPECT_TRUE(refused.description().contains(QStringLiteral("deadlock detected")))
      << refused.description().toStdString();
  EXPECT_FALSE(refused.description().contains(QStringLiteral("rocess")))
      << refused.description().toStdString();
  const QString winner = mine ? QStringLiteral("B") : QStringLiteral("A");
  EXPECT_EQ(
      cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41 WHERE NOMBRE = ?"), {winner})
          .toInt(),
      2);
  if (mine) {
    cn().execute(update, {QStringLiteral("A"), kId41});
    EXPECT_EQ(
        cn().scalar(QStringLiteral("SELECT NOMBRE FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"),
                    {kId41})
            .toString(),
        QStringLiteral("A"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerSessionTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace q7305::test
