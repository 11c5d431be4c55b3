#pragma once
// An advisory lock (flock) on a file that every user of the machine may open: the system
// releases it when its process ends, however it ends, so a killed holder never shuts the
// next one out, and the file stays in place for the next holder (it is never removed to
// release the lock, which would let two holders lock two different files).

#include <QString>

namespace q7305 {

class SharedFileLock {
 public:
  enum class Result {
    Taken,    // this object holds the lock
    Held,     // another open of the file holds it
    Blocked,  // a file is there but cannot serve: not opened, not a regular file, or its
              // lock fails for another reason than a holder
    NoPlace,  // there is no file and none can be made there
  };

  SharedFileLock() = default;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  ~SharedFileLock();

  // Takes the lock of the file at `path` without waiting. An existing file is opened as it
  // is: never created over, never through a symbolic link, never waited on (a FIFO). A
  // missing one is made readable and writable by every user, whatever the umask, before it
  // carries its name, so that no other start ever finds it closed.
  Result tryLock(const QString& path);
  bool isLocked() const { return fd_ >= 0; }
  // True when the name `path` itself (not a link's target) is the locked file: a hard link of it.
  bool isLockedFile(const QString& path) const;
  void unlock();

 private:
  int fd_ = -1;
};

}  // namespace q7305
