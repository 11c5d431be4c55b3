#pragma once
// The session's database connection, in place of the ADO connection: opened from a
// connection string of "key=value;" pairs. A string that names a ".MDB" file is an
// SQLite database file; any other is a PostgreSQL server. Every value goes in as a
// bound parameter; failures throw DbError.
//
// Values come back as QVariant by the column's logical kind: Text -> QString,
// Integer -> qlonglong, Number -> double, Currency -> the currency type (exact),
// Date -> QDate, DateTime -> QDateTime, Boolean -> bool; Null -> an invalid QVariant. A
// stored currency value beyond the range of money comes back as its exact decimal text.
// A currency value is bound as the currency type (the layer writes ten-thousandths on
// SQLite and an exact decimal on PostgreSQL); never bind a double to a currency column.
//
// On PostgreSQL the layer quotes the database's own (upper-case) table and column names
// and the aliases after AS, turns [NAME] into "NAME" and LIKE into ILIKE, so one SQL text
// runs on both engines. A column named like an SQL keyword must be quoted by its writer.

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/DbError.h"

class QSqlQuery;
struct sqlite3_stmt;

namespace q7305 {

enum class Engine { Sqlite, Postgres };

// Logical kind of a column, kept in the schema (db/) because SQLite reports none.
enum class ColumnKind { Text, Integer, Number, Currency, Date, DateTime, Boolean };

struct ColumnInfo {
  QString name;        // as the table spells it (upper case)
  ColumnKind kind = ColumnKind::Text;
  int size = 0;        // defined size: characters for text, digits otherwise
  bool nullable = true;
  int decimals = 0;    // digits after the point: 4 for currency, 0 for integers
  QString table;       // the table the column belongs to; empty for computed columns
  bool primaryKey = false;
};

// The parts of a connection string, read the way the start-up writes them.
struct ConnectionSpec {
  Engine engine = Engine::Sqlite;
  QString file;      // SQLite: the database file (backslashes read as folder separators)
  QString host;      // PostgreSQL: "Data Source", without its ":port" or ",port"
  int port = 5432;
  QString database;  // "Initial Catalog"
  QString user;      // "User Id"
  QString password;  // "Password" (never logged)
};
// A value in double quotes (a quote inside doubled) is read whole, ';' and blanks included.
ConnectionSpec parseConnectionString(const QString& connectionString);
// `value` as a connection string carries it whole: in double quotes, a quote inside doubled,
// when it holds ';' or a quote or starts or ends with a blank; as it is otherwise.
QString connectionStringValue(const QString& value);
// `path` made absolute against the working folder and otherwise as written: its links and ".."
// are left for the system to read, so that the file checked is the file opened.
QString absolutePathAsWritten(const QString& path);

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // An opening that fails throws and leaves the connection lost, its connection string kept:
  // whatever was open before is closed, and the next statement outside a unit of work tries
  // the opening again (below).
  void open(const QString& connectionString);
  void close();
  // False also once the connection is lost: from the statement that meets the loss (the
  // server ended the session, or the driver closed it), or from an opening that failed, every
  // statement fails with the connection error ("La conexión con la base de datos no está
  // abierta.", the driver's words in brackets). The next statement outside a unit of work
  // (inTransaction() false), or read of the schema, opens the connection again with the same
  // connection string, through open(), before it runs; inside one, statements fail at once
  // until the outermost unit has ended. A reopening that fails is told the same way, and the
  // next statement tries again. close() ends that.
  // A database file is lost the same way once its path names another file than the one
  // opened (a copy renamed over it): seen before each statement outside a unit of work, at a
  // unit's start, and before its commit, which then stores nothing (nor where the file is gone).
  // The reopening opens the file the path names now.
  bool isOpen() const;
  // Run after each opening of a database file once set (open() or a reopening), which may be
  // another database by now: a text it returns refuses the file, told as the opening's or the
  // statement's failure, the connection still lost. The start-up sets its own check of the
  // schema; close() keeps it.
  void setReopeningCheck(std::function<QString(Connection&)> check) {
    reopeningCheck_ = std::move(check);
  }
  // The last opening of this connection (open() or a reopening) failed, and none has
  // succeeded since (close() forgets it): a step that would only run a statement to tell the
  // failure can see that the statement would wait on the server once more.
  bool openingFailed() const;
  const QString& connectionString() const { return connectionString_; }
  Engine engine() const { return engine_; }

