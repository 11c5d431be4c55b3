// Reading connection strings and declared column types.

#include <QRegularExpression>

#include "data/Connection.h"

namespace q7305 {

namespace {

QString normalizePath(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

}  // namespace

ConnectionSpec parseConnectionString(const QString& connectionString) {
  ConnectionSpec parts;
  parts.engine = fg_EsArchivoMDB(connectionString) ? Engine::Sqlite : Engine::Postgres;
  const auto pairs = connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& pair : pairs) {
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = pair.left(eq).trimmed().toLower();
    const QString value = pair.mid(eq + 1).trimmed();
    if (key == u"data source") {
      if (parts.engine == Engine::Sqlite) {
        parts.file = normalizePath(value);
      } else {
        QString host = value;
        const qsizetype sep = std::max(host.lastIndexOf(QLatin1Char(':')),
                                       host.lastIndexOf(QLatin1Char(',')));
        if (sep > 0) {
          bool ok = false;
          const int port = host.mid(sep + 1).trimmed().toInt(&ok);
          if (ok) {
            parts.port = port;
            host = host.left(sep).trimmed();
          }
        }
        parts.host = host;
      }
    } else if (key == u"initial catalog") {
      parts.database = value;
    } else if (key == u"user id") {
      parts.user = value;
    } else if (key == u"password") {
      parts.password = value;
    }
  }
  return parts;
}

bool fg_EsArchivoMDB(const QString& connectionString) {
  return connectionString.contains(QStringLiteral(".MDB"), Qt::CaseSensitive);
}

ColumnInfo columnInfoFromDeclared(const QString& declaredType) {
  ColumnInfo c;
  QString t = declaredType.trimmed().toUpper();
  int size = -1;
  int scale = -1;
  static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
  const auto m = args.match(t);
  if (m.hasMatch()) {
    size = m.captured(1).toInt();
    if (!m.captured(2).isEmpty()) scale = m.captured(2).toInt();
    t = t.left(m.capturedStart()).trimmed();
  }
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
    c.size = size > 0 ? size : 0;
  }
  return c;
}

}  // namespace q7305
