#pragma once
// One running program per program folder: a lock file in the program folder itself
// (beside the executable and Q7305.INI), taken before any file of the program folder is
// read, so that the refusal holds whatever the user's environment; never in a database
// folder, which the clerks of an office share from their own program folders. The holder
// also listens on a local socket in the user's runtime folder and answers every
// connection with the object names of its visible windows, one line, comma-separated
// (used to see that a started program reached its first window).

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace q7305 {

class InstanceGuard : public QObject {
  Q_OBJECT
 public:
  explicit InstanceGuard(const QString& programFolder, QObject* parent = nullptr);
  ~InstanceGuard() override;

  // False when another running program holds the folder's lock.
  bool acquire();
  const QString& folder() const { return folder_; }

  // Where the lock and the socket of a program folder live. A folder where no file can
  // be made keeps its lock in the system's temporary folder instead (fallbackLockPath),
  // named after the folder; when that lock cannot be taken either, the program does not
  // start.
  static QString lockPath(const QString& programFolder);
  static QString fallbackLockPath(const QString& programFolder);
  static QString socketPath(const QString& programFolder);

 private:
  void answer();
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace q7305
