#include "data/Connection.h"
#include "data/DatabaseBusy.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>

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
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "base/Clock.h"
#include "base/Currency.h"
#include "data/ConnectionInternal.h"
#include "data/DbCurrency.h"
#include "data/SqlText.h"

namespace q7305 {

using namespace connection_detail;

namespace {

std::atomic<int> gConnectionCounter{0};

// The process can end without unwinding (exit() from Qt when the display connection is
// lost, or from a library) or by returning from main: either way connections that are
// globals are destroyed after Qt's SQL layer has torn down its own globals and drivers,
// and closing them then crashes. An exit handler registered once the layer has made its
// first database runs before that teardown and closes every connection still open; the
// destructors that come later find nothing left to close.
std::mutex gLiveMutex;
std::set<Connection*>* gLive = nullptr;  // never destroyed: it outlives every connection
bool gSqlLayerGone = false;

void closeLiveConnections() {
  std::set<Connection*> live;
  {
    std::lock_guard lock(gLiveMutex);
    if (gLive) live = *gLive;
  }
  for (Connection* c : live) {
    try {
      c->close();
    } catch (...) {
    }
  }
  std::lock_guard lock(gLiveMutex);
  gSqlLayerGone = true;
}

void track(Connection* c) {
  static const bool registered = (std::atexit(closeLiveConnections), true);
  (void)registered;
  std::lock_guard lock(gLiveMutex);
  if (!gLive) gLive = new std::set<Connection*>;
  gLive->insert(c);
}

void untrack(Connection* c) {
  std::lock_guard lock(gLiveMutex);
  if (gLive) gLive->erase(c);
}

bool sqlLayerGone() {
  std::lock_guard lock(gLiveMutex);
  return gSqlLayerGone;
}

}  // namespace

std::vector<const Connection*> Connection::openConnections() {
  std::vector<const Connection*> open;
  std::lock_guard lock(gLiveMutex);
  if (gLive)
    for (const Connection* c : *gLive)
      if (!c->anotherUsers_) open.push_back(c);
  return open;
}

namespace connection_detail {

bool isDdl(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

QMutex gSchemaMutex;
std::map<QString, std::shared_ptr<SchemaCache>>& schemaCaches() {
  static std::map<QString, std::shared_ptr<SchemaCache>> caches;
  return caches;
}

}  // namespace connection_detail

// ---------------------------------------------------------------------------------------
// LIKE on SQLite compares without regard to case for every letter (SQLite's own only folds
// ASCII), as PostgreSQL's ILIKE does: searches by name find "Ñandú" with "ñandú".

namespace {

bool likeMatch(const QString& pattern, const QString& text, QChar escape) {
  // Iterative matcher with backtracking on the last "%".
  qsizetype p = 0, t = 0, starP = -1, starT = -1;
  const qsizetype np = pattern.size(), nt = text.size();
  while (t < nt) {
    if (p < np) {
      QChar pc = pattern[p];
      if (!escape.isNull() && pc == escape && p + 1 < np) {
        if (pattern[p + 1].toCaseFolded() == text[t].toCaseFolded()) {
          p += 2;
          ++t;
          continue;
        }
      } else if (pc == u'%') {
        starP = p++;
        starT = t;
        continue;
      } else if (pc == u'_' || pc.toCaseFolded() == text[t].toCaseFolded()) {
        ++p;
        ++t;
        continue;
      }
    }
    if (starP < 0) return false;
    p = starP + 1;
    t = ++starT;
  }
  while (p < np && pattern[p] == u'%') ++p;
  return p == np;
}

void sqliteLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto text = [](sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
  };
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

Connection::Connection() : lockWaitMs_(kBusyWaitMs), cache_(std::make_unique<Cache>()) {}

Connection::~Connection() {
  if (sqlLayerGone() && db_.isValid()) {
    // Opened after the exit handler ran: nothing of the SQL layer may be touched now.
    (void)cache_.release();
    (void)new QSqlDatabase(db_);
    untrack(this);
    return;
  }
  try {
    close();
  } catch (...) {
  }
}

QString Connection::defaultSource() const {
  return engine_ == Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void Connection::open(const QString& connectionString) {
  if (const QString refusal = openChecked(connectionString); !refusal.isEmpty())
    throw DbError(kConnectError, defaultSource(), refusal);
}

QString Connection::openChecked(const QString& connectionString) {
  QString refusal;
  try {
    openNow(connectionString);
    // The path may name another database file by now, whoever opens it (a window at its load,
    // a reopening).
    if (engine_ == Engine::Sqlite && reopeningCheck_) refusal = reopeningCheck_(*this);
  } catch (...) {
    // Whoever opened it leaves it to the one place that opens a lost connection again: the
    // next statement tries once more with the same string.
    cache_->lost = true;
    cache_->openingFailed = true;
    throw;
  }
  if (!refusal.isEmpty()) {
    cache_->lost = true;
    // The refused file's lists of tables and columns, read by the check, would answer the next
    // look at the schema without opening again.
    invalidateSchemaCache();
  }
  return refusal;
}

void Connection::openNow(const QString& connectionString) {
  close();  // also a connection whose server went away, or whose opening failed
  connectionString_ = connectionString;
  const ConnectionSpec parts = parseConnectionString(connectionString);
  engine_ = parts.engine;
  name_ = QStringLiteral("q7305_cn_%1").arg(++gConnectionCounter);
  const QString source = defaultSource();

  if (engine_ == Engine::Sqlite) {
    if (parts.file.isEmpty())
      throw DbError(
          kConnectError, source,
          QStringLiteral("La cadena de conexión no indica el archivo de la base de datos."));
    // Checked and opened as written: the system reads its links and "..", never the text.
    const QString path = absolutePathAsWritten(parts.file);
    const QFileInfo fi(path);
    // SQLite would create a missing file; a missing database is an error here.
    if (!fi.exists() || !fi.isFile()) throw DbError(kConnectError, source, fileNotFound(path));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    // A shared database file may be busy for a moment while another office writes.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
  } else {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db_.setHostName(parts.host);
    db_.setPort(parts.port);
    db_.setDatabaseName(parts.database);
    db_.setUserName(parts.user);
    db_.setPassword(parts.password);
    db_.setConnectOptions(QStringLiteral("connect_timeout=10"));
  }
  track(this);
  if (!db_.open()) {
    // The server's or the client library's words; the driver's own English adds nothing.
    const QSqlError failure = db_.lastError();
    const QString text =
        (failure.databaseText().isEmpty() ? failure.text() : failure.databaseText()).trimmed();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    // The driver's text names host and database at most, never the password.
    throw DbError(kConnectError, source, kOpenFailed + text);
  }
  db_.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (engine_ == Engine::Sqlite) {
    const QByteArray path = QFile::encodeName(db_.databaseName());
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
      cache_->filePath = path;
      cache_->fileDevice = st.st_dev;
      cache_->fileInode = st.st_ino;
    }
  }
  if (engine_ == Engine::Postgres) {
    try {
      // A statement that meets a row another session holds waits no longer than a store
      // waits for a database file another clerk holds, then fails as busy.
      runControl(QStringLiteral("SET lock_timeout = %1").arg(qMax(0, lockWaitMs_)));
    } catch (const DbError& e) {
      close();
      throw DbError(kConnectError, source, kOpenFailed + e.description());
    }
  }

  // Shared schema cache for this database.
  {
    QMutexLocker lock(&gSchemaMutex);
    auto& slot = schemaCaches()[connectionString];
    if (!slot) slot = std::make_shared<SchemaCache>();
    cache_->schema = slot;
  }
  cache_->opening = true;
  try {
    if (engine_ == Engine::Sqlite) {
      const QVariant h = db_.driver()->handle();
      if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        cache_->sqliteHandle = handle;
        // A double-quoted name is a name, as on the server: one the table lacks fails naming
        // it, never read as a text.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        for (int args : {2, 3})
          sqlite3_create_function(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                  &sqliteLike, nullptr, nullptr);
        registerExactSum(handle);
      }
      execute(QStringLiteral("PRAGMA foreign_keys = ON"));
      // Also proves the file is an SQLite database ("file is not a database" otherwise).
      // A file replaced at the same path, or changed by another program, shows another
      // signature than the one the cache was loaded with.
      if (sqliteSignature() != cache_->schema->sqliteSignature) {
        QMutexLocker lock(&gSchemaMutex);
        cache_->schema->loaded = false;
      }
    }
  } catch (const DbError& e) {
    close();
    // A file another program holds is told as busy: it is a database, and will open later.
    // Any other failure is told as errorFrom tells it (a file that is no database included).
    if (isDatabaseBusy(e)) throw;
    throw DbError(kConnectError, source, e.description());
  }
  cache_->opening = false;
}

void Connection::close() {
  if (cache_) {
    cache_->finalizeSqlite();
    cache_->sqliteHandle = nullptr;
    cache_->filePath.clear();
    cache_->schemaChangedInTransaction = false;
    cache_->transactionEnded.reset();
    cache_->leftOpen = false;
    cache_->lost = false;
    cache_->openingFailed = false;
    cache_->opening = false;
    cache_->statements.clear();
    cache_->rewritten.clear();
    cache_->schema.reset();
  }
  transactionDepth_ = 0;
  undo_.clear();  // never run against a transaction of a later opening
  if (db_.isValid()) {
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  untrack(this);
}

// ---------------------------------------------------------------------------------------

QString Connection::prepareText(const QString& sql) {
  if (engine_ == Engine::Sqlite) return sql;
  auto it = cache_->rewritten.constFind(sql);
  if (it != cache_->rewritten.constEnd()) return *it;
  loadSchemaCache();
  const QString out = sqltext::quoteForPostgres(sql, cache_->schema->knownNames);
  if (cache_->rewritten.size() > 2000) cache_->rewritten.clear();
  cache_->rewritten.insert(sql, out);
  return out;
}

QVariant Connection::bindValue(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant();
  if (auto units = dbcurrency::unitsOf(value)) {
    if (engine_ == Engine::Sqlite) return QVariant(qlonglong(*units));
    return QVariant(dbcurrency::toDecimalText(*units));
  }
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      if (engine_ == Engine::Sqlite) return value.toDate().toString(Qt::ISODate);
      return value;
    case QMetaType::QDateTime: {
      // The wall-clock reading on both engines: the server's driver would turn it into a
      // point in time through the local zone, and the server back through its own.
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return QVariant();
      return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
      if (engine_ == Engine::Sqlite) return QVariant(value.toBool() ? 1 : 0);
      return value;
    default:
      return value;
  }
}

namespace {
// The text the server sent for a value of the current row of `q`, or an invalid QVariant
// (Null, or a driver that does not hand out its result).
QVariant postgresText(QSqlQuery& q, int column) {
  const QVariant h = q.result() ? q.result()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "pg_result*") != 0) return {};
  const PGresult* res = *static_cast<PGresult* const*>(h.constData());
  if (!res || column >= PQnfields(res)) return {};
  // A forward-only query receives its rows one result at a time; others all at once.
  const int row = PQntuples(res) == 1 ? 0 : q.at();
  if (row < 0 || row >= PQntuples(res) || PQgetisnull(res, row, column)) return {};
  return QString::fromUtf8(PQgetvalue(res, row, column), PQgetlength(res, row, column));
}

// The number written by `count` digits at `at`, or -1.
int digits(const QString& s, qsizetype at, int count) {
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
  if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
  const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
  if (y < 0 || m < 0 || d < 0) return {};
  return QDate(y, m, d);
}
}  // namespace

QVariant Connection::fromStored(Engine engine, const QVariant& raw, ColumnKind kind) {
  if (raw.isNull() || !raw.isValid()) return QVariant();
  switch (kind) {
    case ColumnKind::Currency: {
      if (engine == Engine::Sqlite &&
          (raw.metaType().id() == QMetaType::LongLong || raw.metaType().id() == QMetaType::Int))
        return dbcurrency::toVariant(raw.toLongLong());
      // A decimal (the server's, or one stored by another program): read it exactly as text.
      const QString text = raw.toString();
      if (auto u = dbcurrency::fromDecimalText(text)) return dbcurrency::toVariant(*u);
      // A number money cannot hold stays its exact text: turning it into money fails with
      // overflow instead of reading as Null.
      if (Currency::beyondRange(text)) return text;
      return QVariant();
    }
    case ColumnKind::Integer:
      return QVariant(raw.toLongLong());
    case ColumnKind::Number:
      return QVariant(raw.toDouble());
    case ColumnKind::Boolean:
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
      if (raw.metaType().id() == QMetaType::QDate) return wallClock(raw.toDate());
      const QString s = raw.toString();
      const QDate d = isoDate(s);
      if (!d.isValid()) return QVariant();
      QTime t(0, 0);
      if (s.size() >= 19) {
        const int h = digits(s, 11, 2), m = digits(s, 14, 2), sec = digits(s, 17, 2);
        if (h >= 0 && m >= 0 && sec >= 0) t = QTime(h, m, sec);
      }
      return wallClock(d, t.isValid() ? t : QTime(0, 0));
    }
    case ColumnKind::Text:
      if (raw.metaType().id() == QMetaType::QString) return raw;
      if (auto u = dbcurrency::unitsOf(raw)) return raw;
      return QVariant(raw.toString());
  }
  return raw;
}

