#pragma once
// A database that another connection holds busy past the wait (a shared database file in
// the middle of another clerk's store, a row locked on the server): the failure's number,
// the same on both engines, so that a window can tell the user to try again instead of
// showing the engine's text.

#include "data/Connection.h"
#include "data/DbError.h"

namespace q7305 {

inline constexpr long kDatabaseBusy = 3260;

// How long one statement waits for a database file that another connection holds.
inline constexpr int kBusyWaitMs = 5000;

inline bool isDatabaseBusy(const DbError& e) { return e.number() == kDatabaseBusy; }

// For its lifetime, the statements of `cn` share one wait of `milliseconds` for a database
// file another connection holds. Without it each statement waits anew, and a writer whose
// pages spill to the file waits statement after statement for as long as a reader reads.
class BusyDeadline {
 public:
  explicit BusyDeadline(Connection& cn, int milliseconds = kBusyWaitMs) : cn_(cn) {
    cn_.limitBusyWait(QDeadlineTimer(milliseconds));
  }
  ~BusyDeadline() { cn_.resetBusyWait(); }
  BusyDeadline(const BusyDeadline&) = delete;
  BusyDeadline& operator=(const BusyDeadline&) = delete;

 private:
  Connection& cn_;
};

}  // namespace q7305
