// The data-access layer against plain Qt SQL: opening a connection with a 100-row recordset,
// and storing 20,000 rows of 26 columns in one transaction. Runs on SQLite, and on
// PostgreSQL when Q7305_TEST_PG ("host:port") names a server.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "base/Currency.h"
#include "data/DatabaseBuilder.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"

using namespace q7305;

namespace {

// The table definition, the generated rows, the INSERT text and the binding loop all count to this
// number. Read100000Rows reads column 25, the last one, by a literal index, so a change here has
// to reach that call too.
constexpr int kColumns = 26;

struct Database {
  QString connectionString;
};

// The directory is created on the first call and removed when the static is destroyed at exit, so
// the SQLite file outlives every benchmark that opens it.
QTemporaryDir& tempDir() {
  static QTemporaryDir dir;
  return dir;
}

// A fresh database of each engine, built once, with a 26-column table for the stores.
const Database* database(Engine engine) {
  static std::optional<Database> sqlite;
  static std::optional<Database> postgres;
  // Each engine has its own slot. The slots are static, so the returned pointer stays valid for
  // the whole run.
  auto& slot = engine == Engine::Sqlite ? sqlite : postgres;
  if (slot) return &*slot;
  QString cs;
  if (engine == Engine::Sqlite) {
    const QString path = tempDir().path() + QStringLiteral("/BDQ73.MDB");
    DatabaseBuilder::createFile(path, DatabaseKind::Contribuyente);
    cs = DatabaseBuilder::fileConnectionString(path);
  } else {
    const QByteArray env = qgetenv("Q7305_TEST_PG");
    // The null result makes the calling benchmark skip itself. It is not cached, so the variable
    // is read again on the next call.
    if (env.isEmpty()) return nullptr;
    // The host:port text is wrapped as a Data Source so that the ordinary connection-string parser
    // splits it into the host and port used below.
    ConnectionSpec server = parseConnectionString(
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(QString::fromLocal8Bit(env)));
    server.user = QStringLiteral("postgres");
    // The process id keeps two runs on one server from asking for the same database name.
    const QString name =
        QStringLiteral("q7305_bench_%1").arg(QCoreApplication::applicationPid());
    DatabaseBuilder::createPostgres(server, name, DatabaseKind::Contribuyente);
    cs = DatabaseBuilder::serverConnectionString(server.host, server.port, name, server.user,
                                                 server.password);
  }
  Connection cn;
  cn.open(cs);
  QStringList cols;
  for (int i = 0; i < kColumns; ++i) {
    // The types repeat every four columns: C0 text, C1 integer, C2 currency, C3 date, C4 text
    // again. rowValues must follow the same cycle.
    const char* type = i % 4 == 0 ? "VARCHAR(40)" : i % 4 == 1 ? "INTEGER" : i % 4 == 2 ? "CURRENCY" : "DATE";
    cols << QStringLiteral("\"C%1\" %2").arg(i).arg(QLatin1String(type));
  }
  cn.executeScript(QStringLiteral("CREATE TABLE \"T_BANCO\" (%1);").arg(cols.join(u',')));
  // All 100 rows share the ID_SOLICITUD that OpenConnectionAndRead100Rows filters on, and that
  // benchmark checks for exactly this count.
  for (int i = 0; i < 100; ++i)
    cn.execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, NO_CONTROL, "
                              "CANTIDAD_COMPENSA, EJERCICIO_DEL) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("BANCO41"), QStringLiteral("0124000123"),
                Currency::fromRaw(1234500 + i).toVariant(), QDate(2009, 1, 1)});
  // Filled last, so an exception in an earlier step leaves the slot empty instead of caching a
  // half-built database.
  slot = Database{cs};
  return &*slot;
}

// The values depend only on the row number, so both store loops write identical data. Row 2 starts
// with "TEXTO 2 0", 63 (2 * 31 + 1), raw currency 20002 and 3 January 2009.
QVariantList rowValues(int r) {
  QVariantList v;
  v.reserve(kColumns);
  for (int i = 0; i < kColumns; ++i) {
    switch (i % 4) {
      case 0: v << QStringLiteral("TEXTO %1 %2").arg(r).arg(i); break;
      case 1: v << r * 31 + i; break;
      case 2: v << Currency::fromRaw(qint64(r) * 10000 + i).toVariant(); break;
      // The remainder keeps offsets between 0 and 364, so dates stay within 2009 and row 365
      // returns to 1 January.
      default: v << QDate(2009, 1, 1).addDays(r % 365); break;
    }
  }
  return v;
}