// ---------------------------------------------------------------------------------------

void Connection::readyToRun(const QString& sql, const QString& source) {
  if (serverLost()) {
    // Inside a unit of work the session that held its statements is gone, and a new one
    // would store the rest without them: every statement fails until the outermost unit ends.
    if (transactionDepth_ > 0) {
      const DbError lost = lostError(source, sql, {});
      if (!cache_->transactionEnded) transactionEndedUnder(lost);
      throw lost;
    }
    openAgain(sql, source);
  }
  if (!isOpen())
    throw DbError(kConnectError, source.isEmpty() ? defaultSource() : source,
                  QStringLiteral("La conexión con la base de datos no está abierta."), sql);
  if (transactionDepth_ > 0) {
    if (!cache_->transactionEnded && !engineInTransaction())
      transactionEndedUnder(DbError(
          kStatementError, source.isEmpty() ? defaultSource() : source,
          QStringLiteral("La base de datos deshizo la transacción; no se guardó nada."), sql));
    // Run outside the transaction its scopes believe open, a statement would store alone.
    if (cache_->transactionEnded) throw *cache_->transactionEnded;
  } else if (fileReplaced()) {
    // The engine would go on reading the file it holds and refuse every store as read-only:
    // told once as lost, and the next statement opens the file the path names now.
    cache_->lost = true;
    throw lostError(source, sql, kFileReplaced);
  } else if (cache_->leftOpen) {
    // A transaction a failed COMMIT left open on the engine is undone before anything else.
    if (engineInTransaction()) {
      for (auto& [text, q] : cache_->statements) q->finish();
      runControl(QStringLiteral("ROLLBACK"));
    }
    cache_->leftOpen = false;
  }
}

