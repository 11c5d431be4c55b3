#pragma once
// One running program per program folder: an advisory lock on the file Q7305.lock in the
// program folder itself (beside the executable and Q7305.INI), taken before any file of the
// program folder is read, so that the refusal holds whatever the user's environment; never
// in a database folder, which the clerks of an office share from their own program folders.
// The file is made readable and writable by every user and stays when its holder ends; the
// system releases the lock with its holder however it ends, so a killed program shuts out
// nobody, not even a user who cannot write the folder. The holder also listens on a local
// socket in the user's runtime folder and answers every connection with the object names of
// its visible windows, one line, comma-separated (used to see that a started program
// reached its first window).

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

#include "shell/SharedFileLock.h"

namespace q7305 {

class InstanceGuard : public QObject {
  Q_OBJECT
 public:
  explicit InstanceGuard(const QString& programFolder, QObject* parent = nullptr);
  ~InstanceGuard() override;

  enum class Outcome {
    Acquired,  // this program holds the folder's lock
    InUse,     // another running program holds it
    NoPlace,   // neither the program folder nor the shared folder can hold it
  };
  Outcome tryAcquire();
  // False when the lock is not this program's (in use, or nowhere to take it).
  bool acquire() { return tryAcquire() == Outcome::Acquired; }
  const QString& folder() const { return folder_; }

  // Where the lock and the socket of a program folder live. A folder that holds no lock
  // file this user can open, and where none can be made, keeps its lock in a folder that
  // every user of the machine shares instead (fallbackLockPath), named after the folder's
  // canonical path: a fixed system folder, not the user's temporary folder, which each user
  // and session may set to its own; the same kind of lock on a file every user may open.
  // When that lock cannot be taken either, the program does not start.
  static QString lockPath(const QString& programFolder);
  static QString fallbackLockPath(const QString& programFolder);
  static QString socketPath(const QString& programFolder);
  // The shared folder of the fallback locks: /var/tmp, or /tmp where there is none.
  static QString sharedLockFolder();
  // Puts the shared folder elsewhere (tests); an empty folder restores the system's.
  static void setSharedLockFolder(const QString& folder);
  // The start-up's message when the lock can be taken nowhere.
  static QString noLockPlaceText(const QString& programFolder);

 private:
  void answer();
  QString folder_;
  SharedFileLock lock_;  // the program folder's, or the shared folder's
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace q7305
