#include "shell/SharedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace q7305 {

namespace {
constexpr mode_t kEveryUser = 0666;
// Never through a link, never waiting on a FIFO or a device, never a terminal of ours.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens an existing file for reading and writing (flock on a network folder locks only a file
// open for writing), for reading only where writing it is denied (a file of an older program,
// made under another user's umask). Never O_CREAT: a sticky, world-writable folder may refuse
// a create-open of another user's file even when it exists.
int openExisting(const char* path) {
  int fd = ::open(path, O_RDWR | kOpenFlags);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
    fd = ::open(path, O_RDONLY | kOpenFlags);
  return fd;
}

bool linksUnsupported(int error) {
  return error == EPERM || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == ENOTSUP;
}

// Makes the file missing at `path`, open to every user before it carries its name: it is
// made under a name of this process beside it, its mode set past the umask, then linked to
// its name (or renamed, never over another file, where the file system has no links). Only a
// folder that has neither makes it under its name at once. Returns the open file, or -1 with
// errno EEXIST when another start named its own first.
int makeShared(const QByteArray& path) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QByteArray temp = path + '.' + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(serial++) + QByteArrayLiteral(".tmp");
    const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kEveryUser);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // left by a killed process of the same number
      return -1;
    }
    ::fchmod(fd, kEveryUser);  // the umask must not keep the other users out
    int error = 0;
    bool tempNamed = true;
    bool named = ::link(temp.constData(), path.constData()) == 0;
    if (!named) error = errno;
    if (!named && linksUnsupported(error)) {
      named = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, path.constData(),
                          RENAME_NOREPLACE) == 0;
      if (named)
        tempNamed = false;
      else
        error = errno;
    }
    if (tempNamed) ::unlink(temp.constData());
    if (named) return fd;
    ::close(fd);
    if (!linksUnsupported(error)) {
      errno = error;
      return -1;
    }
    const int direct = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kEveryUser);
    if (direct >= 0) ::fchmod(direct, kEveryUser);
    return direct;
  }
  return -1;
}

bool exists(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0;
}
}  // namespace

SharedFileLock::~SharedFileLock() { unlock(); }

SharedFileLock::Result SharedFileLock::tryLock(const QString& path) {
  if (isLocked()) return Result::Taken;
  const QByteArray name = QFile::encodeName(path);
  // A file removed or replaced between its open and its lock is opened again: only the file
  // that carries the name is the lock that the other starts meet.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = openExisting(name.constData());
    if (fd < 0) {
      if (errno != ENOENT && errno != ENOTDIR) {
        // A file there that cannot be opened blocks; a folder that keeps this user from
        // seeing whether there is one holds no file of this user.
        if (exists(name.constData())) return Result::Blocked;
        if (errno != ENOENT) return Result::NoPlace;
      }
      fd = makeShared(name);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return Result::NoPlace;
      }
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return Result::Blocked;
    }
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      // Any other failure (EBADF: a network folder's file open for reading only; ENOLCK: no
      // lock service there) leaves the file unusable, not held.
      const bool held = errno == EWOULDBLOCK;
      ::close(fd);
      return held ? Result::Held : Result::Blocked;
    }
    struct stat named {};
    if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      fd_ = fd;
      return Result::Taken;
    }
    ::close(fd);
  }
  return Result::Blocked;
}

bool SharedFileLock::isLockedFile(const QString& path) const {
  struct stat held {};
  struct stat named {};
  return isLocked() && ::fstat(fd_, &held) == 0 &&
         ::lstat(QFile::encodeName(path).constData(), &named) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

void SharedFileLock::unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace q7305
