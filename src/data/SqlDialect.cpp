#include "data/SqlDialect.h"

#include <utility>

#include "data/SqlText.h"

namespace q7305::dialect {

namespace {
constexpr long kNoSuchObject = -2147217865;  // the table or column does not exist
}

QString currentDateTime(Engine engine) {
  return engine == Engine::Sqlite ? QStringLiteral("datetime('now','localtime')")
                                  : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString currentDate(Engine engine) {
  return engine == Engine::Sqlite ? QStringLiteral("date('now','localtime')")
                                  : QStringLiteral("CURRENT_DATE");
}

QString yearOf(Engine engine, const QString& expression) {
  return engine == Engine::Sqlite
             ? QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(expression)
             : QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(expression);
}

QString monthOf(Engine engine, const QString& expression) {
  return engine == Engine::Sqlite
             ? QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(expression)
             : QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expression);
}

QString exactSum(Engine engine, const QStringList& add, const QStringList& subtract) {
  if (engine == Engine::Sqlite)
    return QStringLiteral("exact_sum(%1, %2)")
        .arg(add.size())
        .arg((add + subtract).join(QStringLiteral(", ")));
  QString terms = add.join(QStringLiteral(" + "));
  for (const QString& s : subtract) terms += QStringLiteral(" - ") + s;
  return QStringLiteral("SUM(%1)").arg(terms);
}

namespace {
// The table and column as the database spells them, quoted; an unknown one throws.
std::pair<QString, QString> knownColumn(Connection& cn, const QString& table,
                                        const QString& column) {
  const QString name = cn.tableName(table);
  if (name.isEmpty())
    throw DbError(kNoSuchObject, QStringLiteral("SQL"),
                  QStringLiteral("No se encontró la tabla '%1' en la base de datos.").arg(table));
  const auto col = cn.column(name, column);
  if (!col)
    throw DbError(kNoSuchObject, QStringLiteral("SQL"),
                  QStringLiteral("La tabla '%1' no tiene la columna '%2'.").arg(name, column));
  return {cn.quoted(name), cn.quoted(col->name)};
}
}  // namespace

QString deleteWhere(Connection& cn, const QString& table, const QString& column) {
  const auto [name, col] = knownColumn(cn, table, column);
  return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name, col);
}

QString insertKeyUnlessStored(Connection& cn, const QString& table, const QString& column) {
  // Both engines read the same clause (the file's since SQLite 3.24); the server's waits for
  // another session's uncommitted row of the same key.
  const auto [name, col] = knownColumn(cn, table, column);
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (?) ON CONFLICT DO NOTHING").arg(name, col);
}

QString keepRowsRead(Engine engine) {
  return engine == Engine::Postgres ? QStringLiteral(" FOR KEY SHARE") : QString();
}

QString lockRowsRead(Engine engine) {
  return engine == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
}

void makeSerializable(Connection& cn, const QString& source) {
  if (cn.engine() == Engine::Postgres)
    cn.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"), {}, source);
}

bool isSerializationFailure(const DbError& e) {
  return e.description().contains(QStringLiteral("could not serialize"), Qt::CaseInsensitive) ||
         e.description().contains(QStringLiteral("40001"));
}

QString indexedTextMatch(Engine engine, const QString& column, const QString& criterion,
                         QVariantList& values) {
  if (!sqltext::isPlainIdentifier(column))
    throw DbError(kNoSuchObject, QStringLiteral("SQL"),
                  QStringLiteral("'%1' no es un nombre de columna.").arg(column));
  // The server compares the upper-cased text byte by byte (its index is built so), whatever
  // the database's collation; the database file always does.
  const QString upper = engine == Engine::Sqlite
                            ? QStringLiteral("upper(%1)").arg(column)
                            : QStringLiteral("upper(%1) COLLATE \"C\"").arg(column);
  if (!criterion.contains(u'%')) {
    // An exact text: the plain index on the column answers it.
    values << criterion;
    return column + QStringLiteral(" = ?");
  }
  // The literal start of the pattern, up to its first wildcard, escape or character that
  // is not ASCII: every text the pattern matches begins with it in one case or another,
  // so its upper-cased text begins with the start upper-cased (stored texts are held to
  // Windows-1252, where no other letter folds to an ASCII one; upper() of the database
  // file changes only ASCII letters).
  QString start;
  for (const QChar c : criterion) {
    if (c == u'%' || c == u'_' || c == u'\\' || c.unicode() < 0x20 || c.unicode() >= 0x7E) break;
    start += c.toUpper();
  }
  QString condition;
  if (!start.isEmpty()) {
    QString next = start;
    next.back() = QChar(next.back().unicode() + 1);
    values << start << next;
    condition = QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(upper);
  }
  values << criterion;
  return condition + column + QStringLiteral(" LIKE ?");
}

bool nullSortsLow(Engine engine) { return engine == Engine::Sqlite; }

QString rowsAfter(Engine engine, const std::vector<OrderTerm>& order, const QVariantList& last,
                  QVariantList& values) {
  // (t1 after v1) OR (t1 = v1 AND t2 after v2) OR ...: a row comparison would not place
  // Null where the engine's ORDER BY does. A Null value is matched with IS NULL.
  const bool low = nullSortsLow(engine);
  QStringList alternatives;
  QString equalSoFar;
  QVariantList equalValues;
  for (size_t i = 0; i < order.size(); ++i) {
    const OrderTerm& t = order[i];
    const QVariant v = last.value(qsizetype(i));
    const bool isNull = !v.isValid() || v.isNull();
    // Nulls come before the values in this term's direction when they sort low ascending,
    // or high descending.
    const bool nullsFirst = t.nullable && (low != t.descending);
    QString after;
    QVariantList afterValues;
    if (isNull) {
      if (nullsFirst) after = t.column + QStringLiteral(" IS NOT NULL");
    } else {
      after = t.column + (t.descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
      afterValues << v;
      if (t.nullable && !nullsFirst)
        after = QStringLiteral("(%1 OR %2 IS NULL)").arg(after, t.column);
    }
    if (!after.isEmpty()) {
      alternatives << (equalSoFar.isEmpty() ? after : equalSoFar + QStringLiteral(" AND ") + after);
      values << equalValues << afterValues;
    }
    const QString equal =
        isNull ? t.column + QStringLiteral(" IS NULL") : t.column + QStringLiteral(" = ?");
    if (!isNull) equalValues << v;
    equalSoFar = equalSoFar.isEmpty() ? equal : equalSoFar + QStringLiteral(" AND ") + equal;
  }
  if (alternatives.isEmpty()) return QStringLiteral("1 = 0");
  return QStringLiteral("(") + alternatives.join(QStringLiteral(") OR (")) + QStringLiteral(")");
}

}  // namespace q7305::dialect
