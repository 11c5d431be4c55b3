#include "data/BulkInsert.h"

#include "data/DbCurrency.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <charconv>
#include <optional>

namespace q7305 {

struct BulkInsert::Backend {
  virtual ~Backend() = default;
  virtual void add(QVariantList row) = 0;
  virtual void finish() = 0;
};

namespace {

QString insertStatement(Connection& cn, const QString& table, const QStringList& columns) {
  QStringList names, marks;
  for (const QString& c : columns) {
    names << cn.quoted(c);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(cn.quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Digits of a store's values written straight into a buffer: no text object per value.
char* putDigits(char* p, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = char('0' + value % 10);
    value /= 10;
  }
  return p + width;
}
// "yyyy-MM-dd" of a date of years 1 to 9999 (what both engines read as a date); 0 when
// the date is outside them.
int putDate(char* p, const QDate& d) {
  int year = 0, month = 0, day = 0;
  d.getDate(&year, &month, &day);  // one reading of the calendar, not one per part
  if (!d.isValid() || year < 1 || year > 9999) return 0;
  char* q = putDigits(p, unsigned(year), 4);
  *q++ = '-';
  q = putDigits(q, unsigned(month), 2);
  *q++ = '-';
  q = putDigits(q, unsigned(day), 2);
  return int(q - p);
}
// "yyyy-MM-dd HH:mm:ss": the wall-clock reading, as Connection binds it.
int putDateTime(char* p, const QDateTime& dt) {
  const int n = putDate(p, dt.date());
  if (n == 0) return 0;
  char* q = p + n;
  const QTime t = dt.time();
  *q++ = ' ';
  q = putDigits(q, unsigned(t.hour()), 2);
  *q++ = ':';
  q = putDigits(q, unsigned(t.minute()), 2);
  *q++ = ':';
  q = putDigits(q, unsigned(t.second()), 2);
  return int(q - p);
}
// Exact ten-thousandths as decimal text with four decimals ("-12.3400").
int putUnits(char* p, qint64 units) {
  char* q = p;
  quint64 mag = units < 0 ? quint64(0) - quint64(units) : quint64(units);
  if (units < 0) *q++ = '-';
  char whole[24];
  int n = 0;
  quint64 w = mag / 10000;
  do {
    whole[n++] = char('0' + w % 10);
    w /= 10;
  } while (w);
  while (n) *q++ = whole[--n];
  *q++ = '.';
  q = putDigits(q, unsigned(mag % 10000), 4);
  return int(q - p);
}

template <typename Handle>
Handle* driverHandle(Connection& cn, const char* typeName) {
  const QVariant h = cn.database().driver() ? cn.database().driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), typeName) != 0) return nullptr;
  return *static_cast<Handle* const*>(h.constData());
}

}  // namespace

// ---- Database file ----

struct BulkInsert::SqliteBackend : BulkInsert::Backend {
  Connection& cn;
  QString source;
  QString sql;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  qsizetype added = 0;
  std::vector<QByteArray> scratch;  // the UTF-8 of each column's text, kept between rows

