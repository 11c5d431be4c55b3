/*
 * Builds new databases, as a SQLite file or on a PostgreSQL server, from the SQL scripts embedded
 * in the program. createFile and createPostgres each prepare an empty database and pass its
 * connection to loadSchema, which runs the scripts, adds the cascade triggers, records version and
 * digests and settles the accounts in one unit of work. The functions that create, drop and look
 * for cascades find each other's work by trigger name alone, so the name patterns must change
 * together. The same scripts also supply the statements per table and the digests that identify a
 * schema.
 */
#include "data/DatabaseBuilder.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "data/Recordset.h"
#include "data/SqlText.h"
#include "data/UnitOfWork.h"

namespace q7305 {

namespace {

constexpr long kBuildError = -2147467259;

// The request tables whose identifier changes and deletions reach every other table.
const QStringList& requestTables() {
  // Kept in capitals, because requestOwnedTables compares them with names turned to upper case.
  static const QStringList t = {QStringLiteral("T_SOLICITUD_32"), QStringLiteral("T_SOLICITUD_41")};
  return t;
}

// Takes the digits that open the file name, not the path: "020_tablas.sql" gives 20. A name
// without them gives 999, which sorts after lower numbers and falls outside the range
// tableStatements reads.
int orderOf(const QString& path) {
  static const QRegularExpression num(QStringLiteral("^(\\d+)"));
  const auto m = num.match(QFileInfo(path).fileName());
  return m.hasMatch() ? m.captured(1).toInt() : 999;
}

// Throws when the script cannot be opened, so that it is not taken for an empty one and the schema
// built without it.
QString readResource(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DbError(kBuildError, QStringLiteral("q7305db"),
                  QStringLiteral("No se pudo leer el guion %1.").arg(path));
  return QString::fromUtf8(f.readAll());
}

// The tables (other than the request tables) that hold a request's rows, with the column
// that carries the request's identifier.
QList<QPair<QString, QString>> requestOwnedTables(Connection& cn) {
  // The request tables themselves are left out, since a cascade from one must not reach itself or
  // the other.
  QList<QPair<QString, QString>> out;
  for (const QString& t : cn.tables()) {
    if (requestTables().contains(t.toUpper())) continue;
    if (t.startsWith(QLatin1String("SQL_")) || t.startsWith(QLatin1String("GENERALES")) ||
        t.startsWith(QLatin1String("AR_GENERALES")))
      continue;  // views
    const auto cols = cn.columns(t);
    if (cols.empty() || cols.front().table.isEmpty()) continue;
    // ID_SOLICITUD is preferred wherever it exists; only T_ARCHIVOS, when it lacks that column, is
    // tied by ID_ARCHIVO.
    if (cn.column(t, QStringLiteral("ID_SOLICITUD")))
      out.append({t, QStringLiteral("ID_SOLICITUD")});
    else if (t.compare(QLatin1String("T_ARCHIVOS"), Qt::CaseInsensitive) == 0)
      out.append({t, QStringLiteral("ID_ARCHIVO")});
  }
  return out;
}

// Compares the name exactly, capitals included, with the catalog of the engine in use; on the
// server only the current schema counts.
bool isView(Connection& cn, const QString& name) {
  const QString sql = cn.engine() == Engine::Sqlite
                          ? QStringLiteral(
                                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' "
                                "AND name = ?")
                          : QStringLiteral(
                                "SELECT COUNT(*) FROM pg_views WHERE viewname = ? "
                                "AND schemaname = current_schema()");
  return cn.scalar(sql, {name}).toInt() > 0;
}

}  // namespace

namespace {
// Triggers on `table` that delete the request's rows of each detail table (column: the one
// holding the request's identifier) with its row, and carry a change of its `ID_SOLICITUD` on
// to them. On the server each statement of the function reads afresh: a delete that waited for
// another clerk's store of the row takes the rows that store committed.
void createCascade(Connection& cn, const QString& table,
                   const QList<QPair<QString, QString>>& details) {
  // SQLite accepts no trigger with an empty body, so a table without details gets none.
  if (details.isEmpty()) return;
  QString upd;
  QString del;
  for (const auto& [detail, col] : details) {
    // Table names cannot be bound as parameters and are written into the text, so they must come
    // from the catalog or have been checked by the caller.
    upd += QStringLiteral(
               "  UPDATE \"%1\" SET \"%2\" = NEW.\"ID_SOLICITUD\" WHERE \"%2\" = "
               "OLD.\"ID_SOLICITUD\";\n")
               .arg(detail, col);
    del += QStringLiteral("  DELETE FROM \"%1\" WHERE \"%2\" = OLD.\"ID_SOLICITUD\";\n")
               .arg(detail, col);
  }
  if (cn.engine() == Engine::Sqlite) {
    // SQLite ties a trigger to one event, hence one for the change and one for the deletion. Its
    // WHEN keeps an update that writes the same identifier again from touching the details.
    cn.execute(QStringLiteral("CREATE TRIGGER \"TR_%1_CAMBIA_ID\" AFTER UPDATE OF "
                              "\"ID_SOLICITUD\" ON \"%1\" FOR EACH ROW WHEN "
                              "NEW.\"ID_SOLICITUD\" <> OLD.\"ID_SOLICITUD\"\nBEGIN\n%2END")
                   .arg(table, upd));
    cn.execute(QStringLiteral("CREATE TRIGGER \"TR_%1_BORRA\" AFTER DELETE ON \"%1\" FOR EACH "
                              "ROW\nBEGIN\n%2END")
                   .arg(table, del));
  } else {
    // The function must exist before the trigger that names it. One function serves both events:
    // for a delete it runs the %2 statements and leaves, otherwise the %3 ones, and only if the
    // identifier really changed. Details go after the request's own row, as the trigger is an
    // AFTER one.
    cn.execute(QStringLiteral("CREATE FUNCTION \"FN_%1_CASCADA\"() RETURNS trigger LANGUAGE "
                              "plpgsql AS $$\nBEGIN\n  IF TG_OP = 'DELETE' THEN\n%2  RETURN "
                              "OLD;\n  END IF;\n  IF NEW.\"ID_SOLICITUD\" IS DISTINCT FROM "
                              "OLD.\"ID_SOLICITUD\" THEN\n%3  END IF;\n  RETURN NEW;\nEND $$")
                   .arg(table, del, upd));
    // Fired by a change of the identifier alone: the stores of the row's other columns pay
    // nothing.
    cn.execute(QStringLiteral("CREATE TRIGGER \"TR_%1_CASCADA\" AFTER DELETE OR UPDATE OF "
                              "\"ID_SOLICITUD\" ON \"%1\" FOR EACH ROW EXECUTE FUNCTION "
                              "\"FN_%1_CASCADA\"()")
                   .arg(table));
  }
}
}  // namespace

// Each request table present in the database gets triggers over the same list of owned tables. The
// list is read from the connection's schema, so the tables must exist before this call. Views are
// taken out because their rows belong to the tables beneath them.
void DatabaseBuilder::createCascadeTriggers(Connection& cn) {
  QList<QPair<QString, QString>> owned;
  for (const auto& t : requestOwnedTables(cn))
    if (!isView(cn, t.first)) owned.append(t);
  for (const QString& req : requestTables())
    if (cn.hasTable(req)) createCascade(cn, req, owned);
}

// A database without CAT_CASCADAS has no annex cascades, which is not an error.
QList<DatabaseBuilder::AnnexCascade> DatabaseBuilder::annexCascades(Connection& cn) {
  QList<AnnexCascade> out;
  if (!cn.hasTable(QStringLiteral("CAT_CASCADAS"))) return out;
  Recordset rs;
  rs.open(cn,
          QStringLiteral("SELECT TABLA, TABLA_DETALLE FROM CAT_CASCADAS ORDER BY TABLA, "
                         "TABLA_DETALLE"),
          {}, QStringLiteral("q7305db"));
  for (; !rs.eof(); rs.moveNext()) {
    const QString table = rs.field(0).toString().trimmed().toUpper();
    const QString detail = rs.field(1).toString().trimmed().toUpper();
    // A new entry starts when the table name changes, which relies on the ORDER BY: rows (A, X),
    // (A, Y), (B, Z) give A with X and Y, then B with Z.
    if (out.isEmpty() || out.last().table != table) out.append({table, {}});
    out.last().details << detail;
  }
  return out;
}

// The names come from rows of a table, not from the program, and end up inside DDL text. Each goes
// through tableOf first, and one that fails stops the work with an error instead of being skipped.
void DatabaseBuilder::createAnnexCascades(Connection& cn, const QList<AnnexCascade>& cascades) {
  const QString id = QStringLiteral("ID_SOLICITUD");
  // Only names the database has, each holding the request's identifier, reach the triggers.
  const auto tableOf = [&](const QString& name) {
    const QString table = cn.tableName(name);
    if (!sqltext::isPlainIdentifier(name) || table.isEmpty() || isView(cn, table) ||
        !cn.column(table, id))
      throw DbError(kBuildError, QStringLiteral("q7305db"),
                    QStringLiteral("CAT_CASCADAS nombra la tabla %1, que no existe o no tiene "
                                   "ID_SOLICITUD.")
                        .arg(name));
    return table;
  };
  for (const AnnexCascade& c : cascades) {
    const QString table = tableOf(c.table);
    QList<QPair<QString, QString>> details;
    // All details of a table are checked before its first trigger is created.
    for (const QString& d : c.details) details.append({tableOf(d), id});
    createCascade(cn, table, details);
  }
}

namespace {
// The server's trigger `trigger` on `table`, in the connection's schema.
bool hasServerTrigger(Connection& cn, const QString& trigger, const QString& table) {
  // The table is part of the question because PostgreSQL keeps trigger names unique only within a
  // table.
  return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = "
                                  "t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                                  "n.nspname = current_schema() AND t.tgname = ? AND "
                                  "c.relname = ?"),
                   {trigger, table})
             .toInt() > 0;
}
// The server's function `function`, in the connection's schema.
bool hasServerFunction(Connection& cn, const QString& function) {
  return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                                  "p.pronamespace WHERE n.nspname = current_schema() AND "
                                  "p.proname = ?"),
                   {function})
             .toInt() > 0;
}
}  // namespace