void Connection::runControl(const QString& sql, QString* commandTag) {
  QSqlQuery q(db_);
  if (!q.exec(sql)) throw errorFrom(q.lastError(), defaultSource(), sql);
  if (!commandTag) return;
  commandTag->clear();
  const QVariant h = q.result() ? q.result()->handle() : QVariant();
  if (h.isValid() && qstrcmp(h.typeName(), "pg_result*") == 0)
    if (PGresult* res = *static_cast<PGresult* const*>(h.constData()))
      *commandTag = QString::fromLatin1(PQcmdStatus(res));
}

void Connection::transactionEndedUnder(const DbError& why) {
  cache_->transactionEnded = why;
  undoAbove(0);
}

void Connection::endScope() {
  if (transactionDepth_ > 0) --transactionDepth_;
  if (transactionDepth_ > 0) return;
  cache_->transactionEnded.reset();
  if (cache_->schemaChangedInTransaction) {
    cache_->schemaChangedInTransaction = false;
    invalidateSchemaCache();
  }
  if (cache_->plansRefusedInTransaction) {
    cache_->plansRefusedInTransaction = false;
    schemaChangedElsewhere();
  }
}

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params, const QString& source) {
  readyToRun(sql, source);
  const QString text = prepareText(sql);
  // Prepared statements are kept by text; statements without values run unprepared.
  const bool prepared = !params.isEmpty();
  const QString key = (prepared ? QStringLiteral("P:") : QStringLiteral("U:")) + text;
  auto found = cache_->statements.find(key);
  const bool preparedBefore = prepared && found != cache_->statements.end();
  if (found == cache_->statements.end()) {
    if (cache_->statements.size() > 128) cache_->statements.clear();
    auto s = std::make_unique<QSqlQuery>(db_);
    s->setForwardOnly(true);
    s->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (prepared && !s->prepare(text)) throw errorFrom(s->lastError(), source, sql);
    found = cache_->statements.emplace(key, std::move(s)).first;
  }
  QSqlQuery& q = *found->second;
  q.finish();
  bool ok;
  if (prepared) {
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindValue(params[i]));
    ok = q.exec();
  } else {
    ok = q.exec(text);
  }
  if (!ok) {
    const QSqlError failure = q.lastError();
    const DbError err = errorFrom(failure, source, sql);
    q.finish();
    if (!prepared) cache_->statements.erase(found);
    // The server refuses a plan it prepared before another session changed the columns it
    // reads (0A000, in the server's own language), and goes on refusing it: the statements and
    // the schema known are forgotten. Inside a unit of work at its end, as an aborted
    // transaction refuses their DEALLOCATE: the unit fails, and its next try prepares them
    // again. Outside one the statement runs once more, prepared again.
    if (prepared && engine_ == Engine::Postgres && failure.nativeErrorCode() == u"0A000") {
      if (transactionDepth_ > 0) {
        cache_->plansRefusedInTransaction = true;
      } else {
        schemaChangedElsewhere();
        if (preparedBefore) return run(sql, params, source);
      }
      throw DbError(err.number(), err.source(),
                    kColumnsChanged + QStringLiteral(" (%1)").arg(err.description()), sql);
    }
    throw err;
  }
  if (isDdl(sql)) {
    if (transactionDepth_ > 0) cache_->schemaChangedInTransaction = true;
    invalidateSchemaCache();
    // Plans prepared before a change of the schema may no longer hold.
    for (auto it = cache_->statements.begin(); it != cache_->statements.end();)
      it = it->second.get() == &q ? std::next(it) : cache_->statements.erase(it);
  }
  return q;
}