  SqliteBackend(Connection& c, const QString& table, const QStringList& columns, const QString& src)
      : cn(c), source(src), sql(insertStatement(c, table, columns)) {
    db = driverHandle<sqlite3>(cn, "sqlite3*");
    if (!db)
      throw DbError(-2147467259, source, QStringLiteral("La base de datos no está abierta."));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
      const DbError e = error();
      sqlite3_finalize(stmt);
      throw e;
    }
  }
  ~SqliteBackend() override { sqlite3_finalize(stmt); }

  DbError error() const {
    return cn.errorFrom(
        QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                  QString::number(sqlite3_extended_errcode(db))),
        source, sql);
  }

  void add(QVariantList row) override {
    // Values bound straight from the row (which lives until the row is stored): texts
    // without a copy, amounts as whole ten-thousandths, dates written by hand.
    if (scratch.size() < size_t(row.size())) scratch.resize(size_t(row.size()));
    for (int i = 0; i < row.size(); ++i) {
      const QVariant& v = row[i];
      const int at = i + 1;
      if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, at);
        continue;
      }
      if (auto units = dbcurrency::unitsOf(v)) {
        sqlite3_bind_int64(stmt, at, *units);
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::UShort:
          sqlite3_bind_int64(stmt, at, v.toLongLong());
          break;
        case QMetaType::Bool:
          sqlite3_bind_int(stmt, at, v.toBool() ? 1 : 0);
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          sqlite3_bind_double(stmt, at, v.toDouble());
          break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
          char text[32];
          const int n = v.typeId() == QMetaType::QDate
                            ? putDate(text, *static_cast<const QDate*>(v.constData()))
                            : putDateTime(text, *static_cast<const QDateTime*>(v.constData()));
          if (n > 0) {
            sqlite3_bind_text(stmt, at, text, n, SQLITE_TRANSIENT);
          } else {
            const QVariant b = cn.bindValue(v);
            const QString s = b.toString();
            if (b.isNull())
              sqlite3_bind_null(stmt, at);
            else
              sqlite3_bind_text16(stmt, at, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
          }
          break;
        }
        case QMetaType::QByteArray: {
          const auto* b = static_cast<const QByteArray*>(v.constData());
          sqlite3_bind_text(stmt, at, b->constData(), int(b->size()), SQLITE_STATIC);
          break;
        }
        case QMetaType::QString: {
          // ASCII (nearly every value) is already UTF-8, the database's own form: handed
          // over as bytes, so that the database does not convert it row after row.
          const auto* s = static_cast<const QString*>(v.constData());
          const auto* u = reinterpret_cast<const char16_t*>(s->utf16());
          QByteArray& b = scratch[size_t(i)];
          b.resize(s->size());
          char* d = b.data();
          char16_t wide = 0;
          for (qsizetype k = 0; k < s->size(); ++k) {
            wide |= u[k];
            d[k] = char(u[k]);
          }
          if (wide < 0x80)
            sqlite3_bind_text(stmt, at, d, int(s->size()), SQLITE_STATIC);
          else
            sqlite3_bind_text16(stmt, at, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
          break;
        }
        default: {
          const QString s = cn.bindValue(v).toString();
          sqlite3_bind_text16(stmt, at, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
          break;
        }
      }
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      const DbError e = error();
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      throw BulkInsertFailure(e, added, std::move(row));
    }
    sqlite3_reset(stmt);
    ++added;
  }
  void finish() override {}
};

// ---- Database server ----

struct BulkInsert::PostgresBackend : BulkInsert::Backend {
  // Rows go to the server as they come, a piece at a time, so that it stores them while
  // the next ones are checked; one COPY holds at most kCopyRows rows, whose values are
  // kept to name the one the server refuses.
  static constexpr qsizetype kSendBytes = 1 << 15;
  static constexpr qsizetype kCopyRows = BulkInsert::kBatchRows;

  Connection& cn;
  QString source;
  QStringList columns;
  QString table;
  QByteArray copySql;
  PGconn* pg = nullptr;
  std::vector<QVariantList> rows;  // the rows of the open COPY (or the one row not sent yet)
  qsizetype first = 0;             // the place of rows[0] among the rows given
  bool copying = false;
  QByteArray buffer;

  PostgresBackend(Connection& c, const QString& t, const QStringList& cols, const QString& src)
      : cn(c), source(src), columns(cols), table(t) {
    pg = driverHandle<PGconn>(cn, "pg_conn*");
    if (!pg) pg = driverHandle<PGconn>(cn, "PGconn*");
    if (!pg)
      throw DbError(-2147467259, source, QStringLiteral("La base de datos no está abierta."));
    QStringList names;
    for (const QString& col : columns) names << cn.quoted(col);
    copySql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                  .arg(cn.quoted(table), names.join(QStringLiteral(", ")))
                  .toUtf8();
    rows.reserve(64);
    buffer.reserve(kSendBytes + 4096);
  }
  ~PostgresBackend() override {
    // Left in the middle (the caller failed): the COPY is abandoned so that the connection
    // takes the caller's rollback.
    if (!copying) return;
    PQputCopyEnd(pg, "abandonado");
    while (PGresult* r = PQgetResult(pg)) PQclear(r);
  }

