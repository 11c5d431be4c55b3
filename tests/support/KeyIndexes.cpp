#include "support/KeyIndexes.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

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

bool sameColumns(QStringList a, QStringList b) {
  for (QString& s : a) s = s.toUpper();
  for (QString& s : b) s = s.toUpper();
  a.sort();
  b.sort();
  return a == b;
}

// SQLite: the index its plan searches with, when the search uses every key column.
QString searchedIndex(Connection& cn, const QString& table, const QStringList& key) {
  QStringList conds;
  QVariantList values;
  for (const QString& k : key) {
    conds << cn.quoted(k) + QStringLiteral(" = ?");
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
    QStringList used;
    for (const QString& term : m.captured(3).split(QStringLiteral(" AND ")))
      used << term.section(u'=', 0, 0);
    if (sameColumns(used, key)) return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  }
  return QString();
}

// PostgreSQL: an index of the catalog over every row whose leading columns are the key's.
QString catalogIndex(Connection& cn, const QString& table, const QStringList& key) {
  QSqlQuery q =
      run(cn,
          QStringLiteral(
              "SELECT ic.relname, a.attname FROM pg_index i "
              "JOIN pg_class t ON t.oid = i.indrelid "
              "JOIN pg_namespace n ON n.oid = t.relnamespace "
              "JOIN pg_class ic ON ic.oid = i.indexrelid "
              "CROSS JOIN LATERAL generate_series(0, i.indnatts - 1) AS k(ord) "
              "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = i.indkey[k.ord] "
              "WHERE n.nspname = current_schema() AND t.relname = ? "
              "AND i.indpred IS NULL AND i.indisvalid ORDER BY ic.relname, k.ord"),
          {cn.tableName(table)});
  std::map<QString, QStringList> columns;
  // An expression's place stays in the list, empty: it matches no key column.
  while (q.next()) columns[q.value(0).toString()] << q.value(1).toString();
  for (const auto& [name, cols] : columns)
    if (cols.size() >= key.size() && sameColumns(cols.mid(0, key.size()), key)) return name;
  return QString();
}

}  // namespace

QString indexServingKey(Connection& cn, const QString& table, const QStringList& key) {
  return cn.engine() == Engine::Sqlite ? searchedIndex(cn, table, key)
                                       : catalogIndex(cn, table, key);
}

}  // namespace q7305::test
