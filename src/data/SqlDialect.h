#pragma once
// The one place where a statement is written differently for the database file (SQLite)
// and the database server (PostgreSQL): deletes, the current date, parts of a date, and
// serializable transactions. Everything else is portable SQL run through Connection with
// bound values.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "data/Connection.h"

namespace q7305::dialect {

// The current date and time / date of the database, as an SQL expression.
QString currentDateTime(Engine engine);
QString currentDate(Engine engine);
// The year / month of a date column or expression, as a whole number.
QString yearOf(Engine engine, const QString& expression);
QString monthOf(Engine engine, const QString& expression);

// The exact sum over the rows of the amounts of `add` less those of `subtract` (columns as
// the statement writes them), as a select-list expression: the server's decimal SUM, the
// database file's own exact aggregate (its SUM stops past 64 bits). It reads as money, or as
// the exact decimal text of a sum money cannot hold (storedTenThousandths reads both); Null
// without any value. A row where one of the amounts is Null adds nothing.
QString exactSum(Engine engine, const QStringList& add, const QStringList& subtract = {});

// "DELETE FROM <table> WHERE <column> = ?": what "DELETE * FROM" (file) and "DELETE FROM"
// (server) both mean. The table and column are checked against the database's own lists;
// an unknown one throws DbError.
QString deleteWhere(Connection& cn, const QString& table, const QString& column);

// "INSERT INTO <table> (<column>) VALUES (?)" that inserts nothing where the value is stored
// already under a unique key: a row that only one writer may make (a request's totals row). On
// the server a row another transaction has inserted and not yet committed holds the statement
// until that transaction ends, and is then taken as stored (or, rolled back, this insert goes
// on); the database file lets one writer at a time in. The rows it affected (0 or 1) tell
// whether it made the row. Table and column are checked as deleteWhere checks them.
QString insertKeyUnlessStored(Connection& cn, const QString& table, const QString& column);

// The clause after a SELECT that keeps the rows it reads inside a transaction from being
// deleted or re-keyed by another connection until the transaction ends (" FOR KEY SHARE"
// on the server). The database file's transactions hold its write lock from their start:
// nothing is added there.
QString keepRowsRead(Engine engine);
// The clause after a SELECT that locks the rows it reads inside a transaction against any
// other writer until the transaction ends (" FOR UPDATE" on the server; the database file's
// transactions hold its write lock from their start).
QString lockRowsRead(Engine engine);

// Makes the transaction just begun on `cn` serializable, so that two offices writing the
// same rows cannot interleave. The database file serializes its writers already: nothing
// is run there.
void makeSerializable(Connection& cn, const QString& source);
// A write the server refused because a concurrent serializable transaction came first;
// the transaction may be run again.
bool isSerializationFailure(const DbError& e);

// The match of a typed criterion with a text column of a register list: "column = ?", or
// "column LIKE ?" (case-insensitive on both engines) when it holds "%". Before a pattern
// with a literal start comes a range of upper(column) that the index on that expression
// answers, so that a search need not read every request; the rows matched are the same.
// Appends the values to bind to `values`, in order. `column` is a plain name.
QString indexedTextMatch(Engine engine, const QString& column, const QString& criterion,
                         QVariantList& values);

// One term of an ORDER BY: a column (written as the statement needs it) and its direction.
// `nullable` false: the column holds no Null, and the comparison needs no branch for one.
struct OrderTerm {
  QString column;
  bool descending = false;
  bool nullable = true;
};

// True when Null sorts below every value (first ascending, last descending): the database
// file does so; the server sorts Null above every value.
bool nullSortsLow(Engine engine);

// The condition that holds for the rows that come after the row whose values of `order`
// are `last`, in the order "ORDER BY <order>" gives on this engine, Null values placed
// where the engine places them. `order` must not leave ties (it ends with a unique key).
// Appends the values to bind to `values`, in order.
QString rowsAfter(Engine engine, const std::vector<OrderTerm>& order, const QVariantList& last,
                  QVariantList& values);

}  // namespace q7305::dialect
