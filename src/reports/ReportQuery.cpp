#include "reports/ReportQuery.h"

#include <QRegularExpression>
#include <QStringList>

#include "reports/ReportError.h"

namespace q7305 {

QString selectionCondition(const ReportSelection& selection) {
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  const QStringList parts = selection.column.trimmed().split(QLatin1Char('.'));
  if (parts.size() > 2)
    throw ReportError(ReportError::kBadSelection,
                      QStringLiteral("Columna de selección no válida: %1").arg(selection.column));
  for (const QString& part : parts) {
    if (!plainName.match(part).hasMatch())
      throw ReportError(ReportError::kBadSelection,
                        QStringLiteral("Columna de selección no válida: %1").arg(selection.column));
  }
  // Plain names only, so nothing but a name reaches the text; the value is bound. Quoted,
  // so that a table alias written upper case matches on the database server too.
  QStringList quoted;
  for (const QString& part : parts) quoted << QLatin1Char('"') + part + QLatin1Char('"');
  return quoted.join(QLatin1Char('.')) + QStringLiteral(" = ?");
}

QString addConditionToQuery(const QString& sql, const QString& condition) {
  if (condition.isEmpty()) return sql;
  QString text = sql;
  while (text.contains(QStringLiteral("  ")))
    text.replace(QStringLiteral("  "), QStringLiteral(" "));

  const qsizetype where = text.indexOf(QStringLiteral("WHERE"));
  const qsizetype order = text.indexOf(QStringLiteral("ORDER BY"));
  QString head;
  QString conditionPart;
  QString orderPart;
  if (where >= 0 && (order < 0 || where < order)) {
    head = text.left(where);
    conditionPart = order >= 0 ? text.mid(where, order - where) : text.mid(where);
    if (order >= 0) orderPart = text.mid(order);
  } else if (order >= 0) {
    head = text.left(order);
    orderPart = text.mid(order);
  } else {
    head = text;
  }

  if (conditionPart.isEmpty()) {
    conditionPart = QStringLiteral(" WHERE ") + condition;
  } else {
    // The existing condition is kept whole: "A OR B AND c" would select other rows.
    const QString existing = conditionPart.mid(5).trimmed();
    conditionPart = QStringLiteral("WHERE (") + existing + QStringLiteral(") AND ") + condition;
  }
  return head + QStringLiteral("\r\n") + conditionPart + QStringLiteral("\r\n") + orderPart;
}

}  // namespace q7305