int Connection::execute(const QString& sql, const QVariantList& params, const QString& source) {
  QSqlQuery& q = run(sql, params, source);
  const int n = q.numRowsAffected();
  q.finish();
  return n;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params, const QString& source) {
  ResultSet r;
  query(sql, params, source, r, 1);
  return r.rows > 0 && !r.columns.empty() ? r.cells.front() : QVariant();
}

void Connection::query(const QString& sql, const QVariantList& params, const QString& source,
                       ResultSet& out, int maxRows) {
  // Emptied, keeping the room a caller reserved for the cells.
  out.columns.clear();
  out.cells.clear();
  out.rows = 0;
  readyToRun(sql, source);
  if (engine_ == Engine::Sqlite && cache_->sqliteHandle) {
    querySqlite(sql, params, source, out, maxRows);
    return;
  }
  QSqlQuery& q = run(sql, params, source);
  try {
    out.columns = resultColumns(q, sql);
  } catch (...) {
    q.finish();
    throw;
  }
  const int nf = int(out.columns.size());
  if (q.size() > 0) out.cells.reserve(qsizetype(q.size()) * nf);
  while ((maxRows < 0 || out.rows < maxRows) && q.next()) {
    for (int i = 0; i < nf; ++i) {
      const ColumnKind kind = out.columns[i].kind;
      QVariant raw;
      // The server's own text of a date and time: the driver reads it through the local
      // zone, which voids an hour the zone skips.
      if (kind == ColumnKind::DateTime && engine_ == Engine::Postgres) raw = postgresText(q, i);
      if (!raw.isValid()) raw = q.value(i);
      out.cells.push_back(fromStored(engine_, raw, kind));
    }
    ++out.rows;
  }
  q.finish();
}

