// Writing the request file of a request with 20,000 annex rows (target: under one
// second), and reading it back.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "base/Currency.h"
#include "request/RequestFileReader.h"
#include "request/RequestFileWriter.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "data/UnitOfWork.h"

namespace {

using namespace q7305;

// Times writing and reading one request file against a throwaway database. The first benchmark to
// call database() builds a temporary program folder with its INI file, opens the global connection
// gcnConexion and inserts one request and kRows annex rows. Both benchmarks then share that
// database and the same target path. main must install the UI services before the benchmarks run,
// because the database is built from inside them.
constexpr int kRows = 20000;
const QString kId = QStringLiteral("AAA010101AAA20090315103000032");

struct BenchDatabase {
  QTemporaryDir dir;
  QString target;

  BenchDatabase() {
    setProgramFolder(dir.path());
    {
      // The inner block destroys the QFile, which flushes and closes the INI before any later step
      // can read it.
      QFile ini(dir.path() + QStringLiteral("/Q7305.INI"));
      ini.open(QIODevice::WriteOnly);
      ini.write("[Q7305]\r\nLlaveArchivo261=BANCO_DE_PRUEBA\r\n");
    }
    const QString file = dir.path() + QStringLiteral("/BDQ73.MDB");
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // connection string names an existing file.
    QFile(file).open(QIODevice::WriteOnly);
    gsConexion = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file + ';';
    gcnConexion.open(gsConexion);
    auto& cn = gcnConexion;
    cn.execute(QStringLiteral(
        "CREATE TABLE \"T_SOLICITUD_32\" (\"ID_SOLICITUD\" VARCHAR(30) PRIMARY KEY, "
        "\"CVE_UZOT\" SMALLINT, \"NOMBRE\" VARCHAR(100), \"MONTO_SOL_DEV\" CURRENCY)"));
    cn.execute(QStringLiteral("INSERT INTO \"T_SOLICITUD_32\" VALUES (?, 15, 'PRUEBA', NULL)"),
               {kId});
    cn.execute(QStringLiteral(
        "CREATE TABLE \"CAT_SQL_ANEXOS\" (\"ID_ANEXO\" VARCHAR(20), \"SQL_1\" VARCHAR(255), "
        "\"SQL_2\" VARCHAR(255), \"N_TABLAS\" INTEGER)"));
    cn.execute(
        QStringLiteral("INSERT INTO \"CAT_SQL_ANEXOS\" VALUES ('HTIVAA', "
                       "'SELECT * FROM T_ANEXO_HTIVAA', NULL, 1)"));
    cn.execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_HTIVAA\" (\"ID_SOLICITUD\" VARCHAR(30), \"RFC\" VARCHAR(13), "
        "\"NOMBRE\" VARCHAR(100), \"F_OPERACION\" DATE, \"IMPORTE\" CURRENCY, "
        "\"IVA\" CURRENCY, \"TIPO_CAMBIO\" FLOAT, \"PARTIDAS\" INTEGER, \"EXENTO\" BOOLEAN, "
        "\"F_CAPTURA\" DATETIME)"));
    // One transaction spans all the annex inserts and ends with the commit below.
    UnitOfWork tx(cn);
    // Values vary by row: the date returns to 1 January at i = 365, the raw amount goes from -5000
    // at i = 1234 to 5000 at i = 1235, and the raw tax is zero on each seventh row. F_CAPTURA
    // stays NULL.
    for (int i = 0; i < kRows; ++i)
      cn.execute(
          QStringLiteral("INSERT INTO \"T_ANEXO_HTIVAA\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {kId, QStringLiteral("ABC010101AB1"), QStringLiteral("PROVEEDOR Nº %1, S.A.").arg(i),
           QDate(2009, 1, 1).addDays(i % 365), Currency::fromRaw(-12345000 + i * 10000).toVariant(),
           Currency::fromRaw(1851700 * (i % 7)).toVariant(), 13.4567, i % 100, i % 2 == 0,
           QVariant()});
    tx.commit();
    QDir().mkpath(dir.path() + QStringLiteral("/SOLICITUDES"));
    target = dir.path() + QStringLiteral("/SOLICITUDES/S.ZPK");
  }
};

BenchDatabase& database() {
  // Built on the first call and reused when the library calls a benchmark function again. Both
  // callers fetch it before their timed loop, so the build is not measured.
  static BenchDatabase db;
  return db;
}

void BM_WriteRequestFile(benchmark::State& state) {
  BenchDatabase& db = database();
  for (auto _ : state) {
    const auto outcome =
        ps_GenerarArchivoEncriptado(db.target, QStringLiteral("T_SOLICITUD_32"), kId);
    if (outcome != RequestFileOutcome::Written) state.SkipWithError("not written");
  }
  // Counts annex rows only, so the rate reads as rows per second: 3 iterations report 60,000
  // items.
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteRequestFile)->Unit(benchmark::kMillisecond);

void BM_ReadRequestFile(benchmark::State& state) {
  BenchDatabase& db = database();
  // Writes the file outside the timing, so this benchmark also works when a filter leaves the
  // write benchmark out.
  ps_GenerarArchivoEncriptado(db.target, QStringLiteral("T_SOLICITUD_32"), kId);
  for (auto _ : state) {
    // The pass phrases are fetched inside the loop, so their cost is part of each measured read.
    const RequestFileContents c = readRequestFile(db.target, passPhrasesFromSettings());
    if (!c.ok() || c.sections.size() != 2) state.SkipWithError("not read");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRequestFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
