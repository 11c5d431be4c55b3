/*
 * Takes the program from its settings file to an open, accepted database and tells the caller
 * which window comes next. runStartup reads the settings into the session's globals, derives the
 * kind of installation, builds the connection string, opens gcnConexion and has
 * databaseSchemaRefusal judge it. Refusals are passed as message texts, where an empty text means
 * go on. The message functions parse the connection string again, so they name the file or server
 * it holds. correctAnnexCatalog writes to the database and therefore runs only after the schema
 * check has passed.
 */
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/IniFile.h"
#include "base/UiServices.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseUpgrade.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "session/Generales.h"
#include "session/PassPhrases.h"
#include "session/Session.h"
#include "session/Settings.h"

namespace q7305 {

namespace {

const QString kError = QStringLiteral("Error!!!");
const QString kAviso = QStringLiteral("Aviso!!!");

void critical(const QString& text, const QString& title) {
  ui().message(text, title, MsgIcon::Critical, MsgButtons::Ok);
}

// Either kind of slash at the end is kept as it is; otherwise one is added, so "/srv/db" gives
// "/srv/db/BDQ73.MDB".
QString joinPath(const QString& folder, const QString& file) {
  if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + file;
  return folder + u'/' + file;
}

// The refusal of a database file's folder the connection string would carry to another file,
// naming where the folder comes from; empty when the string carries it whole.
QString folderRefusal(const QString& folder, bool isProgramFolder) {
  // The full file path is tested, joined just as databaseFileConnectionString joins it, so the
  // check sees the same text the connection string will carry.
  const QString reason =
      DatabaseBuilder::filePathRefusal(joinPath(folder, QStringLiteral("BDQ73.MDB")));
  if (reason.isEmpty()) return QString();
  if (isProgramFolder)
    return QStringLiteral("La carpeta del programa '%1' %2. Instale el programa en otra carpeta.")
        .arg(folder, reason);
  return QStringLiteral(
             "La carpeta '%1' que nombra ServerMDB en el archivo de configuración %2. Corrija "
             "ServerMDB o cambie el nombre de la carpeta.")
      .arg(folder, reason);
}

// `word` as a shell reads it back whole: as it is when the shell takes each of its characters
// as written, in single quotes otherwise.
QString shellWord(const QString& word) {
  // An empty word does not match either, since the pattern wants at least one character; it comes
  // out as '' and still counts as an argument.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
  if (plain.match(word).hasMatch()) return word;
  QString quoted = word;
  // Nothing can be escaped inside single quotes, so each quote in the word closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

// A file's `path` as a shell reads it back whole: in double quotes, unless the shell would read
// something in them.
QString shellPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  // These characters keep a meaning for a shell even inside double quotes. A path with a blank
  // only becomes "/srv/my db", while one with a $ goes to shellWord and gets single quotes.
  static const QRegularExpression read(QStringLiteral("[\"$`\\\\!]"));
  return native.contains(read) ? shellWord(native) : u'"' + native + u'"';
}

}  // namespace

QString upgradeCommand(const QString& connectionString) {
  // The database tool stands beside the program: named by its path, it runs from any folder.
  const QString tool =
      shellPath(QCoreApplication::applicationDirPath() + QStringLiteral("/q7305db")) +
      QStringLiteral(" upgrade ");
  const ConnectionSpec s = parseConnectionString(connectionString);
  // The file the connection opens: a relative path made absolute against the working folder.
  if (s.engine == Engine::Sqlite) return tool + shellPath(absolutePathAsWritten(s.file));
  // The three values go into one arg call, so a "%1" inside a user or database name is not taken
  // for a place marker. Host and port form one word, such as dbhost:5432.
  return tool + QStringLiteral("--host %1 --user %2 --database %3")
                    .arg(shellWord(s.host + u':' + QString::number(s.port)), shellWord(s.user),
                         shellWord(s.database));
}

QString outdatedDatabaseMessage(const QString& connectionString) {
  QString message = QStringLiteral(
                        "La base de datos no corresponde a esta versión del programa: le pueden "
                        "faltar tablas, columnas o catálogos que el programa usa.\r\n\r\n"
                        "Actualícela con la orden\r\n\r\n") +
                    upgradeCommand(connectionString) +
                    QStringLiteral("\r\n\r\ny vuelva a iniciar el programa.");
  // The tool does not ask for the server account's password.
  if (parseConnectionString(connectionString).engine == Engine::Postgres)
    message +=
        QStringLiteral(" La contraseña de la cuenta se toma de la variable de entorno PGPASSWORD.");
  return message;
}

// Unlike outdatedDatabaseMessage, this text and the next give no upgrade command and tell the user
// not to upgrade.
QString newerDatabaseMessage(int recordedSchema) {
  return newerDatabaseText(recordedSchema) +
         QStringLiteral("\r\n\r\nUse la versión más reciente del programa, o solicite apoyo al "
                        "SEMU de su localidad; no actualice la base de datos con esta versión.");
}

QString otherSchemaDatabaseMessage(const QString& recordedDigest) {
  return otherSchemaDatabaseText(recordedDigest) +
         QStringLiteral("\r\n\r\nUse la versión del programa que la creó, o solicite apoyo al "
                        "SEMU de su localidad; no actualice la base de datos con esta versión.");
}

namespace {
// Where the office finds the database file it should name.
const QString kCheckServerMdb = QStringLiteral(
    "Revise que ServerMDB, en el archivo de configuración, nombre la carpeta de la base de datos "
    "del programa (en la instalación del contribuyente, la base de datos está en la carpeta del "
    "programa), o solicite apoyo al SEMU de su localidad.");
}  // namespace

QString emptyDatabaseFileMessage(const QString& file) {
  return QStringLiteral(
             "El archivo de la base de datos %1 está vacío: no es una base de "
             "datos.\r\n\r\nPonga en su lugar una copia de respaldo de la base de "
             "datos del programa. ")
             .arg(file) +
         kCheckServerMdb;
}

// The setting to check depends on the engine: ServerMDB for a file, named by its absolute path,
// and ServerSQLF for a server, named by database, host and port.
QString anotherProgramsDatabaseMessage(const QString& connectionString) {
  const ConnectionSpec s = parseConnectionString(connectionString);
  if (s.engine == Engine::Sqlite)
    return anotherProgramsDatabaseText(absolutePathAsWritten(s.file)) + QStringLiteral("\r\n\r\n") +
           kCheckServerMdb;
  return anotherProgramsDatabaseText(
             QStringLiteral("%1 del servidor %2")
                 .arg(s.database, s.host + u':' + QString::number(s.port))) +
         QStringLiteral(
             "\r\n\r\nRevise que ServerSQLF, en el archivo de configuración, nombre el "
             "servidor de la base de datos del programa y que en él la base de datos "
             "%1 sea la del programa, o solicite apoyo al SEMU de su localidad.")
             .arg(s.database);
}

// Returns the text of the first check that fails, or an empty text when the database can be used.
// The fingerprint check must stay last: it alone offers the upgrade command, and placed earlier it
// would offer it for a newer or foreign database whose fingerprint differs too.
QString databaseSchemaRefusal(Connection& cn, const QString& connectionString) {
  // An empty file (a copy that did not end, a full disk) is read by SQLite as a database
  // without tables: named as what it is. A database without the program's schema record or
  // request tables is another program's, never to be upgraded into this one's.
  const ConnectionSpec s = parseConnectionString(connectionString);
  if (s.engine == Engine::Sqlite && QFileInfo(absolutePathAsWritten(s.file)).size() == 0)
    return emptyDatabaseFileMessage(absolutePathAsWritten(s.file));
  if (DatabaseUpgrade::isAnotherProgramsDatabase(cn))
    return anotherProgramsDatabaseMessage(connectionString);
  // A newer program's database, or one of another db/ under this program's schema number, is
  // not to be upgraded by this one.
  if (const int recorded = DatabaseUpgrade::recordedSchemaVersion(cn);
      recorded > DatabaseBuilder::schemaVersion())
    return newerDatabaseMessage(recorded);
  // Reached only when the recorded schema number is not above this program's, so a newer database
  // has already had its own message.
  if (DatabaseUpgrade::isOtherSchema(cn))
    return otherSchemaDatabaseMessage(DatabaseUpgrade::recordedSchemaDigest(cn));
  if (DatabaseUpgrade::recordedFingerprint(cn) != DatabaseBuilder::fingerprint())
    return outdatedDatabaseMessage(connectionString);
  return QString();
}

QString programVersion() {
  return QStringLiteral("%1.%2.%3")
      .arg(Q7305_VERSION_MAJOR)
      .arg(Q7305_VERSION_MINOR)
      .arg(Q7305_VERSION_PATCH);
}

// Joins the first and last characters in upper case: "b7d" gives "BD". A single character serves
// as both, so "a" gives "AA"; what lies between is ignored, and blanks at the ends are not
// trimmed.
QString fg_CodigoExtremos(const QString& value) {
  if (value.isEmpty()) return QString();
  return (QString(value.front()) + value.back()).toUpper();
}

// "1" and "1001" switch on; "0", "10" and an empty value do not.
bool fg_InterruptorActivo(const QString& value) {
  return fg_CodigoExtremos(value) == QStringLiteral("11");
}

// Only a code with the same known letter at both ends is accepted: "Bx9b" gives "BB", an office,
// while "BxC" gives "BC" and is Unknown. Missing is kept for an empty setting, because runStartup
// answers it with a message of its own.
InstallationKind installationKind(const QString& auxiliar) {
  const QString code = fg_CodigoExtremos(auxiliar);
  if (code.isEmpty()) return InstallationKind::Missing;
  if (code == QStringLiteral("AA")) return InstallationKind::Taxpayer;
  for (const char* office : {"BB", "CC", "DD", "RR"})
    if (code == QLatin1String(office)) return InstallationKind::Office;
  return InstallationKind::Unknown;
}

// The password and the path go through connectionStringValue, as both may hold any character; the
// fixed parts are written directly. parseConnectionString reads this string back for the checks
// and messages.
QString databaseFileConnectionString(const QString& folder) {
  return QStringLiteral(
             "Provider=Microsoft.Jet.OLEDB.4.0;User Id=ADMIN;Persist Security Info=False;"
             "Jet OLEDB:Database Password=") +
         connectionStringValue(databaseFilePassword()) + QStringLiteral(";Data Source=") +
         connectionStringValue(joinPath(folder, QStringLiteral("BDQ73.MDB"))) + u';';
}

// The settings choose the server and the user, but the database name is fixed here.
QString databaseServerConnectionString(const QString& server, const QString& user) {
  return QStringLiteral("Provider=SQLOLEDB;Data Source=") + connectionStringValue(server) +
         QStringLiteral(";Initial Catalog=ROZ7305;User Id=") + connectionStringValue(user) +
         QStringLiteral(";Password=") + connectionStringValue(databaseServerPassword()) + u';';
}

// Runs at each start on a database file, so both updates are written to change nothing the second
// time: neither condition matches the value its own update leaves behind.
void correctAnnexCatalog(Connection& cn) {
  // A database without the annex-rule catalog has nothing to correct.
  if (!cn.hasTable(QStringLiteral("CAT_CONCEPTOS_VS_ANEXOS"))) return;
  const QString source = QStringLiteral("Inicio de sesión");
  // The old list "48,49,68" is part of the condition, so a row with any other list is left alone.
  // The values follow the order of the marks: both new lists, then the concept, then the old list.
  cn.execute(QStringLiteral("UPDATE CAT_CONCEPTOS_VS_ANEXOS SET ANEXOS_APLICAN = ?, "
                            "ANEXOS_NO_APLICAN = ? WHERE CVE_CONCEPTO = ? AND "
                            "ANEXOS_APLICAN = ?"),
             {QStringLiteral("48,49,68,82"),
              QStringLiteral("50,51,52,53,54,55,56,57,59,60,61,62,63,64,69,70,71,72,73,74,75,76,"
                             "77,78,79,80,81,83,84,85"),
              QStringLiteral("IVAD"), QStringLiteral("48,49,68")},
             source);
  // A list "38,39,41,42" becomes "38,39,40,41,42", which no longer contains "39,41" and is passed
  // over at the next start.
  cn.execute(QStringLiteral("UPDATE CAT_CONCEPTOS_VS_ANEXOS SET LOCALES_APLICAN = "
                            "REPLACE(LOCALES_APLICAN, ?, ?) WHERE LOCALES_APLICAN LIKE ?"),
             {QStringLiteral("39,41"), QStringLiteral("39,40,41"), QStringLiteral("%39,41%")},
             source);
}

// The hourglass guard lives until the return. closeSplash may be an empty function, hence the test
// before each call. A refusal shows its own box before returning Ended, so the caller has nothing
// left to report; only NoWindow comes back without a message.
StartupOutcome runStartup(const std::function<void()>& closeSplash) {
  HourglassGuard busy;
  const QString iniPath = settingsFilePath();
  gbReconectar = true;
  if (!QFileInfo(iniPath).isFile()) {
    critical(QStringLiteral("No existe el archivo de configuración."), kError);
    return StartupOutcome::Ended;
  }
  try {
    IniFile ini;
    if (!ini.load(iniPath))
      throw DbError(53, QStringLiteral("Inicio de sesión"),
                    QStringLiteral("No se pudo leer el archivo de configuración."));
    const QString section = QString::fromLatin1(kIniSection);
    // The default is an empty text, which the branches below read as a server that is not set.
    const auto read = [&](const char* key, const QString& def = QString()) {
      return ini.value(section, QString::fromLatin1(key), def);
    };
    const QString sa = QStringLiteral("sa");
    gsServidorMDB = read("ServerMDB");
    gsServidorSQL = read("ServerSQLF");
    gsServidorSQLM = read("ServerSQLM");
    gsUsuarioSQL = read("UIDServerSQLF", sa);
    gsUsuarioSQLM = read("UIDServerSQLM", sa);
    gbFormatoFechaDMA = fg_InterruptorActivo(read("AuxFmtDMA", QStringLiteral("0")));
    gbValidarClaveAL = fg_InterruptorActivo(read("AuxValCVE", QStringLiteral("0")));
    const InstallationKind kind = installationKind(read("Auxiliar"));

    // A taxpayer installation uses the database beside the program, whatever the server settings
    // say, so the tests for conflicting or absent servers apply to the other kinds only.
    if (kind == InstallationKind::Taxpayer) {
      gsServidorMDB = programFolder();
      if (const QString refusal = folderRefusal(gsServidorMDB, true); !refusal.isEmpty()) {
        critical(refusal, kAviso);
        return StartupOutcome::Ended;
      }
      gsConexion = databaseFileConnectionString(gsServidorMDB);
    } else if (!gsServidorSQL.isEmpty() && !gsServidorMDB.isEmpty()) {
      critical(QStringLiteral("Archivo de configuración incorrecto, porque hace referencia a "
                              "servidores de SQL Server y MDB."),
               kAviso);
      return StartupOutcome::Ended;
    } else if (gsServidorSQL.isEmpty() && gsServidorMDB.isEmpty()) {
      critical(QStringLiteral("Archivo de configuración incorrecto, porque no hace referencia al "
                              "servidor de SQL Server."),
               kAviso);
      return StartupOutcome::Ended;
    } else if (!gsServidorMDB.isEmpty()) {
      if (const QString refusal = folderRefusal(gsServidorMDB, false); !refusal.isEmpty()) {
        critical(refusal, kAviso);
        return StartupOutcome::Ended;
      }
      gsConexion = databaseFileConnectionString(gsServidorMDB);
    } else {
      // Both set and neither set were refused above, and a file alone was taken, so here only the
      // server is set.
      gsConexion = databaseServerConnectionString(gsServidorSQL, gsUsuarioSQL);
    }

    // Its own check below tells a refusal in the start-up's box.
    gcnConexion.setReopeningCheck({});
    gcnConexion.open(gsConexion);
    // A database built by another version of the program is named here, before a window
    // fails on a table or column it lacks; and so is the database file the path names when
    // the connection opens it again, itself or at a window's load (another file put in its place
    // while the program runs).
    if (const QString refusal = databaseSchemaRefusal(gcnConexion, gsConexion);
        !refusal.isEmpty()) {
      // The splash goes first, so that it does not stand over the box.
      if (closeSplash) closeSplash();
      critical(refusal, kAviso);
      return StartupOutcome::Ended;
    }
    // The lambda captures nothing and asks the connection for its string, so it can still be
    // called long after this function has returned.
    gcnConexion.setReopeningCheck(
        [](Connection& cn) { return databaseSchemaRefusal(cn, cn.connectionString()); });
    if (sessionUsesDatabaseFile()) correctAnnexCatalog(gcnConexion);

    if (closeSplash) closeSplash();

    // The authorised version is checked for every kind but the taxpayer's, and only the first
    // column of the first row is read.
    if (kind != InstallationKind::Taxpayer) {
      Recordset rs;
      rs.open(gcnConexion, QStringLiteral("SELECT * FROM SQL_VALIDA_VERSION"), {},
              QStringLiteral("Inicio de sesión"));
      if (rs.eof() || rs.fieldCount() == 0) {
        critical(QStringLiteral("Error de configuración en la BD.\r\n\r\nNo se ha registrado la "
                                "versión de la aplicación valida.\r\n\r\nSolicite apoyo al SEMU "
                                "de su localidad, para que revise la configuración de la "
                                "aplicación."),
                 kAviso);
        return StartupOutcome::Ended;
      }
      const QVariant registered = rs.field(0);
      // A registered NULL accepts any version. Otherwise the texts must be identical: "2.1" and
      // "2.1.0" count as different.
      if (registered.isValid() && !registered.isNull() && registered.toString() != gsVersion) {
        critical(QStringLiteral("La versión de la aplicación autorizada y registrada en BD es "
                                "diferente.\r\n\r\nVersión registrada: ") +
                     registered.toString() + QStringLiteral("\r\nVersión actual: ") + gsVersion +
                     QStringLiteral("\r\n\r\nSolicite apoyo al SEMU de su localidad, para que "
                                    "actualice la aplicación."),
                 kAviso);
        return StartupOutcome::Ended;
      }
    }

    // Missing and Unknown are told apart only here, after the database was opened and checked, so
    // a database refusal is shown before a wrong Auxiliar setting is.
    switch (kind) {
      case InstallationKind::Taxpayer:
        // No login follows for a taxpayer, so the user and profile are fixed here; for an office
        // the user is cleared and left to the login.
        gsUsuario = QStringLiteral("CAPTURISTA");
        gsPerfil = QStringLiteral("REGISTRO");
        return StartupOutcome::Taxpayer;
      case InstallationKind::Office:
        gsUsuario.clear();
        return StartupOutcome::Login;
      case InstallationKind::Missing:
        critical(QStringLiteral("Archivo de configuración incorrecto."), kError);
        return StartupOutcome::Ended;
      case InstallationKind::Unknown:
        return StartupOutcome::NoWindow;
    }
  } catch (const std::exception&) {
    // Called inside the handler, while the exception is still the current one; only the title is
    // passed.
    sg_MostrarError(QStringLiteral("Inicio de sesión..."));
  }
  return StartupOutcome::Ended;
}

}  // namespace q7305
