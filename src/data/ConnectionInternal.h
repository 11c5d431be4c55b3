#pragma once
// What the files of the connection layer share: its error numbers, the schema cache
// shared by the connections of one database, and the connection's own caches. Not for
// use outside the layer.

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/types.h>

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <optional>

#include "data/Connection.h"
#include "data/RowConflict.h"

namespace q7305 {

namespace connection_detail {

// Numbers of the failures the layer raises itself (the windows show them as given).
constexpr long kStatementError = -2147217900;  // the statement could not run
constexpr long kConnectError = DbError::kConnectionFailure;  // could not be opened, or not open
constexpr long kConstraintError = -2147217873; // a rule of the database refused the change

bool isDdl(const QString& sql);

// How a failed opening begins its description; the driver's words follow.
inline const QString kOpenFailed = QStringLiteral("No se pudo abrir la base de datos. ");

// How a database file the path no longer names is told: another file put in its place, or none
// there (the opening's own words).
inline const QString kFileReplaced =
    QStringLiteral("El archivo de la base de datos fue reemplazado por otro.");
inline QString fileNotFound(const QString& path) {
  return QStringLiteral("No se encontró el archivo de la base de datos '%1'.").arg(path);
}

// The server connection's own handle, asked of the driver each time: the driver may end it.
PGconn* pgHandle(const QSqlDatabase& db);

// PostgreSQL type OIDs the layer reads.
enum PgOid : int {
  kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701,
  kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
  kNumeric = 1700
};

}  // namespace connection_detail

// ---------------------------------------------------------------------------------------
// Schema cache: tables, views and columns of one database, shared by every connection of
// the process that opens the same connection string (windows reopen the connection often).

struct TableMeta {
  QString name;
  bool view = false;
  std::vector<ColumnInfo> columns;
  QStringList primaryKey;
};

struct SchemaCache {
  bool loaded = false;
  QString sqliteSignature;                 // of the SQLite schema the cache was loaded from
  QHash<QString, TableMeta> tables;        // by upper-case name
  QHash<QString, QString> knownNames;      // upper-case -> as the database spells it
  QSet<QString> currencyColumns;           // upper-case column names of currency columns
};

struct Connection::Cache {
  ~Cache() { finalizeSqlite(); }
  void finalizeSqlite() {
    for (auto& [text, stmt] : sqliteStatements) sqlite3_finalize(stmt);
    sqliteStatements.clear();
  }
  sqlite3* sqliteHandle = nullptr;
  // The database file as opened: its path, device and inode.
  QByteArray filePath;
  dev_t fileDevice = 0;
  ino_t fileInode = 0;
  QDeadlineTimer busyDeadline;  // read by the busy handler while limitBusyWait is in force
  std::map<QString, sqlite3_stmt*> sqliteStatements;  // read statements run on the handle
  std::shared_ptr<SchemaCache> schema;
  std::map<QString, std::unique_ptr<QSqlQuery>> statements;  // prepared, by final text
  QHash<QString, QString> rewritten;                          // PostgreSQL texts
  // A table or view was created, changed or dropped in the transaction open now: undone,
  // the cached metadata no longer holds.
  bool schemaChangedInTransaction = false;
  // The server refused a prepared plan in the transaction open now (another session changed
  // the columns it reads): the statements and the schema known are forgotten once it ends.
  bool plansRefusedInTransaction = false;
  // Why the engine's transaction ended under scopes still open (the server connection lost,
  // or SQLite undoing it after a failure): until those scopes end, nothing runs in them.
  std::optional<DbError> transactionEnded;
  // A failed COMMIT left the engine's transaction open and its ROLLBACK failed too.
  bool leftOpen = false;
  // The server ended the session (told by a statement's failure), or an opening failed:
  // nothing runs on it, and the next statement outside a unit of work opens the connection
  // again. close() forgets it.
  bool lost = false;
  // The last opening failed (see Connection::openingFailed).
  bool openingFailed = false;
  // The opening reads the file for the first time: a file that is no database is told as such,
  // where under an open connection it is one damaged.
  bool opening = false;
};

namespace connection_detail {
// Guards the shared schema caches and their map.
extern QMutex gSchemaMutex;
std::map<QString, std::shared_ptr<SchemaCache>>& schemaCaches();
// Registers the program's own exact sum of amounts with a database file's handle
// (dialect::exactSum writes its calls).
void registerExactSum(sqlite3* handle);
}  // namespace connection_detail

}  // namespace q7305
