// The real program: started from a prepared program folder, it reaches its first window
// and ends cleanly when told to (SIGTERM); a second start in the same folder is refused.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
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
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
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

// The users of the lock tables as root: the program folder's owner and another user, who may
// read the folder but not write it, neither of them root, so that neither opens what the
// other closed; a group-writable folder belongs to a group of them both. Without root, every
// start is the test's user, and another user's start is the owner's with the folder made
// read-only while it starts.
constexpr uid_t kOwnerUser = 65533;
constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kFolderGroup = 65532;
bool asRoot() { return ::geteuid() == 0; }

// One start of a program folder in the lock tables.
struct Start {
  bool otherUser = false;     // the other user (above)
  bool olderProgram = false;  // an older program, which locks the folder's file by QLockFile
  mode_t umask = 022;
  bool killed = false;        // killed once it has started
  bool otherMachine = false;  // from another machine: a shared folder of its own
  bool renamed = false;       // the program folder is renamed just before this start
  bool bindMount = false;     // started through a bind mount of the program folder
  // 'A' runs, 'U' refused as in use, 'B' refused by the machine's lock file, 'N' refused: no
  // lock; reported by the child: 'S' it could not mount, '?' no answer (it hangs or died).
  char outcome = 'A';
};

// A program folder that its owner may write and others only read (or its group too), the
// shared folders of this machine and of another one (open to every user, as /var/tmp is), a
// runtime folder for each user and an empty folder to mount the program folder on.
struct Places {
  QTemporaryDir folder;
  QTemporaryDir machine;
  QTemporaryDir otherMachine;
  QTemporaryDir ownerRuntime;
  QTemporaryDir otherRuntime;
  QTemporaryDir mountPoint;
  bool groupWritable;
  QString folderPath;  // the program folder, as a rename leaves it
  explicit Places(bool groupWritable = false)
      : groupWritable(groupWritable), folderPath(folder.path()) {
    const QByteArray path = QFile::encodeName(folder.path());
    EXPECT_EQ(::chmod(path.constData(), groupWritable ? 0775 : 0705), 0);
    for (const QTemporaryDir* shared : {&machine, &otherMachine})
      EXPECT_EQ(::chmod(QFile::encodeName(shared->path()).constData(), 01777), 0);
    if (asRoot()) {
      EXPECT_EQ(::chown(path.constData(), kOwnerUser, groupWritable ? kFolderGroup : kOwnerUser),
                0);
      EXPECT_EQ(::chown(QFile::encodeName(ownerRuntime.path()).constData(), kOwnerUser, kOwnerUser),
                0);
      EXPECT_EQ(::chown(QFile::encodeName(otherRuntime.path()).constData(), kOtherUser, kOtherUser),
                0);
    }
  }
  ~Places() {
    if (folderPath != folder.path()) QDir().rename(folderPath, folder.path());
  }
  void rename() {
    const QString renamed = folder.path() + QStringLiteral("-renombrada");
    EXPECT_TRUE(QDir().rename(folderPath, renamed));
    folderPath = renamed;
  }
};

char outcomeCode(InstanceGuard::Outcome o) {
  switch (o) {
    case InstanceGuard::Outcome::Acquired:
      return 'A';
    case InstanceGuard::Outcome::InUse:
      return 'U';
    case InstanceGuard::Outcome::Blocked:
      return 'B';
    case InstanceGuard::Outcome::NoPlace:
      break;
  }
  return 'N';
}