// Takes off the triggers createCascade makes for these tables and can be repeated, since what is
// absent is passed over. Names that are no plain identifier are skipped because they would be
// written into the DDL.
void DatabaseBuilder::dropAnnexCascades(Connection& cn, const QStringList& tables) {
  for (const QString& name : tables) {
    if (!sqltext::isPlainIdentifier(name)) continue;
    const QString table = name.toUpper();
    if (cn.engine() == Engine::Sqlite) {
      // A SQLite trigger is dropped by its name alone, without naming its table.
      cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_CAMBIA_ID\"").arg(table));
      cn.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_%1_BORRA\"").arg(table));
    } else {
      // Only what the database has is dropped: no statement, no notice, for what it lacks.
      const QString trigger = QStringLiteral("TR_%1_CASCADA").arg(table);
      // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still uses.
      if (hasServerTrigger(cn, trigger, table))
        cn.execute(QStringLiteral("DROP TRIGGER \"%1\" ON \"%2\"").arg(trigger, table));
      const QString function = QStringLiteral("FN_%1_CASCADA").arg(table);
      if (hasServerFunction(cn, function))
        cn.execute(QStringLiteral("DROP FUNCTION \"%1\"()").arg(function));
    }
  }
}

// Lists the triggers and functions that createCascade would have made and the database lacks; an
// empty list means they are all there. Each table can add two names, on SQLite its two triggers
// and on the server the trigger and its function. Only presence by name is tested, not the
// content.
QStringList DatabaseBuilder::missingCascades(Connection& cn, const QStringList& tables) {
  QStringList missing;
  for (const QString& name : tables) {
    const QString table = name.toUpper();
    if (cn.engine() == Engine::Sqlite) {
      for (const QString& trigger :
           {QStringLiteral("TR_%1_CAMBIA_ID").arg(table), QStringLiteral("TR_%1_BORRA").arg(table)})
        if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                     "AND name = ?"),
                      {trigger})
                .toInt() == 0)
          missing << trigger;
    } else {
      const QString trigger = QStringLiteral("TR_%1_CASCADA").arg(table);
      if (!hasServerTrigger(cn, trigger, table)) missing << trigger;
      const QString function = QStringLiteral("FN_%1_CASCADA").arg(table);
      if (!hasServerFunction(cn, function)) missing << function;
    }
  }
  return missing;
}

