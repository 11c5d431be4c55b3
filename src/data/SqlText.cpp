/*
 * Reads SQL text by scanning and by patterns, without a full parser. One scan rewrites a statement
 * for PostgreSQL, another cuts a script into statements, and a third takes the select list apart;
 * all three step over quoted runs whole, so that a comma, semicolon or keyword inside a literal is
 * not acted on. The pattern functions work on smaller pieces: the type of one select expression,
 * the column under an aggregate, the table after FROM. They return an empty text when the shape is
 * not one they recognise, so callers must be ready for that.
 */
#include "data/SqlText.h"

#include <QRegularExpression>
#include <QSet>

namespace q7305::sqltext {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Words of SQL itself: never quoted even if a column were named so.
const QSet<QString>& reservedWords() {
  static const QSet<QString> words = {
      "SELECT",     "FROM",     "WHERE",     "AND",      "OR",        "NOT",        "NULL",
      "IS",         "IN",       "LIKE",      "ILIKE",    "AS",        "ON",         "JOIN",
      "INNER",      "LEFT",     "RIGHT",     "OUTER",    "FULL",      "CROSS",      "ORDER",
      "BY",         "GROUP",    "HAVING",    "ASC",      "DESC",      "DISTINCT",   "ALL",
      "UNION",      "INSERT",   "INTO",      "VALUES",   "UPDATE",    "SET",        "DELETE",
      "CASE",       "WHEN",     "THEN",      "ELSE",     "END",       "BETWEEN",    "EXISTS",
      "LIMIT",      "OFFSET",   "TRUE",      "FALSE",    "CAST",      "CREATE",     "TABLE",
      "VIEW",       "INDEX",    "DROP",      "ALTER",    "PRIMARY",   "KEY",        "FOREIGN",
      "REFERENCES", "CASCADE",  "CHECK",     "DEFAULT",  "UNIQUE",    "CONSTRAINT", "SUM",
      "COUNT",      "MIN",      "MAX",       "AVG",      "COALESCE",  "UPPER",      "LOWER",
      "TRIM",       "SUBSTR",   "SUBSTRING", "LENGTH",   "ROUND",     "ABS",        "REPLACE",
      "NULLIF",     "EXTRACT",  "ESCAPE",    "WITH",     "RETURNING", "TRIGGER",    "BEGIN",
      "COMMIT",     "ROLLBACK", "EXCEPT",    "INTERSECT"};
  return words;
}

// These words follow AS in a CAST, where they name a type. Without the list, CAST(x AS INTEGER)
// would have INTEGER quoted as if it were an alias.
const QSet<QString>& typeWords() {
  static const QSet<QString> words = {"INTEGER", "INT",      "BIGINT",   "SMALLINT",  "VARCHAR",
                                      "CHAR",    "TEXT",     "DATE",     "TIMESTAMP", "NUMERIC",
                                      "DECIMAL", "CURRENCY", "DATETIME", "BOOLEAN",   "FLOAT",
                                      "DOUBLE",  "REAL",     "CHARACTER"};
  return words;
}

// Index just past a quoted run starting at i (quote char q, doubled to escape).
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q) {
  ++i;
  while (i < s.size()) {
    if (s[i] == q) {
      // A doubled quote stays inside the run: for 'it''s' starting at 0, the pair at 3 and 4 is
      // stepped over and the result is 7.
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // A quote that is never closed takes the rest of the text, so callers always move forward and
  // stop.
  return i;
}

}  // namespace

// Stricter than the scanner's own idea of a word, as it refuses the dollar sign. indexedTextMatch
// relies on it before it writes a column name straight into a statement, so loosening it changes
// what can reach the SQL text.
bool isPlainIdentifier(const QString& identifier) {
  if (identifier.isEmpty() || identifier.size() > 128 || !isIdentStart(identifier[0])) return false;
  for (QChar c : identifier)
    if (!(c.isLetterOrNumber() || c == u'_')) return false;
  return true;
}

// PostgreSQL folds unquoted names to lower case, so known names are written quoted in the
// database's spelling. The keys of knownNames must be upper case, since each word is looked up
// that way: with CLIENTE mapped to Cliente, "select cliente" becomes select "Cliente". A word that
// is neither reserved, an alias nor known passes through unchanged.
QString quoteForPostgres(const QString& sql, const QHash<QString, QString>& knownNames) {
  QString out;
  out.reserve(sql.size() + 64);
  QString prevWord;  // upper case of the previous word token
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype j = skipQuoted(sql, i, c);
      out += QStringView(sql).mid(i, j - i);
      prevWord.clear();
      i = j;
    } else if (c == u'[') {
      // A bracketed name becomes a quoted one, [Fecha alta] giving "Fecha alta", and a double
      // quote inside it is doubled so that it cannot end the name early.
      qsizetype j = sql.indexOf(u']', i + 1);
      if (j < 0) j = n;
      out += u'"';
      out += sql.mid(i + 1, j - i - 1).replace(u'"', QStringLiteral("\"\""));
      out += u'"';
      prevWord.clear();
      i = j + 1;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      qsizetype j = sql.indexOf(u'\n', i);
      if (j < 0) j = n;
      out += QStringView(sql).mid(i, j - i);
      // prevWord is left alone here, so an alias is still recognised when a comment stands between
      // it and AS.
      i = j;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      out += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (isIdentStart(c)) {
      qsizetype j = i + 1;
      while (j < n && isIdentChar(sql[j])) ++j;
      const QString word = sql.mid(i, j - i);
      const QString upper = word.toUpper();
      // SQLite's LIKE ignores the case of ASCII letters while PostgreSQL's does not; ILIKE keeps
      // searches case-insensitive on the server.
      if (upper == u"LIKE") {
        out += QStringLiteral("ILIKE");
      } else if (reservedWords().contains(upper)) {
        out += word;
      } else if (prevWord == u"AS" && !typeWords().contains(upper)) {
        // An alias keeps the case it is written in.
        out += u'"' + word + u'"';
      } else if (auto it = knownNames.constFind(upper); it != knownNames.constEnd()) {
        out += u'"' + *it + u'"';
      } else {
        out += word;
      }
      prevWord = upper;
      i = j;
    } else if (c.isDigit()) {
      // The letters of a number such as 1e5 are taken with it, or e5 would be scanned as a word
      // and could match a known name.
      qsizetype j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'.')) ++j;
      out += QStringView(sql).mid(i, j - i);
      prevWord.clear();
      i = j;
    } else {
      out += c;
      // Only blanks may stand between AS and its alias; any other character ends the wait for one.
      if (!c.isSpace()) prevWord.clear();
      ++i;
    }
  }
  return out;
}

