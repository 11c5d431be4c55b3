#include "data/BulkInsert.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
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
    // The bound values live until the row is stored: texts are bound without a copy.
    QVariantList bound;
    bound.reserve(row.size());
    for (const QVariant& v : row) bound << cn.bindValue(v);
    for (int i = 0; i < bound.size(); ++i) {
      const QVariant& v = bound[i];
      const int at = i + 1;
      if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, at);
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
        case QMetaType::QByteArray: {
          const auto* b = static_cast<const QByteArray*>(v.constData());
          sqlite3_bind_text(stmt, at, b->constData(), int(b->size()), SQLITE_STATIC);
          break;
        }
        case QMetaType::QString: {
          const auto* s = static_cast<const QString*>(v.constData());
          sqlite3_bind_text16(stmt, at, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
          break;
        }
        default: {
          const QString s = v.toString();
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
    sqlite3_clear_bindings(stmt);
    ++added;
  }
  void finish() override {}
};

// ---- Database server ----

struct BulkInsert::PostgresBackend : BulkInsert::Backend {
  static constexpr qsizetype kSendBytes = 1 << 16;

  Connection& cn;
  QString source;
  QString insertSql;
  QByteArray copySql;
  PGconn* pg = nullptr;
  std::vector<QVariantList> batch;
  qsizetype first = 0;  // the place of batch[0] among the rows given
  QByteArray buffer;

  PostgresBackend(Connection& c, const QString& table, const QStringList& columns,
                  const QString& src)
      : cn(c), source(src), insertSql(insertStatement(c, table, columns)) {
    pg = driverHandle<PGconn>(cn, "pg_conn*");
    if (!pg) pg = driverHandle<PGconn>(cn, "PGconn*");
    if (!pg)
      throw DbError(-2147467259, source, QStringLiteral("La base de datos no está abierta."));
    QStringList names;
    for (const QString& col : columns) names << cn.quoted(col);
    copySql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                  .arg(cn.quoted(table), names.join(QStringLiteral(", ")))
                  .toUtf8();
    batch.reserve(kBatchRows);
    buffer.reserve(kSendBytes + 4096);
  }

  DbError error(const PGresult* r, const QString& sql) const {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString text =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    return cn.errorFrom(QSqlError(QString(), text, QSqlError::StatementError,
                                  QString::fromLatin1(state ? state : "")),
                        source, sql);
  }

  void send() {
    if (buffer.isEmpty()) return;
    PQputCopyData(pg, buffer.constData(), int(buffer.size()));
    buffer.clear();
  }