void Connection::executeScript(const QString& script, const QString& source) {
  readyToRun(QString(), source);
  if (transactionDepth_ > 0) cache_->schemaChangedInTransaction = true;
  // Scripts are written with quoted names: they run as written, without the rewrite.
  const QStringList statements = sqltext::splitScript(script, engine_ == Engine::Sqlite);
  QSqlQuery q(db_);
  for (const QString& s : statements) {
    if (!q.exec(s)) throw errorFrom(q.lastError(), source, s);
    q.finish();
  }
  invalidateSchemaCache();
  cache_->statements.clear();
}

// ---------------------------------------------------------------------------------------

void Connection::beginTransaction() {
  const QString sql = transactionDepth_ == 0
                          ? (engine_ == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                       : QStringLiteral("BEGIN"))
                          : QStringLiteral("SAVEPOINT q7305_sp%1").arg(transactionDepth_);
  readyToRun(sql, QString());
  runControl(sql);
  ++transactionDepth_;
}

void Connection::commit() {
  if (transactionDepth_ == 0) return;
  // The session is gone and its transaction with it: nothing is sent.
  if (!cache_->transactionEnded && serverLost()) transactionEndedUnder(lostError({}, {}, {}));
  if (cache_->transactionEnded) {
    const DbError why = *cache_->transactionEnded;
    endScope();
    throw why;
  }
  if (transactionDepth_ > 1) {
    const QString release =
        QStringLiteral("RELEASE SAVEPOINT q7305_sp%1").arg(transactionDepth_ - 1);
    try {
      runControl(release);
    } catch (const DbError& e) {
      // Its owner is done with the scope: it ends undone, as a rollback would end it (a
      // rollback that cannot be sent leaves it to the one around it).
      const int depth = transactionDepth_;
      try {
        rollback();
      } catch (const DbError&) {
      }
      if (transactionDepth_ == depth) endScope();
      throw e;
    }
    --transactionDepth_;
    // What the savepoint did now belongs to the transaction around it.
    for (auto& u : undo_) u.first = std::min(u.first, transactionDepth_);
    return;
  }
  const auto ended = [this] {
    // A transaction the engine keeps open after a failed COMMIT (SQLite on a busy database)
    // is undone now, or else before the next statement.
    if (engineInTransaction()) {
      for (auto& [text, q] : cache_->statements) q->finish();
      try {
        runControl(QStringLiteral("ROLLBACK"));
      } catch (const DbError&) {
        cache_->leftOpen = true;
      }
    }
    endScope();
    undoAbove(0);
  };
  // Another file renamed over the one open while the unit wrote, or the file deleted: the engine
  // went on writing in the file the path no longer names, and would commit there. Nothing is
  // stored, and the next statement opens the file the path names now.
  if (fileReplaced() || fileGone()) {
    ended();
    cache_->lost = true;
    throw lostError({}, QStringLiteral("COMMIT"), fileMovedWords());
  }
  QString tag;
  try {
    runControl(QStringLiteral("COMMIT"), &tag);
  } catch (const DbError&) {
    ended();
    throw;
  }
  // The server ends a transaction that a failed statement aborted as a rollback, and its COMMIT
  // succeeds as one: a commit there is the failure it is.
  if (tag == u"ROLLBACK") {
    ended();
    throw DbError(kStatementError, defaultSource(),
                  QStringLiteral("Una instrucción de la transacción falló; no se guardó nada."),
                  QStringLiteral("COMMIT"));
  }
  undo_.clear();
  endScope();
}

