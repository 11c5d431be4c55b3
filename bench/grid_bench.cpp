// Opening and scrolling a data grid bound to 100,000 rows: the table read through the
// recordset (SQLite file), and rows kept in memory (the model and view alone). Only the
// rows in sight are drawn; opening must stay under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
