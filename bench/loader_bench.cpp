// Loading a request file in an office, beside what loading it costs at the least, at
// 20,000 and 200,000 annex rows, on the database file and, when Q7305_TEST_PG
// ("host:port") names a PostgreSQL server, on the server. Targets: the load at most 1.25
// times its same-work anchor, the row phase at most 2.0 times the rows-only anchor, the
// window's flow (which validates and then loads) at most twice the load, the peak memory
// of a load at most 6 times the file.
//
//   Anchor      the file read, every line deciphered with OpenSSL alone, the rows inserted
//               with one prepared INSERT each (database file) or COPY (server), the request
//               row and the file's text, in one transaction
//   Load        the loader: read, decipher, check every value, store in one transaction
//               with the file's text and the control-number row
//   WindowFlow  what the clerk waits for: wValidarArchivo's validation, then its load
//   Validate    the validation alone (read, decipher, check), on the database file
//   Rows        the load's row phase alone: the file deciphered beforehand, then its rows
//               checked and stored as the load stores them, in one transaction
//   RowsAnchor  the rows alone: one prepared INSERT each (sqlite3) or one COPY (libpq) of
//               values made beforehand, in one transaction
//   RefuseOverCap  the window's validation of a file one line past the 1,000,000-line cap
//               (about 360 MB): refused in bounded memory, at most 64 MiB over the resident
//               size before it (the high-water mark, reset before the run)
//
// Every run prints, per size and engine, the medians and their ratios at the end; the
// peak is the growth of the resident size during one operation. The file of each size is
// kept in the temporary folder between runs. Run one benchmark with --benchmark_filter to
// time whole processes from outside.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include <sys/resource.h>

#include "LoaderBenchSupport.h"
#include "base/UiServices.h"
#include "data/DatabaseBuilder.h"
#include "data/BulkInsert.h"
#include "data/UnitOfWork.h"
#include "loader/CargaArchivo.h"
#include "loader/ValidacionArchivo.h"
#include "loader/wValidarArchivo.h"
#include "request/RequestFileReader.h"
#include "session/Session.h"

namespace {

using namespace q7305;
using namespace loaderbench;

constexpr int kSizes[] = {20000, 200000};

struct Databases {
  QTemporaryDir dir;
  QString sqlite;
  QString postgres;
  QString postgresName;
  ConnectionSpec server;

  Databases() {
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
    if (pg.isEmpty()) return;
    server.engine = Engine::Postgres;
    server.host = QString::fromLatin1(pg).section(u':', 0, 0);
    server.port = QString::fromLatin1(pg).section(u':', 1).toInt();
    server.database = QStringLiteral("postgres");
    server.user = QStringLiteral("postgres");
    postgresName =
        QStringLiteral("q7305_bench_%1").arg(QRandomGenerator::global()->bounded(1000000));
    DatabaseBuilder::createPostgres(server, postgresName, DatabaseKind::Oficina);
    postgres = DatabaseBuilder::serverConnectionString(server.host, server.port, postgresName,
                                                       server.user, QString());
  }
  // The server's database goes with the run.
  void dropServerDatabase() {
    if (postgresName.isEmpty()) return;
    Connection admin;
    admin.open(DatabaseBuilder::serverConnectionString(server.host, server.port, server.database,
                                                       server.user, QString()));
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + postgresName);
    postgresName.clear();
  }
};

Databases& databases() {
  static Databases d;
  return d;
}

// Seconds and peak bytes of every run, by benchmark, size and engine.
struct Samples {
  std::vector<double> seconds, peak;
};
std::map<std::tuple<std::string, int, int>, Samples>& samples() {
  static std::map<std::tuple<std::string, int, int>, Samples> s;
  return s;
}
std::map<int, qint64>& fileSizes() {
  static std::map<int, qint64> s;
  return s;
}

bool useEngine(benchmark::State& state, int engine) {
  Databases& d = databases();
  const QString target = engine == 0 ? d.sqlite : d.postgres;
  if (target.isEmpty()) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return false;
  }
  if (gcnConexion.isOpen() && gsConexion == target) return true;
  if (gcnConexion.isOpen()) gcnConexion.close();
  gsConexion = target;
  gcnConexion.open(gsConexion);
  return true;
}

