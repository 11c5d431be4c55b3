#include "data/DatabaseUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include <cerrno>
#include <signal.h>
#include <sys/types.h>

#include "data/DatabaseBuilder.h"
#include "data/Recordset.h"
#include "data/SqlText.h"
#include "data/UnitOfWork.h"

namespace q7305 {

namespace {

constexpr long kUpgradeError = -2147467259;
constexpr long kNewerDatabase = 3197;  // the database is another program's
const QString kSource = QStringLiteral("q7305db upgrade");
const QString kFingerprintTable = QStringLiteral("CAT_ESQUEMA");

// The catalogs whose rows are the program's own: they follow db/ on every upgrade.
const QStringList& programCatalogs() {
  static const QStringList t = {
      QStringLiteral("CAT_SQL_ANEXOS"), QStringLiteral("CAT_ELIMINAR_SOLICITUDES"),
      QStringLiteral("CAT_CONCEPTOS_VS_ANEXOS"), QStringLiteral("CAT_CASCADAS")};
  return t;
}

const QStringList& requestTables() {
  static const QStringList t = {QStringLiteral("T_SOLICITUD_32"), QStringLiteral("T_SOLICITUD_41")};
  return t;
}

[[noreturn]] void refuse(const QString& text) {
  throw DbError(kUpgradeError, kSource,
                text + QStringLiteral(" La base de datos no se actualizó; no se cambió nada."));
}

int orderOf(const QString& path) {
  static const QRegularExpression num(QStringLiteral("^(\\d+)"));
  const auto m = num.match(QFileInfo(path).fileName());
  return m.hasMatch() ? m.captured(1).toInt() : 999;
}

QStringList viewNames(Connection& cn) {
  const QString sql =
      cn.engine() == Engine::Sqlite
          ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")
          : QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema()");
  Recordset rs;
  rs.open(cn, sql, {}, kSource);
  QStringList out;
  for (; !rs.eof(); rs.moveNext()) out << rs.field(0).toString().toUpper();
  return out;
}

// What decides whether a table must be rebuilt: its columns in order, its keys, its indexes.
struct Shape {
  std::vector<ColumnInfo> columns;
  QStringList primaryKey;
  QStringList uniques;  // each unique key's columns, "A,B", sorted
  // Unique keys over part of the rows (a WHERE clause): their columns; rows outside the part
  // may repeat them.
  QStringList partialUniques;
  QStringList indexes;  // names of the plain indexes, upper case, sorted
};

Shape shapeOf(Connection& cn, const QString& table) {
  Shape s;
  s.columns = cn.columns(table);
  s.primaryKey = cn.primaryKey(table);
  for (ColumnInfo& c : s.columns)
    if (c.primaryKey) c.nullable = false;  // SQLite reports a rowid key as nullable
  // One row per index column: index name, unique, part of the primary key, column, partial.
  const QString sql =
      cn.engine() == Engine::Sqlite
          ? QStringLiteral(
                "SELECT il.name, il.\"unique\", CASE WHEN il.origin = 'pk' THEN 1 "
                "ELSE 0 END, ii.name, il.partial FROM pragma_index_list(?) il "
                "JOIN pragma_index_info(il.name) ii ORDER BY il.name, ii.seqno")
          : QStringLiteral(
                "SELECT ic.relname, CASE WHEN i.indisunique THEN 1 ELSE 0 END, "
                "CASE WHEN i.indisprimary THEN 1 ELSE 0 END, "
                "pg_get_indexdef(i.indexrelid, k.ord, true), "
                "CASE WHEN i.indpred IS NULL THEN 0 ELSE 1 END FROM pg_index i "
                "JOIN pg_class t ON t.oid = i.indrelid "
                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                "JOIN pg_class ic ON ic.oid = i.indexrelid "
                "CROSS JOIN LATERAL generate_series(1, i.indnatts) AS k(ord) "
                "WHERE n.nspname = current_schema() AND t.relname = ? ORDER BY ic.relname, k.ord");
  Recordset rs;
  rs.open(cn, sql, {cn.tableName(table)}, kSource);
  struct Index {
    bool unique = false;
    bool partial = false;
    QStringList columns;
  };
  std::map<QString, Index> byIndex;  // every index but the primary key
  for (; !rs.eof(); rs.moveNext()) {
    if (rs.field(2).toInt() != 0) continue;
    Index& entry = byIndex[rs.field(0).toString().toUpper()];
    entry.unique = rs.field(1).toInt() != 0;
    entry.partial = rs.field(4).toInt() != 0;
    entry.columns << rs.field(3).toString().remove(u'"').toUpper();
  }
  for (const auto& [name, entry] : byIndex) {
    if (entry.unique && entry.partial)
      s.partialUniques << entry.columns.join(u',');
    else if (entry.unique)
      s.uniques << entry.columns.join(u',');
    else
      s.indexes << name;
  }
  s.uniques.sort();
  s.partialUniques.sort();
  s.indexes.sort();
  return s;
}

bool sameColumn(const ColumnInfo& a, const ColumnInfo& b) {
  return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.kind == b.kind && a.size == b.size &&
         a.nullable == b.nullable;
}

bool sameShape(const Shape& a, const Shape& b) {
  if (a.columns.size() != b.columns.size()) return false;
  for (size_t i = 0; i < a.columns.size(); ++i)
    if (!sameColumn(a.columns[i], b.columns[i])) return false;
  auto upper = [](QStringList l) {
    for (QString& s : l) s = s.toUpper();
    return l;
  };
  return upper(a.primaryKey) == upper(b.primaryKey) && a.uniques == b.uniques &&
         a.partialUniques == b.partialUniques && a.indexes == b.indexes;
}

const ColumnInfo* findColumn(const std::vector<ColumnInfo>& cols, const QString& name) {
  for (const ColumnInfo& c : cols)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QStringList viewScripts(Engine engine) {
  QStringList out;
  for (const QString& path : DatabaseBuilder::scriptPaths(engine))
    if (const int order = orderOf(path); order >= 500 && order < 700) out << path;
  return out;
}

QString columnList(Connection& cn, const QStringList& names) {
  QStringList q;
  for (const QString& n : names) q << cn.quoted(n);
  return q.join(QStringLiteral(", "));
}

// Copies every row of `table` in the reference database into the same table of `cn`.
void copyRows(Connection& ref, Connection& cn, const QString& table) {
  const QString name = cn.tableName(table);
  Recordset rs;
  rs.open(ref, QStringLiteral("SELECT * FROM ") + ref.quoted(ref.tableName(table)), {}, kSource);
  QStringList cols;
  for (const ColumnInfo& c : ref.columns(table))
    if (cn.column(name, c.name)) cols << c.name;
  QStringList marks;
  for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(cn.quoted(name), columnList(cn, cols), marks.join(u','));
  const QStringList fields = rs.fieldNames();
  for (; !rs.eof(); rs.moveNext()) {
    QVariantList values;
    for (const QString& c : cols) values << rs.field(int(fields.indexOf(c)));
    cn.execute(insert, values, kSource);
  }
}

void dropCascadeTriggers(Connection& cn) {
  for (const QString& req : requestTables()) {
    if (cn.engine() == Engine::Sqlite) {
      cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_CAMBIA_ID\"").arg(req));
      cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_BORRA\"").arg(req));
    } else {
      if (cn.hasTable(req))
        cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_CASCADA\" ON \"%1\"").arg(req));
      cn.execute(QStringLiteral("DROP FUNCTION IF EXISTS \"FN_%1_CASCADA\"()").arg(req));
    }
  }
}

