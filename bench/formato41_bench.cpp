// Storing one compensated amount of a notice that holds 500 of them, through the grid's
// row protocol: the row checks, the store, and the annex detection with the income-tax
// correction that follow it. Must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "data/Connection.h"
#include "base/Currency.h"
#include "grid/DataGrid.h"
#include "data/DatabaseBuilder.h"
#include "data/UnitOfWork.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "requests/formato41/wFormato41.h"

namespace {

constexpr int kRows = 500;
const QString kId = QStringLiteral("GODE561231GR80101201012000041");

// Google Benchmark may enter a benchmark function several times while it settles the iteration
// count, so the flag lets only the first entry build the file. The directory is static because the
// global connection opened here keeps using the file inside it after this function returns.
void prepareDatabase() {
  static bool done = false;
  if (done) return;
  done = true;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("BDQ73.MDB"));
  q7305::DatabaseBuilder::createFile(path, q7305::DatabaseKind::Contribuyente);
  gsConexion = q7305::DatabaseBuilder::fileConnectionString(path);
  gcnConexion.open(gsConexion);
  q7305::Connection& cn = gcnConexion;
  cn.execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, CVE_UZOT, TIPO_AVISO, RFC, "
                            "CVE_TIPODEV, N_IMPORTES_COMPENSADOS, AMORTIZA_PERDIDAS, "
                            "APLICA_ESTIMULOS) VALUES (?,?,?,?,?,?,?,?)"),
             {kId, 5, QStringLiteral("NORMAL"), QStringLiteral("GODE561231GR8"), 203,
              QString::number(kRows), QStringLiteral("SI"), QStringLiteral("NO")});
  // One transaction around the inserts spares a separate commit to disk for each of the 500 rows.
  q7305::UnitOfWork tx(cn);
  for (int i = 0; i < kRows; ++i) {
    // Years run from 2000 to 2019 and repeat, so 25 rows share each one: rows 0, 20 and 40 all get
    // 2000. The amounts agree with each other: 1200 less 700 compensated leaves 500.
    const int year = 2000 + i % 20;
    cn.execute(
        QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, TIPO_DEC, "
                       "EJERCICIO_DEL, EJERCICIO_AL, F_PRESENTA, NO_FOLIO, HISTORICO, "
                       "ACTUALIZADO, CANTIDAD_COMPENSA, REMANENTE_COMPENSA) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?)"),
        {kId, QString(), QStringLiteral("1"), QDate(year, 1, 1), QDate(year, 12, 31),
         QDate(year + 1, 2, 1), QString::number(i), q7305::Currency::fromUnits(1000).toVariant(),
         q7305::Currency::fromUnits(1200).toVariant(), q7305::Currency::fromUnits(700).toVariant(),
         q7305::Currency::fromUnits(500).toVariant()});
  }
  tx.commit();
}

void BM_StoreRowAndDetect(benchmark::State& state) {
  prepareDatabase();
  gsPerfil = QStringLiteral("REGISTRO");
  gbNuevaSolicitud = false;
  gsIdSolicitud = kId;
  // This recordset is global and outlives the form, so one left open by an earlier entry is closed
  // before the new form loads.
  if (grsAnexos.isOpen()) grsAnexos.close();
  q7305::wFormato41 form;
  form.load();
  q7305::DataGrid* grid = form.SSOleDBGrid;
  if (grid->rows() != kRows) state.SkipWithError("rows missing");
  int n = 0;
  for (auto _ : state) {
    const int row = n++ % kRows;
    // n has already moved on: the first pass writes 900001 to row 0, and pass 501 returns there
    // with 900501, so within one run a row never gets the same number twice.
    grid->setCellValue(row, q7305::f41::grid::kNoFolio, QString::number(900000 + n));
    if (!grid->update()) state.SkipWithError("row not stored");
    // Emptied on each pass so that messages don't pile up over the run.
    q7305::scriptedUi()->messages.clear();
  }
}
BENCHMARK(BM_StoreRowAndDetect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when QApplication is constructed, so the default has to be set
  // before that.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The questions and messages are answered by their default buttons.
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
