// How the engines' failures are told, and the one place a lost server connection is opened
// again.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include "data/Connection.h"
#include "data/ConnectionInternal.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseBusy.h"
#include "data/DatabaseFailure.h"

namespace q7305 {

using namespace connection_detail;

namespace connection_detail {

PGconn* pgHandle(const QSqlDatabase& db) {
  if (!db.isValid() || !db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  if (!h.isValid() ||
      (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.constData());
}

}  // namespace connection_detail

namespace {

// The server has ended the session or cannot serve it: a connection exception (class 08),
// the administrator's or a crash's shutdown, a server starting up or shutting down. The
// driver learns that the socket is closed only later, if at all.
bool endsSession(const QString& state) {
  return state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03";
}

// The engine's words of a failure. The server's driver writes the SQLSTATE in brackets after
// them, empty where there is none (a failure the client library met itself, such as a closed
// socket): brackets that say nothing are left out.
QString driverWords(const QSqlError& e) {
  QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  static const QRegularExpression noState(QStringLiteral("\\s*\\(\\s*\\)\\s*$"));
  text.remove(noState);
  return text;
}

// The failures of the database itself that the engine tells only in its own words: what
// happened and what to do, told before them.
const QString kDiskFailed = QStringLiteral(
    "Falló la lectura o escritura del archivo de la base de datos en el disco. Revise el disco y "
    "la carpeta de la base de datos (nada en ella debe llamarse como la base de datos seguida de "
    "'-journal') y vuelva a intentarlo.");
const QString kDiskFull = QStringLiteral(
    "El disco de la base de datos está lleno: no se pudo guardar. Libere espacio en ese disco y "
    "vuelva a intentarlo.");
const QString kNotADatabase = QStringLiteral("El archivo no es una base de datos válida.");
const QString kDamagedFile = QStringLiteral(
    "El archivo de la base de datos está dañado (fue cortado o escrito encima). Ponga en su lugar "
    "una copia de respaldo de la base de datos, o solicite apoyo al SEMU de su localidad.");
const QString kCannotOpen = QStringLiteral(
    "No se pudo abrir el archivo de la base de datos, o el que el programa crea junto a él al "
    "guardar. Revise que su carpeta exista y se pueda escribir en ella, y que la ruta del archivo "
    "no sea demasiado larga.");
const QString kColumnMissing = QStringLiteral(
    "Una tabla de la base de datos no tiene una columna que el programa usa (otro programa cambió "
    "la tabla, o la base de datos es de otra versión). Actualice la base de datos o solicite apoyo "
    "al SEMU de su localidad.");
const QString kTableMissing = QStringLiteral(
    "Falta en la base de datos una tabla que el programa usa (otro programa la eliminó, o la base "
    "de datos es de otra versión). Actualice la base de datos con la herramienta de actualización "
    "del programa, que la crea de nuevo, o solicite apoyo al SEMU de su localidad.");
const QString kNoRights = QStringLiteral(
    "La cuenta con la que el programa entra al servidor no tiene permiso sobre una tabla de la "
    "base de datos. Pida al administrador del servidor que le dé ese permiso y vuelva a "
    "intentarlo.");
const QString kAnotherProgramsColumn = QStringLiteral(
    "Una tabla de la base de datos exige un valor en una columna que el programa no guarda (otro "
    "programa la agregó o la cambió). Pida al administrador de la base de datos que quite esa "
    "columna o le dé un valor predeterminado, o solicite apoyo al SEMU de su localidad.");
// %1: the column; %2: its table. Columns of the program's own, which it keeps: another
// program's change is given back, never the column taken away.
const QString kNumberingTaken = QStringLiteral(
    "Una columna que la base de datos numeraba para el programa ya no se numera (otro programa "
    "le quitó la numeración): %1 de la tabla %2. Pida al administrador de la base de datos que "
    "le devuelva a esa columna su numeración automática, o solicite apoyo al SEMU de su "
    "localidad.");
const QString kRequirementAdded = QStringLiteral(
    "Una columna que el programa puede dejar vacía exige ahora un valor (otro programa la "
    "cambió): %1 de la tabla %2. Pida al administrador de la base de datos que esa columna "
    "vuelva a admitir un valor vacío, o solicite apoyo al SEMU de su localidad.");
const QString kOutOfRange = QStringLiteral(
    "Un número está fuera de los límites que la base de datos admite para él, en una columna o en "
    "un cálculo. Revise las cantidades capturadas y vuelva a intentarlo.");
const QString kReadOnly =
    QStringLiteral("La base de datos es de solo lectura: no se pudo escribir en ella.");
// %1: the folder.
const QString kReadOnlyFolder = QStringLiteral(
    "La carpeta de la base de datos '%1' es de solo lectura: no se pudo escribir en la base de "
    "datos. Pida permiso de escritura en esa carpeta y vuelva a intentarlo.");

// What the program's own schema (db/, built into the program) declares of a table's columns;
// names upper case.
struct ProgramColumns {
  QSet<QString> declared;
  QSet<QString> required;  // NOT NULL or part of the primary key
  QSet<QString> numbered;  // numbered by the database (@AUTONUMERO@), a key too
  QStringList key;         // the primary key's, in its order
};
using ProgramTables = QHash<QString, ProgramColumns>;

ProgramTables programTablesOf(Engine engine) {
  constexpr auto options =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
  static const QRegularExpression createTable(
      QStringLiteral("^CREATE\\s+TABLE\\s+\"?(\\w+)\"?\\s*\\("), options);
  static const QRegularExpression tableKey(
      QStringLiteral("^(CONSTRAINT\\s+\\S+\\s+)?PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"), options);
  static const QRegularExpression constraint(
      QStringLiteral("^(CONSTRAINT|UNIQUE|CHECK|FOREIGN|PRIMARY)\\b"), options);
  static const QRegularExpression required(QStringLiteral("\\b(NOT\\s+NULL|PRIMARY\\s+KEY)\\b"),
                                           options);
  static const QRegularExpression isKey(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), options);
  // @AUTONUMERO@ as each engine writes it.
  static const QRegularExpression numbered(QStringLiteral("\\b(AUTOINCREMENT|AS\\s+IDENTITY)\\b"),
                                           options);
  static const QRegularExpression name(QStringLiteral("\\w+"), options);
  ProgramTables out;
  const QHash<QString, QStringList>& tables = DatabaseBuilder::tableStatements(engine);
  for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
    for (const QString& s : table.value()) {
      const QRegularExpressionMatch m = createTable.match(s);
      if (!m.hasMatch()) continue;  // an index
      // The table's definitions: the text of its parentheses, split at the commas outside any
      // other parentheses or quotes.
      QStringList items{QString()};
      int depth = 0;
      QChar quote;
      for (qsizetype i = m.capturedEnd(); i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
          if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
          quote = c;
        } else if (c == u'(') {
          ++depth;
        } else if (c == u')') {
          if (depth == 0) break;
          --depth;
        } else if (c == u',' && depth == 0) {
          items << QString();
          continue;
        }
        items.last() += c;
      }
      ProgramColumns& columns = out[table.key()];
      for (const QString& item : items) {
        const QString definition = item.trimmed();
        if (const QRegularExpressionMatch key = tableKey.match(definition); key.hasMatch()) {
          for (auto it = name.globalMatch(key.captured(2)); it.hasNext();) {
            const QString column = it.next().captured(0).toUpper();
            columns.required << column;
            columns.key << column;
          }
        } else if (!constraint.match(definition).hasMatch()) {
          const QString column = name.match(definition).captured(0).toUpper();
          if (column.isEmpty()) continue;
          columns.declared << column;
          if (required.match(definition).hasMatch()) columns.required << column;
          if (isKey.match(definition).hasMatch()) columns.key << column;
          if (numbered.match(definition).hasMatch()) columns.numbered << column;
        }
      }
    }
  }
  return out;
}

// Read once, at the first look on that engine.
const ProgramTables& programTables(Engine engine) {
  if (engine == Engine::Sqlite) {
    static const ProgramTables file = programTablesOf(Engine::Sqlite);
    return file;
  }
  static const ProgramTables server = programTablesOf(Engine::Postgres);
  return server;
}

// The table and the column a refused Null names, as the engine named them. SQLite names
// "TABLE.COLUMN"; the server names the column, then the table, in quotes; where it leaves the
// table out, the statement names it.
std::pair<QString, QString> nullRefusedIn(Engine engine, const QString& text, const QString& sql) {
  constexpr auto options =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
  QString table, column;
  if (engine == Engine::Sqlite) {
    static const QRegularExpression named(
        QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)"), options);
    const QRegularExpressionMatch m = named.match(text);
    table = m.captured(1);
    column = m.captured(2);
  } else {
    static const QRegularExpression quoted(QStringLiteral("[\"\u00ab]([^\"\u00bb]+)[\"\u00bb]"));
    auto it = quoted.globalMatch(text.section(u'\n', 0, 0));
    if (it.hasNext()) column = it.next().captured(1);
    if (it.hasNext()) table = it.next().captured(1);
  }
  if (table.isEmpty()) {
    static const QRegularExpression target(
        QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE|COPY)\\s+\"?(\\w+)\"?"), options);
    table = target.match(sql).captured(2);
  }
  return {table, column};
}

}  // namespace