// The annex header tables' cascades go before any table changes, so that no rebuild meets
// them: those of the header tables the database declares and those db/ declares (alone where
// another program took a column of the database's CAT_CASCADAS away).
void dropAnnexCascades(Connection& cn, Connection& ref) {
  const QString stored = cn.tableName(QStringLiteral("CAT_CASCADAS"));
  const bool readable = !stored.isEmpty() && cn.column(stored, QStringLiteral("TABLA")) &&
                        cn.column(stored, QStringLiteral("TABLA_DETALLE"));
  QStringList tables;
  for (Connection* c : {&cn, &ref})
    if (c == &ref || readable)
      for (const DatabaseBuilder::AnnexCascade& a : DatabaseBuilder::annexCascades(*c))
        if (!tables.contains(a.table)) tables << a.table;
  DatabaseBuilder::dropAnnexCascades(cn, tables);
}

// Refuses when a key of the rebuilt table `table` would be broken by the rows kept in
// `copy`: names the table, the key and the first repeated value. A key over part of the rows
// is left to the copy itself (its rows outside the part may repeat the columns).
void checkKeys(Connection& cn, const QString& table, const QString& copy,
               const QStringList& copied) {
  QList<QStringList> keys;
  if (const QStringList pk = cn.primaryKey(table); !pk.isEmpty()) keys << pk;
  for (const QString& u : shapeOf(cn, table).uniques) keys << u.split(u',');
  for (const QStringList& key : keys) {
    bool inCopy = true;
    for (const QString& k : key) inCopy = inCopy && copied.contains(k, Qt::CaseInsensitive);
    if (!inCopy) continue;
    const QString cols = columnList(cn, key);
    Recordset rs;
    rs.open(cn, QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1").arg(cols, copy),
            {}, kSource);
    if (rs.eof()) continue;
    QStringList values;
    for (int i = 0; i < key.size(); ++i)
      values << key[i] + QStringLiteral(" = '") + rs.field(i).toString() + u'\'';
    refuse(QStringLiteral("La tabla %1 tiene más de una fila con %2, y su nueva clave (%3) no "
                          "lo admite: corrija esas filas y vuelva a actualizar.")
               .arg(table, values.join(QStringLiteral(", ")), key.join(QStringLiteral(", "))));
  }
}

