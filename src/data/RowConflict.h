#pragma once
// A store that reaches no row: another user deleted the row, or changed the key it is found
// by, between this program's read and its store. The failure's number, the same on both
// engines, and the words the user reads, so that no window reports it as stored.

#include <QString>

#include "data/DbError.h"

namespace q7305 {

inline constexpr long kRowChangedByAnotherUser = 3197;

inline QString rowChangedByAnotherUserText() {
  return QStringLiteral(
      "El registro fue modificado o eliminado por otro usuario; no se guardó nada.");
}

inline bool isRowChangedByAnotherUser(const DbError& e) {
  return e.number() == kRowChangedByAnotherUser;
}

}  // namespace q7305
