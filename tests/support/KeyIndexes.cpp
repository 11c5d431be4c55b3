/*
 * Answers whether a key lookup has an index to serve it, by asking the database itself. On SQLite
 * it explains a SELECT with one equality per key column and parses the plan line; on PostgreSQL it
 * reads the index catalog and compares leading columns. Both paths go through one query helper
 * that throws on failure, so a broken query never passes for a missing index.
 */
#include "support/KeyIndexes.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "data/DbError.h"

namespace q7305::test {

namespace {

QSqlQuery run(Connection& cn, const QString& sql, const QVariantList& values) {
  QSqlQuery q(cn.database());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw DbError(-1, QStringLiteral("KeyIndexes"), q.lastError().text(), sql);
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) throw DbError(-1, QStringLiteral("KeyIndexes"), q.lastError().text(), sql);
  return q;
}

}  // namespace

// Works on its own copies, so the callers' lists keep their order. Repeats count: A, A does not
// match A.
bool sameColumns(QStringList a, QStringList b) {
  for (QString& s : a) s = s.toUpper();
  for (QString& s : b) s = s.toUpper();
  a.sort();
  b.sort();
  return a == b;
}

// PostgreSQL numbers the entries of indkey from 0 and puts 0 for an expression, which matches no
// column; the LEFT JOIN keeps that row with a null name, so later columns hold their place.
std::map<QString, QStringList> indexesOverEveryRow(Connection& cn, const QString& table) {
  // One row per index column: index name, column (Null for an expression).
  const QString sql =
      cn.engine() == Engine::Sqlite
          ? QStringLiteral(
                "SELECT il.name, ii.name FROM pragma_index_list(?) il "
                "JOIN pragma_index_info(il.name) ii WHERE il.partial = 0 ORDER BY il.name, "
                "ii.seqno")
          : QStringLiteral(
                "SELECT ic.relname, a.attname FROM pg_index i "
                "JOIN pg_class t ON t.oid = i.indrelid "
                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                "JOIN pg_class ic ON ic.oid = i.indexrelid "
                "CROSS JOIN LATERAL generate_series(0, i.indnatts - 1) AS k(ord) "
                "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = i.indkey[k.ord] "
                "WHERE n.nspname = current_schema() AND t.relname = ? AND i.indpred IS NULL "
                "AND i.indisvalid ORDER BY ic.relname, k.ord");
  QSqlQuery q = run(cn, sql, {cn.tableName(table)});
  std::map<QString, QStringList> out;
  while (q.next()) out[q.value(0).toString().toUpper()] << q.value(1).toString().toUpper();
  return out;
}

// The statement is only explained, not run, so the "X" values merely fill the placeholders.
PlanSearch sqlitePlanSearch(Connection& cn, const QString& table, const QStringList& columns) {
  QStringList conds;
  QVariantList values;
  for (const QString& c : columns) {
    conds << cn.quoted(c) + QStringLiteral(" = ?");
    values << QStringLiteral("X");
  }
  QSqlQuery q = run(cn,
                    QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2")
                        .arg(cn.quoted(cn.tableName(table)), conds.join(QStringLiteral(" AND "))),
                    values);
  // "SEARCH T USING INDEX IX (A=? AND B=?)", "... USING PRIMARY KEY (A=?)", or a SCAN.
  static const QRegularExpression search(QStringLiteral(
      "^SEARCH (?:TABLE )?\\S+ USING (?:COVERING )?(?:INDEX (\\S+)|(PRIMARY KEY)) \\((.*)\\)$"));
  while (q.next()) {
    const auto m = search.match(q.value(3).toString());
    if (!m.hasMatch()) continue;
    PlanSearch s;
    s.index = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUpper();
    // "A=? AND B=?" gives A and B: each term is cut at its first equals sign.
    for (const QString& term : m.captured(3).split(QStringLiteral(" AND ")))
      s.columns << term.section(u'=', 0, 0).toUpper();
    return s;
  }
  return {};
}

QString indexServingKey(Connection& cn, const QString& table, const QStringList& key) {
  if (cn.engine() == Engine::Sqlite) {
    const PlanSearch s = sqlitePlanSearch(cn, table, key);
    return sameColumns(s.columns, key) ? s.index : QString();
  }
  // For key A, B an index on B, A, C serves, since its first two columns are the key's; one on A,
  // C, B does not. The first match in name order is returned.
  for (const auto& [name, cols] : indexesOverEveryRow(cn, table))
    if (cols.size() >= key.size() && sameColumns(cols.mid(0, key.size()), key)) return name;
  return QString();
}

}  // namespace q7305::test