// Starts `s` on the program folder of `p` in a child process, which then holds what it took
// until it is killed (as root, the child gives up root for its user); with `go`, the start
// waits until that pipe is closed. Returns the pipe on which the child reports its outcome.
int forkStart(const Places& p, const Start& s, ChildProcess& child, const int* go = nullptr) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(report[0]);
    const auto say = [&](char c) {
      if (::write(report[1], &c, 1) != 1) ::_exit(1);
    };
    ::umask(s.umask);
    InstanceGuard::setSharedLockFolder(s.otherMachine ? p.otherMachine.path() : p.machine.path());
    QString folder = p.folderPath;
    if (s.bindMount) {
      // In a mount namespace of its own, so that the mount goes with the start.
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(QFile::encodeName(folder).constData(),
                  QFile::encodeName(p.mountPoint.path()).constData(), nullptr, MS_BIND,
                  nullptr) != 0) {
        say('S');
        ::_exit(0);
      }
      folder = p.mountPoint.path();
    }
    if (asRoot()) {
      const uid_t user = s.otherUser ? kOtherUser : kOwnerUser;
      if (::setgroups(p.groupWritable ? 1 : 0, &kFolderGroup) != 0 || ::setgid(user) != 0 ||
          ::setuid(user) != 0)
        ::_exit(1);
    }
    const RuntimeFolder own(s.otherUser ? p.otherRuntime.path() : p.ownerRuntime.path());
    if (go) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(1);
    }
    if (s.olderProgram) {
      auto* older = new QLockFile(InstanceGuard::lockPath(folder));
      say(older->tryLock(0) ? 'A' : 'U');
    } else {
      say(outcomeCode((new InstanceGuard(folder))->tryAcquire()));
    }
    for (;;) ::pause();
  }
  ::close(report[1]);
  if (child.pid < 0) {
    ::close(report[0]);
    return -1;
  }
  return report[0];
}

// The outcome that a started child reports; '?' when it ends without one, or waits for good.
char reportOf(int fd) {
  char c = '?';
  if (fd < 0) return c;
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, 30000) != 1 || ::read(fd, &c, 1) != 1) c = '?';
  ::close(fd);
  return c;
}

// Starts `s` (see forkStart) and returns its outcome.
char start(Places& p, const Start& s, ChildProcess& child) {
  if (s.renamed) p.rename();
  const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther;
  const bool readOnly = s.otherUser && !asRoot();
  if (readOnly) QFile::setPermissions(p.folderPath, readable);
  const char got = reportOf(forkStart(p, s, child));
  if (readOnly) QFile::setPermissions(p.folderPath, readable | QFileDevice::WriteOwner);
  return got;
}

// Names the rows that could not run here, once the others have run.
void skipRows(const std::vector<std::string>& rows) {
  std::string names;
  for (const std::string& row : rows) names += (names.empty() ? "" : "; ") + row;
  if (!names.empty()) GTEST_SKIP() << "not run here (another user or a mount needed): " << names;
}

// How long a started program (or its display server) may take to start, reach a window or
// end: the waits end as soon as it does, and a busy machine makes it slow, never wrong.
constexpr int kProgramWaitMs = 120000;