// Rebuilds `table` of `cn` from db/'s statements, keeping its rows.
void rebuild(Connection& cn, const QString& table, const QStringList& statements) {
  const QString name = cn.tableName(table);
  const QString copy = cn.quoted(QStringLiteral("Q7305_COPIA_") + name);
  QStringList kept;
  for (const ColumnInfo& c : cn.columns(name)) kept << c.name;
  cn.execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2").arg(copy, cn.quoted(name)),
             {}, kSource);
  cn.execute(QStringLiteral("DROP TABLE %1").arg(cn.quoted(name)), {}, kSource);
  for (const QString& s : statements) cn.executeScript(s, kSource);
  cn.invalidateSchemaCache();
  QStringList common;
  for (const ColumnInfo& c : cn.columns(table))
    if (kept.contains(c.name, Qt::CaseInsensitive)) common << c.name;
  checkKeys(cn, table, copy, common);
  const QString cols = columnList(cn, common);
  try {
    cn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                   .arg(cn.quoted(cn.tableName(table)), cols, copy),
               {}, kSource);
  } catch (const DbError& e) {
    refuse(QStringLiteral("Las filas de la tabla %1 no caben en su nueva forma (%2).")
               .arg(table, e.description()));
  }
  cn.execute(QStringLiteral("DROP TABLE %1").arg(copy), {}, kSource);
  // A server-numbered key goes on after the highest number kept.
  if (cn.engine() == Engine::Postgres) {
    for (const QString& c : common) {
      const QVariant seq = cn.scalar(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"),
                                     {cn.quoted(cn.tableName(table)), c}, kSource);
      if (seq.isNull() || !seq.isValid()) continue;
      cn.scalar(QStringLiteral("SELECT setval(CAST(? AS regclass), COALESCE((SELECT MAX(%1) "
                               "FROM %2), 0) + 1, false)")
                    .arg(cn.quoted(c), cn.quoted(cn.tableName(table))),
                {seq}, kSource);
    }
  }
}

}  // namespace

QString DatabaseUpgrade::recordedFingerprint(Connection& cn) {
  if (!cn.hasTable(kFingerprintTable)) return QString();
  return cn.scalar(QStringLiteral("SELECT HUELLA FROM CAT_ESQUEMA"), {}, kSource).toString();
}

int DatabaseUpgrade::recordedSchemaVersion(Connection& cn) {
  if (!cn.hasTable(kFingerprintTable) ||
      !cn.column(cn.tableName(kFingerprintTable), QStringLiteral("VERSION_ESQUEMA")))
    return 0;
  return cn.scalar(QStringLiteral("SELECT MAX(VERSION_ESQUEMA) FROM CAT_ESQUEMA"), {}, kSource)
      .toInt();
}

