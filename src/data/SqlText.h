#pragma once
// Small readers and writers of SQL text used by the data layer: quoting the database's
// own names for PostgreSQL, splitting the db/ scripts into statements, and reading the
// select list of a query.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace q7305::sqltext {

// The statement with every bare identifier that names a table or column of the database
// (`knownNames`: upper-case name -> name as stored) quoted in the database's spelling,
// every alias after AS quoted as written, [NAME] written "NAME" and LIKE written ILIKE.
// Texts in quotes and comments are left alone.
QString quoteForPostgres(const QString& sql, const QHash<QString, QString>& knownNames);

// Statements of a script, split at ";" outside quotes, comments and $$ blocks; with
// `sqliteTriggers` a CREATE TRIGGER runs to its END.
QStringList splitScript(const QString& script, bool sqliteTriggers);

// Expressions of the top-level select list of a SELECT, aliases removed; empty when the
// text is not a plain SELECT.
QStringList selectListExpressions(const QString& sql);

// "X" for "SUM(X)", "MIN(T.X)", "MAX([X])", "TOTAL(X)", "COALESCE(SUM(X), 0)"; else empty.
QString aggregateArgument(const QString& expression);

// The declared type a computed select-list expression stands for, when it can be told:
// CAST(... AS T) -> T; datetime(...)/LOCALTIMESTAMP -> DATETIME; date(...)/CURRENT_DATE ->
// DATE; COUNT(...) -> INTEGER; SUM/MIN/MAX/TOTAL of a column in `currencyColumns`
// (upper-case names) -> CURRENCY. Empty otherwise.
QString inferredDeclaredType(const QString& expression, const QSet<QString>& currencyColumns);

// The one table or view a "SELECT ... FROM <name> ..." reads, when it reads exactly one.
QString singleSourceTable(const QString& sql);

// Letters (Spanish ones too), digits and "_", starting with a letter or "_".
bool isPlainIdentifier(const QString& identifier);

}  // namespace q7305::sqltext