  // The one mapping of a server's failure to the error the windows see, for a COPY and an
  // INSERT alike: the message and its detail (which names the columns of a repeated key),
  // as the driver reports an INSERT, without the COPY's context.
  DbError resultError(const PGresult* r, const QByteArray& sql) const {
    const auto field = [&](int code) {
      const char* v = r ? PQresultErrorField(r, code) : nullptr;
      return QString::fromUtf8(v ? v : "");
    };
    QString text = field(PG_DIAG_MESSAGE_PRIMARY);
    if (text.isEmpty()) {
      const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
      return cn.errorFrom(
          QSqlError(QString(),
                    QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed(),
                    QSqlError::StatementError, QString::fromLatin1(state ? state : "")),
          source, QString::fromUtf8(sql));
    }
    text = field(PG_DIAG_SEVERITY_NONLOCALIZED) + QStringLiteral(":  ") + text;
    if (const QString detail = field(PG_DIAG_MESSAGE_DETAIL); !detail.isEmpty())
      text += QStringLiteral("\nDETAIL:  ") + detail;
    return cn.errorFrom(
        QSqlError(QString(), text, QSqlError::StatementError, field(PG_DIAG_SQLSTATE)), source,
        QString::fromUtf8(sql));
  }

  // The row of the COPY (from 1) that the server's failure names ("COPY T, line N"), or 0.
  static qsizetype failedLine(const PGresult* r) {
    const char* context = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr;
    if (!context) return 0;
    static const QRegularExpression line(QStringLiteral("^COPY [^,]+, line (\\d+)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(context));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
  }

  void send() {
    if (buffer.isEmpty()) return;
    PQputCopyData(pg, buffer.constData(), int(buffer.size()));
    buffer.clear();
  }

  // The text of a value as the server reads it (no quoting); COPY's escapes when `escape`.
  void appendText(const char* p, qsizetype n, bool escape) {
    if (!escape) {
      buffer.append(p, n);
      return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
      const char c = p[i];
      const char* escaped = c == '\\'   ? "\\\\"
                            : c == '\t' ? "\\t"
                            : c == '\n' ? "\\n"
                            : c == '\r' ? "\\r"
                                        : nullptr;
      if (!escaped) continue;
      buffer.append(p + from, i - from);
      buffer.append(escaped, 2);
      from = i + 1;
    }
    buffer.append(p + from, n - from);
  }
  void appendString(const QString& s, bool escape) {
    // Plain ASCII (nearly every value) goes byte for byte; anything else through UTF-8.
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    char16_t wide = 0;
    for (qsizetype i = 0; i < n; ++i) wide |= u[i];
    if (wide >= 0x80) {
      const QByteArray utf8 = s.toUtf8();
      appendText(utf8.constData(), utf8.size(), escape);
      return;
    }
    const qsizetype at = buffer.size();
    buffer.resize(at + n);
    char* d = buffer.data() + at;
    bool special = false;
    for (qsizetype i = 0; i < n; ++i) {
      d[i] = char(u[i]);
      special |= u[i] == u'\\' || u[i] < 0x20;
    }
    if (escape && special) {
      buffer.truncate(at);
      const QByteArray bytes = s.toLatin1();
      appendText(bytes.constData(), bytes.size(), true);
    }
  }

  // One value's text; false for Null.
  bool appendValue(const QVariant& v, bool escape) {
    if (!v.isValid() || v.isNull()) return false;
    char text[48];
    if (auto units = dbcurrency::unitsOf(v)) {
      buffer.append(text, putUnits(text, *units));
      return true;
    }
    switch (v.typeId()) {
      case QMetaType::QByteArray: {
        const auto* b = static_cast<const QByteArray*>(v.constData());
        appendText(b->constData(), b->size(), escape);
        return true;
      }
      case QMetaType::QString:
        appendString(*static_cast<const QString*>(v.constData()), escape);
        return true;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        const int n = v.typeId() == QMetaType::QDate
                          ? putDate(text, *static_cast<const QDate*>(v.constData()))
                          : putDateTime(text, *static_cast<const QDateTime*>(v.constData()));
        if (n > 0) {
          buffer.append(text, n);
          return true;
        }
        const QVariant b = cn.bindValue(v);
        if (b.isNull()) return false;
        appendString(b.typeId() == QMetaType::QDate ? b.toDate().toString(Qt::ISODate)
                                                    : b.toString(),
                     escape);
        return true;
      }
      case QMetaType::Bool:
        buffer.append(v.toBool() ? 't' : 'f');
        return true;
      case QMetaType::LongLong:
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UInt:
      case QMetaType::UShort: {
        const auto r = std::to_chars(text, text + sizeof text, v.toLongLong());
        buffer.append(text, r.ptr - text);
        return true;
      }
      case QMetaType::Double:
      case QMetaType::Float:
        buffer.append(QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
        return true;
      default:
        appendString(v.toString(), escape);
        return true;
    }
  }

  void startCopy() {
    PGresult* r = PQexec(pg, copySql.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
      const DbError e = resultError(r, copySql);
      PQclear(r);
      throw e;
    }
    PQclear(r);
    copying = true;
  }

  void appendRow(const QVariantList& row) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) buffer.append('\t');
      if (!appendValue(row[i], true)) buffer.append("\\N", 2);
    }
    buffer.append('\n');
    if (buffer.size() >= kSendBytes) send();
  }

  // Ends the open COPY and waits for the server's word on it.
  void endCopy() {
    if (!copying) return;
    send();
    copying = false;
    PQputCopyEnd(pg, nullptr);
    std::optional<DbError> failure;
    qsizetype line = 0;
    while (PGresult* r = PQgetResult(pg)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK && !failure) {
        failure = resultError(r, copySql);
        line = failedLine(r);
      }
      PQclear(r);
    }
    std::vector<QVariantList> sent;
    sent.swap(rows);
    const qsizetype at = first;
    first += qsizetype(sent.size());
    if (failure) {
      // Inside the caller's transaction nothing more can be stored now (the transaction
      // has failed, as the load it belongs to).
      if (line >= 1 && line <= qsizetype(sent.size()))
        throw BulkInsertFailure(*failure, at + line - 1, sent[size_t(line - 1)]);
      throw BulkInsertFailure(*failure, -1, QVariantList());
    }
  }

  // A single row: one INSERT with its values as parameters, a long text handed over as it
  // is (no escaping pass over the bytes of a whole request file).
  void insertOne(const QVariantList& row) {
    QByteArray sql = "INSERT INTO " + cn.quoted(table).toUtf8() + " (";
    QByteArray marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
      if (i > 0) {
        sql += ", ";
        marks += ", ";
      }
      sql += cn.quoted(columns[i]).toUtf8();
      marks += '$' + QByteArray::number(i + 1);
    }
    sql += ") VALUES (" + marks + ')';
    // A text in the binary form is its bytes: a QByteArray (the file's text) goes as it
    // is. Every other value goes as text, which the server reads by the column's type.
    const int n = int(row.size());
    std::vector<QByteArray> texts{size_t(n)};
    std::vector<const char*> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0), formats(size_t(n), 0);
    std::vector<Oid> types(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
      const QVariant& v = row[i];
      if (v.typeId() == QMetaType::QByteArray && !v.isNull()) {
        const auto* b = static_cast<const QByteArray*>(v.constData());
        values[size_t(i)] = b->constData();
        lengths[size_t(i)] = int(b->size());
        formats[size_t(i)] = 1;
        types[size_t(i)] = 25;  // text
        continue;
      }
      buffer.clear();
      if (!appendValue(v, false)) continue;  // Null
      texts[size_t(i)] = buffer;
      values[size_t(i)] = texts[size_t(i)].constData();
      lengths[size_t(i)] = int(texts[size_t(i)].size());
    }
    PGresult* r = PQexecParams(pg, sql.constData(), n, types.data(), values.data(),
                               lengths.data(), formats.data(), 0);
    buffer.clear();
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      const DbError e = resultError(r, sql);
      PQclear(r);
      throw BulkInsertFailure(e, first, row);
    }
    PQclear(r);
    ++first;
  }

  void add(QVariantList row) override {
    // The first row waits: a table of one row (the request, the file's text) is stored by
    // one INSERT, without a COPY.
    if (!copying && rows.size() == 1) {
      startCopy();
      appendRow(rows.front());
    }
    if (copying) appendRow(row);
    rows.push_back(std::move(row));
    if (copying && qsizetype(rows.size()) >= kCopyRows) endCopy();
  }
  void finish() override {
    if (copying) {
      endCopy();
    } else if (!rows.empty()) {
      std::vector<QVariantList> one;
      one.swap(rows);
      insertOne(one.front());
    }
  }
};

// ---------------------------------------------------------------------------------------

BulkInsert::BulkInsert(Connection& cn, const QString& table, const QStringList& columns,
                       const QString& source) {
  // Stores through the driver's own handle: the connection is first made ready as for any
  // statement (inside the caller's unit, a lost session fails here at once).
  cn.readyToRun(QString(), source);
  if (cn.engine() == q7305::Engine::Sqlite)
    backend_ = std::make_unique<SqliteBackend>(cn, table, columns, source);
  else
    backend_ = std::make_unique<PostgresBackend>(cn, table, columns, source);
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(QVariantList row) { backend_->add(std::move(row)); }

void BulkInsert::finish() { backend_->finish(); }

}  // namespace q7305
