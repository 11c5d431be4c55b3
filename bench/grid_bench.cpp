// Opening and scrolling a data grid bound to 100,000 rows: the table read through the
// recordset (SQLite file, and PostgreSQL when Q7305_TEST_PG "host:port" names a server),
// and rows kept in memory (the model and view alone). Only the rows in sight are drawn.
// Targets: DataGrid::bindTable of 100,000 rows under 200 ms and the grid destroyed in under
// 50 ms, also with two other cores busy; printed at the end for each engine beside the
// anchor, a QTableView over a QSqlQueryModel that has read every row of the same table
// (runs alternated), with the time to read every row of the bound grid after all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "data/BulkInsert.h"
#include "data/Connection.h"
#include "base/Currency.h"
#include "grid/DataGrid.h"
#include "data/DatabaseBuilder.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"

namespace {

using q7305::Engine;

constexpr int kRows = 100000;
const QString kId = QStringLiteral("AAA010101AAA0101201012000041");
q7305::ConnectionSpec gServer;
QString gServerDatabase;

// The table of each engine, filled once; null when no server is named.
q7305::Connection* database(Engine engine) {
  static QTemporaryDir dir;
  static q7305::Connection file, server;
  q7305::Connection& cn = engine == Engine::Sqlite ? file : server;
  if (cn.isOpen()) return &cn;
  if (engine == Engine::Sqlite) {
    const QString path = dir.filePath(QStringLiteral("BDQ73.MDB"));
    q7305::DatabaseBuilder::createFile(path, q7305::DatabaseKind::Contribuyente);
    cn.open(q7305::DatabaseBuilder::fileConnectionString(path));
  } else {
    const QByteArray env = qgetenv("Q7305_TEST_PG");
    if (env.isEmpty()) return nullptr;
    gServer = q7305::parseConnectionString(
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(QString::fromLocal8Bit(env)));
    gServer.user = QStringLiteral("postgres");
    gServerDatabase = QStringLiteral("q7305_grid_%1").arg(QCoreApplication::applicationPid());
    q7305::DatabaseBuilder::createPostgres(gServer, gServerDatabase,
                                           q7305::DatabaseKind::Contribuyente);
    cn.open(q7305::DatabaseBuilder::serverConnectionString(gServer.host, gServer.port,
                                                           gServerDatabase, gServer.user,
                                                           gServer.password));
  }
  q7305::UnitOfWork tx(cn);
  q7305::BulkInsert insert(cn, QStringLiteral("T_REMANENTES"),
                           {QStringLiteral("ID_SOLICITUD"), QStringLiteral("REMANENTE"),
                            QStringLiteral("NO_CONTROL"), QStringLiteral("EJERCICIO_DEL"),
                            QStringLiteral("HISTORICO")},
                           QStringLiteral("grid_bench"));
  for (int i = 0; i < kRows; ++i)
    insert.add({kId, QStringLiteral("X"), QStringLiteral("CONTROL%1").arg(i),
                QDate(2009, 1, 1).addDays(i % 365),
                q7305::Currency::fromRaw(10000LL * i + 5000).toVariant()});
  insert.finish();
  tx.commit();
  if (engine == Engine::Postgres) cn.execute(QStringLiteral("ANALYZE \"T_REMANENTES\""));
  return &cn;
}

void bindRemanentes(q7305::DataGrid& grid, q7305::Connection& cn) {
  grid.bindTable(cn, QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                 QStringLiteral("ID_SOLICITUD = ?"), {kId}, QStringLiteral("ID_REMANENTE"));
}

void showAndPaint(q7305::DataGrid& grid) {
  grid.resize(1000, 600);
  grid.show();
  QApplication::processEvents();
}

// The table of `engine`, or null with the run marked skipped.
q7305::Connection* tableFor(benchmark::State& state, Engine engine) {
  q7305::Connection* cn = database(engine);
  if (!cn) state.SkipWithError("Q7305_TEST_PG is not set");
  return cn;
}

void BM_GridOpenTable(benchmark::State& state, Engine engine) {
  q7305::Connection* cn = tableFor(state, engine);
  if (!cn) return;
  for (auto _ : state) {
    q7305::DataGrid grid;
    bindRemanentes(grid, *cn);
    grid.setAllowEdits(true);
    showAndPaint(grid);
    if (grid.rows() != kRows) state.SkipWithError("rows missing");
  }
}
BENCHMARK_CAPTURE(BM_GridOpenTable, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridOpenTable, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

// The bound table scrolled from its first row to its last in jumps of fifty screens,
// drawn at each: every page of the rows read on demand.
void BM_GridScrollTableToEnd(benchmark::State& state, Engine engine) {
  q7305::Connection* cn = tableFor(state, engine);
  if (!cn) return;
  for (auto _ : state) {
    q7305::DataGrid grid;
    bindRemanentes(grid, *cn);
    showAndPaint(grid);
    QScrollBar* bar = grid.view()->verticalScrollBar();
    for (int v = 0; v < bar->maximum(); v += bar->pageStep() * 50) {
      bar->setValue(v);
      grid.view()->viewport()->repaint();
    }
    bar->setValue(bar->maximum());
    grid.view()->viewport()->repaint();
  }
}
BENCHMARK_CAPTURE(BM_GridScrollTableToEnd, SQLite, Engine::Sqlite)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridScrollTableToEnd, PostgreSQL, Engine::Postgres)
    ->Unit(benchmark::kMillisecond);

void BM_GridOpenQuery(benchmark::State& state) {
  q7305::Connection& cn = *database(Engine::Sqlite);
  for (auto _ : state) {
    q7305::DataGrid grid;
    grid.bindQuery(cn, QStringLiteral("SELECT * FROM T_REMANENTES"));
    showAndPaint(grid);
  }
}
BENCHMARK(BM_GridOpenQuery)->Unit(benchmark::kMillisecond);

void BM_GridOpenMemoryRows(benchmark::State& state) {
  std::vector<q7305::ColumnInfo> fields;
  for (int f = 0; f < 10; ++f)
    fields.push_back({QStringLiteral("C%1").arg(f), q7305::ColumnKind::Text, 30, true});
  std::vector<QVariantList> rows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int f = 0; f < 10; ++f) rows[r] << QStringLiteral("fila %1").arg(r);
  auto source = std::make_shared<q7305::MemoryGridSource>(fields, std::move(rows));
  for (auto _ : state) {
    q7305::DataGrid grid;
    grid.bind(source);
    showAndPaint(grid);
  }
}
BENCHMARK(BM_GridOpenMemoryRows)->Unit(benchmark::kMillisecond);