QStringList DatabaseBuilder::officeAccounts() {
  return {QStringLiteral("DBA"), QStringLiteral("ANALISTA"), QStringLiteral("CAPTURISTA"),
          QStringLiteral("RECEPCIONISTA"), QStringLiteral("SUPERVISOR")};
}

QString DatabaseBuilder::programVersion() {
  return QStringLiteral("%1.%2.%3")
      .arg(Q7305_VERSION_MAJOR)
      .arg(Q7305_VERSION_MINOR)
      .arg(Q7305_VERSION_PATCH);
}

// Drops the scripts in the other engine's folder; those outside both folders serve the two
// engines.
QStringList DatabaseBuilder::scriptPaths(Engine engine) {
  QStringList paths;
  const QString other =
      engine == Engine::Sqlite ? QStringLiteral("/postgres/") : QStringLiteral("/sqlite/");
  QDirIterator it(QStringLiteral(":/db"), {QStringLiteral("*.sql")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    if (!p.contains(other)) paths << p;
  }
  // Numbers are compared as numbers, so 9 comes before 10, which comparing text would reverse.
  // Equal numbers fall back on the file name, which keeps the order the same on each run whatever
  // order the iterator gives.
  std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    const int oa = orderOf(a), ob = orderOf(b);
    if (oa != ob) return oa < ob;
    return QFileInfo(a).fileName() < QFileInfo(b).fileName();
  });
  return paths;
}