bool isDatabaseFailure(const QString& description) {
  for (const QString& lead :
       {kDiskFailed, kDiskFull, kNotADatabase, kDamagedFile, kCannotOpen, kColumnMissing,
        kTableMissing, kNoRights, kAnotherProgramsColumn, kReadOnly})
    if (description.startsWith(lead)) return true;
  for (const QString& lead : {kReadOnlyFolder, kNumberingTaken, kRequirementAdded})
    if (description.startsWith(lead.section(QStringLiteral("%1"), 0, 0))) return true;
  return false;
}

bool Connection::isOpen() const { return db_.isValid() && db_.isOpen() && !serverLost(); }

bool Connection::openingFailed() const { return cache_ && cache_->openingFailed; }

bool Connection::serverLost() const {
  // A failed opening, on either engine; a session the server ended.
  if (cache_ && cache_->lost) return true;
  if (engine_ != Engine::Postgres) return false;
  // Opened (close() forgets the database), and gone: the driver closed it or the socket died.
  if (!db_.isValid()) return false;
  PGconn* pg = db_.isOpen() ? pgHandle(db_) : nullptr;
  return !pg || PQstatus(pg) == CONNECTION_BAD;
}

bool Connection::engineInTransaction() const {
  if (engine_ == Engine::Sqlite) {
    if (!cache_->sqliteHandle) return transactionDepth_ > 0;
    return !sqlite3_get_autocommit(cache_->sqliteHandle);
  }
  // A lost session holds no transaction, whatever the driver has not noticed yet.
  if (serverLost()) return false;
  PGconn* pg = pgHandle(db_);
  if (!pg) return false;  // no server connection: no transaction either
  switch (PQtransactionStatus(pg)) {
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR:
      return true;
    case PQTRANS_ACTIVE:  // a command under way tells nothing of the transaction
      return transactionDepth_ > 0;
    default:  // idle, or no connection at all
      return false;
  }
}