void clearRequest() {
  if (gcnConexion.engine() == Engine::Postgres) {
    gcnConexion.execute(QStringLiteral(
        "TRUNCATE T_SOLICITUD_32, T_REMANENTES, T_ARCHIVOS, T_DATOS_KOR, T_ERRORES"));
    return;
  }
  for (const char* table :
       {"T_SOLICITUD_32", "T_REMANENTES", "T_ARCHIVOS", "T_DATOS_KOR", "T_ERRORES"})
    gcnConexion.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

// The loader without its window: what ps_CargarArchivo does once the file is chosen.
void directLoad(const QString& path) {
  QByteArray bytes;
  readRequestFileData(path, bytes);
  DecipheredRequestFile f = decipherRequestFile(bytes, passPhrasesFromSettings());
  ValidationOptions options;
  options.requestChecks = false;
  options.expectedId = kId;
  ValidatedFile file;
  storeRequestFile(gcnConexion, bytes, std::move(f), options, file, nullptr);
}

// The file of `path` deciphered, kept between runs of the row phase.
const DecipheredRequestFile& deciphered(const QString& path) {
  static std::map<QString, DecipheredRequestFile> files;
  auto it = files.find(path);
  if (it == files.end())
    it = files.emplace(path, decipherRequestFile(readAll(path), passPhrasesFromSettings())).first;
  return it->second;
}

// The rows as the load stores them: section by section, as the walk accepts them.
class StoredRows : public ValidatedRows {
 public:
  explicit StoredRows(Connection& cn) : cn_(cn) {}
  void beginSection(const ValidatedSection& section) override {
    finish();
    QStringList names;
    for (const ColumnInfo& c : section.columns) names << c.name;
    insert_ = std::make_unique<BulkInsert>(cn_, section.table, names, QStringLiteral("bench"));
  }
  void row(QVariantList values) override { insert_->add(std::move(values)); }
  void finish() {
    if (insert_) insert_->finish();
    insert_.reset();
  }

 private:
  Connection& cn_;
  std::unique_ptr<BulkInsert> insert_;
};

void rowPhase(const QString& path) {
  const DecipheredRequestFile& f = deciphered(path);
  UnitOfWork transaction(gcnConexion);
  StoredRows rows(gcnConexion);
  ValidationOptions options;
  options.requestChecks = false;
  options.expectedId = kId;
  options.rows = &rows;
  ValidatedFile file;
  validateSections(gcnConexion, f, options, file);
  rows.finish();
  transaction.commit();
}

void validateOnly(const QString& path) {
  QByteArray bytes;
  readRequestFileData(path, bytes);
  const DecipheredRequestFile f = decipherRequestFile(bytes, passPhrasesFromSettings());
  ValidatedFile file;
  validateSections(gcnConexion, f, ValidationOptions(), file);
}

// The checks of the values alone, on a file read and deciphered beforehand.
void BM_ValidateSections(benchmark::State& state) {
  if (!useEngine(state, 0)) return;
  const DecipheredRequestFile f =
      decipherRequestFile(readAll(requestFilePath(20000)), passPhrasesFromSettings());
  for (auto _ : state) {
    ValidatedFile file;
    validateSections(gcnConexion, f, ValidationOptions(), file);
    benchmark::DoNotOptimize(file.rowCount);
  }
}
BENCHMARK(BM_ValidateSections)->Unit(benchmark::kMillisecond)->Iterations(5);

void windowFlow(const QString& path) {
  auto* scripted = scriptedUi();
  scripted->reset();
  scripted->answers = {MsgAnswer::Yes};
  gsIdSolicitud.clear();
  wValidarArchivo w;
  w.txtArchivo->setText(path);
  w.ps_ValidarArchivo();
}

template <typename Op>
void measure(benchmark::State& state, const char* name, bool stores, Op&& op) {
  const int rows = int(state.range(0));
  const int engine = int(state.range(1));
  if (!useEngine(state, engine)) return;
  const QString path = requestFilePath(rows);
  fileSizes()[rows] = QFileInfo(path).size();
  Samples& s = samples()[{name, rows, engine}];
  clearRequest();
  // One run for the memory, first: freed memory handed back, the resident size sampled.
  // The timed runs that follow are left alone (the sampling and the emptied heap would
  // slow the operation that allocates most).
  {
    PeakMemory memory;
    op(path);
    s.peak.push_back(memory.stop());
    clearRequest();
  }
  const double peak = s.peak.back();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    op(path);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(secs);
    s.seconds.push_back(secs);
    if (stores &&
        gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES")).toInt() != rows)
      state.SkipWithError("not stored");
    clearRequest();
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_x_file"] = peak / double(fileSizes()[rows]);
}

void anchorLoad(const QString& path) {
  const QByteArray bytes = readAll(path);
  if (gcnConexion.engine() == Engine::Sqlite)
    sqliteAnchor(gcnConexion, bytes);
  else
    postgresAnchor(gcnConexion, bytes);
}
void rowsAnchor(int rows) {
  if (gcnConexion.engine() == Engine::Sqlite)
    sqliteRowsAnchor(gcnConexion, rows);
  else
    postgresRowsAnchor(gcnConexion, rows);
}

void BM_Anchor(benchmark::State& state) { measure(state, "Anchor", true, anchorLoad); }
void BM_Load(benchmark::State& state) { measure(state, "Load", true, directLoad); }
void BM_Rows(benchmark::State& state) {
  if (!useEngine(state, int(state.range(1)))) return;  // the settings, for the pass phrase
  deciphered(requestFilePath(int(state.range(0))));    // not timed
  measure(state, "Rows", true, rowPhase);
}
void BM_RowsAnchor(benchmark::State& state) {
  const int rows = int(state.range(0));
  measure(state, "RowsAnchor", true, [rows](const QString&) { rowsAnchor(rows); });
}

// The ratios pair by pair, each project run beside the anchor run just before it.
struct PairRatios {
  std::vector<double> load, rows;        // wall-clock time
  std::vector<double> loadCpu, rowsCpu;  // the process' processor time (user + system)
};

// Processor seconds of the whole process so far: unlike the wall clock, not stretched
// by the other programs of a shared machine (the server's work is not in it).
double processorSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
std::map<std::pair<int, int>, PairRatios>& pairRatios() {
  static std::map<std::pair<int, int>, PairRatios> r;
  return r;
}

// Anchor, load, rows-only anchor and row phase in turn, every iteration: on a shared
// machine whose speed drifts, each ratio compares runs made moments apart.
void BM_Alternated(benchmark::State& state) {
  const int rows = int(state.range(0));
  const int engine = int(state.range(1));
  if (!useEngine(state, engine)) return;
  const QString path = requestFilePath(rows);
  fileSizes()[rows] = QFileInfo(path).size();
  deciphered(path);  // the row phase's input, not timed
  clearRequest();
  double cpu = 0;
  const auto timed = [&](const char* name, auto&& op) {
    const double c0 = processorSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    op();
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = processorSeconds() - c0;
    if (gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES")).toInt() != rows)
      state.SkipWithError("not stored");
    clearRequest();
    samples()[{name, rows, engine}].seconds.push_back(secs);
    return secs;
  };
  PairRatios& pairs = pairRatios()[{rows, engine}];
  for (auto _ : state) {
    const double a = timed("Anchor", [&] { anchorLoad(path); });
    const double aCpu = cpu;
    const double l = timed("Load", [&] { directLoad(path); });
    const double lCpu = cpu;
    const double ra = timed("RowsAnchor", [&] { rowsAnchor(rows); });
    const double raCpu = cpu;
    const double r = timed("Rows", [&] { rowPhase(path); });
    pairs.load.push_back(l / a);
    pairs.rows.push_back(r / ra);
    pairs.loadCpu.push_back(lCpu / aCpu);
    pairs.rowsCpu.push_back(cpu / raCpu);
    state.SetIterationTime(a + l + ra + r);
  }
}
void BM_WindowFlow(benchmark::State& state) { measure(state, "WindowFlow", true, windowFlow); }
void BM_Validate(benchmark::State& state) { measure(state, "Validate", false, validateOnly); }

// The refusal of a file one line past the cap, as the clerk meets it (the window's
// validation): its time, the growth of the high-water mark and the sampled peak.
struct Refusal {
  std::vector<double> seconds, highWater, sampled;
  qint64 fileSize = 0;
  bool refused = true;
};
Refusal& refusal() {
  static Refusal r;
  return r;
}
constexpr double kRefusalLimit = 64.0 * 1024 * 1024;

void BM_RefuseOverCap(benchmark::State& state) {
  if (!useEngine(state, 0)) return;
  const QString path = overCapFilePath(kMaxRequestFileLines + 1);  // not timed
  Refusal& r = refusal();
  r.fileSize = QFileInfo(path).size();
  const auto refuse = [&] {
    windowFlow(path);
    const auto& shown = scriptedUi()->messages;
    const bool told = std::any_of(shown.begin(), shown.end(), [](const MessageCall& m) {
      return m.text.contains(QStringLiteral("demasiadas líneas"));
    });
    if (!told) {
      r.refused = false;
      for (const MessageCall& m : shown) std::fprintf(stderr, "shown: %s\n", qPrintable(m.text));
    }
  };
  for (auto _ : state) {
    {
      PeakMemory memory;
      refuse();
      r.sampled.push_back(memory.stop());
    }
    const auto t0 = std::chrono::steady_clock::now();
    r.highWater.push_back(highWaterGrowth(refuse));
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(secs);
    r.seconds.push_back(secs);
    clearRequest();
  }
  if (!r.refused) state.SkipWithError("the file was not refused for its lines");
  state.counters["peak_MiB"] = r.highWater.back() / 1048576.0;
}
BENCHMARK(BM_RefuseOverCap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void sizesAndEngines(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "postgres"});
  for (int rows : kSizes)
    for (int engine : {0, 1}) b->Args({rows, engine});
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_Anchor)->Apply(sizesAndEngines);
BENCHMARK(BM_Load)->Apply(sizesAndEngines);
BENCHMARK(BM_RowsAnchor)->Apply(sizesAndEngines);
BENCHMARK(BM_Rows)->Apply(sizesAndEngines);
BENCHMARK(BM_WindowFlow)->Apply(sizesAndEngines);
BENCHMARK(BM_Alternated)
    ->ArgNames({"rows", "postgres"})
    ->ArgsProduct({{20000, 200000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Validate)
    ->ArgNames({"rows", "postgres"})
    ->Args({20000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void printSummary() {
  auto& all = samples();
  auto med = [&](const char* name, int rows, int engine, bool peak) {
    auto it = all.find({name, rows, engine});
    if (it == all.end()) return 0.0;
    return median(peak ? it->second.peak : it->second.seconds);
  };
  std::printf("\nMedians (ms) and ratios; peak = growth of the resident size during one run\n"
              "targets: load/anchor <= 1.25, rows/rows-anchor <= 2.0\n");
  std::printf("%-8s %-7s %8s %8s %8s %8s %8s %11s %10s %11s %10s\n", "rows", "engine", "anchor",
              "load", "window", "rowsAnc", "rows", "load/anchor", "rows/anchor", "window/load",
              "peak/file");
  for (int rows : kSizes)
    for (int engine : {0, 1}) {
      const double a = med("Anchor", rows, engine, false), l = med("Load", rows, engine, false),
                   w = med("WindowFlow", rows, engine, false),
                   ra = med("RowsAnchor", rows, engine, false),
                   r = med("Rows", rows, engine, false);
      if (a == 0 && l == 0 && w == 0 && r == 0) continue;
      const double file = double(fileSizes()[rows]);
      const double peak = med("Load", rows, engine, true);
      std::printf("%-8d %-7s %8.1f %8.1f %8.1f %8.1f %8.1f %11.2f %10.2f %11.2f %10.2f\n", rows,
                  engine == 0 ? "file" : "server", a * 1e3, l * 1e3, w * 1e3, ra * 1e3, r * 1e3,
                  a > 0 ? l / a : 0, ra > 0 ? r / ra : 0, l > 0 ? w / l : 0,
                  file > 0 ? peak / file : 0);
    }
  if (!pairRatios().empty())
    std::printf("\nAlternated runs: median of the ratios pair by pair (min - max), of the wall "
                "clock and of the process' processor time\n%-8s %-7s %-5s %22s %22s\n",
                "rows", "engine", "time", "load/anchor", "rows/rows-anchor");
  for (const auto& [key, p] : pairRatios()) {
    if (p.load.empty()) continue;
    const auto line = [&](const char* kind, const std::vector<double>& load,
                          const std::vector<double>& rows) {
      const auto [lmin, lmax] = std::minmax_element(load.begin(), load.end());
      const auto [rmin, rmax] = std::minmax_element(rows.begin(), rows.end());
      std::printf("%-8d %-7s %-5s %8.2f (%.2f - %.2f) %8.2f (%.2f - %.2f)\n", key.first,
                  key.second == 0 ? "file" : "server", kind, median(load), *lmin, *lmax,
                  median(rows), *rmin, *rmax);
    };
    line("wall", p.load, p.rows);
    line("cpu", p.loadCpu, p.rowsCpu);
  }
  const double v = med("Validate", 20000, 0, false);
  if (v > 0) std::printf("validation of 20000 rows on the database file: %.1f ms\n", v * 1e3);
  const Refusal& r = refusal();
  if (!r.seconds.empty()) {
    const double hwm = median(r.highWater);
    std::printf("refusal of a file of %lld lines (%.0f MB): %.1f ms; peak over the baseline "
                "%.1f MiB (high-water mark; sampled %.1f MiB), limit %.0f MiB: %s%s\n",
                static_cast<long long>(kMaxRequestFileLines + 1), double(r.fileSize) / 1e6,
                median(r.seconds) * 1e3, hwm / 1048576.0, median(r.sampled) / 1048576.0,
                kRefusalLimit / 1048576.0, hwm < 0 ? "not measured" : hwm <= kRefusalLimit ? "within" : "OVER",
                r.refused ? "" : " (NOT REFUSED)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  if (gcnConexion.isOpen()) gcnConexion.close();
  databases().dropServerDatabase();
  return 0;
}
