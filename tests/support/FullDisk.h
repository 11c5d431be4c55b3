#pragma once
// A disk filled, for real. For a database file: the statements of one connection may not grow
// the file past the pages it has, and a store that needs one more page fails as on a full disk
// (SQLITE_FULL); the setting lasts as long as the connection. For any other file: while a
// FileSizeLimit lasts, this process writes no file past its size, a write past it failing as
// on a full disk.

#include <sys/resource.h>

#include <csignal>

#include "data/Connection.h"

namespace q7305::test {

inline void fillDiskOf(Connection& cn) {
  cn.execute(QStringLiteral("PRAGMA max_page_count = %1")
                 .arg(cn.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
}

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The write fails with EFBIG instead of the signal ending the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace q7305::test
