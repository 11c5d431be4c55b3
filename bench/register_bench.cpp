// The request registers over 100,000 requests: the first screen of each register (the
// start timer's listing, drawn) and a search with its count and new list, on the
// database file and, when Q7305_TEST_PG ("host:port") names a server, on PostgreSQL.
// The first screen must appear in under 300 ms; a search (its count, its message and the
// register's new list, drawn) in under 100 ms on both engines and within 3 times a warm raw
// query of the same statements (the count and the list's first page, every value read,
// through Qt's driver on a connection that has run them before), printed at the end:
// medians of alternated runs, once on a quiet machine and once with two other cores kept
// busy.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "base/UiServices.h"
#include "controls/FilteredLineEdit.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "register/wBusquedas.h"
#include "register/wSolicitudBase.h"
#include "session/Session.h"

using namespace q7305;

namespace {

constexpr int kRows = 100000;

// The server and database the run made, dropped when it ends.
ConnectionSpec gServer;
QString gServerDatabase;

void run(Connection& cn, const QString& sql) {
  QSqlQuery q(cn.database());
  if (!q.exec(sql)) qFatal("%s", qPrintable(q.lastError().text()));
}

// A database of each engine holding kRows requests of Formato 32, all received.
std::optional<QString> database(Engine engine) {
  static QTemporaryDir dir;
  static std::optional<QString> sqlite, postgres;
  auto& slot = engine == Engine::Sqlite ? sqlite : postgres;
  if (slot) return slot;
  QString cs;
  if (engine == Engine::Sqlite) {
    const QString path = dir.path() + QStringLiteral("/BDQ73.MDB");
    DatabaseBuilder::createFile(path, DatabaseKind::Oficina);
    cs = DatabaseBuilder::fileConnectionString(path);
  } else {
    const QByteArray env = qgetenv("Q7305_TEST_PG");
    if (env.isEmpty()) return std::nullopt;
    ConnectionSpec server = parseConnectionString(
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(QString::fromLocal8Bit(env)));
    server.user = QStringLiteral("postgres");
    const QString name =
        QStringLiteral("q7305_registros_%1").arg(QCoreApplication::applicationPid());
    DatabaseBuilder::createPostgres(server, name, DatabaseKind::Oficina);
    gServer = server;
    gServerDatabase = name;
    cs = DatabaseBuilder::serverConnectionString(server.host, server.port, name, server.user,
                                                 server.password);
  }
  Connection cn;
  cn.open(cs);
  const QString cols = QStringLiteral(
      "(\"ID_SOLICITUD\",\"CVE_UZOT\",\"RFC\",\"NOMBRE\",\"PERIODO_A\",\"PERIODO_B\","
      "\"MONTO_SOL_DEV\",\"CVE_TIPODEV\",\"TIPO_DECLARACION\",\"F_PRESENTACION\",\"F_CAPTURA\")");
  if (engine == Engine::Sqlite) {
    // Texts built by concatenation: the printf patterns must not meet QString::arg.
    run(cn,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < ") +
            QString::number(kRows) + QStringLiteral(") INSERT INTO \"T_SOLICITUD_32\" ") + cols +
            QStringLiteral(" SELECT printf('S%07d32', i), 5, printf('GOMA%06dAB1', i % 5000), "
                           "printf('CONTRIBUYENTE %d', i), '2012-01-01', '2012-12-31', "
                           "i * 10000, 101, 1, '2013-03-15', "
                           "datetime('2024-01-01', printf('+%d minutes', i)) FROM n"));
  } else {
    run(cn, QStringLiteral("INSERT INTO \"T_SOLICITUD_32\" %2 SELECT 'S' || lpad(i::text, 7, '0') "
                           "|| '32', 5, 'GOMA' || lpad((i % 5000)::text, 6, '0') || 'AB1', "
                           "'CONTRIBUYENTE ' || i, DATE '2012-01-01', DATE '2012-12-31', i, 101, "
                           "1, DATE '2013-03-15', TIMESTAMP '2024-01-01' + i * INTERVAL '1 minute' "
                           "FROM generate_series(1, %1) AS g(i)")
                .arg(kRows)
                .arg(cols));
    run(cn, QStringLiteral("ANALYZE"));
  }
  run(cn, QStringLiteral("INSERT INTO \"T_ARCHIVOS\" (\"ID_ARCHIVO\", \"CONTENIDO\") SELECT "
                         "\"ID_SOLICITUD\", 'x' FROM \"T_SOLICITUD_32\""));
  slot = cs;
  return slot;
}

void FirstScreen(benchmark::State& state, Engine engine, const char* perfil) {
  const auto cs = database(engine);
  if (!cs) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  gsConexion = *cs;
  gsPerfil = QString::fromLatin1(perfil);
  for (auto _ : state) {
    std::unique_ptr<wSolicitudBase> w;
    if (gsPerfil == u"REGISTRO")
      w = std::make_unique<wSolicitudA>();
    else
      w = std::make_unique<wSolicitud>();
    w->show();
    w->tmrInicio_Timer();
    QApplication::processEvents();
    if (w->filasLista() == 0) state.SkipWithError("empty list");
    state.PauseTiming();
    w->hide();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(FirstScreen, TaxpayerSQLite, Engine::Sqlite, "REGISTRO")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstScreen, ReceptionSQLite, Engine::Sqlite, "RECEPCION")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstScreen, TaxpayerPostgreSQL, Engine::Postgres, "REGISTRO")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstScreen, ReceptionPostgreSQL, Engine::Postgres, "RECEPCION")
    ->Unit(benchmark::kMillisecond);