class ProgramTest : public test::ShellTest {
 protected:
  void TearDown() override {
    for (const QString& path : machineLocks_) QFile::remove(path);
    ShellTest::TearDown();
  }
  // The machine's lock that starts on `folder` leave in the system's shared folder goes
  // at the end of the test, and so does the socket of a program that ended without closing it.
  void removeMachineLockAtEnd(const QString& folder) {
    machineLocks_ << InstanceGuard::machineLockPath(folder) << InstanceGuard::socketPath(folder);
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
  ASSERT_TRUE(program.waitForStarted(kProgramWaitMs));

  QString windows;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < kProgramWaitMs && program.state() == QProcess::Running) {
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
  ASSERT_TRUE(program.waitForFinished(kProgramWaitMs));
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

// Without a runtime folder of the session's, Qt makes one under TMPDIR: under a long one a
// started program still listens, so that it can be asked for the windows it shows.
TEST_F(ProgramTest, AStartedProgramListensWhateverTheLengthOfTheTemporaryFolder) {
  QTemporaryDir tmp;
  const QString deep = tmp.path() + u'/' + QString(100, u'x');
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString folder = programDir();
  removeMachineLockAtEnd(folder);
  const RuntimeFolder none{QString()};
  const ScopedVariable temporary("TMPDIR", deep);
  InstanceGuard guard(folder);
  ASSERT_EQ(guard.tryAcquire(), InstanceGuard::Outcome::Acquired);
  QLocalSocket s;
  s.connectToServer(InstanceGuard::socketPath(folder));
  EXPECT_TRUE(s.waitForConnected(500)) << InstanceGuard::socketPath(folder).toStdString();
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
// that holds what it took until the row ends: the folder's owner or another user (see
// kOwnerUser); this program or an older one (a QLockFile on the folder's file); killed once
// it started, or left running; on this machine or another one that sees the same folder (a
// shared folder of its own); through the folder's path, its new path once renamed, or a bind
// mount. Whoever comes first runs alone on the machine; a machine's lock file that cannot
// serve refuses every start that cannot open it; a folder file held by a running program
// refuses the starts of other machines as well.
TEST_F(ProgramTest, TheFirstStartOfAFolderRunsAloneWhateverTheOrderOfTheUsers) {
  enum class MachineFile { None, ClosedByOwner, ClosedByOther, Fifo };
  struct Case {
    const char* name;
    std::vector<Start> starts;
    bool needsAnotherUser = false;                // the owner cannot stand in for that user
    MachineFile machineFile = MachineFile::None;  // this machine's lock file, made beforehand
  };
  const Start owner{};
  const Start otherUser{.otherUser = true};
  const Start refused{.outcome = 'U'};
  const Start otherRefused{.otherUser = true, .outcome = 'U'};
  const Start otherMachineRefused{.otherMachine = true, .outcome = 'U'};
  const Start blocked{.outcome = 'B'};
  const Start otherBlocked{.otherUser = true, .outcome = 'B'};
  // Leaves the folder's file closed to the other user.
  const Start olderClosedFile{.olderProgram = true, .umask = 077, .killed = true};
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
       {olderClosedFile, otherUser, otherRefused, refused},
       true},
      {"an older program's file under umask 077, then its owner, then another user",
       {olderClosedFile, owner, otherRefused},
       true},
      {"another user first, on the machine's lock alone, then the owner", {otherUser, refused}},
      {"the owner first, then another user", {owner, otherRefused, otherMachineRefused}},
      {"this machine's lock file closed to another user, then that user on the folder's file",
       {{.killed = true}, otherBlocked, owner, otherBlocked},
       true,
       MachineFile::ClosedByOwner},
      {"another user's closed machine's lock file, then the owner",
       {blocked, otherUser, blocked},
       true,
       MachineFile::ClosedByOther},
      {"another user's closed machine's lock file and an older closed folder file, then the owner",
       {olderClosedFile, blocked, otherUser, blocked},
       true,
       MachineFile::ClosedByOther},
      {"a FIFO at the machine's lock path", {blocked, otherBlocked}, false, MachineFile::Fifo},
      {"the folder renamed under a running program, then another user",
       {olderClosedFile, owner, {.otherUser = true, .renamed = true, .outcome = 'U'}},
       true},
      {"a bind mount of the folder under a running program, then another user through it",
       {olderClosedFile, owner, {.otherUser = true, .bindMount = true, .outcome = 'U'}},
       true},
  };
  std::vector<std::string> notRun;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.needsAnotherUser && !asRoot()) {
      notRun.push_back(k.name);
      continue;
    }
    Places places;
    if (k.machineFile != MachineFile::None) {
      const SharedLockFolder here(places.machine.path());
      const QByteArray path = QFile::encodeName(InstanceGuard::machineLockPath(places.folderPath));
      if (k.machineFile == MachineFile::Fifo) {
        ASSERT_EQ(::mkfifo(path.constData(), 0444), 0);  // read-only: its open must not wait
      } else {
        const uid_t user = k.machineFile == MachineFile::ClosedByOwner ? kOwnerUser : kOtherUser;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::fchown(fd, user, user), 0);
        EXPECT_EQ(::fchmod(fd, 0600), 0);
        ::close(fd);
      }
    }
    std::list<ChildProcess> running;
    std::string outcomes;
    std::string expected;
    for (const Start& s : k.starts) {
      outcomes += start(places, s, running.emplace_back());
      expected += s.outcome;
      if (s.killed) running.pop_back();
      if (outcomes.back() == 'S') break;
    }
    if (outcomes.back() == 'S')
      notRun.push_back(k.name);
    else
      EXPECT_EQ(outcomes, expected);
  }
  skipRows(notRun);
}

