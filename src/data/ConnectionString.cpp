// Reading connection strings and declared column types.

#include <QDir>
#include <QRegularExpression>

#include "data/Connection.h"

namespace q7305 {

namespace {

// Parsed file paths use '/' throughout, whichever separator the string was written with.
QString normalizePath(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

// The raw text is kept beside key and value because fg_EsArchivoMDB searches the part as written,
// even one without '='.
struct Pair {
  QString key;    // trimmed, lower case; empty for a part without '='
  QString value;  // trimmed, or as quoted
  QString text;   // the part as written
};

// The string's "key=value" parts. A value whose first character past its blanks is a double
// quote runs to the quote that closes it (a quote inside doubled), ';' and blanks included.
QList<Pair> splitPairs(const QString& s) {
  // From Data Source="a;b";X come two pairs: key "data source" with value a;b, and an empty key
  // with text X. A key keeps its inner blanks, so names are compared with single spaces as
  // written.
  QList<Pair> pairs;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype start = i;
    while (i < n && s[i] != u'=' && s[i] != u';') ++i;
    Pair p;
    if (i < n && s[i] == u'=') {
      p.key = s.mid(start, i - start).trimmed().toLower();
      ++i;
      while (i < n && s[i] != u';' && s[i].isSpace()) ++i;
      if (i < n && s[i] == u'"') {
        for (++i; i < n; ++i) {
          if (s[i] == u'"') {
            // Two quotes in a row stand for one quote of the value; a single one closes it.
            // Without a closing quote the value runs to the end of the string.
            if (i + 1 < n && s[i + 1] == u'"') {
              p.value += u'"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          p.value += s[i];
        }
        // Whatever follows the closing quote is not the builder's; it is read as written.
        const qsizetype rest = i;
        while (i < n && s[i] != u';') ++i;
        p.value += s.mid(rest, i - rest).trimmed();
      } else {
        const qsizetype from = i;
        while (i < n && s[i] != u';') ++i;
        p.value = s.mid(from, i - from).trimmed();
      }
    }
    p.text = s.mid(start, i - start);
    // Blank parts, as between two ';' or after the last one, give no pair.
    if (!p.text.trimmed().isEmpty()) pairs.append(p);
    ++i;  // past the ';'
  }
  return pairs;
}

}  // namespace

// The inverse of reading a value in splitPairs: a"b;c becomes "a""b;c" and is read back whole.
// Outer blanks also need the quotes, since an unquoted value is trimmed.
QString connectionStringValue(const QString& value) {
  if (!value.contains(u';') && !value.contains(u'"') && value == value.trimmed()) return value;
  QString quoted = value;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// Joins the texts without resolving "..": cleaning the path would change its meaning where a link
// comes before "..". The test for a final '/' covers a working folder that is the root.
QString absolutePathAsWritten(const QString& path) {
  if (path.isEmpty() || !QDir::isRelativePath(path)) return path;
  const QString here = QDir::currentPath();
  return here.endsWith(u'/') ? here + path : here + u'/' + path;
}

// The engine is settled first because Data Source means a file path for one and a host for the
// other. Pairs are taken in order, so of a repeated key the last one stands; other keys are passed
// over.
ConnectionSpec parseConnectionString(const QString& connectionString) {
  ConnectionSpec parts;
  parts.engine = fg_EsArchivoMDB(connectionString) ? Engine::Sqlite : Engine::Postgres;
  for (const Pair& pair : splitPairs(connectionString)) {
    const QString& key = pair.key;
    const QString& value = pair.value;
    if (key == u"data source") {
      if (parts.engine == Engine::Sqlite) {
        parts.file = normalizePath(value);
      } else {
        QString host = value;
        // The last ':' or ',' divides host from port, so srv:5433 and srv,5433 both give srv and
        // 5433. If what follows is not a number, the whole value remains the host and the port
        // keeps its default.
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

// Searches whole parts, not only the Data Source, for ".MDB" in capitals; ".mdb" does not count.
// The string is split first, so a quoted password holding ';' and ".MDB" still belongs to its own
// key and is skipped.
bool fg_EsArchivoMDB(const QString& connectionString) {
  // The names and passwords the settings give are never read for the mode.
  static const QStringList given = {QStringLiteral("password"), QStringLiteral("user id"),
                                    QStringLiteral("initial catalog"),
                                    QStringLiteral("jet oledb:database password")};
  for (const Pair& pair : splitPairs(connectionString))
    if (!given.contains(pair.key) && pair.text.contains(QStringLiteral(".MDB"), Qt::CaseSensitive))
      return true;
  return false;
}

// Reads the name and the numbers in parentheses apart, then chooses by name alone: "numeric(12,
// 2)" gives Currency with size 12 and 2 decimals. A name found in no list becomes Text.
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
    // Words after the parentheses are cut off too: "TIMESTAMP(0) WITHOUT TIME ZONE" is judged as
    // TIMESTAMP.
    t = t.left(m.capturedStart()).trimmed();
  }
  // The schema prefix goes before the quotes do, so PUBLIC."CURRENCY" comes down to CURRENCY.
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
    // The digits of the largest value of each width: 32767 has 5, 2147483647 has 10, and 64 bits
    // need 19. A declared size can only narrow this: INTEGER(4) gives 4, INTEGER(12) stays at 10.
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
    // The length of "yyyy-MM-dd HH:mm:ss"; a date alone takes 10.
    c.size = 19;
  } else if (t == u"BOOLEAN" || t == u"BOOL" || t == u"BIT") {
    c.kind = ColumnKind::Boolean;
    c.size = 1;
  } else {
    c.kind = ColumnKind::Text;
    // 0 means that no length was declared.
    c.size = size > 0 ? size : 0;
  }
  return c;
}

}  // namespace q7305