// Statements come back trimmed, without their closing semicolon, and empty ones are left out:
// "A;;B" gives A and B. The last one needs no semicolon, because the final flush takes whatever
// remains.
QStringList splitScript(const QString& script, bool sqliteTriggers) {
  QStringList out;
  QString current;
  const qsizetype n = script.size();
  qsizetype i = 0;
  auto flush = [&] {
    const QString s = current.trimmed();
    if (!s.isEmpty()) out << s;
    current.clear();
  };
  static const QRegularExpression triggerStart(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression endsWithEnd(QStringLiteral("\\bEND\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
  while (i < n) {
    const QChar c = script[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype j = skipQuoted(script, i, c);
      current += QStringView(script).mid(i, j - i);
      i = j;
    } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
      qsizetype j = script.indexOf(u'\n', i);
      // The newline itself is not skipped, so the words before and after the comment stay apart.
      if (j < 0) j = n;
      i = j;  // comments are dropped
    } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
      qsizetype j = script.indexOf(QStringLiteral("*/"), i + 2);
      i = j < 0 ? n : j + 2;
    } else if (c == u'$' && i + 1 < n && script[i + 1] == u'$') {
      // A PostgreSQL function body between $$ marks is copied whole, so its inner semicolons do
      // not cut the statement.
      qsizetype j = script.indexOf(QStringLiteral("$$"), i + 2);
      j = j < 0 ? n : j + 2;
      current += QStringView(script).mid(i, j - i);
      i = j;
    } else if (c == u';') {
      // A SQLite trigger holds statements with semicolons of their own. In "CREATE TRIGGER ...
      // BEGIN DELETE ...; END;" the first semicolon is kept, since the text so far does not end in
      // END, and the second closes the statement. Comments are already dropped, so one placed
      // after END does not hide it.
      if (sqliteTriggers && triggerStart.match(current).hasMatch() &&
          !endsWithEnd.match(current).hasMatch()) {
        current += c;
      } else {
        flush();
      }
      ++i;
    } else {
      current += c;
      ++i;
    }
  }
  flush();
  return out;
}

QStringList selectListExpressions(const QString& sql) {
  // Find "SELECT" at the start and the top-level FROM.
  static const QRegularExpression start(QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?"),
                                        QRegularExpression::CaseInsensitiveOption);
  const auto m = start.match(sql);
  // A statement that does not open with SELECT, such as one starting with WITH, gives an empty
  // list.
  if (!m.hasMatch()) return {};
  QStringList items;
  QString current;
  int depth = 0;
  const qsizetype n = sql.size();
  qsizetype i = m.capturedEnd();
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype j = skipQuoted(sql, i, c);
      current += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    // Only commas outside parentheses separate items, so COALESCE(SUM(x), 0) AS t stays one item.
    if (depth == 0 && c == u',') {
      items << current.trimmed();
      current.clear();
      ++i;
      continue;
    }
    // Words are taken whole, so a column called FROM_DATE does not end the list. Inside
    // parentheses the test is skipped, which lets EXTRACT(YEAR FROM d) and a subselect pass.
    if (depth == 0 && isIdentStart(c) && (i == 0 || !isIdentChar(sql[i - 1]))) {
      qsizetype j = i;
      while (j < n && isIdentChar(sql[j])) ++j;
      if (sql.mid(i, j - i).compare(u"FROM", Qt::CaseInsensitive) == 0) break;
      current += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    current += c;
    ++i;
  }
  if (!current.trimmed().isEmpty()) items << current.trimmed();
  // Remove "AS alias" (or a bare trailing alias after a closing parenthesis).
  static const QRegularExpression alias(
      QStringLiteral("^(.*?)\\s+(?:AS\\s+)?(?:\"[^\"]*\"|\\[[^\\]]*\\]|[\\w]+)\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  for (QString& item : items) {
    const auto am = alias.match(item);
    if (am.hasMatch()) item = am.captured(1).trimmed();
  }
  return items;
}

// The pattern is anchored at the start only, so what follows the aggregate's closing parenthesis
// is ignored: COALESCE(SUM(t.amount), 0) gives amount, without its table prefix. An argument that
// is more than a column, as in SUM(a * b), gives an empty text.
QString aggregateArgument(const QString& expression) {
  static const QRegularExpression agg(
      QStringLiteral("^(?:COALESCE\\s*\\(\\s*|IFNULL\\s*\\(\\s*|NZ\\s*\\(\\s*)?"
                     "(?:SUM|MIN|MAX|TOTAL)\\s*\\(\\s*(?:DISTINCT\\s+)?"
                     "(?:[\\w]+\\.|\"[^\"]+\"\\.)?[\\[\"]?([\\w]+)[\\]\"]?\\s*\\)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  const auto m = agg.match(expression.trimmed());
  return m.hasMatch() ? m.captured(1) : QString();
}

// The first rule that matches wins, and an explicit CAST comes first. Its pattern is greedy, so
// the outermost type is found: CAST(CAST(x AS TEXT) AS NUMERIC(10,2)) gives NUMERIC(10,2).
QString inferredDeclaredType(const QString& expression, const QSet<QString>& currencyColumns) {
  const QString e = expression.trimmed();
  static const QRegularExpression cast(
      QStringLiteral(
          "^CAST\\s*\\(.*\\bAS\\s+([A-Za-z ]+(?:\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\))?)\\s*\\)$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  if (const auto m = cast.match(e); m.hasMatch()) return m.captured(1).trimmed();
  static const QRegularExpression dt(
      QStringLiteral("^(?:datetime\\s*\\(|LOCALTIMESTAMP\\b|CURRENT_TIMESTAMP\\b|NOW\\s*\\()"),
      QRegularExpression::CaseInsensitiveOption);
  if (dt.match(e).hasMatch()) return QStringLiteral("DATETIME");
  static const QRegularExpression d(QStringLiteral("^(?:date\\s*\\(|CURRENT_DATE\\b)"),
                                    QRegularExpression::CaseInsensitiveOption);
  if (d.match(e).hasMatch()) return QStringLiteral("DATE");
  static const QRegularExpression count(QStringLiteral("^COUNT\\s*\\("),
                                        QRegularExpression::CaseInsensitiveOption);
  if (count.match(e).hasMatch()) return QStringLiteral("INTEGER");
  const QString arg = aggregateArgument(e);
  // The names in currencyColumns must be upper case to be found. COUNT is answered above, so
  // counting a money column still gives a whole number.
  if (!arg.isEmpty() && currencyColumns.contains(arg.toUpper())) return QStringLiteral("CURRENCY");
  return {};
}

// The table must be followed by the end, a listed clause or mark, or a one-word alias. "FROM a, b"
// therefore finds nothing, as a comma is not among them.
QString singleSourceTable(const QString& sql) {
  static const QRegularExpression re(
      QStringLiteral("\\bFROM\\s+[\\[\"]?([\\w]+)[\\]\"]?\\s*(?:$|WHERE\\b|ORDER\\b|GROUP\\b|;|\\)|"
                     "[A-Za-z_]+\\s*(?:$|WHERE\\b|ORDER\\b))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  const auto m = re.match(sql);
  if (!m.hasMatch()) return {};
  // A second FROM or a JOIN means more than one source.
  static const QRegularExpression more(QStringLiteral("\\bJOIN\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (more.match(sql).hasMatch()) return {};
  return m.captured(1);
}

}  // namespace q7305::sqltext