// Two starts of a folder that holds no lock file yet, at the same moment: exactly one runs.
TEST_F(ProgramTest, OfTwoStartsAtOnceExactlyOneRuns) {
  struct Case {
    const char* name;
    bool otherUser;
    mode_t umask = 022;
    bool groupWritable = false;  // both users may write the program folder
  };
  const std::vector<Case> cases = {
      {"the owner twice", false},
      {"the owner and another user", true},
      {"the owner and another user under umask 077, in a folder their group may write", true, 077,
       true},
  };
  std::vector<std::string> notRun;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.otherUser && !asRoot()) {
      notRun.push_back(k.name);
      continue;
    }
    // A few rounds, so that the starts meet at different points.
    for (int round = 0; round < 12; ++round) {
      Places places(k.groupWritable);
      int go[2];
      ASSERT_EQ(::pipe(go), 0);
      ChildProcess first;
      ChildProcess second;
      const int firstReport = forkStart(places, Start{.umask = k.umask}, first, go);
      const int secondReport =
          forkStart(places, Start{.otherUser = k.otherUser, .umask = k.umask}, second, go);
      ::close(go[0]);
      ::close(go[1]);  // both start now
      const std::string outcomes{reportOf(firstReport), reportOf(secondReport)};
      EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'A'), 1) << outcomes;
      EXPECT_EQ(outcomes.find_first_not_of("AU"), std::string::npos) << outcomes;
    }
  }
  skipRows(notRun);
}

// A start under umask 077, stopped at every system call while the test looks at the lock
// folders: each lock file is already open to every user when its name appears, so that no
// start at the same moment finds it closed and passes it over.
TEST_F(ProgramTest, EachLockFileIsOpenToEveryUserWhenItsNameAppears) {
  Places places;
  QTemporaryDir runtime;
  const SharedLockFolder here(places.machine.path());
  const std::vector<QByteArray> names = {
      QFile::encodeName(InstanceGuard::machineLockPath(places.folderPath)),
      QFile::encodeName(InstanceGuard::lockPath(places.folderPath))};
  ChildProcess child;
  child.pid = ::fork();
  if (child.pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::raise(SIGSTOP);
    ::umask(077);
    const RuntimeFolder own(runtime.path());
    ::_exit(InstanceGuard(places.folderPath).tryAcquire() == InstanceGuard::Outcome::Acquired ? 0
                                                                                              : 3);
  }
  ASSERT_GT(child.pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  if (!WIFSTOPPED(status)) {
    child.pid = -1;
    GTEST_SKIP() << "a start cannot be traced here";
  }
  ASSERT_EQ(
      ::ptrace(PTRACE_SETOPTIONS, child.pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL),
      0);
  std::vector<bool> appeared(names.size(), false);
  std::vector<std::string> closed;
  int signal = 0;
  for (;;) {
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child.pid, nullptr, signal), 0);
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      struct stat st {};
      if (appeared[i] || ::lstat(names[i].constData(), &st) != 0) continue;
      appeared[i] = true;
      if ((st.st_mode & 0777) != 0666) closed.push_back(names[i].toStdString());
    }
  }
  child.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(appeared, std::vector<bool>(names.size(), true));
  EXPECT_EQ(closed, std::vector<std::string>{});
}

