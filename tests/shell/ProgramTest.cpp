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
#include <algorithm>
#include <list>
#include <optional>
#include <string>
#include <vector>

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

// Puts the shared folder of the machine's locks in `folder` while it lives.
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

// One start of a program folder in the lock tables.
struct Start {
  bool otherUser = false;     // a user who may read the program folder but not write it
  bool olderProgram = false;  // an older program, which locks the folder's file by QLockFile
  mode_t umask = 022;
  bool killed = false;        // killed once it has started
  bool otherMachine = false;  // from another machine: a shared folder of its own
  char outcome = 'A';         // 'A' runs, 'U' refused as in use, 'N' refused: no lock
};

// A program folder that its owner may write and others only read, the shared folders of
// this machine and of another one (open to every user, as /var/tmp is), and a runtime
// folder for each user.
struct Places {
  QTemporaryDir folder;
  QTemporaryDir machine;
  QTemporaryDir otherMachine;
  QTemporaryDir ownerRuntime;
  QTemporaryDir otherRuntime;
  Places() {
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    for (const QTemporaryDir* shared : {&machine, &otherMachine})
      EXPECT_EQ(::chmod(QFile::encodeName(shared->path()).constData(), 01777), 0);
    if (::geteuid() == 0)
      EXPECT_EQ(::chown(QFile::encodeName(otherRuntime.path()).constData(), 65534, 65534), 0);
  }
};

char outcomeCode(InstanceGuard::Outcome o) {
  return o == InstanceGuard::Outcome::Acquired ? 'A'
         : o == InstanceGuard::Outcome::InUse  ? 'U'
                                               : 'N';
}

// Starts `s` on the program folder of `p` in a child process, which then holds what it took
// until it is killed (another user: as root, the child gives up root for nobody); with
// `go`, the start waits until that pipe is closed. Returns the pipe on which the child
// reports its outcome.
int forkStart(const Places& p, const Start& s, ChildProcess& child, const int* go = nullptr) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(report[0]);
    ::umask(s.umask);
    InstanceGuard::setSharedLockFolder(s.otherMachine ? p.otherMachine.path() : p.machine.path());
    if (s.otherUser && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(1);
    const RuntimeFolder own(s.otherUser ? p.otherRuntime.path() : p.ownerRuntime.path());
    if (go) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(1);
    }
    char got;
    if (s.olderProgram) {
      auto* older = new QLockFile(InstanceGuard::lockPath(p.folder.path()));
      got = older->tryLock(0) ? 'A' : 'U';
    } else {
      got = outcomeCode((new InstanceGuard(p.folder.path()))->tryAcquire());
    }
    if (::write(report[1], &got, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(report[1]);
  if (child.pid < 0) {
    ::close(report[0]);
    return -1;
  }
  return report[0];
}

// The outcome that a started child reports; '?' when it ended without one.
char reportOf(int fd) {
  char c = '?';
  if (fd < 0) return c;
  if (::read(fd, &c, 1) != 1) c = '?';
  ::close(fd);
  return c;
}

// Starts `s` (see forkStart) and returns its outcome. Without root, another user's start is
// the owner's with the program folder made read-only.
char start(const Places& p, const Start& s, ChildProcess& child) {
  const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther;
  const bool readOnly = s.otherUser && ::geteuid() != 0;
  if (readOnly) QFile::setPermissions(p.folder.path(), readable);
  const char got = reportOf(forkStart(p, s, child));
  if (readOnly) QFile::setPermissions(p.folder.path(), readable | QFileDevice::WriteOwner);
  return got;
}

class ProgramTest : public test::ShellTest {
 protected:
  void TearDown() override {
    for (const QString& path : machineLocks_) QFile::remove(path);
    ShellTest::TearDown();
  }
  // The machine's lock that starts on `folder` leave in the system's shared folder goes
  // at the end of the test.
  void removeMachineLockAtEnd(const QString& folder) {
    machineLocks_ << InstanceGuard::machineLockPath(folder);
  }
  // The visible windows of the program running in `folder`, or "" when it does not answer.
  static QString windowsOf(const QString& folder) {
    QLocalSocket s;
    s.connectToServer(InstanceGuard::socketPath(folder));
    if (!s.waitForConnected(500)) return QString();
    QByteArray line;
    while (!line.endsWith('\n') && s.waitForReadyRead(1000)) line += s.readAll();
    return QString::fromUtf8(line).trimmed();
  }

 private:
  QStringList machineLocks_;
};

TEST_F(ProgramTest, OfficeProgramReachesTheLoginAndEndsOnSigterm) {
  const QString dir = programDir();
  removeMachineLockAtEnd(dir);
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
    removeMachineLockAtEnd(otherClerk.folder());
    EXPECT_TRUE(otherClerk.acquire());
  }

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // The lock files stay for the next start, which is admitted.
  EXPECT_TRUE(QFile::exists(InstanceGuard::lockPath(dir)));
  EXPECT_TRUE(QFile::exists(InstanceGuard::machineLockPath(dir)));
  InstanceGuard next(dir);
  EXPECT_TRUE(next.acquire());
}

