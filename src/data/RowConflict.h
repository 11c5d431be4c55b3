#pragma once
// A store of one row found by its key values that reaches no row, or more than one:
// - none: another user deleted the row, or changed the key it is found by, between this
//   program's read and its store;
// - several: other rows hold the same key values (a Null in a key column, which a unique
//   index lets repeat, written by SQL or an older program); the store is rolled back.
// The failures' numbers, the same on both engines, and the words the user reads, so that no
// window reports them as stored.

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

inline constexpr long kRowKeyNotUnique = 3198;

inline QString rowKeyNotUniqueText() {
  return QStringLiteral("Hay otro registro con la misma clave; no se guardó nada.");
}

}  // namespace q7305