// A machine's lock file that cannot serve refuses the start before the program folder is
// touched, naming the file and its owner, who may remove it. A hard link between it and the
// folder's Q7305.lock, either way, cannot serve either: a start would meet its own lock there.
TEST_F(ProgramTest, AMachinesLockFileThatCannotServeRefusesTheStartNamingItsOwner) {
  QTemporaryDir shared;
  const SharedLockFolder place(shared.path());
  const QString path = InstanceGuard::machineLockPath(programDir());
  const QByteArray name = QFile::encodeName(path);
  const QByteArray target = QFile::encodeName(shared.filePath(QStringLiteral("otro")));
  QFile(shared.filePath(QStringLiteral("otro"))).open(QIODevice::WriteOnly);
  QFile::setPermissions(shared.filePath(QStringLiteral("otro")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::WriteGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther);
  const QByteArray folderFile = QFile::encodeName(InstanceGuard::lockPath(programDir()));
  // The file `made` made open to everyone, then linked at `at`.
  const auto linked = [](const QByteArray& made, const QByteArray& at) {
    const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
    return fd < 0 || ::close(fd) != 0 ? -1 : ::link(made.constData(), at.constData());
  };
  struct Case {
    const char* name;
    std::function<int()> make;
    bool linked = false;  // the folder's file is the machine's
  };
  const std::vector<Case> cases = {
      {"the folder's Q7305.lock linked at the machine's lock name",
       [&] { return linked(folderFile, name); }, true},
      {"the folder's Q7305.lock replaced by a link of the machine's lock file",
       [&] { return linked(name, folderFile); }, true},
      {"a FIFO", [&] { return ::mkfifo(name.constData(), 0666); }},
      {"a symbolic link to a file open to everyone",
       [&] { return ::symlink(target.constData(), name.constData()); }},
      {"a folder", [&] { return ::mkdir(name.constData(), 0777); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(k.make(), 0);
    const QString owner = QFileInfo(path).owner();
    ASSERT_FALSE(owner.isEmpty());
    ui().messages.clear();
    ended = 0;
    auto* splash = new wSplash;
    splash->ps_IniciaProceso();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("No se puede iniciar la aplicación: el archivo ") + path +
                  QStringLiteral(" (de ") + owner +
                  QStringLiteral(") impide saber si otro usuario ya la está utilizando. Pida a ") +
                  owner +
                  QStringLiteral(" o al administrador del equipo que lo borre y vuelva a "
                                 "intentarlo."));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(QFile::exists(InstanceGuard::lockPath(programDir())), k.linked);
    delete splash;
    EXPECT_EQ(::remove(name.constData()), 0);
    if (k.linked) EXPECT_EQ(::remove(folderFile.constData()), 0);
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
  ASSERT_TRUE(display.waitForStarted(kProgramWaitMs));
  QByteArray number;
  while (!number.contains('\n') && display.waitForReadyRead(kProgramWaitMs))
    number += display.readAllStandardOutput();
  ASSERT_FALSE(number.trimmed().isEmpty());

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"),
             QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
  program.setProcessEnvironment(env);
  program.start(exe, {});
  ASSERT_TRUE(program.waitForStarted(kProgramWaitMs));
  QString windows;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < kProgramWaitMs && program.state() == QProcess::Running) {
    windows = windowsOf(dir);
    if (windows.contains(QStringLiteral("wAcceso"))) break;
    QThread::msleep(100);
  }
  EXPECT_EQ(windows, QStringLiteral("wAcceso")) << program.readAllStandardError().toStdString();

  display.terminate();
  ASSERT_TRUE(display.waitForFinished(kProgramWaitMs));
  ASSERT_TRUE(program.waitForFinished(kProgramWaitMs));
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

// The build's layout step of the program folder, as every build runs it.
bool layOutFolder(const QString& folder) {
  QProcess cmake;
  cmake.start(
      QStringLiteral(Q7305_CMAKE_COMMAND),
      {QStringLiteral("-DROOT=" Q7305_SOURCE_DIR), QStringLiteral("-DDIR=") + folder,
       QStringLiteral("-P"), QStringLiteral(Q7305_SOURCE_DIR "/scripts/program-folder.cmake")});
  return cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit &&
         cmake.exitCode() == 0;
}

QByteArray contentsOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The start names the database tool beside the program to upgrade a database: the build lays
// out the one it has just built.
TEST_F(ProgramTest, TheBuildLaysOutTheDatabaseToolBesideTheProgram) {
  const QFileInfo tool(QStringLiteral(Q7305_BINARY_DIR "/programa/q7305db"));
  EXPECT_TRUE(tool.isFile() && tool.isExecutable());
  const QByteArray built = contentsOf(QStringLiteral(Q7305_BINARY_DIR "/src/q7305db"));
  ASSERT_FALSE(built.isEmpty());
  EXPECT_TRUE(contentsOf(tool.filePath()) == built) << "not the tool of this build";
}

TEST_F(ProgramTest, TheBuildLaysOutQ7305IniOnlyWhereItIsMissingAndKeepsItPrivate) {
  const QFileDevice::Permissions others =
      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  QTemporaryDir folder;
  const QString ini = folder.filePath(QStringLiteral("Q7305.INI"));
  const QByteArray project = contentsOf(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"));
  ASSERT_FALSE(project.isEmpty());

  // No file: the project's own, private to its owner.
  ASSERT_TRUE(layOutFolder(folder.path()));
  EXPECT_EQ(contentsOf(ini), project);
  EXPECT_EQ(QFile::permissions(ini) & others, QFileDevice::Permissions());

  // A file the user edited into an office installation (and left open to others) stays as
  // edited through the next builds, private again.
  const QByteArray office = QByteArray(project).replace("Auxiliar=AA", "Auxiliar=BB") +
                            "\nServerMDB=/srv/oficina\n";
  ASSERT_NE(office, project);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(office);
  }
  QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::ReadOther);
  for (int build = 0; build < 2; ++build) ASSERT_TRUE(layOutFolder(folder.path()));
  EXPECT_EQ(contentsOf(ini), office);
  EXPECT_EQ(QFile::permissions(ini) & others, QFileDevice::Permissions());
}

bool runCMake(const QStringList& arguments, QByteArray* output) {
  QProcess cmake;
  cmake.setProcessChannelMode(QProcess::MergedChannels);
  cmake.start(QStringLiteral(Q7305_CMAKE_COMMAND), arguments);
  const bool ran = cmake.waitForFinished(120000) && cmake.exitStatus() == QProcess::NormalExit;
  *output += cmake.readAll();
  return ran && cmake.exitCode() == 0;
}

TEST_F(ProgramTest, EveryBuildRefreshesTheTemplatesAndTheGuideAndKeepsTheFoldersIni) {
  // A project with the build's own rule for the program folder and nothing to link: every
  // build of it is one with nothing to relink.
  QTemporaryDir work;
  const QString folder = work.filePath(QStringLiteral("programa"));
  {
    QFile lists(work.filePath(QStringLiteral("CMakeLists.txt")));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write(QStringLiteral("cmake_minimum_required(VERSION 3.25)\n"
                               "project(carpeta NONE)\n"
                               "include(\"" Q7305_SOURCE_DIR
                               "/scripts/program-folder-target.cmake\")\n"
                               "q7305_program_folder(\"%1\")\n")
                    .arg(folder)
                    .toUtf8());
  }
  QByteArray log;
  const QString build = work.filePath(QStringLiteral("build"));
  ASSERT_TRUE(runCMake({QStringLiteral("-S"), work.path(), QStringLiteral("-B"), build,
                        QStringLiteral("-G"), QStringLiteral(Q7305_CMAKE_GENERATOR)},
                       &log))
      << log.toStdString();
  ASSERT_TRUE(runCMake({QStringLiteral("--build"), build}, &log)) << log.toStdString();

  // Over a folder whose template and guide an older project laid out, and whose Q7305.INI
  // was edited: the template and the guide are the project's again, the file as edited.
  const QString tpl = folder + QStringLiteral("/Reportes/wFormato32.RPT");
  const QString guide = folder + QStringLiteral("/Q7305.html");
  const QString ini = folder + QStringLiteral("/Q7305.INI");
  const QByteArray office = contentsOf(ini).replace("Auxiliar=AA", "Auxiliar=BB");
  ASSERT_FALSE(office.isEmpty());
  const QDateTime older = QDateTime::currentDateTime().addDays(-30);
  for (const auto& [path, text] :
       {std::pair{tpl, QByteArray("plantilla anterior")},
        std::pair{guide, QByteArray("guía anterior")}, std::pair{ini, office}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    ASSERT_TRUE(f.setFileTime(older, QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(runCMake({QStringLiteral("--build"), build}, &log)) << log.toStdString();
  EXPECT_TRUE(contentsOf(tpl) ==
              contentsOf(QStringLiteral(Q7305_SOURCE_DIR "/reports/wFormato32.RPT")))
      << "la plantilla anterior quedó";
  EXPECT_TRUE(contentsOf(guide) ==
              contentsOf(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.html")))
      << "la guía anterior quedó";
  EXPECT_TRUE(contentsOf(ini) == office) << "Q7305.INI cambió";
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Reportes/README.md")));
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
