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
    Taken,     // this object holds the lock
    Held,      // another open of the file holds it
    Unusable,  // the file can be neither opened nor created, or its lock fails otherwise
  };

  SharedFileLock() = default;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  ~SharedFileLock();

  // Opens `path` (creating it readable and writable by every user, whatever the umask) and
  // takes its lock without waiting.
  Result tryLock(const QString& path);
  bool isLocked() const { return fd_ >= 0; }
  void unlock();

 private:
  int fd_ = -1;
};

}  // namespace q7305