void Connection::onRollback(std::function<void()> undo) {
  if (transactionDepth_ > 0 && undo) undo_.emplace_back(transactionDepth_, std::move(undo));
}

void Connection::undoAbove(int depth) {
  std::vector<std::function<void()>> run;
  for (auto it = undo_.begin(); it != undo_.end();) {
    if (it->first > depth) {
      run.push_back(std::move(it->second));
      it = undo_.erase(it);
    } else {
      ++it;
    }
  }
  // Latest first, as the changes are undone.
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
    }
  }
}

namespace {
// Waits in short steps while the deadline lasts; 0 (give up: busy) once it has passed.
int waitUntilDeadline(void* deadline, int /*calls*/) {
  constexpr qint64 kStepMs = 25;
  const qint64 left = static_cast<const QDeadlineTimer*>(deadline)->remainingTime();
  if (left == 0) return 0;
  sqlite3_sleep(int(left < 0 || left > kStepMs ? kStepMs : left));
  return 1;
}
}  // namespace

void Connection::limitBusyWait(QDeadlineTimer deadline) {
  if (engine_ != Engine::Sqlite || !cache_->sqliteHandle) return;
  cache_->busyDeadline = deadline;
  sqlite3_busy_handler(cache_->sqliteHandle, &waitUntilDeadline, &cache_->busyDeadline);
}

