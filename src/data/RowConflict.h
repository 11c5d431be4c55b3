#pragma once
// A store of one row found by its key values that reaches no row, or more than one, or that
// holds a value for a column the table no longer has:
// - none: another user deleted the row, or changed the key it is found by, between this
//   program's read and its store;
// - several: other rows hold the same key values (a Null in a key column, which a unique
//   index lets repeat, written by SQL or an older program); the store is rolled back;
// - a column gone: another program took it out of the table since the rows were read.
// The failures' numbers, the same on both engines, and the words the user reads, so that no
// window reports them as stored.

#include <QString>
#include <QStringList>

#include "data/DbError.h"

namespace q7305 {

// Which store was refused: the words end "no se guardó nada" or "no se eliminó nada".
enum class RowStore { Save, Delete };

inline QString nothingStoredText(RowStore store) {
  return store == RowStore::Delete ? QStringLiteral("no se eliminó nada.")
                                   : QStringLiteral("no se guardó nada.");
}

inline constexpr long kRowChangedByAnotherUser = 3197;

inline QString rowChangedByAnotherUserText(RowStore store = RowStore::Save) {
  return QStringLiteral("El registro fue modificado o eliminado por otro usuario; ") +
         nothingStoredText(store);
}

inline bool isRowChangedByAnotherUser(const DbError& e) {
  return e.number() == kRowChangedByAnotherUser;
}

// The server refused a statement of a unit of work that it prepared before another program
// changed the columns it reads (0A000, its own words follow the text): nothing was stored, and
// the next try prepares the statement again. A window answers it as it answers another user's
// change: the row read again, with the columns as they are now, what was typed kept; the next
// try then stores, compared with that reading.
inline const QString kColumnsChanged = QStringLiteral(
    "Otro programa cambió las columnas de la tabla mientras se guardaba; no se guardó nada. "
    "Vuelva a intentarlo.");

inline bool isColumnsChangedElsewhere(const DbError& e) {
  return e.description().startsWith(kColumnsChanged);
}

// The store is refused naming the column, never made without the value nor with it in another
// column.
inline constexpr long kColumnGone = 3265;

inline QString columnGoneText(const QStringList& columns) {
  return (columns.size() == 1 ? QStringLiteral("La columna %1 ya no está en la tabla; ")
                              : QStringLiteral("Las columnas %1 ya no están en la tabla; "))
             .arg(columns.join(QStringLiteral(", "))) +
         nothingStoredText(RowStore::Save);
}

inline constexpr long kRowKeyNotUnique = 3198;

inline QString rowKeyNotUniqueText(RowStore store = RowStore::Save) {
  return QStringLiteral("Hay otro registro con la misma clave; ") + nothingStoredText(store);
}

}  // namespace q7305