bool DatabaseUpgrade::isNewer(Connection& cn) {
  return recordedSchemaVersion(cn) > DatabaseBuilder::schemaVersion();
}

QString DatabaseUpgrade::recordedSchemaDigest(Connection& cn) {
  if (!cn.hasTable(kFingerprintTable) ||
      !cn.column(cn.tableName(kFingerprintTable), QStringLiteral("HUELLA_ESQUEMA")))
    return QString();
  const QVariant digest = cn.scalar(
      QStringLiteral("SELECT MAX(HUELLA_ESQUEMA) FROM CAT_ESQUEMA WHERE VERSION_ESQUEMA = ?"),
      {recordedSchemaVersion(cn)}, kSource);
  return digest.toString();
}

bool DatabaseUpgrade::isOtherSchema(Connection& cn) {
  if (recordedSchemaVersion(cn) != DatabaseBuilder::schemaVersion()) return false;
  const QString recorded = recordedSchemaDigest(cn);
  return !recorded.isEmpty() && recorded != DatabaseBuilder::schemaDigest();
}

bool DatabaseUpgrade::isAnotherProgramsDatabase(Connection& cn) {
  // What only this program makes, and every db/ made: another program may hold a table named
  // like one of the others.
  if (cn.hasTable(kFingerprintTable)) return false;
  for (const QString& table : requestTables())
    if (cn.hasTable(table)) return false;
  return true;
}

void DatabaseUpgrade::refuseForeign(Connection& cn) {
  cn.invalidateSchemaCache();
  if (isAnotherProgramsDatabase(cn)) {
    const ConnectionSpec s = parseConnectionString(cn.connectionString());
    throw DbError(kNewerDatabase, kSource,
                  anotherProgramsDatabaseText(
                      s.engine == Engine::Sqlite ? absolutePathAsWritten(s.file) : s.database) +
                      QStringLiteral(" Revise que nombró la base de datos del programa; no se "
                                     "cambió nada."));
  }
  if (const int recorded = recordedSchemaVersion(cn); recorded > DatabaseBuilder::schemaVersion())
    throw DbError(kNewerDatabase, kSource,
                  newerDatabaseText(recorded) +
                      QStringLiteral(" Use el programa más reciente; no se cambió nada."));
  if (isOtherSchema(cn))
    throw DbError(kNewerDatabase, kSource,
                  otherSchemaDatabaseText(recordedSchemaDigest(cn)) +
                      QStringLiteral(" Use el programa que la creó; no se cambió nada."));
}

void DatabaseUpgrade::recordFingerprint(Connection& cn, const QString& fingerprint) {
  cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"), {}, kSource);
  cn.execute(QStringLiteral("INSERT INTO CAT_ESQUEMA (HUELLA, VERSION_ESQUEMA, HUELLA_ESQUEMA) "
                            "VALUES (?, ?, ?)"),
             {fingerprint, DatabaseBuilder::schemaVersion(), DatabaseBuilder::schemaDigest()},
             kSource);
}

QString anotherProgramsDatabaseText(const QString& database) {
  return QStringLiteral(
             "La base de datos %1 no es de este programa: no tiene ni las tablas de las "
             "solicitudes ni el registro del esquema que el programa crea.")
      .arg(database);
}

QString newerDatabaseText(int recorded) {
  return QStringLiteral(
             "La base de datos fue creada por una versión más reciente del programa (esquema "
             "%1; este programa es del esquema %2). Esta versión no puede trabajar con ella ni "
             "actualizarla sin quitarle lo que la versión más reciente le agregó.")
      .arg(recorded)
      .arg(DatabaseBuilder::schemaVersion());
}

QString otherSchemaDatabaseText(const QString& recordedDigest) {
  return QStringLiteral(
             "La base de datos fue creada por otra versión del programa con el mismo número de "
             "esquema (esquema %1, huella %2; este programa es del esquema %1, huella %3). Esta "
             "versión no puede trabajar con ella ni actualizarla sin quitarle lo que la otra "
             "versión le agregó.")
      .arg(DatabaseBuilder::schemaVersion())
      .arg(recordedDigest, DatabaseBuilder::schemaDigest());
}

