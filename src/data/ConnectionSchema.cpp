// The database's own lists of tables, views and columns, kept in the schema cache, and
// the kinds of a query's result columns.

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include "data/ConnectionInternal.h"
#include "data/SqlText.h"

namespace q7305 {

using namespace connection_detail;

// ---------------------------------------------------------------------------------------

QString Connection::sqliteSignature() {
  QSqlQuery q(db_);
  // The three values are joined with colons: a schema_version of 12, 5 entries and 830 characters
  // of SQL give "12:5:830". TOTAL is used because it skips entries whose sql is null and gives
  // zero, not null, for an empty schema.
  const QString sql = QStringLiteral(
      "SELECT (SELECT schema_version FROM pragma_schema_version), COUNT(*), "
      "TOTAL(LENGTH(sql)) FROM sqlite_master");
  if (!q.exec(sql) || !q.next()) throw errorFrom(q.lastError(), defaultSource(), sql);
  return QStringLiteral("%1:%2:%3")
      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

// Marks the shared cache as not loaded, so each connection that holds it reads the lists again at
// its next loadSchemaCache. The old lists stay in place until that load replaces them. The
// prepared statements are kept here; schemaChangedElsewhere drops those too.
void Connection::invalidateSchemaCache() {
  cache_->rewritten.clear();
  cache_->finalizeSqlite();
  if (cache_->schema) {
    QMutexLocker lock(&gSchemaMutex);
    cache_->schema->loaded = false;
  }
}

void Connection::schemaChangedElsewhere() {
  invalidateSchemaCache();
  cache_->statements.clear();
}

void Connection::loadSchemaCache() {
  if (cache_->schema && cache_->schema->loaded) return;
  QString sql;
  if (engine_ == Engine::Sqlite) {
    // The tables' columns; each view's apart below, so that a view another program broke
    // fails no reading but its own.
    sql = QStringLiteral(
        "SELECT m.name, p.name, p.type, p.\"notnull\", p.pk, m.type FROM sqlite_master m "
        "JOIN pragma_table_info(m.name) p WHERE m.type = 'table' "
        "AND m.name NOT LIKE 'sqlite_%' ORDER BY m.name, p.cid");
  } else {
    // An int2vector cast to int2[] counts from 0, hence the + 1: in a key stored as "3 1",
    // attribute 3 gets place 1 and attribute 1 place 2. COALESCE gives 0 to columns outside the
    // key, as SQLite's pk does. Only relkind 'v' is told as a view; materialized views pass as
    // tables.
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
  // A lost connection is opened again (outside a unit of work) as for any statement, and one
  // that is not open is told in the connection's words, never the driver's.
  if (!isOpen()) readyToRun(sql, defaultSource());
  // Taken once open: an opening puts the cache shared by the database's connections in place.
  if (!cache_->schema) cache_->schema = std::make_shared<SchemaCache>();
  SchemaCache& sc = *cache_->schema;
  // Tested again because the opening above may have put in place a shared cache that another
  // connection had already filled.
  if (sc.loaded) return;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.exec(sql)) throw errorFrom(q.lastError(), defaultSource(), sql);
  // Everything is gathered in locals and moved into the shared cache at the end, so a query that
  // throws halfway leaves no half-filled lists behind.
  QHash<QString, TableMeta> tables;
  QHash<QString, QString> names;
  QSet<QString> currency;
  std::map<QString, std::vector<std::pair<int, QString>>> pks;
  QHash<QString, QStringList> viewExpressions;  // SQLite views: select-list expressions
  QList<std::pair<QString, int>> untyped;       // SQLite view columns without a type
  const auto addTable = [&](const QString& table, bool view) -> TableMeta& {
    const QString upperTable = table.toUpper();
    TableMeta& t = tables[upperTable];
    // The lookup above creates an empty entry for a new table, so an empty name means first sight.
    // The insert replaces a column's spelling already held under the same upper-case name: between
    // column "Cliente" and table "CLIENTE", the table's wins.
    if (t.name.isEmpty()) {
      t.name = table;
      t.view = view;
      names.insert(upperTable, table);
    }
    return t;
  };
  // One row: table, column, declared type, not null, place in the primary key, kind.
  const auto addColumn = [&](const QSqlQuery& q) {
    const QString table = q.value(0).toString();
    const QString upperTable = table.toUpper();
    TableMeta& t = addTable(table, q.value(5).toString() == u"view");
    ColumnInfo c = columnInfoFromDeclared(q.value(2).toString());
    c.name = q.value(1).toString();
    c.nullable = q.value(3).toInt() == 0;
    c.table = table;
    const int pk = q.value(4).toInt();
    // Rows come in column order, which need not be the key's order, so the place is kept beside
    // the name and sorted once all rows are in.
    if (pk > 0) {
      c.primaryKey = true;
      pks[upperTable].push_back({pk, c.name});
    }
    if (!names.contains(c.name.toUpper())) names.insert(c.name.toUpper(), c.name);
    if (c.kind == ColumnKind::Currency && !t.view) currency.insert(c.name.toUpper());
    // A view column without a type is computed. Its position is noted before the push below, so it
    // is the column's own index, and its type is worked out later, when the currency columns of
    // every table are known.
    if (t.view && q.value(2).toString().isEmpty()) {
      c.table.clear();
      untyped.append({upperTable, int(t.columns.size())});
    }
    t.columns.push_back(std::move(c));
  };
  while (q.next()) addColumn(q);
  q.finish();
  if (engine_ == Engine::Sqlite) {
    QSqlQuery v(db_);
    v.setForwardOnly(true);
    const QString viewsSql = QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'view' AND name NOT LIKE 'sqlite_%'");
    if (!v.exec(viewsSql)) throw errorFrom(v.lastError(), defaultSource(), viewsSql);
    // The names are all read and the query finished before any view is examined, so no cursor on
    // sqlite_master stays open during the queries below.
    QStringList views;
    while (v.next()) views << v.value(0).toString();
    v.finish();
    const QString columnsSql = QStringLiteral(
        "SELECT ?, name, type, \"notnull\", pk, 'view' FROM pragma_table_info(?) ORDER BY cid");
    for (const QString& view : std::as_const(views)) {
      QSqlQuery c(db_);
      c.setForwardOnly(true);
      c.prepare(columnsSql);
      c.addBindValue(view);
      c.addBindValue(view);
      if (!c.exec()) {
        // A column or table it reads is gone (SQLITE_ERROR): it stands without columns, and
        // reading it tells what it lacks; any other failure is the database's.
        if ((c.lastError().nativeErrorCode().toInt() & 0xff) != SQLITE_ERROR)
          throw errorFrom(c.lastError(), defaultSource(), columnsSql);
        addTable(view, true);
        continue;
      }
      while (c.next()) addColumn(c);
    }
  }
  // Computed columns of SQLite views: the type their expression stands for.
  for (const auto& [upperTable, index] : untyped) {
    TableMeta& t = tables[upperTable];
    // The view's text is read and split once, however many untyped columns it has. If it can't be
    // read or holds no match, an empty list is stored and those columns stay as first read.
    if (!viewExpressions.contains(upperTable)) {
      QSqlQuery v(db_);
      QString text;
      v.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"));
      v.addBindValue(t.name);
      if (v.exec() && v.next()) text = v.value(0).toString();
      // Captures from the SELECT after AS to the end of the text, line breaks included: "CREATE
      // VIEW V AS SELECT A FROM T" yields "SELECT A FROM T".
      static const QRegularExpression body(QStringLiteral("\\bAS\\s+(SELECT\\b.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
      const auto m = body.match(text);
      viewExpressions.insert(upperTable,
                             m.hasMatch() ? sqltext::selectListExpressions(m.captured(1)) : QStringList());
    }
    const QStringList& exprs = viewExpressions[upperTable];
    if (index < exprs.size()) {
      const QString decl = sqltext::inferredDeclaredType(exprs[index], currency);
      if (!decl.isEmpty()) {
        // The whole entry is replaced, so the name is carried over by hand. The table stays unset,
        // and the column counts as nullable since nothing declares otherwise.
        ColumnInfo typed = columnInfoFromDeclared(decl);
        typed.name = t.columns[index].name;
        typed.nullable = true;
        t.columns[index] = typed;
      }
    }
  }
  for (auto& [table, keys] : pks) {
    // Pairs sort by place first: (2, LINEA), (1, FACTURA) becomes FACTURA, LINEA.
    std::sort(keys.begin(), keys.end());
    for (auto& k : keys) tables[table].primaryKey << k.second;
  }
  // Read before the lock is taken, since it runs a query and may throw; under the lock there are
  // only assignments. PostgreSQL keeps an empty signature.
  const QString signature = engine_ == Engine::Sqlite ? sqliteSignature() : QString();
  QMutexLocker lock(&gSchemaMutex);
  sc.sqliteSignature = signature;
  sc.tables = std::move(tables);
  sc.knownNames = std::move(names);
  sc.currencyColumns = std::move(currency);
  sc.loaded = true;
}

QStringList Connection::tables() {
  loadSchemaCache();
  QStringList out;
  for (const auto& t : std::as_const(cache_->schema->tables)) out << t.name;
  // The hash has no order of its own, so the names are sorted to give the same list each time.
  // Views are among them.
  out.sort();
  return out;
}

bool Connection::hasTable(const QString& table) { return !tableName(table).isEmpty(); }

// Finds a table or view whatever the case or outer blanks of the name given, and returns it as the
// database spells it, or an empty string when unknown. hasTable rests on that empty string.
QString Connection::tableName(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  return it == cache_->schema->tables.constEnd() ? QString() : it->name;
}

std::vector<ColumnInfo> Connection::columns(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  if (it == cache_->schema->tables.constEnd()) return {};
  return it->columns;
}

// Outer blanks are trimmed from the table's name but not from the column's, which is compared
// without regard to case only.
std::optional<ColumnInfo> Connection::column(const QString& table, const QString& name) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  if (it == cache_->schema->tables.constEnd()) return std::nullopt;
  for (const ColumnInfo& c : it->columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
  return std::nullopt;
}

// The names come in key order. An empty list means either an unknown table or one without a
// primary key.
QStringList Connection::primaryKey(const QString& table) {
  loadSchemaCache();
  auto it = cache_->schema->tables.constFind(table.trimmed().toUpper());
  return it == cache_->schema->tables.constEnd() ? QStringList() : it->primaryKey;
}

QString Connection::quoted(const QString& identifier) const {
  // Names of view columns may hold single blanks ("TIPO DECLARACION").
  QString plain = identifier;
  plain.replace(QLatin1Char(' '), QLatin1Char('_'));
  // The blanks become underscores only for this check: "TIPO DECLARACION" is tested as
  // "TIPO_DECLARACION" but quoted as given. Outer blanks and double blanks are refused. The name
  // is not escaped below, so the check has to come first.
  if (identifier.trimmed() != identifier || identifier.contains(QStringLiteral("  ")) ||
      !sqltext::isPlainIdentifier(plain))
    throw DbError(kStatementError, defaultSource(),
                  QStringLiteral("Nombre no válido: '%1'.").arg(identifier));
  return QLatin1Char('"') + identifier + QLatin1Char('"');
}

std::vector<ColumnInfo> Connection::sqliteColumns(sqlite3_stmt* stmt, const QString& sql,
                                                  bool hasRow) {
  const int n = sqlite3_column_count(stmt);
  std::vector<ColumnInfo> out(size_t(std::max(n, 0)));
  QStringList exprs;
  bool exprsParsed = false;
  for (int i = 0; i < n; ++i) {
    ColumnInfo c;
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
    // SQLite gives a declared type only for a result column that comes straight from a table
    // column, also through a view or subquery; for an expression it is null.
    const char* decl = sqlite3_column_decltype(stmt, i);
    if (decl) {
      c = columnInfoFromDeclared(QString::fromUtf8(decl));
      if (const char* tbl = sqlite3_column_table_name(stmt, i)) c.table = QString::fromUtf8(tbl);
    } else {
      // A computed column: its expression tells the kind (an aggregate of a currency
      // column stays currency), or the view it is read from does.
      if (!exprsParsed) {
        exprs = sqltext::selectListExpressions(sql);
        exprsParsed = true;
      }
      // The expressions are matched by position, so they are used only if there are as many as
      // result columns. With 2 expressions for 5 columns, as a star can cause, the column's own
      // name stands in.
      const QString expr = exprs.size() == n ? exprs[i] : name;
      loadSchemaCache();
      const QString inferred = sqltext::inferredDeclaredType(expr, cache_->schema->currencyColumns);
      std::optional<ColumnInfo> fromView;
      if (inferred.isEmpty()) {
        const QString source = sqltext::singleSourceTable(sql);
        if (!source.isEmpty()) fromView = column(source, name);
      }
      if (!inferred.isEmpty()) {
        c = columnInfoFromDeclared(inferred);
      } else if (fromView && (fromView->kind != ColumnKind::Text || fromView->size > 0)) {
        c = *fromView;
        c.table.clear();
      } else if (hasRow) {
        // Last resort: the type of the value SQLite returned.
        const int t = sqlite3_column_type(stmt, i);
        if (t == SQLITE_INTEGER) {
          c.kind = ColumnKind::Integer;
          c.size = 19;
        } else if (t == SQLITE_FLOAT) {
          c.kind = ColumnKind::Number;
          c.size = 15;
        }
      }
    }
    // Set last, because the branches above may replace the whole entry, name included.
    c.name = name;
    out[size_t(i)] = std::move(c);
  }
  return out;
}

std::vector<ColumnInfo> Connection::resultColumns(QSqlQuery& q, const QString& sql) {
  const QSqlRecord rec = q.record();
  std::vector<ColumnInfo> out(rec.count());
  if (engine_ == Engine::Sqlite) {
    sqlite3_stmt* stmt = nullptr;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // The driver hands its statement over inside a QVariant; the type name is checked before the
    // cast. The statement still belongs to the query and is not finalized here.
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
        // Integer sizes fit the digits of the largest value: 32767 has 5, 2147483647 has 10, and
        // the 8-byte maximum 19.
        case kInt2: c.kind = ColumnKind::Integer; c.size = 5; break;
        case kInt4: c.kind = ColumnKind::Integer; c.size = 10; break;
        case kInt8: c.kind = ColumnKind::Integer; c.size = 19; break;
        case kFloat4:
        case kFloat8: c.kind = ColumnKind::Number; c.size = 15; break;
        case kNumeric:
          // Every numeric is told as currency with 4 decimals, whatever its own scale; 19 serves
          // when the driver gives no length.
          c.kind = ColumnKind::Currency;
          c.size = f.length() > 0 ? f.length() : 19;
          c.decimals = 4;
          break;
        case kDate: c.kind = ColumnKind::Date; c.size = 10; break;
        case kTimestamp:
        case kTimestampTz: c.kind = ColumnKind::DateTime; c.size = 19; break;
        default:
          c.kind = ColumnKind::Text;
          // Types not listed above also end here as text; size 0 means that no length is known.
          c.size = f.length() > 0 ? f.length() : 0;
          break;
      }
      out[i] = std::move(c);
    }
  }
  return out;
}

}  // namespace q7305
