#pragma once
// How a report's own query is narrowed to the rows the caller selects: the selection
// arrives as a column and a value, the value is bound, and "column = ?" joins the
// query's condition by the rewrite rule below.

#include <QString>
#include <QVariant>

namespace q7305 {

// A selection on one column ("ID_SOLICITUD", or "R_ANEXO_32.ID_SOLICITUD" with a
// table or alias) and its value. An empty column selects every row.
struct ReportSelection {
  QString column;
  QVariant value;
  bool isEmpty() const { return column.trimmed().isEmpty(); }
};

// The condition text of a selection: each part of the column in double quotes, then " = ?".
// Throws ReportError when the column is not a plain (optionally qualified) name.
QString selectionCondition(const ReportSelection& selection);

// Adds `condition` to `sql`: runs of blanks collapse to one blank; the first "WHERE"
// and the first "ORDER BY" (upper case only) cut the text into head, condition part
// and ordering part; the condition joins with " WHERE " or, after the existing
// condition in parentheses, with " AND "; the parts are joined by CR LF. An empty
// condition leaves the query as it is.
QString addConditionToQuery(const QString& sql, const QString& condition);

}  // namespace q7305
