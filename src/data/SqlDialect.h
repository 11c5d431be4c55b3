#pragma once
// The one place where a statement is written differently for the database file (SQLite)
// and the database server (PostgreSQL): deletes, the current date, parts of a date, and
// the SQL text held in catalog rows. Everything else is portable SQL run through
// Connection with bound values.

#include <QString>

#include "data/Connection.h"

namespace q7305::dialect {

// The current date and time / date of the database, as an SQL expression.
QString currentDateTime(Engine engine);
QString currentDate(Engine engine);
// The year / month of a date column or expression, as a whole number.
QString yearOf(Engine engine, const QString& expression);
QString monthOf(Engine engine, const QString& expression);

// "DELETE FROM <table> WHERE <column> = ?": what "DELETE * FROM" (file) and "DELETE FROM"
// (server) both mean. The table and column are checked against the database's own lists;
// an unknown one throws DbError.
QString deleteWhere(Connection& cn, const QString& table, const QString& column);

// The table a catalog row's statement names ("SELECT * FROM <table>" of CAT_SQL_ANEXOS,
// "DELETE [*] FROM <table> WHERE ..." of SQL_ELIMINAR_SOLICITUDES), as the database spells
// it. A text of another form, or one naming no table of the database, throws DbError with
// `source` (the procedure's label): the program never runs the catalog's text itself.
QString catalogTable(Connection& cn, const QString& statement, const QString& source);

}  // namespace q7305::dialect
