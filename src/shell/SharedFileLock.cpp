#include "shell/SharedFileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q7305 {

namespace {
constexpr mode_t kEveryUser = 0666;

// An existing file is opened for reading and writing (flock on a network folder locks only
// a file open for writing), for reading only where writing it is denied (a file of an older
// program, made under another user's umask); without O_CREAT, a file of another user in a
// sticky folder opens as well. A missing one is created exclusively, so a creator racing this
// one is opened on the next turn.
int openShared(const QByteArray& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kEveryUser);
    if (fd >= 0) {
      // The creator's umask must not keep the other users out.
      ::fchmod(fd, kEveryUser);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}
}  // namespace

SharedFileLock::~SharedFileLock() { unlock(); }

SharedFileLock::Result SharedFileLock::tryLock(const QString& path) {
  if (isLocked()) return Result::Taken;
  const int fd = openShared(QFile::encodeName(path));
  if (fd < 0) return Result::Unusable;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Any other failure (EBADF: a network folder's file open for reading only; ENOLCK: no
    // lock service there) leaves the file unusable, not held.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Result::Held : Result::Unusable;
  }
  fd_ = fd;
  return Result::Taken;
}

void SharedFileLock::unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace q7305