namespace {
// The system's temporary folder, or /tmp where a connection string cannot carry its path (a
// TMPDIR holding ';'): the reference database is opened by one.
QString referenceParent() {
  const QString temp = QDir::tempPath();
  return DatabaseBuilder::filePathRefusal(temp).isEmpty() ? temp : QStringLiteral("/tmp");
}
}  // namespace

QString referenceFolderPrefix() {
  return QDir(referenceParent()).filePath(QStringLiteral("q7305-referencia-"));
}

void removeLeftReferences() {
  static const QRegularExpression named(QStringLiteral("^q7305-referencia-(\\d+)-"));
  const QDir temp(referenceParent());
  for (const QFileInfo& fi : temp.entryInfoList({QStringLiteral("q7305-referencia-*")},
                                                QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const auto m = named.match(fi.fileName());
    if (!m.hasMatch()) continue;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    // An upgrade still running (or another user's) keeps its folder.
    if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
    QDir(fi.absoluteFilePath()).removeRecursively();
  }
}

namespace {
// The schema db/ describes, built aside as a database file to read it from, in a folder named
// after this process so that the next upgrade removes it if this one is killed.
struct Reference {
  Reference()
      : dir(referenceFolderPrefix() + QString::number(QCoreApplication::applicationPid()) +
            QStringLiteral("-XXXXXX")) {
    removeLeftReferences();
    if (!dir.isValid())
      throw DbError(kUpgradeError, kSource,
                    QStringLiteral("No se pudo crear una carpeta temporal para la actualización "
                                   "en '%1'.")
                        .arg(referenceParent()));
    const QString path = dir.filePath(QStringLiteral("REFERENCIA.MDB"));
    DatabaseBuilder::createFile(path, DatabaseKind::Contribuyente);
    cn.open(DatabaseBuilder::fileConnectionString(path));
  }
  QTemporaryDir dir;  // outlives the connection on its file
  Connection cn;
};
}  // namespace

QStringList DatabaseUpgrade::missingObjects(Connection& cn) {
  Reference reference;
  Connection& ref = reference.cn;
  const QStringList refViews = viewNames(ref);
  cn.invalidateSchemaCache();
  QStringList missing;
  for (const QString& t : ref.tables()) {
    if (!cn.hasTable(t)) {
      missing << t;
      continue;
    }
    // A view that no longer reads (a column or table it reads is gone) shows no columns.
    if (cn.columns(t).empty()) {
      missing << t;
      continue;
    }
    for (const ColumnInfo& c : ref.columns(t))
      if (!cn.column(t, c.name)) missing << t + u'.' + c.name;
    if (refViews.contains(t.toUpper())) continue;
    const Shape want = shapeOf(ref, t);
    const Shape have = shapeOf(cn, t);
    for (const QString& i : want.indexes)
      if (!have.indexes.contains(i)) missing << i;
    for (const QString& u : want.uniques)
      if (!have.uniques.contains(u)) missing << t + QStringLiteral(" (") + u + u')';
    for (const QString& u : want.partialUniques)
      if (!have.partialUniques.contains(u)) missing << t + QStringLiteral(" (") + u + u')';
  }
  // The cascades the builder gives the request tables and the header tables db/ declares.
  QStringList cascading = requestTables();
  for (const DatabaseBuilder::AnnexCascade& a : DatabaseBuilder::annexCascades(ref))
    cascading << a.table;
  return missing + DatabaseBuilder::missingCascades(cn, cascading);
}

UpgradeReport DatabaseUpgrade::upgrade(Connection& cn) {
  refuseForeign(cn);

  Reference reference;
  Connection& ref = reference.cn;

  UpgradeReport report;
  const QStringList refViews = viewNames(ref);
  QStringList refTables;
  for (const QString& t : ref.tables())
    if (!refViews.contains(t.toUpper())) refTables << t;
  const QHash<QString, QStringList>& statements = DatabaseBuilder::tableStatements(cn.engine());

  cn.invalidateSchemaCache();
  UnitOfWork tx(cn);
  const QStringList views = viewNames(cn);

  // What each table needs, refusing before anything changes what cannot be kept.
  QStringList create;
  QStringList remake;  // dropped, then created as db/ has it
  QStringList rebuildList;
  for (const QString& t : refTables) {
    const QString key = t.toUpper();
    if (!statements.contains(key))
      throw DbError(kUpgradeError, kSource,
                    QStringLiteral("El programa no tiene con qué crear la tabla %1.").arg(t));
    if (!cn.hasTable(t)) {
      create << t;
      continue;
    }
    if (views.contains(key))
      refuse(QStringLiteral("%1 es una consulta en la base de datos y una tabla en el programa.")
                 .arg(t));
    const Shape want = shapeOf(ref, t);
    const Shape have = shapeOf(cn, t);
    if (sameShape(want, have)) continue;
    const bool catalog = programCatalogs().contains(key);
    // A column db/ does not have holds another program's data, in a program catalog too.
    for (const ColumnInfo& c : have.columns) {
      const ColumnInfo* w = findColumn(want.columns, c.name);
      if (!w)
        refuse(QStringLiteral("La columna %1 de la tabla %2 no existe en esta versión del "
                              "programa; sus datos se perderían.")
                   .arg(c.name, t));
      if (w->kind != c.kind && !catalog)
        refuse(QStringLiteral("La columna %1 de la tabla %2 es de otro tipo en esta versión del "
                              "programa; sus datos se perderían.")
                   .arg(c.name, t));
    }
    // A program catalog's rows become db/'s anyway: it is made again without its own, a
    // column of another kind among them.
    if (catalog) {
      remake << t;
      create << t;
      continue;
    }
    rebuildList << t;
  }

  // Views and triggers name the tables: they go first and come back last.
  QStringList dropViews;
  for (const QString& path : viewScripts(cn.engine()))
    for (const QString& s :
         sqltext::splitScript(DatabaseBuilder::scriptText(path, cn.engine()), false)) {
      static const QRegularExpression createView(
          QStringLiteral("^CREATE\\s+VIEW\\s+\"?([A-Za-z0-9_]+)\"?"),
          QRegularExpression::CaseInsensitiveOption);
      if (auto m = createView.match(s); m.hasMatch()) dropViews.prepend(m.captured(1));
    }
  for (const QString& v : dropViews)
    if (views.contains(v.toUpper()))
      cn.execute(QStringLiteral("DROP VIEW %1").arg(cn.quoted(cn.tableName(v))), {}, kSource);
  cn.invalidateSchemaCache();
  dropCascadeTriggers(cn);
  dropAnnexCascades(cn, ref);

  for (const QString& t : remake)
    cn.execute(QStringLiteral("DROP TABLE %1").arg(cn.quoted(cn.tableName(t))), {}, kSource);
  cn.invalidateSchemaCache();
  for (const QString& t : create) {
    for (const QString& s : statements.value(t.toUpper())) cn.executeScript(s, kSource);
    cn.invalidateSchemaCache();
    copyRows(ref, cn, t);
    report.created << t;
  }
  for (const QString& t : rebuildList) {
    rebuild(cn, t, statements.value(t.toUpper()));
    report.rebuilt << t;
  }
  for (const QString& path : viewScripts(cn.engine()))
    cn.executeScript(DatabaseBuilder::scriptText(path, cn.engine()), QFileInfo(path).fileName());
  cn.invalidateSchemaCache();
  DatabaseBuilder::createCascadeTriggers(cn);

  for (const QString& t : programCatalogs()) {
    if (!ref.hasTable(t) || report.created.contains(t)) continue;
    cn.execute(QStringLiteral("DELETE FROM %1").arg(cn.quoted(cn.tableName(t))), {}, kSource);
    copyRows(ref, cn, t);
    report.catalogs << t;
  }
  // Built from db/'s declaration, now the database's own.
  DatabaseBuilder::createAnnexCascades(cn, DatabaseBuilder::annexCascades(cn));
  recordFingerprint(cn, DatabaseBuilder::fingerprint());
  tx.commit();
  cn.invalidateSchemaCache();
  return report;
}

}  // namespace q7305