DbError Connection::lostError(const QString& source, const QString& sql,
                              const QString& driverText) const {
  QString text = QStringLiteral("La conexión con la base de datos no está abierta.");
  const QString said = driverText.trimmed();
  if (said.startsWith(text))
    text = said;  // told so already (a reopening whose first statement lost the session)
  else if (!said.isEmpty())
    text += QStringLiteral(" (%1)").arg(said);
  return DbError(kConnectError, source.isEmpty() ? defaultSource() : source, text, sql);
}

void Connection::openAgain(const QString& sql, const QString& source) {
  const QString connectionString = connectionString_;
  QString refusal;
  try {
    // The whole opening, so that the new session has every setting the first one had, and the
    // check of the file the path names by now.
    refusal = openChecked(connectionString);
  } catch (const DbError& e) {
    cache_->lost = true;  // also where the check could not read the file
    // Still lost (open() has kept the string and the engine): the next statement outside a
    // unit of work tries again.
    QString said = e.description();
    if (said.startsWith(kOpenFailed)) said = said.mid(kOpenFailed.size());
    throw lostError(source, sql, said);
  }
  if (!refusal.isEmpty())
    throw DbError(kConnectError, source.isEmpty() ? defaultSource() : source, refusal, sql);
}

DbError Connection::errorFrom(const QSqlError& e, const QString& source, const QString& sql) const {
  const QString src = source.isEmpty() ? defaultSource() : source;
  const QString code = e.nativeErrorCode();
  QString text = driverWords(e);
  // SQLITE_READONLY_DBMOVED: the database file was renamed or replaced under the connection.
  const bool fileMoved = engine_ == Engine::Sqlite && cache_ && cache_->sqliteHandle &&
                         (code.toInt() & 0xff) == SQLITE_READONLY &&
                         sqlite3_extended_errcode(cache_->sqliteHandle) == SQLITE_READONLY_DBMOVED;
  if (fileMoved || (engine_ == Engine::Postgres && (endsSession(code) || serverLost()))) {
    // Lost from this statement on: nothing more runs on the session, even where the driver
    // would still send it.
    if (cache_) cache_->lost = true;
    return lostError(src, sql, fileMoved ? fileMovedWords() : text);
  }
  long number = kStatementError;
  // Busy (5 SQLITE_BUSY and its extended codes; the server's lock timeout, and a deadlock the
  // server broke by undoing this statement) and read-only (8 SQLITE_READONLY...; the server's
  // read-only transaction) are told in Spanish, the engine's words kept in brackets.
  const int primary = engine_ == Engine::Sqlite ? (code.toInt() & 0xff) : -1;
  if (primary == 5 || code == u"55P03" || code == u"40P01") {
    // A deadlock's details name server processes and point to the server's log: of no use to
    // a clerk, who stores again a moment later.
    if (code == u"40P01") text = text.section(u'\n', 0, 0).trimmed();
    return DbError(kDatabaseBusy, src,
                   QStringLiteral("La base de datos está ocupada por otra conexión y no "
                                  "respondió a tiempo. (%1)")
                       .arg(text),
                   sql);
  }
  // The file may be written but its folder not: the engine cannot make the file it keeps the
  // transaction's undo in beside it (SQLITE_READONLY_DIRECTORY, SQLite's extended code).
  int extended = primary;
  if (engine_ == Engine::Sqlite) {
    extended = code.toInt();
    if (extended == primary && cache_ && cache_->sqliteHandle &&
        (sqlite3_extended_errcode(cache_->sqliteHandle) & 0xff) == primary)
      extended = sqlite3_extended_errcode(cache_->sqliteHandle);
  }
  if (extended == SQLITE_READONLY_DIRECTORY) {
    // The folder the system reached, its links and ".." read, as the engine reached it: the
    // path's text may name another.
    const QFileInfo file(QFile::decodeName(cache_->filePath));
    const QString folder = file.canonicalPath();
    return DbError(number, src,
                   kReadOnlyFolder.arg(folder.isEmpty() ? file.absolutePath() : folder) +
                       QStringLiteral(" (%1)").arg(text),
                   sql);
  }
  if (primary == 8 || code == u"25006")
    return DbError(number, src, kReadOnly + QStringLiteral(" (%1)").arg(text), sql);
  if (engine_ == Engine::Sqlite) {
    // 2067/1555: unique/primary key; 19: a constraint (the text tells which).
    if (code == u"2067" || code == u"1555" ||
        (code == u"19" &&
         (text.contains(u"UNIQUE constraint failed") || text.contains(u"PRIMARY KEY"))))
      number = DbError::kDuplicateKey;
    else if (code == u"19" || code == u"787" || code == u"275" || code == u"1299")
      number = kConstraintError;
  } else {
    if (code == u"23505")
      number = DbError::kDuplicateKey;
    else if (code.startsWith(u"23"))
      number = kConstraintError;
  }
  // Failures of the engine that its words alone would tell in English: what happened and what
  // to do, the engine's words after it. By the engine's codes; SQLite tells a column or a table
  // it lacks only in its words (SQLITE_ERROR). A file that is no database is told so at its
  // opening; met later, under an open connection, it was written over.
  QString lead;
  if (primary == SQLITE_IOERR)
    lead = kDiskFailed;
  else if (primary == SQLITE_FULL || code == u"53100")
    lead = kDiskFull;
  else if (primary == SQLITE_NOTADB && cache_ && cache_->opening)
    lead = kNotADatabase;
  else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    lead = kDamagedFile;
  else if (primary == SQLITE_CANTOPEN)
    lead = kCannotOpen;
  else if (code == u"42703" ||
           (primary == SQLITE_ERROR && (text.contains(QLatin1String("no such column")) ||
                                        text.contains(QLatin1String("has no column named")))))
    lead = kColumnMissing;
  else if (code == u"42P01" ||
           (primary == SQLITE_ERROR && text.contains(QLatin1String("no such table"))))
    lead = kTableMissing;
  else if (code == u"42501")
    lead = kNoRights;
  else if (code == u"22003" ||
           (primary == SQLITE_ERROR && text.contains(QLatin1String("integer overflow"))))
    lead = kOutOfRange;
  else if (code == u"23502" || code == u"1299" ||
           (code == u"19" && text.contains(QLatin1String("NOT NULL constraint failed")))) {
    // A column the program itself requires and gives a value was left empty: the user's to
    // fill, told as a required field. One the database numbers for the program, or one the
    // program may leave empty, was changed by another program; only one the program lacks is
    // another program's own.
    const auto [table, column] = nullRefusedIn(engine_, text, sql);
    const ProgramColumns program = programTables(engine_).value(table.toUpper());
    const QString name = column.toUpper();
    if (program.numbered.contains(name))
      lead = kNumberingTaken.arg(column, table);
    else if (program.required.contains(name))
      return DbError(number, src,
                     QStringLiteral("El campo %1 es requerido, por favor registre el dato. (%2)")
                         .arg(column, text),
                     sql);
    else if (program.declared.contains(name))
      lead = kRequirementAdded.arg(column, table);
    else
      lead = kAnotherProgramsColumn;
  }
  if (!lead.isEmpty()) return DbError(number, src, lead + QStringLiteral(" (%1)").arg(text), sql);
  if (number == DbError::kDuplicateKey)
    text = QStringLiteral(
               "Los cambios solicitados en la tabla no se realizaron correctamente porque "
               "crearían valores duplicados en el índice, clave principal o relación. (%1)")
               .arg(text);
  return DbError(number, src, text, sql);
}

void Connection::refuseKeyLeftEmpty(const QString& table, const QStringList& columns,
                                    const QVariantList& values, const QString& source,
                                    const QString& sql) const {
  // The file takes a Null in a whole-number key as the next number: a key the program's own
  // schema requires and does not number is refused there as the server refuses its Null.
  if (engine_ != Engine::Sqlite) return;
  const ProgramColumns program = programTables(engine_).value(table.toUpper());
  for (const QString& key : program.key) {
    if (program.numbered.contains(key)) continue;
    qsizetype at = 0;
    while (at < columns.size() && columns[at].compare(key, Qt::CaseInsensitive) != 0) ++at;
    if (at < columns.size() && bindValue(values.value(at)).isValid()) continue;
    // In the words the file has for a Null its NOT NULL refuses, which db/ declares of the key.
    throw errorFrom(
        QSqlError(QString(), QStringLiteral("NOT NULL constraint failed: %1.%2").arg(table, key),
                  QSqlError::StatementError, QString::number(SQLITE_CONSTRAINT_NOTNULL)),
        source, sql);
  }
}

}  // namespace q7305
