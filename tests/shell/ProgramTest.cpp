// The real program: started from a prepared program folder, it reaches its first window
// and ends cleanly when told to (SIGTERM); a second start in the same folder is refused.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "ShellTestSupport.h"
#include "data/DatabaseBuilder.h"
#include "shell/InstanceGuard.h"
#include "shell/SharedFileLock.h"
#include "shell/Startup.h"
#include "shell/wSplash.h"

namespace q7305 {
namespace {

// Sets (or, with an empty text, unsets) an environment variable while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
    if (value.isEmpty())
      qunsetenv(name_);
    else
      qputenv(name_, value.toLocal8Bit());
  }
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, before_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray before_;
};

// The user's runtime folder.
struct RuntimeFolder : ScopedVariable {
  explicit RuntimeFolder(const QString& folder) : ScopedVariable("XDG_RUNTIME_DIR", folder) {}
};

// Puts the shared folder of the fallback locks in `folder` while it lives.
struct SharedLockFolder {
  explicit SharedLockFolder(const QString& folder) { InstanceGuard::setSharedLockFolder(folder); }
  ~SharedLockFolder() { InstanceGuard::setSharedLockFolder(QString()); }
};

// A program folder where no file can be made: `tmp` made read-only, or for root (who makes
// files in any folder but the kernel's) the kernel folder `kernelFolder`, one per test so
// that tests running side by side lock different files.
QString unwritableFolder(const QTemporaryDir& tmp, const char* kernelFolder) {
  if (geteuid() == 0) return QString::fromLatin1(kernelFolder);
  QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  return tmp.path();
}

// Kills and reaps a child process when it goes.
struct ChildProcess {
  pid_t pid = -1;
  ~ChildProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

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

  // While it runs, a second program in its folder is refused under another runtime folder
  // or none; a program folder that only shares its database folder is not.
  {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& folder : {runtime.path(), QString()}) {
      const RuntimeFolder other(folder);
      InstanceGuard second(dir);
      EXPECT_FALSE(second.acquire()) << folder.toStdString();
    }
    InstanceGuard otherClerk(dir + QStringLiteral("/otra"));
    QDir(dir).mkdir(QStringLiteral("otra"));
    EXPECT_TRUE(otherClerk.acquire());
  }

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // The lock file stays for the next start, which is admitted.
  EXPECT_TRUE(QFile::exists(InstanceGuard::lockPath(dir)));
  InstanceGuard next(dir);
  EXPECT_TRUE(next.acquire());
}

