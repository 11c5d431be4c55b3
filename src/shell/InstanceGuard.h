#pragma once
// One running program per program folder. A start takes two advisory locks and holds both
// while it runs: first the machine's lock of the folder, a file in a folder that every user
// of the machine shares, named after the program folder's device and inode (so that every
// path to the folder, a renamed one or a bind mount, meets the same lock), then the file
// Q7305.lock in the program folder itself (beside the executable and Q7305.INI), which
// programs started from other machines on a network folder see as well. Either lock held by
// another program refuses the start. The machine's lock file is open to every user from the
// moment it carries its name, so any start can take it; one that is there but cannot serve
// (closed, not a regular file, its lock failing, or one file with the folder's Q7305.lock
// through a hard link, where a start meets its own lock) refuses the start, since passing it
// over would let two programs run. Only where the shared folder cannot hold a file at all does
// a start decide on the folder's file alone. The folder's file is passed over when it cannot
// serve (a file of an older program, a network folder without locks), and a start that took
// neither lock is refused. Both are taken before any file of the program folder is read, so
// that the refusal holds whatever the user's environment; never in a database folder, which
// the clerks of an office share from their own program folders. The files stay when their
// holder ends; the system releases the locks with their holder however it ends, so a killed
// program shuts out nobody. The holder also listens on a local socket in the user's runtime
// folder and answers every connection with the object names of its visible windows, one
// line, comma-separated (used to see that a started program reached its first window).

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
    Blocked,   // the machine's lock file is there but cannot serve (blockingFile())
  };
  Outcome tryAcquire();
  // False when the start is refused (in use, blocked, or nowhere to take a lock).
  bool acquire() { return tryAcquire() == Outcome::Acquired; }
  // The machine's lock file that refused the last start as Blocked.
  const QString& blockingFile() const { return blockingFile_; }
  // The start-up's message for a refused start.
  QString refusalText(Outcome outcome) const;
  const QString& folder() const { return folder_; }

  // Where the locks and the socket of a program folder live. The machine's lock is a file
  // in a folder that every user of the machine shares (sharedLockFolder), named after the
  // program folder's device and inode: a fixed system folder, not the user's temporary
  // folder, which each user and session may set to its own.
  static QString lockPath(const QString& programFolder);
  static QString machineLockPath(const QString& programFolder);
  static QString socketPath(const QString& programFolder);
  // The shared folder of the machine's locks: /var/tmp, or /tmp where there is none.
  static QString sharedLockFolder();
  // Puts the shared folder elsewhere (tests); an empty folder restores the system's.
  static void setSharedLockFolder(const QString& folder);
  // The start-up's message when neither lock can be taken.
  static QString noLockPlaceText(const QString& programFolder);
  // The start-up's message when the file `path` blocks the machine's lock.
  static QString blockingFileText(const QString& path);

 private:
  void answer();
  QString folder_;
  QString blockingFile_;
  SharedFileLock machineLock_;  // in the shared folder
  SharedFileLock folderLock_;   // in the program folder
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace q7305