void Connection::resetBusyWait() {
  if (engine_ != Engine::Sqlite || !cache_->sqliteHandle) return;
  sqlite3_busy_timeout(cache_->sqliteHandle, kBusyWaitMs);
}

void Connection::rollback() {
  if (transactionDepth_ == 0) return;
  // Statements left half-read would keep SQLite from rolling back.
  for (auto& [text, q] : cache_->statements) q->finish();
  const auto undoneAlready = [this] {
    // The engine has undone the whole transaction (the server connection lost, SQLite after
    // some failures): the scopes still open around this one hold nothing to store.
    if (!cache_->transactionEnded) {
      if (transactionDepth_ > 1)
        transactionEndedUnder(
            serverLost() ? lostError(QString(), QString(), {})
                         : DbError(kStatementError, defaultSource(),
                                   QStringLiteral("La base de datos deshizo la transacción; no "
                                                  "se guardó nada.")));
      else
        undoAbove(0);
    }
    endScope();
  };
  if (cache_->transactionEnded || !engineInTransaction()) {
    undoneAlready();
    return;
  }
  const int depth = transactionDepth_ - 1;
  try {
    if (depth == 0) {
      runControl(QStringLiteral("ROLLBACK"));
    } else {
      runControl(QStringLiteral("ROLLBACK TO SAVEPOINT q7305_sp%1").arg(depth));
      runControl(QStringLiteral("RELEASE SAVEPOINT q7305_sp%1").arg(depth));
    }
  } catch (const DbError&) {
    if (serverLost() || !engineInTransaction()) {
      undoneAlready();
      return;
    }
    throw;  // the transaction stays as it was, for the rollback to be sent again
  }
  if (depth > 0) {
    transactionDepth_ = depth;
    // A rolled-back DDL leaves cached metadata stale.
    if (cache_->schemaChangedInTransaction) invalidateSchemaCache();
  } else {
    endScope();
  }
  // What the program holds of the undone changes is put back last.
  undoAbove(depth);
}

}  // namespace q7305