// A program folder where no file can be made keeps its lock in the system's temporary
// folder, named after the program folder: a second start is refused whatever its runtime
// folder, and the lock goes with its holder.
TEST_F(ProgramTest, AnUnwritableProgramFolderStillAdmitsOneProgram) {
  QTemporaryDir tmp;
  // Root makes files in any folder but the kernel's.
  const QString folder = geteuid() == 0 ? QStringLiteral("/sys") : tmp.path();
  if (geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  ASSERT_FALSE(QFile(InstanceGuard::lockPath(folder)).open(QIODevice::WriteOnly));
  QTemporaryDir runtimeA;
  QTemporaryDir runtimeB;
  {
    std::optional<InstanceGuard> first;
    {
      const RuntimeFolder a(runtimeA.path());
      first.emplace(folder);
      ASSERT_TRUE(first->acquire());
    }
    EXPECT_TRUE(QFile::exists(InstanceGuard::fallbackLockPath(folder)));
    for (const QString& other : {runtimeB.path(), QString()}) {
      const RuntimeFolder b(other);
      InstanceGuard second(folder);
      EXPECT_FALSE(second.acquire()) << other.toStdString();
    }
  }
  const RuntimeFolder b(runtimeB.path());
  InstanceGuard afterwards(folder);
  EXPECT_TRUE(afterwards.acquire());
}

// Two starts from one program folder that holds no file, each with a temporary folder of
// its own (TMPDIR): both find the lock in the same place, and the second is refused.
TEST_F(ProgramTest, AnUnwritableProgramFolderIsLockedWhateverTheTemporaryFolder) {
  QTemporaryDir tmp;
  QTemporaryDir tmpA;
  QTemporaryDir tmpB;
  const QString folder = unwritableFolder(tmp, "/sys/kernel");
  QString lockA;
  std::optional<InstanceGuard> first;
  {
    const ScopedVariable a("TMPDIR", tmpA.path());
    lockA = InstanceGuard::fallbackLockPath(folder);
    first.emplace(folder);
    ASSERT_EQ(first->tryAcquire(), InstanceGuard::Outcome::Acquired);
  }
  EXPECT_TRUE(QFile::exists(lockA));
  EXPECT_FALSE(lockA.startsWith(tmpA.path()));
  {
    const ScopedVariable b("TMPDIR", tmpB.path());
    EXPECT_EQ(InstanceGuard::fallbackLockPath(folder), lockA);
    InstanceGuard second(folder);
    EXPECT_EQ(second.tryAcquire(), InstanceGuard::Outcome::InUse);
  }
  first.reset();
  QFile::remove(lockA);  // the program leaves it for the next holder
}

// The holder of a fallback lock is killed: the system releases the lock with it, the file
// stays, open to every user whatever the holder's umask, and the next start takes it.
TEST_F(ProgramTest, AKilledHoldersLockIsFreeForTheNextStart) {
  QTemporaryDir tmp;
  QTemporaryDir shared;
  const SharedLockFolder place(shared.path());
  const QString folder = unwritableFolder(tmp, "/sys/power");
  const QString path = InstanceGuard::fallbackLockPath(folder);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const mode_t mask = ::umask(077);
  ChildProcess holder;
  holder.pid = ::fork();
  if (holder.pid == 0) {
    SharedFileLock lock;
    const char taken = lock.tryLock(path) == SharedFileLock::Result::Taken ? '1' : '0';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::umask(mask);
  ASSERT_GT(holder.pid, 0);
  char taken = 0;
  EXPECT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(taken, '1');
  {
    InstanceGuard second(folder);
    EXPECT_EQ(second.tryAcquire(), InstanceGuard::Outcome::InUse);
  }

  ASSERT_EQ(::kill(holder.pid, SIGKILL), 0);
  ASSERT_EQ(::waitpid(holder.pid, nullptr, 0), holder.pid);
  holder.pid = -1;
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  InstanceGuard next(folder);
  EXPECT_EQ(next.tryAcquire(), InstanceGuard::Outcome::Acquired);
}

// A program killed while it held its folder's lock leaves the file behind (this program's
// lock, made by a holder whose umask keeps others out, or an older program's QLockFile); a
// user who cannot write the folder starts next. The start runs, a second start by that user
// is refused, and so is a start by a user who can write the folder: all lock the folder's
// file, none the shared folder's.
TEST_F(ProgramTest, AKilledProgramsLockAdmitsAUserWhoCannotWriteTheFolder) {
  struct Case {
    const char* name;
    bool olderProgram;
    mode_t umask;
  };
  for (const Case& k : {Case{"this program", false, 077}, Case{"an older program", true, 022}}) {
    SCOPED_TRACE(k.name);
    QTemporaryDir tmp;
    QTemporaryDir shared;
    QTemporaryDir runtime;
    const SharedLockFolder place(shared.path());
    const QString folder = tmp.path();
    const QString lockFile = InstanceGuard::lockPath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    {
      ChildProcess holder;
      holder.pid = ::fork();
      if (holder.pid == 0) {
        ::umask(k.umask);
        const RuntimeFolder own(runtime.path());
        QLockFile older(lockFile);
        InstanceGuard guard(folder);
        const bool taken = k.olderProgram ? older.tryLock(0) : guard.acquire();
        const char c = taken ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
      }
      ASSERT_GT(holder.pid, 0);
      char taken = 0;
      EXPECT_EQ(::read(ready[0], &taken, 1), 1);
      ASSERT_EQ(taken, '1');
    }  // killed
    ASSERT_TRUE(QFile::exists(lockFile));

    // The start of the user who cannot write the folder, and a second start of that user:
    // as root in a child that gives up root for nobody (and holds its lock until it is
    // killed); otherwise here, in the folder made read-only.
    std::optional<InstanceGuard> first;
    ChildProcess clerk;
    char outcomes[2] = {0, 0};
    const auto code = [](InstanceGuard::Outcome o) {
      return o == InstanceGuard::Outcome::Acquired ? 'A'
             : o == InstanceGuard::Outcome::InUse  ? 'U'
                                                   : 'N';
    };
    if (geteuid() == 0) {
      ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534), 0);
      clerk.pid = ::fork();
      if (clerk.pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
          ::_exit(1);
        const RuntimeFolder own(runtime.path());
        InstanceGuard start(folder);
        InstanceGuard again(folder);
        const char got[2] = {code(start.tryAcquire()), code(again.tryAcquire())};
        if (::write(ready[1], got, 2) != 2) ::_exit(1);
        for (;;) ::pause();
      }
      ASSERT_GT(clerk.pid, 0);
      EXPECT_EQ(::read(ready[0], outcomes, 2), 2);
    } else {
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      first.emplace(folder);
      InstanceGuard again(folder);
      outcomes[0] = code(first->tryAcquire());
      outcomes[1] = code(again.tryAcquire());
      QFile::setPermissions(
          folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(outcomes[0], 'A');
    EXPECT_EQ(outcomes[1], 'U');
    InstanceGuard writer(folder);
    EXPECT_EQ(writer.tryAcquire(), InstanceGuard::Outcome::InUse);
    EXPECT_FALSE(QFile::exists(InstanceGuard::fallbackLockPath(folder)));
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

// Neither the program folder nor the shared folder can hold the lock: the start says so,
// naming both folders, and ends.
TEST_F(ProgramTest, AStartWithNowhereToHoldTheLockNamesBothFolders) {
  QTemporaryDir tmp;
  QTemporaryDir shared;
  const QString folder = unwritableFolder(tmp, "/sys/fs");
  const QString missing = shared.path() + QStringLiteral("/no-existe");
  const SharedLockFolder place(missing);
  setProgramFolder(folder);
  auto* splash = new wSplash;
  splash->ps_IniciaProceso();
  setProgramFolder(programDir());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("No se puede iniciar la aplicación: ni la carpeta del programa (") +
                folder + QStringLiteral(") ni la carpeta ") + missing +
                QStringLiteral(" admiten el archivo que impide usarla dos veces a la vez. Dé "
                               "permiso de escritura en una de ellas y vuelva a intentarlo."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ended, 1);
  delete splash;
}

// The display goes away under a running program: Qt ends it with exit(1), past every
// window and its normal end, while the session's connection is open. It exits with that
// status; it does not crash.
TEST_F(ProgramTest, ProgramEndingThroughALostDisplayExitsWithoutACrash) {
  const QString dir = programDir();
  const QString exe = QDir(dir).filePath(QStringLiteral("Q7305"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_BINARY_DIR "/programa/Q7305"), exe));
  QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
  DatabaseBuilder::createFile(QDir(dir).filePath(QStringLiteral("BDQ73.MDB")),
                              DatabaseKind::Oficina);
  writeIni("[Q7305]\r\nAuxiliar=BB\r\nServerMDB=" + dir.toUtf8() + "\r\n");

  // A display server of its own; it writes its display number when it is ready.
  QProcess display;
  display.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
  ASSERT_TRUE(display.waitForStarted(10000));
  QByteArray number;
  while (!number.contains('\n') && display.waitForReadyRead(10000))
    number += display.readAllStandardOutput();
  ASSERT_FALSE(number.trimmed().isEmpty());

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"),
             QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
  program.setProcessEnvironment(env);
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

  display.terminate();
  ASSERT_TRUE(display.waitForFinished(10000));
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit)
      << program.readAllStandardError().toStdString();
  EXPECT_EQ(program.exitCode(), 1);
}

TEST_F(ProgramTest, BuiltProgramFolderHoldsTheFoldersTheProgramOpens) {
  // The create-file command proposes SOLICITUDES and never creates it; reports come from Reportes.
  const QDir dir(QStringLiteral(Q7305_BINARY_DIR "/programa"));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Q7305.INI"))).isFile());
  // It holds the database passwords and the pass phrases: its owner's only.
  EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("Q7305.INI"))) &
                (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Reportes/wFormato32.RPT"))).isFile());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("SOLICITUDES"))).isDir());
}

TEST_F(ProgramTest, ASecondStartInTheSameFolderIsRefusedBeforeAnyFileIsRead) {
  InstanceGuard first(programDir());
  ASSERT_TRUE(first.acquire());
  EXPECT_TRUE(QFile::exists(programDir() + QStringLiteral("/Q7305.lock")));
  // The second start runs under another runtime folder.
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const RuntimeFolder elsewhere(runtime.path());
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
  QDir(programDir()).mkdir(QStringLiteral("otra"));
  InstanceGuard other(programDir() + QStringLiteral("/otra"));
  EXPECT_TRUE(other.acquire());
}

}  // namespace
}  // namespace q7305
