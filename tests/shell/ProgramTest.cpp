// The real program: started from a prepared program folder, it reaches its first window
// and ends cleanly when told to (SIGTERM); a second start in the same folder is refused.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include "ShellTestSupport.h"
#include "data/DatabaseBuilder.h"
#include "shell/InstanceGuard.h"
#include "shell/Startup.h"
#include "shell/wSplash.h"

namespace q7305 {
namespace {

class ProgramTest : public test::ShellTest {
 protected:
  // The visible windows of the program running in `folder`, or "" when it does not answer.
  static QString windowsOf(const QString& folder) {
    QLocalSocket s;
    s.connectToServer(InstanceGuard::socketPath(folder));
    if (!s.waitForConnected(500)) return QString();
    QByteArray line;
    while (!line.endsWith('\n') && s.waitForReadyRead(1000)) line += s.readAll();
    return QString::fromUtf8(line).trimmed();
  }
};

TEST_F(ProgramTest, OfficeProgramReachesTheLoginAndEndsOnSigterm) {
  const QString dir = programDir();
  const QString exe = QDir(dir).filePath(QStringLiteral("Q7305"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_BINARY_DIR "/programa/Q7305"), exe));
  QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
  DatabaseBuilder::createFile(QDir(dir).filePath(QStringLiteral("BDQ73.MDB")),
                              DatabaseKind::Oficina);
  writeIni("[Q7305]\r\nAuxiliar=BB\r\nServerMDB=" + dir.toUtf8() + "\r\n");

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QDir::tempPath());  // the program folder is found from the binary
  program.start(exe, {});
  ASSERT_TRUE(program.waitForStarted(10000));

  QString windows;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 20000 && program.state() == QProcess::Running) {
    windows = windowsOf(dir);
    if (windows.contains(QStringLiteral("wAcceso"))) break;
    QThread::msleep(100);
  }
  EXPECT_EQ(windows, QStringLiteral("wAcceso")) << program.readAllStandardError().toStdString();

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(InstanceGuard::lockPath(dir)));
}

TEST_F(ProgramTest, BuiltProgramFolderHoldsTheFoldersTheProgramOpens) {
  // The create-file command proposes SOLICITUDES and never creates it; reports come from Reportes.
  const QDir dir(QStringLiteral(Q7305_BINARY_DIR "/programa"));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Q7305.INI"))).isFile());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Reportes/wFormato32.RPT"))).isFile());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("SOLICITUDES"))).isDir());
}

TEST_F(ProgramTest, ASecondStartInTheSameFolderIsRefusedBeforeAnyFileIsRead) {
  InstanceGuard first(programDir());
  ASSERT_TRUE(first.acquire());
  // No Q7305.INI at all: the refusal comes first.
  auto* splash = new wSplash;
  splash->ps_IniciaProceso();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("La aplicación ya se esta utilizando."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ended, 1);
  delete splash;

  // Another folder is another program.
  InstanceGuard other(programDir() + QStringLiteral("/otra"));
  EXPECT_TRUE(other.acquire());
}

}  // namespace
}  // namespace q7305
