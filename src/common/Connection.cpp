/*
 * Opens a SQLite file or a PostgreSQL database from one connection string and runs SQL on it so
 * that callers get the same value types from either engine. Values go in through bindValue() and
 * come back through fromStored() or its direct SQLite counterpart sqliteValue(), guided by a
 * column kind worked out from declared types, expressions or the schema cache. execute() goes
 * through run(), which keeps QSqlQuery objects by text, while reads on SQLite use the raw handle
 * and a second set of kept statements. DDL, scripts and rollbacks mark the schema cache stale, and
 * the next lookup reloads it. open() must come first, and close() releases the kept statements
 * before the handle they belong to.
 */
#include "common/Connection.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <exception>
#include <map>
#include <memory>

#include "common/Currency.h"
#include "common/DbCurrency.h"
#include "common/SqlText.h"

namespace q7305 {

namespace {

// Numbers of the failures the layer raises itself (the windows show them as given).
constexpr long kStatementError = -2147217900;  // the statement could not run
constexpr long kConnectError = -2147467259;    // the database could not be opened
constexpr long kConstraintError = -2147217873; // a rule of the database refused the change

// Qt registers connections by name for the whole process, so each open() takes a new number;
// atomic because connections may be opened from several threads.
std::atomic<int> gConnectionCounter{0};

// Looks only at the first word after leading blanks, so a text that begins with an SQL comment
// does not count as DDL.
bool isDdl(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

QString normalizePath(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

// PostgreSQL type OIDs the layer reads.
enum PgOid : int {
  // Compared with QSqlField::typeID() in resultColumns(), which for the PostgreSQL driver is the
  // type's OID. The text types have no case of their own there and fall to the default.
  kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701,
  kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
  kNumeric = 1700
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Schema cache: tables, views and columns of one database, shared by every connection of
// the process that opens the same connection string (windows reopen the connection often).

struct TableMeta {
  QString name;
  bool view = false;
  std::vector<ColumnInfo> columns;
  QStringList primaryKey;
};

// When loaded is false the maps may still hold the former schema; loadSchemaCache() replaces them
// as a whole. The flag and the maps are written under gSchemaMutex.
struct SchemaCache {
  bool loaded = false;
  QString sqliteSignature;                 // of the SQLite schema the cache was loaded from
  QHash<QString, TableMeta> tables;        // by upper-case name
  // Table and column names share this map. A table's spelling replaces a column's of the same
  // upper-case name, and between columns the first one read stays.
  QHash<QString, QString> knownNames;      // upper-case -> as the database spells it
  // Holds bare column names without their table, so a name that is currency in one table is taken
  // as currency in expressions over another. Views add nothing to it.
  QSet<QString> currencyColumns;           // upper-case column names of currency columns
};

// What one connection keeps for itself; only the schema is shared with others.
struct Connection::Cache {
  ~Cache() { finalizeSqlite(); }
  // Frees the statements and empties the map, so it can be called repeatedly. A statement pointer
  // taken from the map earlier must not be used afterwards.
  void finalizeSqlite() {
    for (auto& [text, stmt] : sqliteStatements) sqlite3_finalize(stmt);
    sqliteStatements.clear();
  }
  sqlite3* sqliteHandle = nullptr;
  // Keyed by the SQL as the caller wrote it, since SQLite texts are not rewritten.
  std::map<QString, sqlite3_stmt*> sqliteStatements;  // read statements run on the handle
  std::shared_ptr<SchemaCache> schema;
  // The key starts with P: for a prepared statement and U: for an unprepared one (see run()).
  std::map<QString, std::unique_ptr<QSqlQuery>> statements;  // prepared, by final text
  // Original text to rewritten text. The result depends on knownNames, so it is emptied whenever
  // the schema is invalidated.
  QHash<QString, QString> rewritten;                          // PostgreSQL texts
};

namespace {
// Guards the map of caches below and the writes to the caches in it.
QMutex gSchemaMutex;
// Entries are not removed, so a connection closed and opened again with the same string finds the
// schema already loaded.
std::map<QString, std::shared_ptr<SchemaCache>>& schemaCaches() {
  static std::map<QString, std::shared_ptr<SchemaCache>> caches;
  return caches;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// LIKE on SQLite compares without regard to case for every letter (SQLite's own only folds
// ASCII), as PostgreSQL's ILIKE does: searches by name find "Ñandú" with "ñandú".

namespace {

// Pattern %ab on text aab: the % is noted at text position 0, a matches a, then b fails against
// the second a. The matcher goes back to just after the % with the text one further on, where ab
// matches to the end.
bool likeMatch(const QString& pattern, const QString& text, QChar escape) {
  // Iterative matcher with backtracking on the last "%".
  qsizetype p = 0, t = 0, starP = -1, starT = -1;
  const qsizetype np = pattern.size(), nt = text.size();
  while (t < nt) {
    if (p < np) {
      QChar pc = pattern[p];
      // An escaped character stands for itself: with ! as escape, 50!% matches only 50%. If it
      // differs from the text, control falls to the backtracking below. An escape at the very end
      // of the pattern has nothing to escape and is compared as an ordinary character.
      if (!escape.isNull() && pc == escape && p + 1 < np) {
        if (pattern[p + 1].toCaseFolded() == text[t].toCaseFolded()) {
          p += 2;
          ++t;
          continue;
        }
      } else if (pc == u'%') {
        // Lets the % match nothing at first; each backtrack then makes it take one more character.
        // A later % overwrites these positions, because going back to an earlier one could not
        // find a match the later one misses.
        starP = p++;
        starT = t;
        continue;
      } else if (pc == u'_' || pc.toCaseFolded() == text[t].toCaseFolded()) {
        ++p;
        ++t;
        continue;
      }
    }
    // Reached on a mismatch or when the pattern is used up before the text; without a % to widen
    // there is no other way to match.
    if (starP < 0) return false;
    p = starP + 1;
    t = ++starT;
  }
  while (p < np && pattern[p] == u'%') ++p;
  // Only % can match nothing, so whatever else is left of the pattern means failure: a% matches a,
  // but a_ does not.
  return p == np;
}

// A null text or pattern gives null, as SQL asks of LIKE, so such a row is not selected by the
// condition nor by its NOT.
void sqliteLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // The length is passed along, so a text with a zero character inside is not cut there.
  const auto text = [](sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
  };
  // A null QChar means no escape. An escape text that is empty or longer than one UTF-16 unit
  // leaves it null.
  QChar escape;
  if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
    const QString e = text(argv[2]);
    if (e.size() == 1) escape = e[0];
  }
  // like(X, Y) implements "Y LIKE X".
  sqlite3_result_int(ctx, likeMatch(text(argv[0]), text(argv[1]), escape) ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------

ConnectionSpec parseConnectionString(const QString& connectionString) {
  // The engine is settled before the pairs are read, because data source means a file for SQLite
  // and a host for PostgreSQL. Unknown keys are skipped, and a key given twice keeps its last
  // value.
  ConnectionSpec spec;
  spec.engine = fg_EsArchivoMDB(connectionString) ? Engine::Sqlite : Engine::Postgres;
  const auto pairs = connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& pair : pairs) {
    // Only the first = separates, so a value may contain that sign; a semicolon ends the value.
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = pair.left(eq).trimmed().toLower();
    const QString value = pair.mid(eq + 1).trimmed();
    if (key == u"data source") {
      if (spec.engine == Engine::Sqlite) {
        spec.file = normalizePath(value);
      } else {
        // The port may follow a colon or a comma: dbhost:5433 has its separator at position 6,
        // giving port 5433 and host dbhost. If what follows is not a number, the whole value stays
        // the host and the port keeps its default.
        QString host = value;
        const qsizetype sep = std::max(host.lastIndexOf(QLatin1Char(':')),
                                       host.lastIndexOf(QLatin1Char(',')));
        if (sep > 0) {
          bool ok = false;
          const int port = host.mid(sep + 1).trimmed().toInt(&ok);
          if (ok) {
            spec.port = port;
            host = host.left(sep).trimmed();
          }
        }
        spec.host = host;
      }
    } else if (key == u"initial catalog") {
      spec.database = value;
    } else if (key == u"user id") {
      spec.user = value;
    } else if (key == u"password") {
      spec.password = value;
    }
  }
  return spec;
}

// Decides the engine for the whole layer. The test is case-sensitive and covers the entire string,
// not just the data source: an extension written .mdb selects PostgreSQL.
bool fg_EsArchivoMDB(const QString& connectionString) {
  return connectionString.contains(QStringLiteral(".MDB"), Qt::CaseSensitive);
}

// Accepts types as declared in SQLite and as PostgreSQL's format_type writes them. NUMERIC(12,2)
// becomes Currency of size 12 with 2 decimals, VARCHAR(50) becomes Text of size 50, and an empty
// or unknown type becomes Text of size 0.
ColumnInfo columnInfoFromDeclared(const QString& declaredType) {
  ColumnInfo c;
  QString t = declaredType.trimmed().toUpper();
  int size = -1;
  // Minus one tells a missing scale from a stated zero: NUMERIC(10,0) has 0 decimals, while
  // NUMERIC(10) gets 4.
  int scale = -1;
  static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
  const auto m = args.match(t);
  if (m.hasMatch()) {
    size = m.captured(1).toInt();
    if (!m.captured(2).isEmpty()) scale = m.captured(2).toInt();
    // Drops what follows the parentheses as well, so timestamp(0) without time zone is compared as
    // TIMESTAMP.
    t = t.left(m.capturedStart()).trimmed();
  }
  // PostgreSQL may write a type with its schema and in quotes; public.currency has to compare
  // equal to CURRENCY.
  if (t.startsWith(u"PUBLIC.")) t = t.mid(7);
  t.remove(QLatin1Char('"'));
  if (t == u"CURRENCY" || t == u"MONEY") {
    c.kind = ColumnKind::Currency;
    c.size = 19;
    c.decimals = 4;
  } else if (t == u"NUMERIC" || t == u"DECIMAL") {
    // Exact decimals are currency on both engines; plain numbers are FLOAT.
    c.kind = ColumnKind::Currency;
    c.size = size > 0 ? size : 19;
    c.decimals = scale >= 0 ? scale : 4;
  } else if (t == u"INTEGER" || t == u"INT" || t == u"INT4" || t == u"BIGINT" ||
             t == u"INT8" || t == u"SMALLINT" || t == u"INT2" || t == u"LONG") {
    c.kind = ColumnKind::Integer;
    // Digits of the largest value: 32767 has 5, 2147483647 has 10, 9223372036854775807 has 19. A
    // declared width can only narrow this: INTEGER(4) gives 4, INTEGER(12) stays at 10.
    c.size = (t == u"SMALLINT" || t == u"INT2") ? 5 : (t == u"BIGINT" || t == u"INT8") ? 19 : 10;
    if (size > 0 && size < c.size) c.size = size;
  } else if (t == u"FLOAT" || t == u"DOUBLE" || t == u"DOUBLE PRECISION" || t == u"REAL" ||
             t == u"FLOAT8" || t == u"FLOAT4") {
    c.kind = ColumnKind::Number;
    c.size = 15;
  } else if (t == u"DATE") {
    c.kind = ColumnKind::Date;
    c.size = 10;
  } else if (t == u"DATETIME" || t.startsWith(u"TIMESTAMP")) {
    c.kind = ColumnKind::DateTime;
    c.size = 19;
  } else if (t == u"BOOLEAN" || t == u"BOOL" || t == u"BIT") {
    c.kind = ColumnKind::Boolean;
    c.size = 1;
  } else {
    c.kind = ColumnKind::Text;
    // Size 0 means that no length was declared.
    c.size = size > 0 ? size : 0;
  }
  return c;
}

// ---------------------------------------------------------------------------------------

Connection::Connection() : cache_(std::make_unique<Cache>()) {}

// An exception leaving a destructor would end the program, so a failure while closing is swallowed
// here.
Connection::~Connection() {
  try {
    close();
  } catch (...) {
  }
}

QString Connection::defaultSource() const {
  return engine_ == Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

// Closes what was open, so one object can move from one database to another. A failure leaves
// isOpen() false, though engine_ and connectionString_ already describe the new target.
void Connection::open(const QString& connectionString) {
  if (isOpen()) close();
  connectionString_ = connectionString;
  const ConnectionSpec spec = parseConnectionString(connectionString);
  engine_ = spec.engine;
  name_ = QStringLiteral("q7305_cn_%1").arg(++gConnectionCounter);
  const QString source = defaultSource();

  if (engine_ == Engine::Sqlite) {
    if (spec.file.isEmpty())
      throw DbError(kConnectError, source,
                    QStringLiteral("La cadena de conexión no indica el archivo de la base de datos."));
    const QFileInfo fi(spec.file);
    // SQLite would create a missing file; a missing database is an error here.
    if (!fi.exists() || !fi.isFile())
      throw DbError(kConnectError, source,
                    QStringLiteral("No se encontró el archivo de la base de datos '%1'.")
                        .arg(fi.absoluteFilePath()));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(fi.absoluteFilePath());
    // A shared database file may be busy for a moment while another office writes.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  } else {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db_.setHostName(spec.host);
    db_.setPort(spec.port);
    db_.setDatabaseName(spec.database);
    db_.setUserName(spec.user);
    db_.setPassword(spec.password);
    db_.setConnectOptions(QStringLiteral("connect_timeout=10"));
  }
  if (!db_.open()) {
    // The error text has to be read before db_ is replaced, since it comes from the driver. db_
    // must let go of the connection before removeDatabase(), which otherwise finds it still in
    // use.
    const QString text = db_.lastError().text();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    // The driver's text names host and database at most, never the password.
    throw DbError(kConnectError, source,
                  QStringLiteral("No se pudo abrir la base de datos. %1").arg(text));
  }
  // Makes the driver deliver NUMERIC values as text instead of double, so that fromStored() can
  // read amounts without rounding.
  db_.setNumericalPrecisionPolicy(QSql::HighPrecision);

  // Shared schema cache for this database.
  {
    // The key is the connection string as written, so two spellings for the same database have
    // separate caches.
    QMutexLocker lock(&gSchemaMutex);
    auto& slot = schemaCaches()[connectionString];
    if (!slot) slot = std::make_shared<SchemaCache>();
    cache_->schema = slot;
  }
  try {
    if (engine_ == Engine::Sqlite) {
      // Qt hands out the raw handle inside a QVariant, and the type name confirms what it holds.
      // Without a handle, query() uses the QSqlQuery path for SQLite too.
      const QVariant h = db_.driver()->handle();
      if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        cache_->sqliteHandle = handle;
        // A function belongs to one handle, so each open() registers it again: two arguments for
        // plain LIKE, three for LIKE with ESCAPE.
        for (int args : {2, 3})
          sqlite3_create_function(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                  nullptr, &sqliteLike, nullptr, nullptr);
      }
      // SQLite leaves foreign keys unchecked unless each connection asks for them, and ignores the
      // request inside a transaction, so it is made before one can begin.
      execute(QStringLiteral("PRAGMA foreign_keys = ON"));
      // Also proves the file is an SQLite database ("file is not a database" otherwise).
      // A file replaced at the same path, or changed by another program, shows another
      // signature than the one the cache was loaded with.
      if (sqliteSignature() != cache_->schema->sqliteSignature) {
        QMutexLocker lock(&gSchemaMutex);
        // Only marks the cache stale; the new signature is stored when loadSchemaCache() next
        // runs. A new cache has an empty signature and passes through here as well.
        cache_->schema->loaded = false;
      }
    }
  } catch (const DbError& e) {
    // Gives up the half-opened connection, then reports with the same number as the other failures
    // of open().
    close();
    throw DbError(kConnectError, source,
                  QStringLiteral("El archivo no es una base de datos válida. %1").arg(e.description()));
  }
}

// May be called repeatedly and on a connection that did not open. The kept statements go first:
// SQLite refuses to close a handle with unfinalized statements, and Qt wants no query left when
// the connection is removed. A transaction still open is not committed.
void Connection::close() {
  if (cache_) {
    cache_->finalizeSqlite();
    cache_->sqliteHandle = nullptr;
    cache_->statements.clear();
    cache_->rewritten.clear();
    cache_->schema.reset();
  }
  transactionDepth_ = 0;
  if (db_.isValid()) {
    if (db_.isOpen()) db_.close();
    // db_ has to let go of the connection before it is removed by name.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
}

bool Connection::isOpen() const { return db_.isValid() && db_.isOpen(); }

// Turns a driver error into the numbers callers test, kDuplicateKey above all. What matches no
// constraint code stays a plain statement error.
DbError Connection::errorFrom(const QSqlError& e, const QString& source,
                              const QString& sql) const {
  const QString src = source.isEmpty() ? defaultSource() : source;
  const QString code = e.nativeErrorCode();
  QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  long number = kStatementError;
  // SQLite's extended codes hold the basic code in the low byte: 2067 is 8 x 256 + 19 and 787 is 3
  // x 256 + 19, so the numbers tested here are all forms of error 19, a refused constraint.
  if (engine_ == Engine::Sqlite) {
    // 2067/1555: unique/primary key; 19: a constraint (the text tells which).
    if (code == u"2067" || code == u"1555" ||
        (code == u"19" && (text.contains(u"UNIQUE constraint failed") ||
                           text.contains(u"PRIMARY KEY"))))
      number = DbError::kDuplicateKey;
    else if (code == u"19" || code == u"787" || code == u"275" || code == u"1299")
      number = kConstraintError;
  } else {
    // SQLSTATE class 23 covers integrity violations. 23505 belongs to it too, so it must be tested
    // before the prefix.
    if (code == u"23505")
      number = DbError::kDuplicateKey;
    else if (code.startsWith(u"23"))
      number = kConstraintError;
  }
  if (number == DbError::kDuplicateKey)
    text = QStringLiteral(
               "Los cambios solicitados en la tabla no se realizaron correctamente porque "
               "crearían valores duplicados en el índice, clave principal o relación. (%1)")
               .arg(text);
  return DbError(number, src, text, sql);
}

// ---------------------------------------------------------------------------------------

QString Connection::prepareText(const QString& sql) {
  // SQLite matches names without regard to case and takes the text unchanged. PostgreSQL folds
  // unquoted names to lower case, so the text is rewritten with the spellings the database uses.
  if (engine_ == Engine::Sqlite) return sql;
  auto it = cache_->rewritten.constFind(sql);
  if (it != cache_->rewritten.constEnd()) return *it;
  loadSchemaCache();
  const QString out = sqltext::quoteForPostgres(sql, cache_->schema->knownNames);
  // Past 2000 texts the whole map is emptied instead of choosing which to drop; a text met again
  // is simply rewritten.
  if (cache_->rewritten.size() > 2000) cache_->rewritten.clear();
  cache_->rewritten.insert(sql, out);
  return out;
}

// The counterpart of fromStored(): what it writes must be what that function and sqliteValue()
// read back. A typed null, such as a null date, becomes an invalid QVariant, so that it is stored
// as NULL and not as empty text.
QVariant Connection::bindValue(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant();
  // Currency is tested first because it needs a form of its own: SQLite stores the integer units,
  // while PostgreSQL gets decimal text, which avoids a double.
  if (auto units = dbcurrency::unitsOf(value)) {
    if (engine_ == Engine::Sqlite) return QVariant(qlonglong(*units));
    return QVariant(dbcurrency::toDecimalText(*units));
  }
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      // ISO text sorts in date order and is the form the readers below parse. Date-times are
      // written to the second, so milliseconds are dropped.
      if (engine_ == Engine::Sqlite) return value.toDate().toString(Qt::ISODate);
      return value;
    case QMetaType::QDateTime:
      if (engine_ == Engine::Sqlite)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      return value;
    case QMetaType::Bool:
      if (engine_ == Engine::Sqlite) return QVariant(value.toBool() ? 1 : 0);
      return value;
    default:
      return value;
  }
}

namespace {
// The number written by `count` digits at `at`, or -1.
int digits(const QString& s, qsizetype at, int count) {
  // A text that ends too early gives the same -1 as a non-digit, so one test for a negative result
  // covers both. On 2024-03-15, two digits at position 5 give 3.
  if (s.size() < at + count) return -1;
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = s[at + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}
// "yyyy-MM-dd" at the start of a text (SQLite's stored form), without QDate's parser.
QDate isoDate(const QString& s) {
  // Text after the tenth character is ignored, so a date-time gives its date. An impossible day
  // such as 2023-02-30 comes back as an invalid QDate, which callers must test.
  if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
  const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
  if (y < 0 || m < 0 || d < 0) return {};
  return QDate(y, m, d);
}
}  // namespace

// Makes the type of a value depend on the column's kind and not on how the engine or another
// program stored it. Null comes back as an invalid QVariant.
QVariant Connection::fromStored(Engine engine, const QVariant& raw, ColumnKind kind) {
  if (raw.isNull() || !raw.isValid()) return QVariant();
  switch (kind) {
    case ColumnKind::Currency: {
      if (engine == Engine::Sqlite) {
        // An integer already is the count of units. Read as a decimal, it would be taken for a
        // whole amount.
        if (raw.metaType().id() == QMetaType::LongLong || raw.metaType().id() == QMetaType::Int)
          return dbcurrency::toVariant(raw.toLongLong());
        // A value stored by another program as a decimal: read it exactly as text.
        if (auto u = dbcurrency::fromDecimalText(raw.toString()))
          return dbcurrency::toVariant(*u);
        // A text that is no amount is treated as null.
        return QVariant();
      }
      if (auto u = dbcurrency::fromDecimalText(raw.toString())) return dbcurrency::toVariant(*u);
      return QVariant();
    }
    case ColumnKind::Integer:
      // Unlike currency and dates, a text that is not a number gives 0 here, not null. The same
      // holds for the next kind.
      return QVariant(raw.toLongLong());
    case ColumnKind::Number:
      return QVariant(raw.toDouble());
    case ColumnKind::Boolean:
      // Text other than these four spellings, compared with case, is false. A stored number is
      // true when it is not zero, so -1 counts as well as 1.
      if (raw.metaType().id() == QMetaType::QString) {
        const QString s = raw.toString();
        return QVariant(s == u"t" || s == u"true" || s == u"1" || s == u"-1");
      }
      return QVariant(raw.toLongLong() != 0 || raw.toBool());
    case ColumnKind::Date: {
      if (raw.metaType().id() == QMetaType::QDate) return raw;
      if (raw.metaType().id() == QMetaType::QDateTime) return raw.toDateTime().date();
      const QDate d = isoDate(raw.toString());
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnKind::DateTime: {
      if (raw.metaType().id() == QMetaType::QDateTime) return raw;
      if (raw.metaType().id() == QMetaType::QDate) return QDateTime(raw.toDate(), QTime(0, 0));
      const QString s = raw.toString();
      const QDate d = isoDate(s);
      if (!d.isValid()) return QVariant();
      QTime t(0, 0);
      // Nineteen characters are the length of yyyy-MM-dd HH:mm:ss. The separators are not checked,
      // so a T in place of the blank reads the same, and fractions of a second are ignored. A
      // missing or impossible time gives midnight and keeps the date.
      if (s.size() >= 19) {
        const int h = digits(s, 11, 2), m = digits(s, 14, 2), sec = digits(s, 17, 2);
        if (h >= 0 && m >= 0 && sec >= 0) t = QTime(h, m, sec);
      }
      return QDateTime(d, t.isValid() ? t : QTime(0, 0));
    }
    case ColumnKind::Text:
      if (raw.metaType().id() == QMetaType::QString) return raw;
      // A currency value met in a text column keeps its type; other types are turned into text.
      if (auto u = dbcurrency::unitsOf(raw)) return raw;
      return QVariant(raw.toString());
  }
  return raw;
}

// ---------------------------------------------------------------------------------------

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params,
                           const QString& source) {
  // The query returned still belongs to the cache and is active: the caller reads it and then
  // calls finish(). The same text shares one QSqlQuery, so running it again ends the rows of the
  // earlier run.
  if (!isOpen())
    throw DbError(kConnectError, source.isEmpty() ? defaultSource() : source,
                  QStringLiteral("La conexión con la base de datos no está abierta."), sql);
  const QString text = prepareText(sql);
  // Prepared statements are kept by text; statements without values run unprepared.
  const bool prepared = !params.isEmpty();
  // The prefix keeps the two uses of one text apart, because an unprepared query cannot take
  // values and a prepared one must not be replaced by a plain exec.
  const QString key = (prepared ? QStringLiteral("P:") : QStringLiteral("U:")) + text;
  auto found = cache_->statements.find(key);
  if (found == cache_->statements.end()) {
    // Destroys the queries in the map, so a reference obtained from an earlier run() must no
    // longer be in use.
    if (cache_->statements.size() > 128) cache_->statements.clear();
    auto s = std::make_unique<QSqlQuery>(db_);
    s->setForwardOnly(true);
    s->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (prepared && !s->prepare(text)) throw errorFrom(s->lastError(), source, sql);
    // Stored only after prepare() has succeeded, so a text that fails is not kept and is tried
    // anew next time.
    found = cache_->statements.emplace(key, std::move(s)).first;
  }
  QSqlQuery& q = *found->second;
  // Releases the rows and locks of the previous run before new values are bound.
  q.finish();
  bool ok;
  if (prepared) {
    // Qt numbers placeholders from 0. The inner bindValue() is this class's conversion to the
    // engine's form.
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindValue(params[i]));
    ok = q.exec();
  } else {
    ok = q.exec(text);
  }
  if (!ok) {
    // The error is copied out first, because finish() and the erase may take away the query it
    // comes from.
    const DbError err = errorFrom(q.lastError(), source, sql);
    q.finish();
    if (!prepared) cache_->statements.erase(found);
    throw err;
  }
  // After DDL the other kept queries are dropped, but q stays in the map since the caller is about
  // to receive a reference to it.
  if (isDdl(sql)) {
    invalidateSchemaCache();
    // Plans prepared before a change of the schema may no longer hold.
    for (auto it = cache_->statements.begin(); it != cache_->statements.end();)
      it = it->second.get() == &q ? std::next(it) : cache_->statements.erase(it);
  }
  return q;
}

int Connection::execute(const QString& sql, const QVariantList& params, const QString& source) {
  QSqlQuery& q = run(sql, params, source);
  // Has to be read before finish() ends the statement. It is -1 where the driver cannot tell.
  const int n = q.numRowsAffected();
  q.finish();
  return n;
}

// Reads at most one row. No row and a null in its first column both come back as an invalid
// QVariant, so the caller cannot tell them apart.
QVariant Connection::scalar(const QString& sql, const QVariantList& params,
                            const QString& source) {
  ResultSet r;
  query(sql, params, source, r, 1);
  return r.rows > 0 && !r.columns.empty() ? r.cells.front() : QVariant();
}

// Cells are stored row after row: with 3 columns, row 2 and column 1 (from 0) is cell 2 x 3 + 1 =
// 7. A negative maxRows means no limit, and 0 gives the columns alone. The result is emptied
// first, so nothing of an earlier query remains.
void Connection::query(const QString& sql, const QVariantList& params, const QString& source,
                       ResultSet& out, int maxRows) {
  out = ResultSet();
  if (engine_ == Engine::Sqlite && cache_->sqliteHandle && isOpen()) {
    querySqlite(sql, params, source, out, maxRows);
    return;
  }
  QSqlQuery& q = run(sql, params, source);
  try {
    out.columns = resultColumns(q, sql);
  } catch (...) {
    // Working out the columns can fail, for instance while loading the schema; the statement must
    // not stay active then.
    q.finish();
    throw;
  }
  const int nf = int(out.columns.size());
  while ((maxRows < 0 || out.rows < maxRows) && q.next()) {
    for (int i = 0; i < nf; ++i)
      out.cells.push_back(fromStored(engine_, q.value(i), out.columns[i].kind));
    ++out.rows;
  }
  q.finish();
}

namespace {

// "yyyy-MM-dd[ HH:mm:ss]" from SQLite's stored text, without building a QString.
int asciiDigits(const unsigned char* p, int n, int at, int count) {
  // Same contract as digits(), with n as the number of bytes available.
  if (n < at + count) return -1;
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = p[at + i];
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Reads directly where the stored form suits the kind, and otherwise leaves the switch for the
// general conversion. Both happen in one column, since SQLite gives a type to each value and not
// only to the column.
QVariant sqliteValue(sqlite3_stmt* stmt, int i, ColumnKind kind) {
  // Asked before any value is read, because SQLite no longer defines the answer once a read has
  // converted the value.
  const int type = sqlite3_column_type(stmt, i);
  if (type == SQLITE_NULL) return QVariant();
  switch (kind) {
    case ColumnKind::Currency:
      if (type == SQLITE_INTEGER) return Currency::fromRaw(sqlite3_column_int64(stmt, i)).toVariant();
      break;
    case ColumnKind::Integer:
      if (type == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
      break;
    case ColumnKind::Number:
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return QVariant(sqlite3_column_double(stmt, i));
      break;
    case ColumnKind::Boolean:
      if (type == SQLITE_INTEGER) return QVariant(sqlite3_column_int64(stmt, i) != 0);
      break;
    case ColumnKind::Date:
    case ColumnKind::DateTime:
      if (type == SQLITE_TEXT) {
        // The text is fetched before its length, so that the length belongs to the UTF-8 form.
        const unsigned char* p = sqlite3_column_text(stmt, i);
        const int n = sqlite3_column_bytes(stmt, i);
        const int y = asciiDigits(p, n, 0, 4), m = asciiDigits(p, n, 5, 2),
                  d = asciiDigits(p, n, 8, 2);
        // The separators are tested last on purpose: a valid day proves there are at least 10
        // bytes, so p[4] and p[7] exist.
        if (y < 0 || m < 0 || d < 0 || p[4] != '-' || p[7] != '-') return QVariant();
        const QDate date(y, m, d);
        if (!date.isValid()) return QVariant();
        if (kind == ColumnKind::Date) return date;
        QTime t(0, 0);
        const int h = asciiDigits(p, n, 11, 2), mi = asciiDigits(p, n, 14, 2),
                  sec = asciiDigits(p, n, 17, 2);
        // A time that is missing or impossible leaves midnight, as in fromStored().
        if (h >= 0 && mi >= 0 && sec >= 0 && QTime::isValid(h, mi, sec)) t = QTime(h, mi, sec);
        return QDateTime(date, t);
      }
      break;
    case ColumnKind::Text:
      if (type == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
      break;
  }
  // Anything stored in another form: read it as Qt would and convert by kind.
  QVariant raw;
  // An example is a currency column holding the real number 12.5: it goes to fromStored() as a
  // double and is read there from its decimal text.
  switch (type) {
    case SQLITE_INTEGER: raw = qlonglong(sqlite3_column_int64(stmt, i)); break;
    case SQLITE_FLOAT: raw = sqlite3_column_double(stmt, i); break;
    case SQLITE_BLOB:
      raw = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                       sqlite3_column_bytes(stmt, i));
      break;
    default:
      raw = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                              sqlite3_column_bytes(stmt, i));
  }
  return Connection::fromStored(Engine::Sqlite, raw, kind);
}

}  // namespace

// Wraps the handle's error in a QSqlError so that errorFrom() classifies both paths alike. SQLite
// keeps only the error of its latest call, so this must run before another call on the handle.
DbError Connection::sqliteError(const QString& source, const QString& sql) const {
  sqlite3* h = cache_->sqliteHandle;
  const QString code = QString::number(h ? sqlite3_extended_errcode(h) : -1);
  const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
  return errorFrom(QSqlError(QString(), text, QSqlError::StatementError, code), source, sql);
}

void Connection::querySqlite(const QString& sql, const QVariantList& params,
                             const QString& source, ResultSet& out, int maxRows) {
  sqlite3* h = cache_->sqliteHandle;
  auto found = cache_->sqliteStatements.find(sql);
  if (found == cache_->sqliteStatements.end()) {
    // Empties the whole set past 128 texts. It happens before this call takes a statement, so the
    // one used below is not affected.
    if (cache_->sqliteStatements.size() > 128) cache_->finalizeSqlite();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK) {
      // After a failed prepare the pointer is null and finalizing it does nothing, so the error is
      // still there for sqliteError().
      sqlite3_finalize(stmt);
      throw sqliteError(source, sql);
    }
    // A blank text, or one with only a comment, compiles to nothing; the result stays without
    // columns or rows.
    if (!stmt) {  // an empty statement
      return;
    }
    // SQLite compiles only the first statement and points to the rest. SELECT 1; SELECT 2 is
    // refused here instead of running half; a lone semicolon left over is accepted, but a comment
    // after the semicolon is not.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
      sqlite3_finalize(stmt);
      throw DbError(kStatementError, source.isEmpty() ? defaultSource() : source,
                    QStringLiteral("Solo se admite una sentencia a la vez."), sql);
    }
    found = cache_->sqliteStatements.emplace(sql, stmt).first;
  }
  // From here to the end nothing may empty the statement cache, because found and stmt point into
  // it.
  sqlite3_stmt* stmt = found->second;
  // Resets the statement on each way out, exceptions included, so that it holds no read lock and
  // no old values while it waits in the cache. An error being thrown has already been built from
  // the handle when this runs.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      if (!s) return;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{stmt};
  // SQLite treats a parameter without a value as NULL and reports nothing, so the count is checked
  // before binding.
  if (sqlite3_bind_parameter_count(stmt) != params.size())
    throw DbError(kStatementError, source.isEmpty() ? defaultSource() : source,
                  QStringLiteral("El número de valores (%1) no corresponde a la sentencia (%2).")
                      .arg(params.size())
                      .arg(sqlite3_bind_parameter_count(stmt)),
                  sql);
  for (int i = 0; i < params.size(); ++i) {
    const QVariant v = bindValue(params[i]);
    int rc;
    if (!v.isValid() || v.isNull()) {
      // SQLite numbers parameters from 1, the list from 0.
      rc = sqlite3_bind_null(stmt, i + 1);
    } else {
      switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Bool:
          rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
          break;
        // SQLITE_TRANSIENT makes SQLite copy the bytes now. The local array here, like the one for
        // text below, is gone before the statement is stepped.
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        // Types not listed above are bound as text.
        default: {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) throw sqliteError(source, sql);
  }
  // The first step comes before the columns are described, because sqliteColumns() may need a
  // value of the first row to tell a type. A statement that returns no rows goes straight to
  // SQLITE_DONE.
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(source, sql);
  out.columns = sqliteColumns(stmt, sql, rc == SQLITE_ROW);
  const int nf = int(out.columns.size());
  while (rc == SQLITE_ROW && (maxRows < 0 || out.rows < maxRows)) {
    for (int i = 0; i < nf; ++i) out.cells.push_back(sqliteValue(stmt, i, out.columns[i].kind));
    ++out.rows;
    rc = sqlite3_step(stmt);
    // Rows read before the failure remain in out.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(source, sql);
  }
  if (isDdl(sql)) {
    // The statement leaves the map and the guard is disarmed before the cache is invalidated.
    // Otherwise invalidateSchemaCache() would finalize it and the guard would then reset a freed
    // statement.
    cache_->sqliteStatements.erase(found);
    sqlite3_finalize(stmt);
    reset.s = nullptr;
    invalidateSchemaCache();
  }
}

void Connection::executeScript(const QString& script, const QString& source) {
  if (!isOpen())
    throw DbError(kConnectError, source.isEmpty() ? defaultSource() : source,
                  QStringLiteral("La conexión con la base de datos no está abierta."));
  // Scripts are written with quoted names: they run as written, without the rewrite.
  const QStringList statements = sqltext::splitScript(script, engine_ == Engine::Sqlite);
  // One query outside the cache runs the statements in order and the first failure stops it. Those
  // before it stay in effect unless the caller opened a transaction.
  QSqlQuery q(db_);
  for (const QString& s : statements) {
    if (!q.exec(s)) throw errorFrom(q.lastError(), source, s);
    q.finish();
  }
  // A script can change any table, so the schema, the rewritten texts and the kept statements are
  // dropped together.
  invalidateSchemaCache();
  cache_->statements.clear();
}

// ---------------------------------------------------------------------------------------

void Connection::beginTransaction() {
  // Only the outermost level is a real transaction. Two calls run BEGIN and SAVEPOINT q7305_sp1
  // and leave the depth at 2. BEGIN IMMEDIATE takes SQLite's write lock at once, so waiting for
  // another writer happens here and not in the middle of the work.
  if (transactionDepth_ == 0)
    execute(engine_ == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                      : QStringLiteral("BEGIN"));
  else
    execute(QStringLiteral("SAVEPOINT q7305_sp%1").arg(transactionDepth_));
  // Raised only after the statement succeeded, so a failed begin needs no rollback.
  ++transactionDepth_;
}

// Does nothing without a transaction. An inner commit only releases its savepoint: at depth 2 it
// releases q7305_sp1, the name given when the depth was 1, and an outer rollback still undoes that
// work.
void Connection::commit() {
  if (transactionDepth_ == 0) return;
  --transactionDepth_;
  if (transactionDepth_ == 0) {
    try {
      execute(QStringLiteral("COMMIT"));
    } catch (...) {
      try {
        // A refused COMMIT can leave the transaction open while the depth is already 0; without
        // this the next BEGIN would fail. The caller gets the error of the COMMIT, not one from
        // the rollback.
        execute(QStringLiteral("ROLLBACK"));
      } catch (...) {
      }
      throw;
    }
  } else {
    execute(QStringLiteral("RELEASE SAVEPOINT q7305_sp%1").arg(transactionDepth_));
  }
}

void Connection::rollback() {
  if (transactionDepth_ == 0) return;
  --transactionDepth_;
  // Statements left half-read would keep SQLite from rolling back.
  for (auto& [text, q] : cache_->statements) q->finish();
  if (transactionDepth_ == 0) {
    execute(QStringLiteral("ROLLBACK"));
  } else {
    execute(QStringLiteral("ROLLBACK TO SAVEPOINT q7305_sp%1").arg(transactionDepth_));
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well and its name
    // is free for the next nested level.
    execute(QStringLiteral("RELEASE SAVEPOINT q7305_sp%1").arg(transactionDepth_));
  }
  // A rolled-back DDL leaves cached metadata stale.
  invalidateSchemaCache();
}

// Remembers how many exceptions were in flight, so the destructor can tell a new one from one that
// was already under way.
TransactionGuard::TransactionGuard(Connection& cn)
    : cn_(cn), exceptions_(std::uncaught_exceptions()) {
  cn_.beginTransaction();
}

// Leaving the scope normally commits, and leaving it by an exception rolls back. The commit may
// throw, hence noexcept(false). Comparing counts keeps this right for a guard created during
// unwinding: 1 before and 1 after still commits.
TransactionGuard::~TransactionGuard() noexcept(false) {
  if (done_) return;
  done_ = true;
  if (std::uncaught_exceptions() > exceptions_) {
    // A second exception during unwinding would end the program, so a failed rollback is swallowed
    // and the first error goes on.
    try {
      cn_.rollback();
    } catch (...) {
    }
  } else {
    cn_.commit();
  }
}

void TransactionGuard::commit() {
  if (done_) return;
  // Set before the attempt, so that after a failed commit the destructor does not try again.
  done_ = true;
  cn_.commit();
}

void TransactionGuard::rollback() {
  if (done_) return;
  done_ = true;
  cn_.rollback();
}

// ---------------------------------------------------------------------------------------

QString Connection::sqliteSignature() {
  // Joins the schema version, the number of objects and the length of their SQL. The version is
  // only a counter and could be equal in another file put at the same path. TOTAL gives 0 for an
  // empty database, where SUM would give null.
  QSqlQuery q(db_);
  const QString sql = QStringLiteral(
      "SELECT (SELECT schema_version FROM pragma_schema_version), COUNT(*), "
      "TOTAL(LENGTH(sql)) FROM sqlite_master");
  if (!q.exec(sql) || !q.next()) throw errorFrom(q.lastError(), defaultSource(), sql);
  return QStringLiteral("%1:%2:%3")
      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

// Call after anything that may have changed tables or columns. The shared flag makes the other
// connections on the same string reload too; the reload itself waits until a lookup needs it.
void Connection::invalidateSchemaCache() {
  cache_->rewritten.clear();
  cache_->finalizeSqlite();
  if (cache_->schema) {
    QMutexLocker lock(&gSchemaMutex);
    cache_->schema->loaded = false;
  }
}

// Builds the new maps aside and moves them in under the lock at the end, so a query that fails
// leaves the cache as it was and still marked as not loaded.
void Connection::loadSchemaCache() {
  if (!cache_->schema) cache_->schema = std::make_shared<SchemaCache>();
  SchemaCache& sc = *cache_->schema;
  if (sc.loaded) return;
  // Both queries return the same six columns: table, column, declared type, not-null flag, place
  // in the primary key (from 1, or 0 outside it), and table or view. Rows come in column order,
  // which the loop relies on.
  QString sql;
  if (engine_ == Engine::Sqlite) {
    sql = QStringLiteral(
        "SELECT m.name, p.name, p.type, p.\"notnull\", p.pk, m.type FROM sqlite_master m "
        "JOIN pragma_table_info(m.name) p WHERE m.type IN ('table','view') "
        "AND m.name NOT LIKE 'sqlite_%' ORDER BY m.name, p.cid");
  } else {
    // An index's column list counts from 0, hence the + 1: the second key column is found at 1 and
    // gives 2. Materialized views (m) are reported as tables.
    sql = QStringLiteral(
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
        "CASE WHEN a.attnotnull THEN 1 ELSE 0 END, "
        "COALESCE((SELECT array_position(i.indkey::int2[], a.attnum) + 1 FROM pg_index i "
        "WHERE i.indrelid = c.oid AND i.indisprimary), 0), "
        "CASE WHEN c.relkind = 'v' THEN 'view' ELSE 'table' END "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r','v','m','p') "
        "ORDER BY c.relname, a.attnum");
  }
  // Must not go through run(): on PostgreSQL that calls prepareText(), which calls this function
  // again.
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.exec(sql)) throw errorFrom(q.lastError(), defaultSource(), sql);
  QHash<QString, TableMeta> tables;
  QHash<QString, QString> names;
  QSet<QString> currency;
  // Keeps each key column with its place, because rows arrive in the order of the table and not of
  // the key.
  std::map<QString, std::vector<std::pair<int, QString>>> pks;
  QHash<QString, QStringList> viewExpressions;  // SQLite views: select-list expressions
  QList<std::pair<QString, int>> untyped;       // SQLite view columns without a type
  while (q.next()) {
    const QString table = q.value(0).toString();
    const QString upperTable = table.toUpper();
    TableMeta& t = tables[upperTable];
    // The first row of a table creates its entry; the following rows only add columns.
    if (t.name.isEmpty()) {
      t.name = table;
      t.view = q.value(5).toString() == u"view";
      names.insert(upperTable, table);
    }
    ColumnInfo c = columnInfoFromDeclared(q.value(2).toString());
    c.name = q.value(1).toString();
    c.nullable = q.value(3).toInt() == 0;
    c.table = table;
    const int pk = q.value(4).toInt();
    if (pk > 0) {
      c.primaryKey = true;
      pks[upperTable].push_back({pk, c.name});
    }
    if (!names.contains(c.name.toUpper())) names.insert(c.name.toUpper(), c.name);
    if (c.kind == ColumnKind::Currency && !t.view) currency.insert(c.name.toUpper());
    if (t.view && q.value(2).toString().isEmpty()) {
      // A computed column belongs to no table. The index is taken before the push_back below, so
      // it is the place this column is about to get.
      c.table.clear();
      untyped.append({upperTable, int(t.columns.size())});
    }
    t.columns.push_back(std::move(c));
  }
  q.finish();
  // Computed columns of SQLite views: the type their expression stands for.
  for (const auto& [upperTable, index] : untyped) {
    // Done after the loop because inference needs the currency columns of all tables, and views
    // may be listed before the tables they read.
    TableMeta& t = tables[upperTable];
    // The view's SQL is fetched and split once, however many of its columns have no type.
    if (!viewExpressions.contains(upperTable)) {
      QSqlQuery v(db_);
      QString text;
      if (v.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = '%1'")
                     .arg(QString(t.name).replace(QLatin1Char('\''), QStringLiteral("''")))) &&
          v.next())
        text = v.value(0).toString();
      // Takes what follows AS from the first SELECT to the end, over several lines. A view whose
      // text does not match gets an empty list and its untyped columns stay Text.
      static const QRegularExpression body(QStringLiteral("\\bAS\\s+(SELECT\\b.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
      const auto m = body.match(text);
      viewExpressions.insert(upperTable,
                             m.hasMatch() ? sqltext::selectListExpressions(m.captured(1)) : QStringList());
    }
    const QStringList& exprs = viewExpressions[upperTable];
    // Columns and expressions are paired by position.
    if (index < exprs.size()) {
      const QString decl = sqltext::inferredDeclaredType(exprs[index], currency);
      if (!decl.isEmpty()) {
        ColumnInfo typed = columnInfoFromDeclared(decl);
        // The new description replaces the old one whole, so the name has to be carried over; the
        // table stays empty.
        typed.name = t.columns[index].name;
        typed.nullable = true;
        t.columns[index] = typed;
      }
    }
  }
  for (auto& [table, keys] : pks) {
    // For a key declared (B, A) on columns A, B the pairs arrive as (2, A), (1, B); sorting by
    // place gives B, A.
    std::sort(keys.begin(), keys.end());
    for (auto& k : keys) tables[table].primaryKey << k.second;
  }
  // Runs a query and can throw, so it comes before the lock and before anything in the shared
  // cache changes. PostgreSQL has no signature, and open() compares it for SQLite only.
  const QString signature = engine_ == Engine::Sqlite ? sqliteSignature() : QString();
  QMutexLocker lock(&gSchemaMutex);
  sc.sqliteSignature = signature;
  sc.tables = std::move(tables);
  sc.knownNames = std::move(names);
  sc.currencyColumns = std::move(currency);
  sc.loaded = true;
}

// Includes views. Sorted because a hash has no order of its own.
QStringList Connection::tables() {
  loadSchemaCache();
  QStringList out;
  for (const auto& t : std::as_const(cache_->schema->tables)) out << t.name;
  out.sort();
  return out;
}

bool Connection::hasTable(const QString& table) { return !tableName(table).isEmpty(); }

// Gives the name as the database spells it, whatever case or outer blanks the caller used, and an
// empty text when there is no such table or view.
QString Connection::tableName(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  return it == cache_->schema->tables.constEnd() ? QString() : it->name;
}

// Returns a copy, so the list remains valid when the cache is reloaded. An unknown table gives an
// empty list.
std::vector<ColumnInfo> Connection::columns(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  if (it == cache_->schema->tables.constEnd()) return {};
  return it->columns;
}

// Outer blanks are removed from the table name but not from the column name; case does not matter
// for either.
std::optional<ColumnInfo> Connection::column(const QString& table, const QString& name) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  if (it == cache_->schema->tables.constEnd()) return std::nullopt;
  for (const ColumnInfo& c : it->columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
  return std::nullopt;
}

// In the order of the key, not of the table; empty for views, tables without a key and unknown
// names.
QStringList Connection::primaryKey(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  return it == cache_->schema->tables.constEnd() ? QStringList() : it->primaryKey;
}

// Names cannot be bound as values, so they go into the SQL text, and a doubtful one is refused
// instead of escaped. TIPO DECLARACION is tested as TIPO_DECLARACION and returned in quotes with
// its blank.
QString Connection::quoted(const QString& identifier) const {
  // Names of view columns may hold single blanks ("TIPO DECLARACION").
  QString plain = identifier;
  plain.replace(QLatin1Char(' '), QLatin1Char('_'));
  if (identifier.trimmed() != identifier || identifier.contains(QStringLiteral("  ")) ||
      !sqltext::isPlainIdentifier(plain))
    throw DbError(kStatementError, defaultSource(),
                  QStringLiteral("Nombre no válido: '%1'.").arg(identifier));
  return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Describes each column from the first source that knows it: the declared type, the expression,
// the view it is read from, and last the value in the current row. A column none of them explains
// keeps the defaults of ColumnInfo.
std::vector<ColumnInfo> Connection::sqliteColumns(sqlite3_stmt* stmt, const QString& sql,
                                                  bool hasRow) {
  const int n = sqlite3_column_count(stmt);
  std::vector<ColumnInfo> out(size_t(std::max(n, 0)));
  QStringList exprs;
  bool exprsParsed = false;
  for (int i = 0; i < n; ++i) {
    ColumnInfo c;
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
    const char* decl = sqlite3_column_decltype(stmt, i);
    if (decl) {
      c = columnInfoFromDeclared(QString::fromUtf8(decl));
      // SQLite gives the real table here even where the query uses an alias.
      if (const char* tbl = sqlite3_column_table_name(stmt, i)) c.table = QString::fromUtf8(tbl);
    } else {
      // A computed column: its expression tells the kind (an aggregate of a currency
      // column stays currency), or the view it is read from does.
      if (!exprsParsed) {
        // Parsed at the first computed column only; a query of plain columns does without it.
        exprs = sqltext::selectListExpressions(sql);
        exprsParsed = true;
      }
      // The list is usable only when it matches the columns one to one. SELECT *, A + B has 2
      // expressions but more columns, so there the result name is tried instead.
      const QString expr = exprs.size() == n ? exprs[i] : name;
      loadSchemaCache();
      const QString inferred = sqltext::inferredDeclaredType(expr, cache_->schema->currencyColumns);
      std::optional<ColumnInfo> fromView;
      if (inferred.isEmpty()) {
        // A computed column of a view has no declared type in SQLite, but the schema cache may
        // have inferred one. That works only when the query reads from a single source.
        const QString source = sqltext::singleSourceTable(sql);
        if (!source.isEmpty()) fromView = column(source, name);
      }
      if (!inferred.isEmpty()) {
        c = columnInfoFromDeclared(inferred);
      } else if (fromView && (fromView->kind != ColumnKind::Text || fromView->size > 0)) {
        // Used only if the view knows something: Text of size 0 is what an unresolved column looks
        // like. The table is cleared because the value is computed.
        c = *fromView;
        c.table.clear();
      } else if (hasRow) {
        // Last resort: the type of the value SQLite returned.
        const int t = sqlite3_column_type(stmt, i);
        // Text, blobs and nulls say nothing further and keep the defaults.
        if (t == SQLITE_INTEGER) {
          c.kind = ColumnKind::Integer;
          c.size = 19;
        } else if (t == SQLITE_FLOAT) {
          c.kind = ColumnKind::Number;
          c.size = 15;
        }
      }
    }
    // Set last, because the branches above overwrite c. It is the name the query gives, alias
    // included.
    c.name = name;
    out[size_t(i)] = std::move(c);
  }
  return out;
}

// Describes the columns of a QSqlQuery: on SQLite through its statement handle where Qt provides
// one, otherwise by name alone; on PostgreSQL from the type numbers in the record.
std::vector<ColumnInfo> Connection::resultColumns(QSqlQuery& q, const QString& sql) {
  const QSqlRecord rec = q.record();
  std::vector<ColumnInfo> out(rec.count());
  if (engine_ == Engine::Sqlite) {
    sqlite3_stmt* stmt = nullptr;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
      stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    if (stmt) return sqliteColumns(stmt, sql, q.isActive() && q.isSelect());
    for (int i = 0; i < rec.count(); ++i) out[i].name = rec.fieldName(i);
  } else {
    for (int i = 0; i < rec.count(); ++i) {
      const QSqlField f = rec.field(i);
      ColumnInfo c;
      c.name = f.name();
      c.table = f.tableName();
      switch (f.typeID()) {
        case kBool: c.kind = ColumnKind::Boolean; c.size = 1; break;
        case kInt2: c.kind = ColumnKind::Integer; c.size = 5; break;
        case kInt4: c.kind = ColumnKind::Integer; c.size = 10; break;
        case kInt8: c.kind = ColumnKind::Integer; c.size = 19; break;
        case kFloat4:
        case kFloat8: c.kind = ColumnKind::Number; c.size = 15; break;
        // The scale is taken as 4 whatever was declared. This includes computed values: SUM over a
        // bigint column is numeric in PostgreSQL and so arrives as Currency.
        case kNumeric:
          c.kind = ColumnKind::Currency;
          c.size = f.length() > 0 ? f.length() : 19;
          c.decimals = 4;
          break;
        case kDate: c.kind = ColumnKind::Date; c.size = 10; break;
        case kTimestamp:
        case kTimestampTz: c.kind = ColumnKind::DateTime; c.size = 19; break;
        default:
          c.kind = ColumnKind::Text;
          // A length the driver does not know is not positive and becomes 0, the same mark for no
          // declared length as in columnInfoFromDeclared().
          c.size = f.length() > 0 ? f.length() : 0;
          break;
      }
      out[i] = std::move(c);
    }
  }
  return out;
}

}  // namespace q7305
