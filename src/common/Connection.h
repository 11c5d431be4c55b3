#pragma once
// The session's database connection, in place of the ADO connection: opened from a
// connection string of "key=value;" pairs. A string that names a ".MDB" file is an
// SQLite database file; any other is a PostgreSQL server. Every value goes in as a
// bound parameter; failures throw DbError.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

#include "common/DbError.h"

namespace q7305 {

enum class Engine { Sqlite, Postgres };

// Logical kind of a column, kept in the schema (db/) because SQLite reports none.
enum class ColumnKind { Text, Integer, Number, Currency, Date, DateTime, Boolean };

struct ColumnInfo {
  QString name;        // as the table spells it (upper case)
  ColumnKind kind = ColumnKind::Text;
  int size = 0;        // defined size: characters for text, digits otherwise
  bool nullable = true;
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void open(const QString& connectionString);
  void close();
  bool isOpen() const;
  const QString& connectionString() const { return connectionString_; }
  Engine engine() const { return engine_; }

  // Runs one statement with bound values; returns the rows it affected.
  int execute(const QString& sql, const QVariantList& params = {},
              const QString& source = QString());
  // First column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const QVariantList& params = {},
                  const QString& source = QString());

  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const { return transactionDepth_ > 0; }

  // The database's own list of tables and views, and a table's columns in table order.
  QStringList tables();
  bool hasTable(const QString& table);
  std::vector<ColumnInfo> columns(const QString& table);
  std::optional<ColumnInfo> column(const QString& table, const QString& name);

  // Quotes an identifier for this engine after checking it is a plain name.
  QString quoted(const QString& identifier) const;

  QSqlDatabase& database() { return db_; }

 private:
  QString connectionString_;
  QString name_;
  QSqlDatabase db_;
  Engine engine_ = Engine::Sqlite;
  int transactionDepth_ = 0;
};

// Commits at the end of its scope unless an exception is in flight, then rolls back.
class TransactionGuard {
 public:
  explicit TransactionGuard(Connection& cn);
  ~TransactionGuard() noexcept(false);
  void commit();

 private:
  Connection& cn_;
  bool done_ = false;
  int exceptions_;
};

// True when the connection string names a database file (contains ".MDB", exact case).
bool fg_EsArchivoMDB(const QString& connectionString);

}  // namespace q7305
