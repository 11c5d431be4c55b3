// Queries on SQLite read straight from the database handle (prepared statements kept
// per connection), without the driver's copies.

#include <sqlite3.h>
#include <sys/stat.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>

#include "data/ConnectionInternal.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/MoneySum.h"
#include "data/DbCurrency.h"

namespace q7305 {

using namespace connection_detail;

namespace {

// "yyyy-MM-dd[ HH:mm:ss]" from SQLite's stored text, without building a QString.
int asciiDigits(const unsigned char* p, int n, int at, int count) {
  // Gives -1 both when the text ends before the field and when a byte is not a digit, so a caller
  // can tell a missing part from a real 0. In "2024-05-07", at 5 with count 2 gives 5.
  if (n < at + count) return -1;
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = p[at + i];
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Reads column i of the current row by the kind its column was given. A case returns when SQLite's
// storage class is the one expected for that kind; a break leads to the general conversion at the
// end. The type is asked before any value is read, because reading a column as text may convert it
// and leave its reported type undefined.
QVariant sqliteValue(sqlite3_stmt* stmt, int i, ColumnKind kind) {
  const int type = sqlite3_column_type(stmt, i);
  if (type == SQLITE_NULL) return QVariant();
  switch (kind) {
    case ColumnKind::Currency:
      // An integer in a currency column already counts ten-thousandths: 125000 is 12.5. It goes in
      // raw, with no multiplication and no rounding.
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
        const unsigned char* p = sqlite3_column_text(stmt, i);
        // Asked after the text, so the length is that of the UTF-8 form p points to.
        const int n = sqlite3_column_bytes(stmt, i);
        const int y = asciiDigits(p, n, 0, 4), m = asciiDigits(p, n, 5, 2),
                  d = asciiDigits(p, n, 8, 2);
        // A day that was read proves n is at least 10, so p[4] and p[7] lie within the text. The
        // tests run left to right, and that order must stay.
        if (y < 0 || m < 0 || d < 0 || p[4] != '-' || p[7] != '-') return QVariant();
        const QDate date(y, m, d);
        // Digits in the right places can still name no day, as in "2023-02-30"; such a value reads
        // as Null.
        if (!date.isValid()) return QVariant();
        if (kind == ColumnKind::Date) return date;
        // Midnight stands unless hour, minute and second are all present and valid, so a bare date
        // in a DateTime column gives 00:00:00 of that day.
        QTime t(0, 0);
        const int h = asciiDigits(p, n, 11, 2), mi = asciiDigits(p, n, 14, 2),
                  sec = asciiDigits(p, n, 17, 2);
        if (h >= 0 && mi >= 0 && sec >= 0 && QTime::isValid(h, mi, sec)) t = QTime(h, mi, sec);
        return wallClock(date, t);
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
  // Null returned at the top, so the default branch here is text.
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

// The exact sum of amounts on the database file. SQLite's own SUM stops with an integer
// overflow past 64 bits; this one adds the stored ten-thousandths in 128 bits, as the program
// adds money, and gives the sum as its exact decimal text, Null without any value.
// exact_sum(n, a1 .. an, s1 .. sm) adds a1 + .. + an - s1 - .. - sm per row, nothing for a
// row where one of them is Null (as SUM of that expression would).
struct ExactSumState {
  // Counted in ten-thousandths. SQLite hands out this memory filled with zeros and runs no
  // constructor, so all zero bytes must remain a valid starting state: total 0 and any false.
  __int128 total;
  bool any;
};

// An amount of a row; false for one that reads as Null.
bool storedUnits(sqlite3_value* v, __int128& units) {
  // Writes units only when it returns true. An integer is taken as it stands, the common and exact
  // path; other forms go through fromStored, the same conversion sqliteValue falls back on, so a
  // sum and a listing read an odd amount alike.
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      units = sqlite3_value_int64(v);
      return true;
    default:
      break;
  }
  // Another program's form of an amount (a decimal, a text): read as a stored amount is.
  QVariant raw;
  if (sqlite3_value_type(v) == SQLITE_FLOAT)
    raw = sqlite3_value_double(v);
  else
    raw = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                            sqlite3_value_bytes(v));
  const QVariant amount = Connection::fromStored(Engine::Sqlite, raw, ColumnKind::Currency);
  if (amount.isNull() || !amount.isValid()) return false;
  units = storedTenThousandths(amount);
  return true;
}

// Called by SQLite once per row. The row's part is worked out first and joins the total only when
// all its amounts were read, so a Null halfway through leaves the total untouched.
void exactSumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The first call for a group allocates the state and later calls get the same memory back; null
  // means the allocation failed.
  auto* state = static_cast<ExactSumState*>(sqlite3_aggregate_context(ctx, sizeof(ExactSumState)));
  if (!state) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  // SQLite calls this from C code, which an exception must not unwind through. Failures become an
  // error of the SQL statement instead.
  try {
    const int added = argc > 0 ? sqlite3_value_int(argv[0]) : 0;
    __int128 part = 0;
    for (int i = 1; i < argc; ++i) {
      __int128 units = 0;
      if (!storedUnits(argv[i], units)) return;
      // argv[0] holds n, so positions 1 to n are added and the later ones subtracted: exact_sum(1,
      // 50000, 20000) adds 30000, that is 3.0.
      part += i <= added ? units : -units;
    }
    // No number of rows of 64-bit amounts overflows 128 bits.
    state->total += part;
    // Tells a true sum of 0 from a group whose rows were all skipped, which must give Null.
    state->any = true;
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "No se pudo sumar un importe.", -1);
  }
}

void exactSumFinal(sqlite3_context* ctx) {
  // Zeroed by SQLite when the aggregate saw no row.
  auto* state = static_cast<ExactSumState*>(sqlite3_aggregate_context(ctx, 0));
  // Asking for 0 bytes allocates nothing, so the pointer is null when no step ran. The flag covers
  // the other case, where rows came but each one had a Null.
  if (!state || !state->any) {
    sqlite3_result_null(ctx);
    return;
  }
  const QByteArray text = exactText(state->total).toLatin1();
  // SQLITE_TRANSIENT makes SQLite copy the text before this local array is destroyed.
  sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

// SQLite keeps functions per connection, so each handle needs this call before a statement on it
// names exact_sum. The -1 accepts a variable number of arguments.
void connection_detail::registerExactSum(sqlite3* handle) {
  sqlite3_create_function(handle, "exact_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          nullptr, &exactSumStep, &exactSumFinal);
}

// Takes the code and message of the last failed call on the handle, so it must run before another
// call on that handle replaces them.
DbError Connection::sqliteError(const QString& source, const QString& sql) const {
  sqlite3* h = cache_->sqliteHandle;
  const QString code = QString::number(h ? sqlite3_extended_errcode(h) : -1);
  const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
  return errorFrom(QSqlError(QString(), text, QSqlError::StatementError, code), source, sql);
}

// Device and inode together identify a file. Another file put at the same path has a different
// pair, although the open handle still reads the old one.
bool Connection::fileReplaced() const {
  if (engine_ != Engine::Sqlite || cache_->filePath.isEmpty()) return false;
  struct stat st {};
  // A file merely gone is left to the engine: only another file at the path counts.
  if (::stat(cache_->filePath.constData(), &st) != 0) return false;
  return st.st_dev != cache_->fileDevice || st.st_ino != cache_->fileInode;
}

// Only ENOENT counts as gone; a stat refused for another cause, such as a folder without
// permission, does not.
bool Connection::fileGone() const {
  if (engine_ != Engine::Sqlite || cache_->filePath.isEmpty()) return false;
  struct stat st {};
  return ::stat(cache_->filePath.constData(), &st) != 0 && errno == ENOENT;
}

QString Connection::fileMovedWords() const {
  struct stat st {};
  if (::stat(cache_->filePath.constData(), &st) != 0)
    return fileNotFound(QFile::decodeName(cache_->filePath));
  return kFileReplaced;
}

// Runs one statement and appends its rows to out. The prepared statement is looked up by its SQL
// text, so a repeated query skips compilation and only binds new values. A negative maxRows reads
// every row; even with 0 the statement is stepped once, so it takes effect and its columns are
// described.
void Connection::querySqlite(const QString& sql, const QVariantList& params,
                             const QString& source, ResultSet& out, int maxRows) {
  sqlite3* h = cache_->sqliteHandle;
  auto found = cache_->sqliteStatements.find(sql);
  if (found == cache_->sqliteStatements.end()) {
    // Past 128 entries the whole cache goes rather than one statement, which bounds what varied
    // SQL texts can pile up. The iterator found is assigned again below, after the new entry is
    // in.
    if (cache_->sqliteStatements.size() > 128) cache_->finalizeSqlite();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      throw sqliteError(source, sql);
    }
    if (!stmt) {  // an empty statement
      return;
    }
    // SQLite compiles only the first statement and points tail, inside text, at what follows.
    // Blanks or one closing ';' pass; anything more would be ignored without notice, so it is
    // refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
      sqlite3_finalize(stmt);
      throw DbError(kStatementError, source.isEmpty() ? defaultSource() : source,
                    QStringLiteral("Solo se admite una sentencia a la vez."), sql);
    }
    found = cache_->sqliteStatements.emplace(sql, stmt).first;
  }
  sqlite3_stmt* stmt = found->second;
  // Runs on every way out, throws included. A cached statement left in mid-read would keep its
  // lock on the file, and old bindings would hold their copies until the next use.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      if (!s) return;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{stmt};
  // SQLite reads a parameter without a value as Null and reports nothing, so a wrong count has to
  // be caught here.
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
      // Parameters are numbered from 1, while columns and the list count from 0.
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
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          // The local array ends with this block, before the statement is stepped, hence the copy.
          rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) throw sqliteError(source, sql);
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(source, sql);
  // Described after the first step, because that step may recompile a cached statement when the
  // schema has changed, and its columns with it.
  out.columns = sqliteColumns(stmt, sql, rc == SQLITE_ROW);
  const int nf = int(out.columns.size());
  while (rc == SQLITE_ROW && (maxRows < 0 || out.rows < maxRows)) {
    // Cells lie flat, row after row, nf to a row; with 3 columns, the second row starts 3 cells
    // after the first.
    for (int i = 0; i < nf; ++i) out.cells.push_back(sqliteValue(stmt, i, out.columns[i].kind));
    ++out.rows;
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(source, sql);
  }
  // A statement that changes the schema is dropped from the cache at once. Clearing reset.s keeps
  // the guard from touching the finalized statement on the way out.
  if (isDdl(sql)) {
    cache_->sqliteStatements.erase(found);
    sqlite3_finalize(stmt);
    reset.s = nullptr;
    if (transactionDepth_ > 0) cache_->schemaChangedInTransaction = true;
    invalidateSchemaCache();
  }
}

}  // namespace q7305
