// Opening and scrolling a data grid bound to 100,000 rows: the table read through the
// recordset (SQLite file), and rows kept in memory (the model and view alone). Only the
// rows in sight are drawn. Targets: DataGrid::bindTable of 100,000 rows under 200 ms and
// the grid destroyed in under 50 ms; printed at the end beside the anchor, a QTableView
// over a QSqlQueryModel that has read every row of the same table (runs alternated).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "data/Connection.h"
#include "base/Currency.h"
#include "grid/DataGrid.h"
#include "data/DatabaseBuilder.h"

namespace {

constexpr int kRows = 100000;
const QString kId = QStringLiteral("AAA010101AAA0101201012000041");

q7305::Connection& database() {
  static QTemporaryDir dir;
  static q7305::Connection cn;
  if (!cn.isOpen()) {
    const QString path = dir.filePath(QStringLiteral("BDQ73.MDB"));
    q7305::DatabaseBuilder::createFile(path, q7305::DatabaseKind::Contribuyente);
    cn.open(q7305::DatabaseBuilder::fileConnectionString(path));
    q7305::TransactionGuard tx(cn);
    for (int i = 0; i < kRows; ++i)
      cn.execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, NO_CONTROL, "
                                "EJERCICIO_DEL, HISTORICO) VALUES (?, ?, ?, ?, ?)"),
                 {kId, QStringLiteral("X"), QStringLiteral("CONTROL%1").arg(i),
                  QDate(2009, 1, 1).addDays(i % 365),
                  q7305::Currency::fromRaw(10000LL * i + 5000).toVariant()});
    tx.commit();
  }
  return cn;
}

void showAndPaint(q7305::DataGrid& grid) {
  grid.resize(1000, 600);
  grid.show();
  QApplication::processEvents();
}

void BM_GridOpenTable(benchmark::State& state) {
  q7305::Connection& cn = database();
  for (auto _ : state) {
    q7305::DataGrid grid;
    grid.bindTable(cn, QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                   QStringLiteral("ID_SOLICITUD = ?"), {kId}, QStringLiteral("ID_REMANENTE"));
    grid.setAllowEdits(true);
    showAndPaint(grid);
    if (grid.rows() != kRows) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_GridOpenTable)->Unit(benchmark::kMillisecond);

void BM_GridOpenQuery(benchmark::State& state) {
  q7305::Connection& cn = database();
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
  grid.bindQuery(database(), QStringLiteral("SELECT * FROM T_REMANENTES"));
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

// bindTable and the grid's end, each timed apart, beside the anchor, in turn.
void printFigures() {
  q7305::Connection& cn = database();
  std::vector<double> bind, destroy, anchor, anchorEnd;
  for (int round = 0; round < 5; ++round) {
    {
      auto grid = std::make_unique<q7305::DataGrid>();
      auto t0 = std::chrono::steady_clock::now();
      grid->bindTable(cn, QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                      QStringLiteral("ID_SOLICITUD = ?"), {kId}, QStringLiteral("ID_REMANENTE"));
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
      q.prepare(QStringLiteral("SELECT * FROM T_REMANENTES WHERE ID_SOLICITUD = ? ORDER BY "
                               "ID_REMANENTE"));
      q.addBindValue(kId);
      q.exec();
      model->setQuery(std::move(q));
      while (model->canFetchMore()) model->fetchMore();
      view->setModel(model.get());
      anchor.push_back(msSince(t0));
      t0 = std::chrono::steady_clock::now();
      view.reset();
      model.reset();
      anchorEnd.push_back(msSince(t0));
    }
  }
  std::printf("\n%d rows, medians of 5 alternated rounds (ms)\n", kRows);
  std::printf("%-34s %8s %8s %10s\n", "", "bind", "destroy", "target");
  std::printf("%-34s %8.1f %8.1f %10s\n", "DataGrid::bindTable", median(bind), median(destroy),
              "200 / 50");
  std::printf("%-34s %8.1f %8.1f %10s\n", "QTableView + QSqlQueryModel (all)", median(anchor),
              median(anchorEnd), "anchor");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printFigures();
  return 0;
}