// Collects, per table name in capitals, its CREATE TABLE and CREATE INDEX statements in the order
// the scripts hold them. Other statements are left out.
const QHash<QString, QStringList>& DatabaseBuilder::tableStatements(Engine engine) {
  // The scripts are built into the program: read once per engine.
  static const auto read = [](Engine e) {
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+\"?([A-Za-z0-9_]+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\"?[A-Za-z0-9_]+\"?\\s+ON\\s+\"?"
                       "([A-Za-z0-9_]+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QStringList> out;
    for (const QString& path : scriptPaths(e)) {
      const int order = orderOf(path);
      // Only scripts numbered 10 to 499 are read; this also leaves out names without a number,
      // which count as 999.
      if (order < 10 || order >= 500) continue;
      const QString text = scriptText(path, e);
      for (const QString& s : sqltext::splitScript(text, e == Engine::Sqlite)) {
        if (auto m = createTable.match(s); m.hasMatch())
          out[m.captured(1).toUpper()] << s;
        else if (auto i = createIndex.match(s); i.hasMatch())
          out[i.captured(2).toUpper()] << s;
      }
    }
    return out;
  };
  if (engine == Engine::Sqlite) {
    // Each static sits in its own branch, so only the engine asked for is read. If reading throws,
    // the static stays unset and the next call tries again.
    static const QHash<QString, QStringList> file = read(Engine::Sqlite);
    return file;
  }
  static const QHash<QString, QStringList> server = read(Engine::Postgres);
  return server;
}