// A program folder where no file can be made has only the lock in the system's temporary
// folder, named after the program folder: a second start is refused whatever its runtime
// folder, and the lock goes with its holder.
TEST_F(ProgramTest, AnUnwritableProgramFolderStillAdmitsOneProgram) {
  QTemporaryDir tmp;
  // Root makes files in any folder but the kernel's.
  const QString folder = geteuid() == 0 ? QStringLiteral("/sys") : tmp.path();
  if (geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  removeMachineLockAtEnd(folder);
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
    EXPECT_TRUE(QFile::exists(InstanceGuard::machineLockPath(folder)));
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
  removeMachineLockAtEnd(folder);
  QString lockA;
  std::optional<InstanceGuard> first;
  {
    const ScopedVariable a("TMPDIR", tmpA.path());
    lockA = InstanceGuard::machineLockPath(folder);
    first.emplace(folder);
    ASSERT_EQ(first->tryAcquire(), InstanceGuard::Outcome::Acquired);
  }
  EXPECT_TRUE(QFile::exists(lockA));
  EXPECT_FALSE(lockA.startsWith(tmpA.path()));
  {
    const ScopedVariable b("TMPDIR", tmpB.path());
    EXPECT_EQ(InstanceGuard::machineLockPath(folder), lockA);
    InstanceGuard second(folder);
    EXPECT_EQ(second.tryAcquire(), InstanceGuard::Outcome::InUse);
  }
}

// The holder of a machine's lock is killed: the system releases the lock with it, the file
// stays, open to every user whatever the holder's umask, and the next start takes it.
TEST_F(ProgramTest, AKilledHoldersLockIsFreeForTheNextStart) {
  QTemporaryDir tmp;
  QTemporaryDir shared;
  const SharedLockFolder place(shared.path());
  const QString folder = unwritableFolder(tmp, "/sys/power");
  const QString path = InstanceGuard::machineLockPath(folder);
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

// Starts of one program folder, in the order of the table, each in a process of its own
// that holds what it took until the row ends: the folder's owner or another user, who may
// read the folder but not write it (as root: a child that gives up root for nobody;
// otherwise the owner, with the folder made read-only while it starts); this program or an
// older one (a QLockFile on the folder's file); killed once it started, or left running;
// on this machine or another one that sees the same folder (a shared folder of its own).
// Whoever comes first runs alone on the machine; a folder file held by a running program
// refuses the starts of other machines as well.
TEST_F(ProgramTest, TheFirstStartOfAFolderRunsAloneWhateverTheOrderOfTheUsers) {
  struct Case {
    const char* name;
    std::vector<Start> starts;
    bool needsAnotherUser = false;   // the owner cannot stand in for that user
    bool machineFileClosed = false;  // this machine's lock file made by the owner, 0600
  };
  const Start owner{};
  const Start otherUser{.otherUser = true};
  const Start refused{.outcome = 'U'};
  const Start otherRefused{.otherUser = true, .outcome = 'U'};
  const Start otherMachineRefused{.otherMachine = true, .outcome = 'U'};
  const std::vector<Case> cases = {
      {"this program's file under umask 077, left by a killed program, then another user",
       {{.umask = 077, .killed = true}, otherUser, otherRefused, refused, otherMachineRefused}},
      {"an older program's file, left by a killed program, then another user",
       {{.olderProgram = true, .killed = true},
        otherUser,
        otherRefused,
        refused,
        otherMachineRefused}},
      {"an older program's file under umask 077, left by a killed program, then another user",
       {{.olderProgram = true, .umask = 077, .killed = true}, otherUser, otherRefused, refused},
       true},
      {"an older program's file under umask 077, then its owner, then another user",
       {{.olderProgram = true, .umask = 077, .killed = true}, owner, otherRefused},
       true},
      {"another user first, on the machine's lock alone, then the owner", {otherUser, refused}},
      {"the owner first, then another user", {owner, otherRefused, otherMachineRefused}},
      {"this machine's lock file closed to another user, then that user on the folder's file",
       {{.killed = true}, otherUser, otherRefused, refused},
       true,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.needsAnotherUser && geteuid() != 0) continue;
    Places places;
    if (k.machineFileClosed) {
      const SharedLockFolder here(places.machine.path());
      QFile made(InstanceGuard::machineLockPath(places.folder.path()));
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
      made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    std::list<ChildProcess> running;
    std::string outcomes;
    std::string expected;
    for (const Start& s : k.starts) {
      outcomes += start(places, s, running.emplace_back());
      expected += s.outcome;
      if (s.killed) running.pop_back();
    }
    EXPECT_EQ(outcomes, expected);
  }
}

// Two starts of a folder that holds no lock file yet, at the same moment: exactly one runs.
TEST_F(ProgramTest, OfTwoStartsAtOnceExactlyOneRuns) {
  struct Case {
    const char* name;
    bool otherUser;
  };
  for (const Case& k : {Case{"the owner twice", false}, Case{"the owner and another user", true}}) {
    SCOPED_TRACE(k.name);
    if (k.otherUser && geteuid() != 0) continue;
    // A few rounds, so that the starts meet at different points.
    for (int round = 0; round < 8; ++round) {
      Places places;
      int go[2];
      ASSERT_EQ(::pipe(go), 0);
      ChildProcess first;
      ChildProcess second;
      const int firstReport = forkStart(places, Start{}, first, go);
      const int secondReport = forkStart(places, Start{.otherUser = k.otherUser}, second, go);
      ::close(go[0]);
      ::close(go[1]);  // both start now
      const std::string outcomes{reportOf(firstReport), reportOf(secondReport)};
      EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'A'), 1) << outcomes;
      EXPECT_EQ(outcomes.find('?'), std::string::npos) << outcomes;
    }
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
  removeMachineLockAtEnd(dir);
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
  removeMachineLockAtEnd(programDir());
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
  removeMachineLockAtEnd(programDir() + QStringLiteral("/otra"));
  InstanceGuard other(programDir() + QStringLiteral("/otra"));
  EXPECT_TRUE(other.acquire());
}

}  // namespace
}  // namespace q7305
