// Loading a request file of 20,000 annex rows in an office (targets: validated and stored
// in under two seconds on a database file, under five on the server), beside a plain bulk
// insert of the same rows. The server runs are made when Q7305_TEST_PG ("host:port") names
// a PostgreSQL server.
//
//   BM_ValidateAndStore   read, decipher, validate every value, store in one transaction
//   BM_WindowFlow         what the user waits for: the validation, then the load (which
//                         reads and validates again), through wValidarArchivo
//   BM_PlainBulkInsert    the same rows, already typed, inserted in one transaction

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "base/Currency.h"
#include "data/DatabaseBuilder.h"
#include "request/RequestFile.h"
#include "request/RequestFileReader.h"
#include "base/Runtime.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "loader/ValidacionArchivo.h"
#include "loader/wValidarArchivo.h"

namespace {

using namespace q7305;

constexpr int kRows = 20000;
const QString kId = QStringLiteral("AAA010101AAA-20090315103000-32");

struct Fixture {
  QTemporaryDir dir;
  QString sqlite;
  QString postgres;
  QString path;
  QByteArray bytes;
  std::vector<QVariantList> typedRows;

  Fixture() {
    setProgramFolder(dir.path());
    {
      QFile ini(dir.path() + QStringLiteral("/Q7305.INI"));
      ini.open(QIODevice::WriteOnly);
      ini.write("[Q7305]\r\nLlaveArchivo261=WQPZ_K8812_583\r\n");
    }
    const QString file = dir.path() + QStringLiteral("/BDQ73.MDB");
    DatabaseBuilder::createFile(file, DatabaseKind::Oficina);
    sqlite = DatabaseBuilder::fileConnectionString(file);
    const QByteArray pg = qgetenv("Q7305_TEST_PG");
    if (!pg.isEmpty()) {
      const QString host = QString::fromLatin1(pg).section(u':', 0, 0);
      const int port = QString::fromLatin1(pg).section(u':', 1).toInt();
      ConnectionSpec server;
      server.engine = Engine::Postgres;
      server.host = host;
      server.port = port;
      server.database = QStringLiteral("postgres");
      server.user = QStringLiteral("postgres");
      const QString name =
          QStringLiteral("q7305_bench_%1").arg(QRandomGenerator::global()->bounded(1000000));
      DatabaseBuilder::createPostgres(server, name, DatabaseKind::Oficina);
      postgres = DatabaseBuilder::serverConnectionString(host, port, name,
                                                         QStringLiteral("postgres"), QString());
    }

    // The request, then 20,000 compensated amounts of every kind of value.
    gsConexion = sqlite;
    gcnConexion.open(gsConexion);
    QStringList names, row;
    for (const ColumnInfo& c : gcnConexion.columns(QStringLiteral("T_SOLICITUD_32"))) {
      names << c.name;
      row << (c.name == u"ID_SOLICITUD"    ? kId
              : c.name == u"CVE_UZOT"      ? QStringLiteral("15")
              : c.name == u"RFC"           ? QStringLiteral("AAA010101AAA")
              : c.name == u"NOMBRE"        ? QStringLiteral("CONTRIBUYENTE DE PRUEBA")
              : c.name == u"MONTO_SOL_DEV" ? QStringLiteral("$1,234.50")
              : c.name == u"CVE_TIPODEV"   ? QStringLiteral("101")
                                           : QString());
    }
    gcnConexion.close();
    QStringList plain = {QStringLiteral(">>>>> T_SOLICITUD_32"), names.join(u'|'), row.join(u'|'),
                         QStringLiteral(">>>>> T_REMANENTES"),
                         QStringLiteral("ID_SOLICITUD|REMANENTE|NO_CONTROL|EJERCICIO_DEL|"
                                        "EJERCICIO_AL|TIPO_DEC|F_PRESENTA|NO_FOLIO|HISTORICO|"
                                        "ACTUALIZADO|CANTIDAD_COMPENSA|REMANENTE_COMPENSA|"
                                        "ID_REMANENTE|F_CAPTURA")};
    for (int i = 0; i < kRows; ++i) {
      const QDate d = QDate(2008, 1, 1).addDays(i % 365);
      const qint64 amount = 10'000 * (i + 1) + 1234;
      plain << QStringList{kId,
                           QStringLiteral("S"),
                           QStringLiteral("CONTROL Nº %1").arg(i),
                           dateText(d),
                           dateText(d.addDays(30)),
                           QStringLiteral("NORMAL"),
                           dateText(d.addDays(45)),
                           QStringLiteral("F-%1").arg(i),
                           requestFileMoney(amount),
                           requestFileMoney(amount * 2),
                           requestFileMoney(amount / 2),
                           requestFileMoney(-amount),
                           QString::number(i),
                           QStringLiteral("01/01/2010 10:00:00")}
                   .join(u'|');
      typedRows.push_back(
          {kId, QStringLiteral("S"), QStringLiteral("CONTROL Nº %1").arg(i), d, d.addDays(30),
           QStringLiteral("NORMAL"), d.addDays(45), QStringLiteral("F-%1").arg(i),
           Currency::fromRaw(amount).toVariant(), Currency::fromRaw(amount * 2).toVariant(),
           Currency::fromRaw(amount / 2).toVariant(), Currency::fromRaw(-amount).toVariant()});
    }
    bytes = encipherRequestFile(plain, QStringLiteral("WQPZ_K8812_583"));
    path = dir.path() + QStringLiteral("/Solicitud.ZPK");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

bool useEngine(benchmark::State& state) {
  Fixture& f = fixture();
  const QString target = state.range(0) == 0 ? f.sqlite : f.postgres;
  if (target.isEmpty()) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return false;
  }
  if (gcnConexion.isOpen()) gcnConexion.close();
  gsConexion = target;
  gcnConexion.open(gsConexion);
  return true;
}

void clearRequest() {
  for (const char* table : {"T_SOLICITUD_32", "T_REMANENTES", "T_ARCHIVOS", "T_DATOS_KOR"})
    gcnConexion.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

void BM_ValidateAndStore(benchmark::State& state) {
  if (!useEngine(state)) return;
  Fixture& f = fixture();
  for (auto _ : state) {
    const RequestFileContents c = readRequestFileBytes(f.bytes, passPhrasesFromSettings());
    ValidatedFile file;
    validateSections(gcnConexion, c, ValidationOptions(), file);
    TransactionGuard tx(gcnConexion);
    storeValidatedFile(gcnConexion, file);
    gcnConexion.execute(
        QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, ?)"),
        {kId, QString::fromLatin1(f.bytes)});
    tx.commit();
    state.PauseTiming();
    if (file.rowCount != kRows + 1) state.SkipWithError("not every row validated");
    clearRequest();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ValidateAndStore)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state) {
  if (!useEngine(state)) return;
  Fixture& f = fixture();
  for (auto _ : state) {
    const RequestFileContents c = readRequestFileBytes(f.bytes, passPhrasesFromSettings());
    benchmark::DoNotOptimize(c.sections.size());
  }
}
BENCHMARK(BM_ReadOnly)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReadAndValidate(benchmark::State& state) {
  if (!useEngine(state)) return;
  Fixture& f = fixture();
  for (auto _ : state) {
    const RequestFileContents c = readRequestFileBytes(f.bytes, passPhrasesFromSettings());
    ValidatedFile file;
    validateSections(gcnConexion, c, ValidationOptions(), file);
  }
}
BENCHMARK(BM_ReadAndValidate)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WindowFlow(benchmark::State& state) {
  if (!useEngine(state)) return;
  Fixture& f = fixture();
  auto* scripted = scriptedUi();
  for (auto _ : state) {
    scripted->reset();
    scripted->answers = {MsgAnswer::Yes};
    gsIdSolicitud.clear();
    wValidarArchivo w;
    w.txtArchivo->setText(f.path);
    w.ps_ValidarArchivo();
    state.PauseTiming();
    if (gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES")).toInt() != kRows)
      state.SkipWithError("not stored");
    clearRequest();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WindowFlow)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

void BM_PlainBulkInsert(benchmark::State& state) {
  if (!useEngine(state)) return;
  Fixture& f = fixture();
  const QString sql = QStringLiteral(
      "INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, NO_CONTROL, EJERCICIO_DEL, "
      "EJERCICIO_AL, TIPO_DEC, F_PRESENTA, NO_FOLIO, HISTORICO, ACTUALIZADO, "
      "CANTIDAD_COMPENSA, REMANENTE_COMPENSA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (auto _ : state) {
    TransactionGuard tx(gcnConexion);
    for (const QVariantList& row : f.typedRows) gcnConexion.execute(sql, row);
    tx.commit();
    state.PauseTiming();
    clearRequest();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainBulkInsert)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The server's benchmark database is left to the server's own cleanup (the test server
  // is temporary).
  if (gcnConexion.isOpen()) gcnConexion.close();
  return 0;
}
