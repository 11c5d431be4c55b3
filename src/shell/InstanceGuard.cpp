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
  const QString canonical = fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath()
                                                               : fi.canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("Q7305-") + QString::fromLatin1(hash);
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

QString InstanceGuard::fallbackLockPath(const QString& programFolder) {
  // The system's temporary folder, which every user and session of the machine shares (a
  // user's runtime folder differs between users and sessions, and would let each run).
  return QDir(QDir::tempPath()).filePath(folderKey(programFolder) + QStringLiteral(".lock"));
}

QString InstanceGuard::socketPath(const QString& programFolder) {
  return basePath(programFolder) + QStringLiteral(".sock");
}

bool InstanceGuard::acquire() {
  if (lock_ && lock_->isLocked()) return true;
  const auto take = [this](const QString& path) {
    lock_ = std::make_unique<QLockFile>(path);
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
    return lock_->tryLock(0);
  };
  if (!take(lockPath(folder_)) &&
      (lock_->error() != QLockFile::PermissionError || !take(fallbackLockPath(folder_)))) {
    lock_.reset();
    return false;
  }
  const QString socket = socketPath(folder_);
  QLocalServer::removeServer(socket);  // left by a program that did not end cleanly
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::answer);
  server_->listen(socket);  // without it the lock still refuses a second program
  return true;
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
