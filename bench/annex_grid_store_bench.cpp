// Row stores of an annex grid with its own sums, through the grid's row protocol as a user
// stores them: 100 edits of an amount, 100 added rows and 100 rows deleted one by one, over a
// request that holds 10, 1,000 or 10,000 rows of the grid (20 of each over 50,000 rows), on the
// database file and (when Q7305_TEST_PG "host:port" names a server) on PostgreSQL. Two grids:
// ANEXO 7A (one table, the sum of IMPORTE RETENIDO under the grid) and the IETU payments of
// ANEXO 14A (a table the window's three grids share by kind, a key of four columns, a computed
// total). Besides the times, "statements" is the number of SQL statements one store sends
// (counted on a few stores after the timed ones, so that counting costs no time): SQLite's
// statement trace on the file, the frontend's Query and Execute messages of libpq's trace on
// the server. Builds against older trees of the program as well, to compare them.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "annexes/ia_ietu/wAnexoHIETU19A.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "base/Currency.h"
#include "base/UiServices.h"
#include "controls/Validators.h"
#include "data/BulkInsert.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#if __has_include("data/UnitOfWork.h")
#include "data/UnitOfWork.h"
#define Q7305_BENCH_UNIT_OF_WORK 1
#endif
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace {

using q7305::Engine;

// The rows a run lays out, stored in one transaction (trees older than the unit of work begin
// and commit it themselves).
template <class Fill>
void inOneTransaction(q7305::Connection& cn, Fill fill) {
#ifdef Q7305_BENCH_UNIT_OF_WORK
  q7305::UnitOfWork tx(cn);
  fill();
  tx.commit();
#else
  cn.beginTransaction();
  fill();
  cn.commit();
#endif
}

constexpr int kStores = 100;      // stores timed in one run
constexpr int kStoresLarge = 20;  // ... over the largest request, whose adds take long
constexpr int kLarge = 50000;
constexpr int kCounted = 5;  // stores counted after them

// The grids measured.
enum class Annex { A7A, A14A };

// One request per grid and size, each with its rows, in one database per engine. The rows a
// run adds for its deletes sort last, after the rows laid out and those added by hand.
QString requestOf(Annex annex, int rows) {
  return QStringLiteral("AAA01010100%1%2932")
      .arg(rows, 6, 10, QLatin1Char('0'))
      .arg(annex == Annex::A7A ? 20 : 21);
}

// ANEXO 7A: an RFC of its own for row `i` that the grid's check takes as it is: three letters
// after `prefix`, a date, and the check character that passes. Rows added by hand are
// "DDD...", those for the deletes "Z...".
QString rfcOf(int i, const QString& prefix) {
  QString base = prefix;
  for (int k : {i / 676, i / 26, i}) base += QChar(u'A' + k % 26);
  base += QStringLiteral("010101AA");
  QString message;
  for (QChar c : QStringLiteral("0123456789A")) {
    const QString rfc = base + c;
    if (q7305::fg_ValidadorRFC(rfc, message)) return rfc;
  }
  return base + u'A';
}

// ANEXO 14A's IETU payments: the rows laid out spread over the months, operation numbers
// "1..."; those added by hand are "5...", those for the deletes are September's "9...", the
// last month by name.
const QString kKind = QStringLiteral("IA");
const QStringList& months() {
  static const QStringList m = {
      QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
      QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
      QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
      QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
  return m;
}
QString operationOf(int i, char prefix) {
  return QLatin1Char(prefix) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString tableOf(Annex annex) {
  return annex == Annex::A7A ? QStringLiteral("T_ANEXO_HTIVAA")
                             : QStringLiteral("T_ANEXO_HIETU19A");
}

// Rows `first` to `first + count - 1` of the request; `forDeletes` gives them the keys that
// sort last.
void addRows(q7305::Connection& cn, Annex annex, const QString& id, int first, int count,
             bool forDeletes) {
  if (annex == Annex::A7A) {
    q7305::BulkInsert insert(
        cn, tableOf(annex),
        {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_RET"), QStringLiteral("NOMBRE_RET"),
         QStringLiteral("IMPORTE_RET"), QStringLiteral("FECHA_RET")},
        QStringLiteral("annex_grid_store_bench"));
    for (int i = first; i < first + count; ++i)
      insert.add({id, rfcOf(i, forDeletes ? QStringLiteral("Z") : QString()),
                  QStringLiteral("RETENEDOR %1").arg(i),
                  q7305::Currency::fromUnits(1000 + i).toVariant(),
                  QDate(2009, 1, 1).addDays(i % 365)});
    insert.finish();
    return;
  }
  q7305::BulkInsert insert(
      cn, tableOf(annex),
      {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_RETENCION"), QStringLiteral("MES"),
       QStringLiteral("NO_OPERACION"), QStringLiteral("F_ACEPTACION"),
       QStringLiteral("MONTO_IETU_ISR"), QStringLiteral("MONTO_EFECTIVO")},
      QStringLiteral("annex_grid_store_bench"));
  for (int i = first; i < first + count; ++i) {
    const QVariant amount = q7305::Currency::fromUnits(1000 + i).toVariant();
    insert.add({id, kKind, forDeletes ? months().at(8) : months().at(i % 12),
                operationOf(i, forDeletes ? '9' : '1'), QDate(2009, 2, 1).addDays(i % 330), amount,
                amount});
  }
  insert.finish();
}

q7305::ConnectionSpec gServer;
QString gServerDatabase;  // dropped at the end

// The connection string of each engine's database, built once; empty without a server.
QString database(Engine engine) {
  static std::map<Engine, QString> built;
  if (auto it = built.find(engine); it != built.end()) return it->second;
  static QTemporaryDir dir;
  QString cs;
  if (engine == Engine::Sqlite) {
    const QString path = dir.filePath(QStringLiteral("BDQ73.MDB"));
    q7305::DatabaseBuilder::createFile(path, q7305::DatabaseKind::Contribuyente);
    cs = q7305::DatabaseBuilder::fileConnectionString(path);
  } else {
    const QByteArray env = qgetenv("Q7305_TEST_PG");
    if (env.isEmpty()) return built[engine] = QString();
    q7305::ConnectionSpec server = q7305::parseConnectionString(
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(QString::fromLocal8Bit(env)));
    server.user = QStringLiteral("postgres");
    const QString name =
        QStringLiteral("q7305_gridstore_%1").arg(QCoreApplication::applicationPid());
    q7305::DatabaseBuilder::createPostgres(server, name, q7305::DatabaseKind::Contribuyente);
    gServer = server;
    gServerDatabase = name;
    cs = q7305::DatabaseBuilder::serverConnectionString(server.host, server.port, name, server.user,
                                                        server.password);
  }
  return built[engine] = cs;
}

// The request of `rows` rows of `annex` on the session's connection, laid out the first time
// it is asked for (a run of one size lays out that size only).
void layOut(Engine engine, Annex annex, int rows) {
  static std::set<std::tuple<Engine, Annex, int>> done;
  if (!done.insert({engine, annex, rows}).second) return;
  q7305::Connection& cn = gcnConexion;
  const QString id = requestOf(annex, rows);
  cn.execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD) VALUES (?)"), {id});
  inOneTransaction(cn, [&] { addRows(cn, annex, id, 0, rows, false); });
  if (engine == Engine::Postgres) cn.execute(QStringLiteral("ANALYZE \"%1\"").arg(tableOf(annex)));
}

// The statements the session's connection sends while it is on.
class StatementCount {
 public:
  explicit StatementCount(Engine engine) : engine_(engine) {
    const QVariant h = gcnConexion.database().driver()->handle();
    if (engine == Engine::Sqlite) {
      sqlite_ = *static_cast<sqlite3* const*>(h.constData());
      sqlite3_trace_v2(sqlite_, SQLITE_TRACE_STMT, &StatementCount::traced, &count_);
    } else {
      pg_ = *static_cast<PGconn* const*>(h.constData());
      trace_ = open_memstream(&text_, &size_);
      PQtrace(pg_, trace_);
      PQsetTraceFlags(pg_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
  }
  ~StatementCount() { stop(); }
  long stop() {
    if (sqlite_) sqlite3_trace_v2(sqlite_, 0, nullptr, nullptr);
    sqlite_ = nullptr;
    if (pg_) {
      PQuntrace(pg_);
      pg_ = nullptr;
      std::fclose(trace_);
      // One line per message; the frontend's statements are its Query and Execute messages.
      for (char* line = text_; line && *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0';
        if (std::strncmp(line, "F\t", 2) == 0 &&
            (std::strstr(line, "\tQuery\t") || std::strstr(line, "\tExecute\t")))
          ++count_;
        line = end ? end + 1 : nullptr;
      }
      std::free(text_);
      text_ = nullptr;
    }
    return count_;
  }

 private:
  static int traced(unsigned, void* count, void*, void* sql) {
    // A trigger's own statements ("-- TRIGGER ...") are part of the one that fired it.
    const char* text = static_cast<const char*>(sql);
    if (!(text && text[0] == '-' && text[1] == '-')) ++*static_cast<long*>(count);
    return 0;
  }
  Engine engine_;
  long count_ = 0;
  sqlite3* sqlite_ = nullptr;
  PGconn* pg_ = nullptr;
  FILE* trace_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

enum class Store { Edit, Add, Delete };

// The window open on the request of `rows` rows, on the session's connection to `engine`.
struct Opened {
  std::unique_ptr<QWidget> window;
  q7305::DataGrid* grid = nullptr;
};
template <class Window>
bool load(Opened& out, int grid) {
  auto window = std::make_unique<Window>();
  if (!window->load()) return false;
  out.grid = window->grid(grid)->grid();
  out.window = std::move(window);
  return true;
}
bool open(benchmark::State& state, Engine engine, Annex annex, int rows, Opened& out) {
  const QString cs = database(engine);
  if (cs.isEmpty()) {
    state.SkipWithError("Q7305_TEST_PG names no server");
    return false;
  }
  if (gsConexion != cs || !gcnConexion.isOpen()) {
    if (gcnConexion.isOpen()) gcnConexion.close();
    gsConexion = cs;
    gcnConexion.open(cs);
  }
  layOut(engine, annex, rows);
  gsPerfil = QStringLiteral("REGISTRO");
  gsIdSolicitud = requestOf(annex, rows);
  gsPeriodo = QStringLiteral("012009 - 122009");
  out.window.reset();
  const bool loaded = annex == Annex::A7A
                          ? load<q7305::wAnexoHTIVAA>(out, 0)
                          : load<q7305::wAnexoHIETU19A>(out, q7305::wAnexoHIETU19A::IA);
  if (!loaded) {
    state.SkipWithError("window not loaded");
    return false;
  }
  return true;
}

// One store of `kind`; `n` numbers it within the run.
bool store(q7305::DataGrid* g, Annex annex, Store kind, int n, int rows) {
  q7305::ScriptedUiServices* ui = q7305::scriptedUi();
  ui->messages.clear();
  ui->answers = {q7305::MsgAnswer::Yes, q7305::MsgAnswer::Yes, q7305::MsgAnswer::Yes};
  static int amount = 0;
  // The amount each grid sums: IMPORTE RETENIDO; the cash of a payment, its total computed.
  const int summed = annex == Annex::A7A ? 3 : q7305::wAnexoHIETU19A::MONTO_EFECTIVO;
  switch (kind) {
    case Store::Edit:
      g->setRow(n % rows);
      g->setCellValue(summed, QString::number(2000 + ++amount % 5000));
      return g->update();
    case Store::Add:
      g->setRow(g->rows());
      if (annex == Annex::A7A) {
        g->setCellValue(1, QStringLiteral("DDD010101DD1"));
        g->setCellValue(2, QStringLiteral("RETENEDOR NUEVO"));
        g->setCellValue(4, QDate(2009, 1, 1).addDays(n).toString(QStringLiteral("dd/MM/yyyy")));
      } else {
        using W = q7305::wAnexoHIETU19A;
        g->setCellValue(W::MES, months().at(0));
        g->setCellValue(W::NO_OPERACION, operationOf(n, '5'));
        g->setCellValue(W::F_ACEPTACION, QStringLiteral("17/02/2009"));
      }
      g->setCellValue(summed, QString::number(500 + n));
      return g->update();
    case Store::Delete:
      // The rows added for the run sort last.
      g->setRow(g->rows() - 1);
      return g->deleteSelected();
  }
  return false;
}

void BM_GridStore(benchmark::State& state, Engine engine, Annex annex, Store kind) {
  const int rows = int(state.range(0));
  const QString id = requestOf(annex, rows);
  Opened w;
  if (!open(state, engine, annex, rows, w)) return;
  const int extra = int(state.max_iterations) + kCounted;
  if (kind == Store::Delete) {
    inOneTransaction(gcnConexion, [&] { addRows(gcnConexion, annex, id, 0, extra, true); });
    if (!open(state, engine, annex, rows, w)) return;
  }
  // Every page read before the stores, as a view scrolled down to the new-row line reads them
  // (the first store would read them otherwise).
  w.grid->recordset();
  w.grid->setRow(w.grid->rows());
  w.grid->cancelUpdate();
  int n = 0;
  for (auto _ : state)
    if (!store(w.grid, annex, kind, n++, rows)) state.SkipWithError("not stored");
  long statements = 0;
  {
    StatementCount count(engine);
    for (int i = 0; i < kCounted; ++i)
      if (!store(w.grid, annex, kind, n++, rows)) state.SkipWithError("not stored");
    statements = count.stop();
  }
  state.counters["statements"] = double(statements) / kCounted;
  w.window.reset();
  // The request back to its rows.
  if (annex == Annex::A7A)
    gcnConexion.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA WHERE ID_SOLICITUD = ? AND "
                                       "(RFC_RET LIKE ? OR RFC_RET = ?)"),
                        {id, QStringLiteral("Z%"), QStringLiteral("DDD010101DD1")});
  else
    gcnConexion.execute(QStringLiteral("DELETE FROM T_ANEXO_HIETU19A WHERE ID_SOLICITUD = ? AND "
                                       "NOT (NO_OPERACION LIKE ?)"),
                        {id, QStringLiteral("1%")});
}

// "BM_GridStore/<annex>_<store>_<engine>/<rows>", every size of a case before the next case.
void registerStores() {
  for (Annex annex : {Annex::A7A, Annex::A14A})
    for (Engine engine : {Engine::Sqlite, Engine::Postgres})
      for (Store kind : {Store::Edit, Store::Add, Store::Delete}) {
        const std::string name = std::string("BM_GridStore/") +
                                 (annex == Annex::A7A ? "A7A_" : "A14A_") +
                                 (kind == Store::Edit  ? "Edit_"
                                  : kind == Store::Add ? "Add_"
                                                       : "Delete_") +
                                 (engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
        benchmark::RegisterBenchmark(name.c_str(), BM_GridStore, engine, annex, kind)
            ->Arg(10)
            ->Arg(1000)
            ->Arg(10000)
            ->Iterations(kStores)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(name.c_str(), BM_GridStore, engine, annex, kind)
            ->Arg(kLarge)
            ->Iterations(kStoresLarge)
            ->Unit(benchmark::kMillisecond);
      }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  registerStores();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gcnConexion.isOpen()) gcnConexion.close();
  if (!gServerDatabase.isEmpty()) {
    q7305::Connection admin;
    admin.open(q7305::DatabaseBuilder::serverConnectionString(
        gServer.host, gServer.port, QStringLiteral("postgres"), gServer.user, gServer.password));
    admin.execute(
        QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(gServerDatabase));
  }
  return 0;
}