void Search(benchmark::State& state, Engine engine, int option, const char* criterion) {
  const auto cs = database(engine);
  if (!cs) {
    state.SkipWithError("Q7305_TEST_PG is not set");
    return;
  }
  gsConexion = *cs;
  gsPerfil = QStringLiteral("ANALISIS");
  wSolicitud w;
  w.show();
  w.tmrInicio_Timer();
  gfrmLlamadora = &w;
  wBusquedas dlg(&w);
  dlg.optCampos[size_t(option)]->click();
  dlg.txtCriterio->setText(QString::fromLatin1(criterion));
  for (auto _ : state) {
    dlg.OKButton_Click();
    QApplication::processEvents();
    if (w.filasLista() == 0) state.SkipWithError("nothing found");
  }
}
BENCHMARK_CAPTURE(Search, RfcPatternSQLite, Engine::Sqlite, 2, "GOMA0001%")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, NameSQLite, Engine::Sqlite, 3, "CONTRIBUYENTE 99999")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, RfcPatternPostgreSQL, Engine::Postgres, 2, "GOMA0001%")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, NamePostgreSQL, Engine::Postgres, 3, "CONTRIBUYENTE 99999")
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Two threads that keep two other cores busy while they live.
class BusyCores {
 public:
  explicit BusyCores(int n) {
    for (int i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile unsigned long x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x * 6364136223846793005UL + 1;
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Each search beside the same statements run raw: the count and the list's first page
// (500 rows, every value read) with QSqlQuery on a warm connection, prepared once. The
// dialog's time runs from the click to the list drawn (the events that follow it).
void printSearchFigures(int busyCores) {
  // Two criteria per search, taken in turn, so that every search shows other rows.
  struct Case {
    const char* name;
    Engine engine;
    int option;
    const char* criteria[2];
  } cases[] = {
      {"RFC pattern, file", Engine::Sqlite, 2, {"GOMA0001%", "GOMA0002%"}},
      {"name, file", Engine::Sqlite, 3, {"CONTRIBUYENTE 99999", "CONTRIBUYENTE 99998"}},
      {"RFC pattern, server", Engine::Postgres, 2, {"GOMA0001%", "GOMA0002%"}},
      {"name, server", Engine::Postgres, 3, {"CONTRIBUYENTE 99999", "CONTRIBUYENTE 99998"}}};
  constexpr int kRuns = 16;
  std::printf(
      "\nSearch over %d requests, %s, medians of %d alternated runs, two criteria in "
      "turn (ms); targets: under 100 ms and at most 3 times the warm raw query\n",
      kRows, busyCores ? "two other cores busy" : "quiet", kRuns);
  std::printf("%-22s %10s %10s %8s %10s\n", "search", "dialog", "raw warm", "ratio", "rows read");
  for (const Case& c : cases) {
    const auto cs = database(c.engine);
    if (!cs) continue;
    gsConexion = *cs;
    gsPerfil = QStringLiteral("ANALISIS");
    wSolicitud w;
    w.show();
    w.tmrInicio_Timer();
    gfrmLlamadora = &w;
    wBusquedas dlg(&w);
    dlg.optCampos[size_t(c.option)]->click();
    Busqueda b[2];
    for (int k = 0; k < 2; ++k) {
      dlg.txtCriterio->setText(QString::fromLatin1(c.criteria[k]));
      dlg.construirBusqueda(QStringLiteral("32"), b[k]);
    }
    Connection raw;
    raw.open(*cs);
    QSqlQuery count(raw.database()), page(raw.database());
    count.prepare(raw.prepareText(b[0].conteo));
    page.prepare(raw.prepareText(b[0].sentencia + QStringLiteral(" LIMIT 500 OFFSET 0")));
    auto runRaw = [&](int k) {
      for (int i = 0; i < b[k].valores.size(); ++i) {
        count.bindValue(i, raw.bindValue(b[k].valores[i]));
        page.bindValue(i, raw.bindValue(b[k].valores[i]));
      }
      count.exec();
      count.next();
      benchmark::DoNotOptimize(count.value(0));
      count.finish();
      page.exec();
      // The field count once: a record per value would time Qt building records.
      const int fields = page.record().count();
      while (page.next())
        for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(page.value(f));
      page.finish();
    };
    BusyCores busy(busyCores);
    for (int k = 0; k < 2; ++k) {  // warm
      runRaw(k);
      dlg.txtCriterio->setText(QString::fromLatin1(c.criteria[k]));
      dlg.OKButton_Click();
      QApplication::processEvents();
    }
    std::vector<double> dialog, direct;
    for (int r = 0; r < kRuns; ++r) {
      const int k = r % 2;
      dlg.txtCriterio->setText(QString::fromLatin1(c.criteria[k]));
      auto t0 = std::chrono::steady_clock::now();
      dlg.OKButton_Click();
      QApplication::processEvents();
      dialog.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      t0 = std::chrono::steady_clock::now();
      runRaw(k);
      direct.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Rows the list read by the time it was drawn: its first page alone.
    std::printf("%-22s %10.2f %10.2f %8.2f %10d\n", c.name, median(dialog), median(direct),
                median(dialog) / median(direct), w.filasLista());
    gfrmLlamadora = nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  setUiServices(std::make_unique<ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSearchFigures(0);
  printSearchFigures(2);
  if (!gServerDatabase.isEmpty()) {
    gsConexion.clear();
    gcnConexion.close();
    Connection admin;
    admin.open(DatabaseBuilder::serverConnectionString(
        gServer.host, gServer.port, QStringLiteral("postgres"), gServer.user, gServer.password));
    admin.execute(
        QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(gServerDatabase));
  }
  return 0;
}