// One screen further down, drawn: the cost of scrolling.
void BM_GridScrollPage(benchmark::State& state) {
  q7305::DataGrid grid;
  grid.bindQuery(*database(Engine::Sqlite), QStringLiteral("SELECT * FROM T_REMANENTES"));
  showAndPaint(grid);
  QScrollBar* bar = grid.view()->verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0
                                                                  : bar->value() + bar->pageStep());
    grid.view()->viewport()->repaint();
  }
}
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMicrosecond);

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// bindTable and the grid's end, each timed apart, beside the anchor, in turn; then the
// whole table read through the bound grid's recordset (the cost of a window reading it all).
void printFigures(Engine engine, const char* name) {
  q7305::Connection* db = database(engine);
  if (!db) return;
  q7305::Connection& cn = *db;
  std::vector<double> bind, destroy, anchor, anchorEnd, whole, jump, eager, eagerEnd;
  for (int round = 0; round < 7; ++round) {
    {
      auto grid = std::make_unique<q7305::DataGrid>();
      auto t0 = std::chrono::steady_clock::now();
      bindRemanentes(*grid, cn);
      bind.push_back(msSince(t0));
      t0 = std::chrono::steady_clock::now();
      grid.reset();
      destroy.push_back(msSince(t0));
    }
    {
      auto view = std::make_unique<QTableView>();
      auto model = std::make_unique<QSqlQueryModel>();
      auto t0 = std::chrono::steady_clock::now();
      QSqlQuery q(cn.database());
      q.prepare(cn.prepareText(QStringLiteral(
          "SELECT * FROM T_REMANENTES WHERE ID_SOLICITUD = ? ORDER BY ID_REMANENTE")));
      q.addBindValue(kId);
      q.exec();
      model->setQuery(std::move(q));  // a scrollable result, read as it is moved over
      while (model->canFetchMore()) model->fetchMore();
      view->setModel(model.get());
      anchor.push_back(msSince(t0));
      t0 = std::chrono::steady_clock::now();
      view.reset();
      model.reset();
      anchorEnd.push_back(msSince(t0));
    }
    {
      q7305::DataGrid grid;
      bindRemanentes(grid, cn);
      const auto t0 = std::chrono::steady_clock::now();
      const q7305::Recordset* rs = grid.recordset();
      whole.push_back(msSince(t0));
      if (!rs || rs->recordCount() != kRows || !rs->value(kRows - 1, 0).isValid())
        std::printf("rows missing\n");
    }
    {
      // The user's first jump to the last row of a grid just shown: the pages on the way.
      q7305::DataGrid grid;
      bindRemanentes(grid, cn);
      showAndPaint(grid);
      QScrollBar* bar = grid.view()->verticalScrollBar();
      const auto t0 = std::chrono::steady_clock::now();
      bar->setValue(bar->maximum());
      grid.view()->viewport()->repaint();
      QApplication::processEvents();
      jump.push_back(msSince(t0));
      if (grid.rows() != kRows) std::printf("rows missing\n");
    }
    {
      auto rs = std::make_unique<q7305::Recordset>();
      auto t0 = std::chrono::steady_clock::now();
      rs->openTable(cn, QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                    QStringLiteral("ID_SOLICITUD = ?"), {kId}, QStringLiteral("ID_REMANENTE"),
                    q7305::Recordset::Reading::Whole);
      eager.push_back(msSince(t0));
      t0 = std::chrono::steady_clock::now();
      rs.reset();
      eagerEnd.push_back(msSince(t0));
    }
  }
  const double b = median(bind), d = median(destroy);
  std::printf("\n%s, %d rows, medians of 7 alternated rounds (ms)\n", name, kRows);
  std::printf("%-34s %8s %8s %10s\n", "", "bind", "destroy", "target");
  std::printf("%-34s %8.1f %8.1f %10s  %s\n", "DataGrid::bindTable", b, d, "200 / 50",
              b < 200 && d < 50 ? "met" : "MISSED");
  std::printf("%-34s %8.1f %8.1f %10s\n", "QTableView + QSqlQueryModel (all)", median(anchor),
              median(anchorEnd), "anchor");
  std::printf("%-34s %8.1f %8s\n", "  then every row read (recordset())", median(whole), "");
  std::printf("%-34s %8.1f %8s\n", "  first jump to the last row", median(jump), "");
  std::printf("%-34s %8.1f %8.1f\n", "every row read at once (Recordset)", median(eager),
              median(eagerEnd));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printFigures(Engine::Sqlite, "Database file");
  printFigures(Engine::Postgres, "Database server");
  if (!gServerDatabase.isEmpty()) {
    database(Engine::Postgres)->close();
    q7305::Connection admin;
    admin.open(q7305::DatabaseBuilder::serverConnectionString(
        gServer.host, gServer.port, QStringLiteral("postgres"), gServer.user, gServer.password));
    admin.execute(
        QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(gServerDatabase));
  }
  return 0;
}