  // COPY's text form of one byte run: backslash, tab and line ends escaped.
  void appendText(QByteArrayView bytes) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      const char* escaped = c == '\\'   ? "\\\\"
                            : c == '\t' ? "\\t"
                            : c == '\n' ? "\\n"
                            : c == '\r' ? "\\r"
                                        : nullptr;
      if (!escaped) continue;
      buffer.append(bytes.sliced(from, i - from));
      buffer.append(escaped, 2);
      from = i + 1;
      if (buffer.size() >= kSendBytes) send();
    }
    buffer.append(bytes.sliced(from));
    if (buffer.size() >= kSendBytes) send();
  }

  void appendValue(const QVariant& value) {
    const QVariant v = cn.bindValue(value);
    if (!v.isValid() || v.isNull()) {
      buffer.append("\\N", 2);
      return;
    }
    switch (v.typeId()) {
      case QMetaType::QByteArray:
        appendText(*static_cast<const QByteArray*>(v.constData()));
        return;
      case QMetaType::QString:
        appendText(static_cast<const QString*>(v.constData())->toUtf8());
        return;
      case QMetaType::QDate:
        buffer.append(v.toDate().toString(Qt::ISODate).toLatin1());
        return;
      case QMetaType::Bool:
        buffer.append(v.toBool() ? 't' : 'f');
        return;
      case QMetaType::LongLong:
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UInt:
      case QMetaType::UShort:
        buffer.append(QByteArray::number(v.toLongLong()));
        return;
      case QMetaType::Double:
      case QMetaType::Float:
        buffer.append(QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
        return;
      default:
        appendText(v.toString().toUtf8());
        return;
    }
  }

  // The server's failure as its driver would have reported it for an INSERT: the message
  // and its detail (which names the columns of a repeated key), without the COPY's context.
  DbError copyError(const PGresult* r) const {
    const auto field = [&](int code) {
      const char* v = r ? PQresultErrorField(r, code) : nullptr;
      return QString::fromUtf8(v ? v : "");
    };
    QString text = field(PG_DIAG_MESSAGE_PRIMARY);
    if (text.isEmpty()) return error(r, QString::fromUtf8(copySql));
    text = field(PG_DIAG_SEVERITY_NONLOCALIZED) + QStringLiteral(":  ") + text;
    if (const QString detail = field(PG_DIAG_MESSAGE_DETAIL); !detail.isEmpty())
      text += QStringLiteral("\nDETAIL:  ") + detail;
    return cn.errorFrom(
        QSqlError(QString(), text, QSqlError::StatementError, field(PG_DIAG_SQLSTATE)), source,
        QString::fromUtf8(copySql));
  }

  // The row of the batch (from 1) that the server's failure names ("COPY T, line N"), or 0.
  static qsizetype failedLine(const PGresult* r) {
    const char* context = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr;
    if (!context) return 0;
    static const QRegularExpression line(QStringLiteral("^COPY [^,]+, line (\\d+)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(context));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
  }

  // Sends the batch in one COPY: one round trip for the lot. A row the server refuses is
  // named by the line its failure gives; inside the caller's transaction nothing more can
  // be stored then (the transaction has failed, as the load it belongs to).
  void flush() {
    if (batch.empty()) return;
    PGresult* r = PQexec(pg, copySql.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
      const DbError e = error(r, QString::fromUtf8(copySql));
      PQclear(r);
      throw e;
    }
    PQclear(r);
    for (const QVariantList& row : batch) {
      for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0) buffer.append('\t');
        appendValue(row[i]);
      }
      buffer.append('\n');
      if (buffer.size() >= kSendBytes) send();
    }
    send();
    PQputCopyEnd(pg, nullptr);
    std::optional<DbError> failure;
    qsizetype line = 0;
    while ((r = PQgetResult(pg)) != nullptr) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK && !failure) {
        failure = copyError(r);
        line = failedLine(r);
      }
      PQclear(r);
    }
    if (failure) {
      if (line >= 1 && line <= qsizetype(batch.size()))
        throw BulkInsertFailure(*failure, first + line - 1, batch[size_t(line - 1)]);
      if (cn.inTransaction()) throw BulkInsertFailure(*failure, -1, QVariantList());
      // Outside a transaction the COPY stored nothing: row by row, so that the failure is
      // the refused row's own.
      for (size_t k = 0; k < batch.size(); ++k) {
        try {
          cn.execute(insertSql, batch[k], source);
        } catch (const DbError& e) {
          throw BulkInsertFailure(e, first + qsizetype(k), batch[k]);
        }
      }
    }
    first += qsizetype(batch.size());
    batch.clear();
  }

  void add(QVariantList row) override {
    batch.push_back(std::move(row));
    if (qsizetype(batch.size()) >= kBatchRows) flush();
  }
  void finish() override { flush(); }
};

// ---------------------------------------------------------------------------------------

BulkInsert::BulkInsert(Connection& cn, const QString& table, const QStringList& columns,
                       const QString& source) {
  if (cn.engine() == q7305::Engine::Sqlite)
    backend_ = std::make_unique<SqliteBackend>(cn, table, columns, source);
  else
    backend_ = std::make_unique<PostgresBackend>(cn, table, columns, source);
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(QVariantList row) { backend_->add(std::move(row)); }

void BulkInsert::finish() { backend_->finish(); }

}  // namespace q7305
