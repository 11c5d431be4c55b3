#pragma once
// One running program per program folder. A start takes two advisory locks and holds both
// while it runs: first the machine's lock of the folder, a file in a folder that every user
// of the machine shares, then the file Q7305.lock in the program folder itself (beside the
// executable and Q7305.INI), which programs started from other machines on a network folder
// see as well. Either lock held by another program refuses the start; a lock this user can
// neither open nor take is passed over, and a start that took neither is refused. Both are
// taken before any file of the program folder is read, so that the refusal holds whatever
// the user's environment; never in a database folder, which the clerks of an office share
// from their own program folders. The files are made readable and writable by every user
// and stay when their holder ends; the system releases the locks with their holder however
// it ends, so a killed program shuts out nobody. The holder also listens on a local socket
// in the user's runtime folder and answers every connection with the object names of its
// visible windows, one line, comma-separated (used to see that a started program reached
// its first window).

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
    Acquired,  // this program holds the folder's locks, or the one it could take
    InUse,     // another running program holds one of them
    NoPlace,   // neither lock could be taken
  };
  Outcome tryAcquire();
  // False when the start is refused (in use, or nowhere to take a lock).
  bool acquire() { return tryAcquire() == Outcome::Acquired; }
  const QString& folder() const { return folder_; }

  // Where the locks and the socket of a program folder live. The machine's lock is a file
  // in a folder that every user of the machine shares (sharedLockFolder), named after the
  // program folder's canonical path: a fixed system folder, not the user's temporary folder,
  // which each user and session may set to its own.
  static QString lockPath(const QString& programFolder);
  static QString machineLockPath(const QString& programFolder);
  static QString socketPath(const QString& programFolder);
  // The shared folder of the machine's locks: /var/tmp, or /tmp where there is none.
  static QString sharedLockFolder();
  // Puts the shared folder elsewhere (tests); an empty folder restores the system's.
  static void setSharedLockFolder(const QString& folder);
  // The start-up's message when neither lock can be taken.
  static QString noLockPlaceText(const QString& programFolder);

 private:
  void answer();
  QString folder_;
  SharedFileLock machineLock_;  // in the shared folder
  SharedFileLock folderLock_;   // in the program folder
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace q7305
