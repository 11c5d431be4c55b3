#pragma once
// A database that another connection holds busy past the wait (a shared database file in
// the middle of another clerk's store, a row locked on the server): the failure's number,
// the same on both engines, so that a window can tell the user to try again instead of
// showing the engine's text.

#include "data/DbError.h"

namespace q7305 {

inline constexpr long kDatabaseBusy = 3260;

inline bool isDatabaseBusy(const DbError& e) { return e.number() == kDatabaseBusy; }

}  // namespace q7305
