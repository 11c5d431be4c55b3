/*
 * Matches a catalog's text against one anchored pattern per kind and returns just the captured
 * table name, so no other part of the text reaches the caller.
 */
#include "data/CatalogStatement.h"

#include <QRegularExpression>

namespace q7305 {

QString catalogStatementTable(const QString& text, CatalogStatementKind kind) {
  static const QRegularExpression select(
      QStringLiteral(R"(^SELECT \* FROM ([A-Za-z_][A-Za-z0-9_]*)$)"));
  // Brackets stay outside the capture: "delete * from [T1] where ID_SOLICITUD =" gives T1, while
  // the same text ending in "= 5" gives an empty name.
  static const QRegularExpression remove(
      QStringLiteral(R"(^\s*DELETE\s+(?:\*\s+)?FROM\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s+WHERE\s+)"
                     R"((?:\[?[A-Za-z_][A-Za-z0-9_]*\]?\.)?\[?ID_SOLICITUD\]?\s*=\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = (kind == CatalogStatementKind::Select ? select : remove).match(text);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace q7305