// Puts each engine's own wording in place of the marks, so that one script can serve both.
// Whatever runs or compares a script should take its text from here, as readResource leaves the
// marks in.
QString DatabaseBuilder::scriptText(const QString& path, Engine engine) {
  QString text = readResource(path);
  if (engine == Engine::Sqlite) {
    // The parentheses are needed where the text stands as a column's DEFAULT, since SQLite takes
    // an expression there only inside them.
    text.replace(QLatin1String("@AHORA@"), QLatin1String("(datetime('now','localtime'))"));
    text.replace(QLatin1String("@HOY@"), QLatin1String("(date('now','localtime'))"));
    // SQLite allows AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY; with it,
    // numbers of deleted rows are not given again.
    text.replace(QLatin1String("@AUTONUMERO@"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
  } else {
    // Precision 0 leaves no fraction of a second, to match the whole seconds of SQLite's datetime.
    text.replace(QLatin1String("@AHORA@"), QLatin1String("LOCALTIMESTAMP(0)"));
    text.replace(QLatin1String("@HOY@"), QLatin1String("CURRENT_DATE"));
    text.replace(QLatin1String("@AUTONUMERO@"),
                 QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
  }
  return text;
}

// Every db/ a program was built with, by schema number. A change of db/ adds a row with the
// next number and raises kSchemaVersion to it; a row is never removed or renumbered, since
// databases in use record it.
constexpr int kSchemaVersion = 3;
constexpr struct {
  int number;
  const char* digest;
} kSchemaHistory[] = {
    {1, "a996ba5053cef816"},
    {2, "cb80e98939bc1f02"},
    {3, "a71c925fa552e5c0"},
};

int DatabaseBuilder::schemaVersion() { return kSchemaVersion; }

QList<DatabaseBuilder::SchemaEntry> DatabaseBuilder::schemaHistory() {
  QList<SchemaEntry> out;
  for (const auto& e : kSchemaHistory) out.append({e.number, QString::fromLatin1(e.digest)});
  return out;
}

namespace {
// Every script's path under db/ and its bytes, in path order.
QString digestOfScripts() {
  // Covers the scripts of both engines, so a change for one alone still alters the digest. The raw
  // bytes are hashed, marks included, so a changed comment or blank counts too.
  const QString root = QStringLiteral(":/db/");
  QStringList paths;
  QDirIterator it(QStringLiteral(":/db"), {QStringLiteral("*.sql")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next().mid(root.size());
  // The iterator promises no order, and the hash depends on it.
  paths.sort();
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const QString& p : paths) {
    QFile f(root + p);
    if (!f.open(QIODevice::ReadOnly))
      throw DbError(kBuildError, QStringLiteral("q7305db"),
                    QStringLiteral("No se pudo leer el guion %1.").arg(p));
    h.addData(p.toUtf8());
    // The zero byte marks where path and content end. Without it, path "a" with content "bc" would
    // hash like path "ab" with content "c".
    h.addData(QByteArrayView("\0", 1));
    h.addData(f.readAll());
    h.addData(QByteArrayView("\0", 1));
  }
  // Keeps 16 hexadecimal digits, 64 of the 256 bits, the same length as the digests in
  // kSchemaHistory.
  return QString::fromLatin1(h.result().toHex().left(16));
}
}  // namespace

QString DatabaseBuilder::schemaDigest() {
  // The scripts are built into the program: their digest is taken once.
  static const QString digest = digestOfScripts();
  return digest;
}

// Unlike schemaDigest, this takes in the program's version, so it changes with each new version
// even when the scripts do not. Scripts shared by both engines enter twice, once per engine. It is
// worked out anew on each call.
QString DatabaseBuilder::fingerprint() {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(QByteArrayLiteral("builder-1"));
  h.addData(programVersion().toUtf8());
  for (Engine e : {Engine::Sqlite, Engine::Postgres})
    for (const QString& p : scriptPaths(e)) {
      h.addData(p.toUtf8());
      h.addData(readResource(p).toUtf8());
    }
  return QString::fromLatin1(h.result().toHex().left(12));
}

// The result carries its own salt and cost settings, so the same password gives a different text
// each time. It must be checked with libsodium's verify function, not by hashing again and
// comparing. The call is slow and takes much memory by design.
QString DatabaseBuilder::hashPassword(const QString& password) {
  // sodium_init gives 1 when the library was already started, so only a negative result is a
  // failure.
  if (sodium_init() < 0)
    throw DbError(kBuildError, QStringLiteral("libsodium"),
                  QStringLiteral("No se pudo iniciar la biblioteca de cifrado."));
  const QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw DbError(kBuildError, QStringLiteral("libsodium"),
                  QStringLiteral("No hay memoria suficiente para cifrar la contraseña."));
  return QString::fromLatin1(out);
}

// Fills an empty database. The commit is the last step, so a failure anywhere before it leaves the
// unit of work uncommitted.
void DatabaseBuilder::loadSchema(Connection& cn, DatabaseKind kind,
                                 const QList<FirstPassword>& passwords) {
  UnitOfWork tx(cn);
  for (const QString& path : scriptPaths(cn.engine())) {
    try {
      cn.executeScript(scriptText(path, cn.engine()), QFileInfo(path).fileName());
    } catch (const DbError& e) {
      // The same error again, with the script's file name as its source, so the message tells
      // which script failed.
      throw DbError(e.number(), QFileInfo(path).fileName(), e.description(), e.statement());
    }
  }
  // The scripts have just created the tables. The trigger steps below ask the connection for
  // tables and columns and must not get answers kept from before.
  cn.invalidateSchemaCache();
  createCascadeTriggers(cn);
  // Comes after the scripts because the cascades are read from CAT_CASCADAS, a table of the new
  // database itself.
  createAnnexCascades(cn, annexCascades(cn));
  cn.execute(QStringLiteral("INSERT INTO CAT_VERSION (VERSION) VALUES (?)"), {programVersion()});
  cn.execute(
      QStringLiteral(
          "INSERT INTO CAT_ESQUEMA (HUELLA, VERSION_ESQUEMA, HUELLA_ESQUEMA) VALUES (?, ?, ?)"),
      {fingerprint(), schemaVersion(), schemaDigest()});
  if (kind == DatabaseKind::Oficina) {
    for (const FirstPassword& p : passwords) {
      const int n = cn.execute(QStringLiteral("UPDATE TBC_USUARIOS SET PWD = ? WHERE UID = ?"),
                               {hashPassword(p.password), p.uid.toUpper()});
      // An UPDATE for an unknown account changes no row and raises no error, so the count is what
      // reveals it.
      if (n != 1)
        throw DbError(kBuildError, QStringLiteral("q7305db"),
                      QStringLiteral("No existe la cuenta %1.").arg(p.uid));
    }
  } else {
    // A taxpayer installation has no login: its database keeps no accounts.
    cn.execute(QStringLiteral("DELETE FROM TBC_USUARIOS"));
  }
  tx.commit();
}

void DatabaseBuilder::checkNewFile(const QString& path) {
  // The file is built under its whole path: a working folder holding ';' counts as well.
  checkFilePath(path);
  checkFilePath(absolutePathAsWritten(path));
  // An early refusal, before anything is created; the rename at the end of createFile guards the
  // same rule again.
  if (QFileInfo::exists(path))
    throw DbError(kBuildError, QStringLiteral("q7305db"),
                  QStringLiteral("El archivo %1 ya existe; no se sobrescribe.").arg(path));
}

// Works in steps that leave the target untouched until the end: check the path, create a private
// temporary file, build the whole database in it, close it, then rename.
void DatabaseBuilder::createFile(const QString& path, DatabaseKind kind,
                                 const QList<FirstPassword>& passwords) {
  // Made where the system reads the path (a link, then ".."), as the connection opens it.
  const QString target = absolutePathAsWritten(path);
  checkNewFile(path);
  // The result is not tested here: if the folder could not be made, creating the temporary file
  // below fails and reports it.
  QDir().mkpath(QFileInfo(target).path());
  // Build under a temporary name and move it in place only when complete.
  const QString tmp =
      target + QStringLiteral(".tmp-%1.MDB").arg(qint64(QCoreApplication::applicationPid()));
  // Clears what an earlier process with the same number may have left. The temporary file lies
  // beside the target, so the final rename stays within one folder.
  QFile::remove(tmp);
  {
    // Created empty first so that its permissions are narrowed to the owner before any data goes
    // in. SQLite takes an empty file for a new database.
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly))
      throw DbError(kBuildError, QStringLiteral("q7305db"),
                    QStringLiteral("No se pudo crear el archivo %1.").arg(tmp));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  try {
    Connection cn;
    cn.open(fileConnectionString(tmp));
    // In this mode the journal is removed at each commit, so the finished database is one file
    // that can be renamed alone.
    cn.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
    loadSchema(cn, kind, passwords);
    cn.close();
  } catch (...) {
    // The connection is local to the try block and is already destroyed here, so the file is no
    // longer open when it is removed.
    QFile::remove(tmp);
    throw;
  }
  // QFile::rename does not overwrite, so a file that appeared at the target during the build is
  // kept and this call fails.
  if (!QFile::rename(tmp, target)) {
    QFile::remove(tmp);
    throw DbError(kBuildError, QStringLiteral("q7305db"),
                  QStringLiteral("No se pudo crear el archivo %1.").arg(path));
  }
}

// The name is checked because CREATE DATABASE takes no parameters and the name is written into the
// statement.
void DatabaseBuilder::createPostgres(const ConnectionSpec& server, const QString& database,
                                     DatabaseKind kind, const QList<FirstPassword>& passwords) {
  if (!sqltext::isPlainIdentifier(database))
    throw DbError(kBuildError, QStringLiteral("q7305db"),
                  QStringLiteral("Nombre de base de datos no válido: %1").arg(database));
  {
    // A new database has to be created from a connection to another one, "postgres" unless the
    // settings name a different one. The block ends this connection's life before the new database
    // is opened.
    Connection admin;
    admin.open(serverConnectionString(
        server.host, server.port,
        server.database.isEmpty() ? QStringLiteral("postgres") : server.database, server.user,
        server.password));
    // template0 is the template that allows an encoding other than its own, so UTF8 works whatever
    // the server's default is.
    admin.execute(
        QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(database));
  }
  Connection cn;
  cn.open(serverConnectionString(server.host, server.port, database, server.user, server.password));
  loadSchema(cn, kind, passwords);
}

// Gives the reason a path is refused, or an empty string if it is accepted. The words complete the
// sentence that checkFilePath builds around them. A backslash is refused because
// parseConnectionString turns it into '/', which would open a different file.
QString DatabaseBuilder::filePathRefusal(const QString& path) {
  if (path.contains(QLatin1Char(';'))) return QStringLiteral("no puede contener ';'");
  if (path.contains(QLatin1Char('\\'))) return QStringLiteral("no puede contener '\\'");
  if (path != path.trimmed())
    return QStringLiteral("no puede empezar ni terminar con un espacio en blanco");
  return QString();
}

void DatabaseBuilder::checkFilePath(const QString& path) {
  if (const QString refusal = filePathRefusal(path); !refusal.isEmpty())
    throw DbError(kBuildError, QStringLiteral("q7305db"),
                  QStringLiteral("La ruta '%1' %2. No se cambió nada.").arg(path, refusal));
}

// Checks the path itself, so callers that skip checkNewFile are held to the same rule.
QString DatabaseBuilder::fileConnectionString(const QString& path) {
  checkFilePath(path);
  QString s = QStringLiteral(
                  "Provider=Microsoft.Jet.OLEDB.4.0;User Id=ADMIN;Persist Security Info=False;"
                  "Jet OLEDB:Database Password=;Data Source=%1;")
                  .arg(connectionStringValue(QDir::toNativeSeparators(path)));
  // A connection string is a file's by ".MDB" in it: a file of another name says so in a pair
  // the connection passes over.
  if (!fg_EsArchivoMDB(s)) s += QStringLiteral("Extended Properties=.MDB;");
  return s;
}

// Host and port are joined with ':' as parseConnectionString divides them. Every value is quoted
// where needed, so a password holding ';' stays in one piece. The four values are placed in a
// single arg call, which does not scan inserted text again: a password containing "%1" stays as it
// is.
QString DatabaseBuilder::serverConnectionString(const QString& host, int port,
                                                const QString& database, const QString& user,
                                                const QString& password) {
  return QStringLiteral(
             "Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User Id=%3;Password=%4;")
      .arg(connectionStringValue(host + u':' + QString::number(port)),
           connectionStringValue(database), connectionStringValue(user),
           connectionStringValue(password));
}

}  // namespace q7305
