#pragma once
// Whether the database finds one row of a table by its key without walking other rows: a
// grid stores, reads back and deletes its rows by equality on every key column.

#include <QString>
#include <QStringList>
#include <map>

#include "data/Connection.h"

namespace q7305::test {

// The indexes of `table` over every row (no WHERE), by name (upper case): their columns in
// order, upper case; an expression's place is empty.
std::map<QString, QStringList> indexesOverEveryRow(Connection& cn, const QString& table);

// SQLite: the index its query plan searches to find the rows of `table` by equality on every
// column of `columns` (upper case; "PRIMARY KEY" for the table's own key), with the columns it
// searches by; empty when the plan scans the table.
struct PlanSearch {
  QString index;
  QStringList columns;
};
PlanSearch sqlitePlanSearch(Connection& cn, const QString& table, const QStringList& columns);

// The index that finds a row of `table` by equality on every column of `key`: on SQLite the
// one its query plan searches with all of them, on PostgreSQL one of its catalog (over every
// row, no expression) whose leading columns are the key's. Empty when there is none: an index
// over fewer of the columns leaves the lookup walking every row that shares them.
QString indexServingKey(Connection& cn, const QString& table, const QStringList& key);

// True when `a` and `b` hold the same column names, in any order and case.
bool sameColumns(QStringList a, QStringList b);

}  // namespace q7305::test
