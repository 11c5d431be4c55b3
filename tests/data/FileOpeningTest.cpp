// Opening a database file that another program holds whole (a window opens the session's
// connection at its load while another office stores), and another file put in the place of
// the one open.

#include <QFile>
#include <cstdio>
#include <functional>
#include <optional>

#include "data/DatabaseBusy.h"
#include "data/UnitOfWork.h"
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

// A copy of the database file with a row of its own renamed over the file open (a backup put
// back while the program runs): the next statement outside a unit of work, a unit's start, or
// the first store of a unit begun before, is told once as the lost connection, not as a
// read-only database, and the one after it runs on the file the path names now.
TEST_P(FileOpeningTest, AnotherFileRenamedOverTheOpenOneIsToldOnceAsLostAndThenUsed) {
  const QString path = parseConnectionString(cn().connectionString()).file;
  const QString store = QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (?, ?)");
  const QString read = QStringLiteral("SELECT DESCRIPCION FROM CAT_ALS WHERE CVE_AL = ?");
  struct Case {
    const char* what;
    bool unitBegunBefore;
    std::function<QVariant(int)> act;  // returns what the clerk sees of row `n`
  };
  const Case cases[] = {
      {"a read", false, [&](int n) { return cn().scalar(read, {900 + n}); }},
      {"a store", false,
       [&](int n) {
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         return cn().scalar(read, {900 + n});
       }},
      {"a unit of work begun after", false,
       [&](int n) {
         UnitOfWork work(cn());
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         work.commit();
         return cn().scalar(read, {900 + n});
       }},
      {"a store of a unit of work begun before", true,
       [&](int n) {
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         return QVariant();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const QString copy = path + QStringLiteral(".copia.MDB");
    ASSERT_TRUE(QFile::copy(path, copy));
    {
      Connection other;
      other.open(DatabaseBuilder::fileConnectionString(copy));
      other.execute(store, {900 + n, QStringLiteral("COPIA %1").arg(n)});
    }
    std::optional<UnitOfWork> unit;
    if (c.unitBegunBefore) unit.emplace(cn());
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()),
              0);
    try {
      c.act(n);
      ADD_FAILURE() << "went on with the file the path no longer names";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), DbError::kConnectionFailure) << e.description().toStdString();
      EXPECT_TRUE(e.description().startsWith(
          QStringLiteral("La conexión con la base de datos no está abierta.")))
          << e.description().toStdString();
    }
    unit.reset();
    if (c.unitBegunBefore) {
      UnitOfWork work(cn());
      c.act(n);
      work.commit();
    } else {
      EXPECT_EQ(c.act(n).toString(), QStringLiteral("COPIA %1").arg(n));
    }
    Connection atPath;
    atPath.open(cn().connectionString());
    EXPECT_EQ(atPath.scalar(read, {900 + n}).toString(), QStringLiteral("COPIA %1").arg(n));
    if (n > 1) EXPECT_EQ(atPath.scalar(read, {800 + n}).toString(), QStringLiteral("NUEVA"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FileOpeningTest, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace q7305::test
