#include "data/SqlDialect.h"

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

QString deleteWhere(Connection& cn, const QString& table, const QString& column) {
  const QString name = cn.tableName(table);
  if (name.isEmpty())
    throw DbError(kNoSuchObject, QStringLiteral("SQL"),
                  QStringLiteral("No se encontró la tabla '%1' en la base de datos.").arg(table));
  const auto col = cn.column(name, column);
  if (!col)
    throw DbError(kNoSuchObject, QStringLiteral("SQL"),
                  QStringLiteral("La tabla '%1' no tiene la columna '%2'.").arg(name, column));
  return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(cn.quoted(name), cn.quoted(col->name));
}

void makeSerializable(Connection& cn, const QString& source) {
  if (cn.engine() == Engine::Postgres)
    cn.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"), {}, source);
}

bool isSerializationFailure(const DbError& e) {
  return e.description().contains(QStringLiteral("could not serialize"), Qt::CaseInsensitive) ||
         e.description().contains(QStringLiteral("40001"));
}

}  // namespace q7305::dialect
