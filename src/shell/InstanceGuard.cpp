#include "shell/InstanceGuard.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <vector>

namespace q7305 {

namespace {
// "Q7305-" and the program folder's device and inode, which every path to the folder shares:
// a link, a bind mount, the folder renamed under a running program. A folder that cannot be
// read falls back on a digest of its path.
QString folderKey(const QString& programFolder) {
  struct stat st {};
  if (::stat(QFile::encodeName(programFolder).constData(), &st) == 0)
    return QStringLiteral("Q7305-%1-%2")
        .arg(static_cast<qulonglong>(st.st_dev), 0, 16)
        .arg(static_cast<qulonglong>(st.st_ino), 0, 16);
  const QFileInfo fi(programFolder);
  const QString canonical =
      fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath() : fi.canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("Q7305-") + QString::fromLatin1(hash);
}

QString& sharedFolderOverride() {
  static QString folder;
  return folder;
}

// The user name of the owner of `path` itself (not of a link's target), or its number.
QString ownerName(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("?");
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(st.st_uid);
}

// A local socket's path holds at most 107 bytes.
constexpr qsizetype kSocketPathMax = 107;

QString basePath(const QString& programFolder) {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  QDir().mkpath(runtime);
  const QString path = QDir(runtime).filePath(folderKey(programFolder));
  if (QFile::encodeName(path + QStringLiteral(".sock")).size() <= kSocketPathMax) return path;
  // Without a runtime folder of the session's, Qt makes one under TMPDIR, which may be too long
  // to listen there: the machine's shared folder is short, and the user's number keeps the
  // sockets of two users apart.
  return QDir(InstanceGuard::sharedLockFolder())
      .filePath(QStringLiteral("%1-%2").arg(folderKey(programFolder)).arg(::getuid()));
}
}  // namespace

InstanceGuard::InstanceGuard(const QString& programFolder, QObject* parent)
    : QObject(parent), folder_(programFolder) {}

InstanceGuard::~InstanceGuard() {
  if (server_) server_->close();
}

QString InstanceGuard::lockPath(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Q7305.lock"));
}

QString InstanceGuard::sharedLockFolder() {
  if (!sharedFolderOverride().isEmpty()) return sharedFolderOverride();
  // A fixed folder, never TMPDIR or the runtime folder: those may differ between users and
  // sessions, and would let each run its own program on the same folder.
  static const QString kVarTmp = QStringLiteral("/var/tmp");
  return QFileInfo(kVarTmp).isDir() ? kVarTmp : QStringLiteral("/tmp");
}

void InstanceGuard::setSharedLockFolder(const QString& folder) { sharedFolderOverride() = folder; }

QString InstanceGuard::machineLockPath(const QString& programFolder) {
  return QDir(sharedLockFolder()).filePath(folderKey(programFolder) + QStringLiteral(".lock"));
}

QString InstanceGuard::noLockPlaceText(const QString& programFolder) {
  return QStringLiteral(
             "No se puede iniciar la aplicación: ni la carpeta del programa (%1) ni la carpeta "
             "%2 admiten el archivo que impide usarla dos veces a la vez. Dé permiso de "
             "escritura en una de ellas y vuelva a intentarlo.")
      .arg(QDir::toNativeSeparators(programFolder), QDir::toNativeSeparators(sharedLockFolder()));
}

QString InstanceGuard::blockingFileText(const QString& path) {
  return QStringLiteral(
             "No se puede iniciar la aplicación: el archivo %1 (de %2) impide saber si otro "
             "usuario ya la está utilizando. Pida a %2 o al administrador del equipo que lo "
             "borre y vuelva a intentarlo.")
      .arg(QDir::toNativeSeparators(path), ownerName(path));
}

QString InstanceGuard::refusalText(Outcome outcome) const {
  switch (outcome) {
    case Outcome::InUse:
      return QStringLiteral("La aplicación ya se esta utilizando.");
    case Outcome::Blocked:
      return blockingFileText(blockingFile_);
    case Outcome::NoPlace:
      return noLockPlaceText(folder_);
    case Outcome::Acquired:
      break;
  }
  return QString();
}

QString InstanceGuard::socketPath(const QString& programFolder) {
  return basePath(programFolder) + QStringLiteral(".sock");
}

InstanceGuard::Outcome InstanceGuard::tryAcquire() {
  if (machineLock_.isLocked() || folderLock_.isLocked()) return Outcome::Acquired;
  blockingFile_.clear();
  // The machine's lock first: every start on this machine meets there. A file there that
  // cannot serve refuses the start: passing it over would let a user who cannot open it run
  // beside its holder.
  const QString machinePath = machineLockPath(folder_);
  switch (machineLock_.tryLock(machinePath)) {
    case SharedFileLock::Result::Held:
      return Outcome::InUse;
    case SharedFileLock::Result::Blocked:
      blockingFile_ = machinePath;
      return Outcome::Blocked;
    case SharedFileLock::Result::Taken:
    case SharedFileLock::Result::NoPlace:
      break;
  }
  // Then the program folder's, which the programs of other machines and older programs see;
  // passed over when it cannot serve.
  const QString folderPath = lockPath(folder_);
  if (folderLock_.tryLock(folderPath) == SharedFileLock::Result::Held) {
    // The folder's file made one with the machine's (a hard link, by another user or a member
    // of the folder's group) meets this start's own lock, not another program: read as in use,
    // it would refuse every start while nobody runs. The machine's file cannot serve.
    const bool ownLock = machineLock_.isLockedFile(folderPath);
    machineLock_.unlock();
    if (!ownLock) return Outcome::InUse;
    blockingFile_ = machinePath;
    return Outcome::Blocked;
  }
  if (!machineLock_.isLocked() && !folderLock_.isLocked()) return Outcome::NoPlace;
  const QString socket = socketPath(folder_);
  QLocalServer::removeServer(socket);  // left by a program that did not end cleanly
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::answer);
  server_->listen(socket);  // without it the lock still refuses a second program
  return Outcome::Acquired;
}

void InstanceGuard::answer() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !w->objectName().isEmpty()) names << w->objectName();
    names.sort();
    s->write(names.join(u',').toUtf8() + '\n');
    s->flush();
    s->disconnectFromServer();
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
  }
}

}  // namespace q7305