  // The connections of this program open now, in no particular order, so that a check can see
  // that none of them holds a transaction while the program waits on the user. A connection
  // marked as another user's (a test playing a second clerk) is left out.
  static std::vector<const Connection*> openConnections();
  void markAsAnotherUsers() { anotherUsers_ = true; }

  // Runs one statement with bound values; returns the rows it affected.
  int execute(const QString& sql, const QVariantList& params = {},
              const QString& source = QString());
  // First column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const QVariantList& params = {},
                  const QString& source = QString());
  // Runs a script of statements separated by ";" at line ends (db/ files), no values.
  void executeScript(const QString& script, const QString& source = QString());

  // The transaction's own steps; an owner of a transaction uses a UnitOfWork
  // (data/UnitOfWork.h), which ends it on every path and holds its boxes.
  // A failed statement never leaves the connection stuck: rollback sends its own statement
  // first and lowers the depth only once the engine has undone the changes (or had already:
  // a lost server connection), and a transaction a failed COMMIT left open on the engine is
  // undone before the next statement. A commit that fails throws and has ended the transaction
  // (a COMMIT the server turns into a rollback fails too); a rollback that fails throws and
  // keeps it. Once the engine has undone the transaction under open scopes, their statements
  // and commits fail until they end.
  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const { return transactionDepth_ > 0; }
  // Runs `undo` once the transaction open now is undone (rolled back to before this call, or
  // ended by a failed commit), right after the rollback; forgotten when it commits. A step that
  // changes what the program holds in memory inside a transaction it does not own (a recordset
  // read back after its store) puts it back this way, whoever ends the transaction. Nothing
  // outside a transaction. A failing `undo` is passed over.
  void onRollback(std::function<void()> undo);

  // Until resetBusyWait, every statement of this connection that finds the database file
  // held by another connection waits only until `deadline`, all of them together; past it
  // such a statement fails as busy at once. A server connection's statement waits for another
  // session's lock at most kBusyWaitMs (its lock_timeout), then fails as busy.
  void limitBusyWait(QDeadlineTimer deadline);
  void resetBusyWait();
  // A server connection's wait for another session's lock, from its next opening on (kept
  // by its reopenings): kBusyWaitMs unless set; 0 waits as long as the lock is held. For
  // work that is no clerk's statement, such as preparing a database for a test.
  void setLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }

  // The database's own list of tables and views, and a table's columns in table order.
  QStringList tables();
  bool hasTable(const QString& table);
  std::vector<ColumnInfo> columns(const QString& table);
  std::optional<ColumnInfo> column(const QString& table, const QString& name);
  // Primary-key columns of a table, in key order.
  QStringList primaryKey(const QString& table);
  // The table's name as the database spells it, or empty when there is no such table/view.
  QString tableName(const QString& table);

  // Quotes an identifier for this engine after checking it is a plain name.
  QString quoted(const QString& identifier) const;

  // The statement as this engine runs it (identifier quoting on PostgreSQL).
  QString prepareText(const QString& sql);
  // Converts one value to what the driver binds (currency, dates, Booleans).
  QVariant bindValue(const QVariant& value) const;
  // Converts a value the driver returned to the value of its logical kind.
  static QVariant fromStored(Engine engine, const QVariant& raw, ColumnKind kind);
  // Forgets cached table lists and column metadata (after DDL the layer does it itself).
  void invalidateSchemaCache();
  // Another session changed the schema since (a table's columns): forgets that as well as the
  // statements prepared, whose plans no longer hold (a server refuses a prepared query whose
  // columns changed). None of them may be in use.
  void schemaChangedElsewhere();

  QSqlDatabase& database() { return db_; }

  // Internal: runs a statement with bound values and leaves the query positioned before
  // its first row. Used by Recordset. Throws DbError.
  QSqlQuery& run(const QString& sql, const QVariantList& params, const QString& source);
  // Internal: kinds of the result columns of the query `run` left, from the engine's own
  // result metadata and the schema.
  std::vector<ColumnInfo> resultColumns(QSqlQuery& q, const QString& sql);
  // Internal: the whole result of a query (at most `maxRows` rows when not negative), values
  // in their kinds, row-major. SQLite reads straight from its handle; PostgreSQL through Qt.
  struct ResultSet {
    std::vector<ColumnInfo> columns;
    QList<QVariant> cells;
    int rows = 0;
  };
  void query(const QString& sql, const QVariantList& params, const QString& source,
             ResultSet& out, int maxRows = -1);
  // Internal: a DbError built from a failed query or driver; a failure that ends the server
  // session marks the connection lost.
  DbError errorFrom(const class QSqlError& e, const QString& source, const QString& sql) const;
  // Internal: before the insert `sql` of a new row of `table` that gives `columns` the
  // `values`: a key the program's own schema (db/) requires and does not number, given no
  // value, is refused on the database file as the server refuses it (a required field), where
  // the file would number it. Throws DbError.
  void refuseKeyLeftEmpty(const QString& table, const QStringList& columns,
                          const QVariantList& values, const QString& source,
                          const QString& sql) const;
  // Internal: before any statement, also one run on database() outside the layer (a grid
  // reading in batches): the connection is open (a lost one opened again when no unit of work
  // is open), and its transaction state is the engine's. Throws DbError.
  void readyToRun(const QString& sql, const QString& source);

 private:
  struct Cache;
  void loadSchemaCache();
  // Transaction control and session statements: sent as written, never through the rewrite
  // or the schema cache, which may need the catalog (a query an aborted transaction refuses).
  // `commandTag` gets the server's tag of the statement's result ("COMMIT", "ROLLBACK").
  void runControl(const QString& sql, QString* commandTag = nullptr);
  bool engineInTransaction() const;
  bool serverLost() const;
  DbError lostError(const QString& source, const QString& sql, const QString& driverText) const;
  // The one reopening of a lost server connection; throws the connection error when it fails.
  void openAgain(const QString& sql, const QString& source);
  // The engine's transaction has ended (undone) under scopes still open.
  void transactionEndedUnder(const DbError& why);
  void endScope();
  void openNow(const QString& connectionString);
  void querySqlite(const QString& sql, const QVariantList& params, const QString& source,
                   ResultSet& out, int maxRows);
  std::vector<ColumnInfo> sqliteColumns(::sqlite3_stmt* stmt, const QString& sql,
                                        bool hasRow);
  DbError sqliteError(const QString& source, const QString& sql) const;
  // The database file's path names another file than the one opened.
  bool fileReplaced() const;
  // No file at the database file's path any more.
  bool fileGone() const;
  // Why the engine finds the file it holds moved: the words of another file at the path, or of
  // none there.
  QString fileMovedWords() const;
  // open() but a refusal of the reopening check is returned (the connection left lost), not
  // thrown.
  QString openChecked(const QString& connectionString);
  QString sqliteSignature();
  QString defaultSource() const;

  QString connectionString_;
  QString name_;
  QSqlDatabase db_;
  Engine engine_ = Engine::Sqlite;
  bool anotherUsers_ = false;
  std::function<QString(Connection&)> reopeningCheck_;
  int lockWaitMs_;
  int transactionDepth_ = 0;
  // Runs and forgets the undo registered at a depth above `depth`.
  void undoAbove(int depth);
  std::vector<std::pair<int, std::function<void()>>> undo_;  // depth it was registered at
  std::unique_ptr<Cache> cache_;
};

// True when the connection string names a database file: ".MDB" (exact case) in a pair other
// than a password, the user and the database name.
bool fg_EsArchivoMDB(const QString& connectionString);

// Kind, size and decimals read from a declared column type ("VARCHAR(13)", "CURRENCY",
// "DATE", ...). Unknown declarations read as text of size 0.
ColumnInfo columnInfoFromDeclared(const QString& declaredType);

}  // namespace q7305
