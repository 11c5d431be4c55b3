#pragma once
// A database file's disk filled, for real, for the statements of one connection: the file may
// not grow past the pages it has, and a store that needs one more page fails as on a full disk
// (SQLITE_FULL). The setting lasts as long as the connection.

#include "data/Connection.h"

namespace q7305::test {

inline void fillDiskOf(Connection& cn) {
  cn.execute(QStringLiteral("PRAGMA max_page_count = %1")
                 .arg(cn.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
}

}  // namespace q7305::test
