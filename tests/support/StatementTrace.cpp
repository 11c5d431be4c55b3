/*
 * Records statements and rows by two routes. SQLite calls back during execution, so its counts
 * grow as the work runs; libpq writes its messages to a memory stream that is parsed only in
 * stop(), so the server's results are empty until then. The trace hangs on the connection's native
 * handle, so it must be stopped or destroyed while that connection is still open.
 */
#include "support/StatementTrace.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QHash>
#include <QSqlDriver>
#include <cstdlib>
#include <cstring>

namespace q7305::test {

StatementTrace::StatementTrace(Connection& cn) {
  const QVariant h = cn.database().driver()->handle();
  if (cn.engine() == Engine::Sqlite) {
    sqlite_ = *static_cast<sqlite3* const*>(h.constData());
    // SQLite keeps `this` as the callback's context until stop() clears it.
    sqlite3_trace_v2(sqlite_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementTrace::traced, this);
  } else {
    pg_ = *static_cast<PGconn* const*>(h.constData());
    log_ = open_memstream(&text_, &size_);
    PQtrace(pg_, log_);
    PQsetTraceFlags(pg_, PQTRACE_SUPPRESS_TIMESTAMPS);
  }
}

StatementTrace::~StatementTrace() { stop(); }

int StatementTrace::traced(unsigned type, void* self, void* statement, void* text) {
  auto* trace = static_cast<StatementTrace*>(self);
  if (type == SQLITE_TRACE_ROW) {
    ++trace->rows_;
    return 0;
  }
  const char* sql = static_cast<const char*>(text);
  if (sql && sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's own
  // The expanded text has the bound values in place; it is null when memory runs out or the text
  // is too long, and the unexpanded SQL is stored instead.
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  trace->statements_ << QString::fromUtf8(expanded ? expanded : sql);
  sqlite3_free(expanded);
  return 0;
}

void StatementTrace::stop() {
  if (sqlite_) sqlite3_trace_v2(sqlite_, 0, nullptr, nullptr);
  sqlite_ = nullptr;
  if (!pg_) return;
  PQuntrace(pg_);
  pg_ = nullptr;
  // Closing the stream flushes it and settles text_ and size_, so it comes before they are read.
  std::fclose(log_);
  // One message a line: "F" from the program, "B" from the server, then its length, its kind
  // and its fields, texts between double quotes (a statement's own quotes left as they are).
  QHash<QString, QString> prepared;  // statement name -> text
  QString bound;
  for (const QString& line : QString::fromUtf8(text_, qsizetype(size_)).split(u'\n')) {
    const QStringList parts = line.split(u'\t');
    if (parts.size() < 3) continue;
    const QString& kind = parts[2];
    const QString fields = parts.mid(3).join(u'\t');
    const auto quoted = [&](int n) {  // the n-th text of a field list of short texts
      qsizetype at = -1;
      // Text n opens at quote 2n + 1: for n = 1 the third quote, so "" "s1" gives s1.
      for (int i = 0; i < 2 * n + 1; ++i) at = fields.indexOf(u'"', at + 1);
      const qsizetype end = fields.indexOf(u'"', at + 1);
      return at < 0 || end < 0 ? QString() : fields.mid(at + 1, end - at - 1);
    };
    if (parts[0] == u"B" && kind == u"DataRow") ++rows_;
    if (parts[0] != u"F") continue;
    if (kind == u"Query") {
      statements_ << fields.trimmed();
    } else if (kind == u"Parse") {
      // The third quote opens the statement's text and the last one closes it, so quotes inside
      // the SQL survive.
      const qsizetype from =
          fields.indexOf(u'"', fields.indexOf(u'"', fields.indexOf(u'"') + 1) + 1);
      prepared[quoted(0)] = fields.mid(from + 1, fields.lastIndexOf(u'"') - from - 1);
    } else if (kind == u"Bind") {
      bound = quoted(1);
    } else if (kind == u"Execute") {
      statements_ << prepared.value(bound, QStringLiteral("EXECUTE"));
    }
  }
  std::free(text_);
  text_ = nullptr;
}

}  // namespace q7305::test
