#include "shell/InstanceGuard.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace q7305 {

namespace {
// "Q7305-" and a digest of the program folder's path (links resolved, so that every way of
// naming the folder gives the same name).
QString folderKey(const QString& programFolder) {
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

QString basePath(const QString& programFolder) {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  QDir().mkpath(runtime);
  return QDir(runtime).filePath(folderKey(programFolder));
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

QString InstanceGuard::socketPath(const QString& programFolder) {
  return basePath(programFolder) + QStringLiteral(".sock");
}

InstanceGuard::Outcome InstanceGuard::tryAcquire() {
  if (machineLock_.isLocked() || folderLock_.isLocked()) return Outcome::Acquired;
  // The machine's lock first: every start on this machine meets there, whichever program
  // folder's file it can open (a file left by an older program may be closed to it, and a
  // folder it cannot write holds none it could make).
  if (machineLock_.tryLock(machineLockPath(folder_)) == SharedFileLock::Result::Held)
    return Outcome::InUse;
  // Then the program folder's, which the programs of other machines see.
  if (folderLock_.tryLock(lockPath(folder_)) == SharedFileLock::Result::Held) {
    machineLock_.unlock();
    return Outcome::InUse;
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