// Columns are listed from C0 upwards, the order in which rowValues produces the values, because
// the marks are matched by position.
QString insertSql() {
  QStringList cols, marks;
  for (int i = 0; i < kColumns; ++i) {
    cols << QStringLiteral("C%1").arg(i);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO T_BANCO (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
}

void OpenConnectionAndRead100Rows(benchmark::State& state, Engine engine) {
  const Database* db = database(engine);
  if (!db) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  for (auto _ : state) {
    Connection cn;
    // Opening is inside the loop and therefore timed, while building the database happened before
    // it.
    cn.open(db->connectionString);
    Recordset rs;
    rs.open(cn, QStringLiteral("SELECT * FROM T_REMANENTES WHERE ID_SOLICITUD = ?"),
            {QStringLiteral("BANCO41")});
    if (rs.recordCount() != 100) state.SkipWithError("expected 100 rows");
    benchmark::DoNotOptimize(rs.value(99, 10));
  }
}

// 20,000 rows through Connection::execute in one transaction.
void Store20000RowsThroughTheLayer(benchmark::State& state, Engine engine) {
  const Database* db = database(engine);
  if (!db) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  Connection cn;
  cn.open(db->connectionString);
  const QString sql = insertSql();
  for (auto _ : state) {
    {
      UnitOfWork tx(cn);
      for (int r = 0; r < 20000; ++r) cn.execute(sql, rowValues(r));
      tx.rollback();  // every round starts from the same table
    }
  }
}

// The same rows through one prepared QSqlQuery on the same engine.
void Store20000RowsPlainPreparedLoop(benchmark::State& state, Engine engine) {
  const Database* db = database(engine);
  if (!db) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  Connection cn;
  cn.open(db->connectionString);
  QSqlDatabase& qdb = cn.database();
  // The text and, below, each value still pass through the Connection's own conversions. What this
  // loop leaves out is the call to execute for each row.
  const QString sql = cn.prepareText(insertSql());
  for (auto _ : state) {
    qdb.transaction();
    QSqlQuery q(qdb);
    // Prepared once per round and then executed 20,000 times with new bindings.
    q.prepare(sql);
    for (int r = 0; r < 20000; ++r) {
      const QVariantList v = rowValues(r);
      for (int i = 0; i < kColumns; ++i) q.bindValue(i, cn.bindValue(v[i]));
      q.exec();
    }
    // Ends the statement's activity before its transaction is rolled back.
    q.finish();
    qdb.rollback();
  }
}

// A grid's worth of rows: 100,000 rows of 26 columns read into one recordset.
void Read100000Rows(benchmark::State& state, Engine engine) {
  const Database* db = database(engine);
  if (!db) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  Connection cn;
  cn.open(db->connectionString);
  {
    UnitOfWork tx(cn);
    // Filled only when empty, outside the timed loop. The store benchmarks roll back, so the table
    // holds either no rows or the full 100,000 that the read of row 99999 needs.
    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_BANCO")).toInt() == 0)
      for (int r = 0; r < 100000; ++r) cn.execute(insertSql(), rowValues(r));
    tx.commit();
  }
  for (auto _ : state) {
    Recordset rs;
    rs.open(cn, QStringLiteral("SELECT * FROM T_BANCO"));
    benchmark::DoNotOptimize(rs.value(99999, 25));
  }
}

}  // namespace

// Registered first, and its rows are committed, so in a full run the SQLite stores below insert
// into a table that already holds 100,000 rows. Run alone through a filter, they start from an
// empty one.
BENCHMARK_CAPTURE(Read100000Rows, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(OpenConnectionAndRead100Rows, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenConnectionAndRead100Rows, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Store20000RowsThroughTheLayer, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Store20000RowsPlainPreparedLoop, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Store20000RowsThroughTheLayer, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Store20000RowsPlainPreparedLoop, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Qt's SQL drivers need an application object, so it is created before any benchmark opens a
  // connection.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
