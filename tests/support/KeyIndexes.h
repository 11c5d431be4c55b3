#pragma once
// Whether the database finds one row of a table by its key without walking other rows: a
// grid stores, reads back and deletes its rows by equality on every key column.

#include <QString>
#include <QStringList>

#include "data/Connection.h"

namespace q7305::test {

// The index that finds a row of `table` by equality on every column of `key`: on SQLite the
// one its query plan searches with all of them, on PostgreSQL one of its catalog (over every
// row, no expression) whose leading columns are the key's. Empty when there is none: an index
// over fewer of the columns leaves the lookup walking every row that shares them.
QString indexServingKey(Connection& cn, const QString& table, const QStringList& key);

}  // namespace q7305::test
