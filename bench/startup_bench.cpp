// Start-up without its deliberate timers: reading Q7305.INI, opening the database file,
// the catalog correction, the version check and building the first window, for a
// taxpayer and for an office installation. The whole path should stay well under a
// second (the timers of the start-up window add about two seconds on purpose).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/DatabaseBuilder.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Startup.h"
#include "shell/wAcceso.h"

namespace {

struct Folder {
  QTemporaryDir dir;
  explicit Folder(q7305::DatabaseKind kind, const QByteArray& ini) {
    q7305::DatabaseBuilder::createFile(QDir(dir.path()).filePath(QStringLiteral("BDQ73.MDB")),
                                       kind);
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Q7305.INI")));
    f.open(QIODevice::WriteOnly);
    f.write(ini);
  }
};

void runOnce(const QString& folder, bool office) {
  q7305::resetSession();
  q7305::setProgramFolder(folder);
  gsVersion = q7305::programVersion();
  const auto outcome = q7305::runStartup();
  if (outcome != (office ? q7305::StartupOutcome::Login : q7305::StartupOutcome::Taxpayer))
    throw std::runtime_error("start-up did not reach its first window");
  if (office) {
    q7305::wAcceso login;
    login.show();
    QCoreApplication::processEvents();
  }
  gcnConexion.close();
}

void BM_StartupTaxpayer(benchmark::State& state) {
  Folder f(q7305::DatabaseKind::Contribuyente, "[Q7305]\r\nAuxiliar=AA\r\n");
  for (auto _ : state) runOnce(f.dir.path(), false);
}
BENCHMARK(BM_StartupTaxpayer)->Unit(benchmark::kMillisecond);

void BM_StartupOfficeToLogin(benchmark::State& state) {
  Folder f(q7305::DatabaseKind::Oficina, QByteArray());
  QFile ini(QDir(f.dir.path()).filePath(QStringLiteral("Q7305.INI")));
  ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
  ini.write("[Q7305]\r\nAuxiliar=BB\r\nServerMDB=" + f.dir.path().toUtf8() + "\r\n");
  ini.close();
  for (auto _ : state) runOnce(f.dir.path(), true);
}
BENCHMARK(BM_StartupOfficeToLogin)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  q7305::setUiServices(std::make_unique<q7305::ScriptedUiServices>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
