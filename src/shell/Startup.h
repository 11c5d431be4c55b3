#pragma once
// The start-up procedure, apart from the start-up window so that it can be run and
// measured on its own: configuration, installation kind, connection, catalog
// correction and version check. Messages go through the UI services.

#include <QString>
#include <functional>

namespace q7305 {

class Connection;

// Code of a configuration value: its first and last characters joined, upper case
// ("" for an empty value, the one character twice for a one-character value).
QString fg_CodigoExtremos(const QString& value);
// A switch is on when its code is "11".
bool fg_InterruptorActivo(const QString& value);

enum class InstallationKind { Taxpayer, Office, Missing, Unknown };
InstallationKind installationKind(const QString& auxiliar);

// The two connection-string forms of the session; the passwords come from Q7305.INI. Each
// value travels whole (connectionStringValue).
QString databaseFileConnectionString(const QString& folder);
QString databaseServerConnectionString(const QString& server, const QString& user);

// The fixed corrections of the annex-rule catalog; running them again changes nothing.
void correctAnnexCatalog(Connection& cn);

// The command that upgrades the database of `connectionString` to this program's schema (the
// database tool beside the program, named by its path; a database file by the absolute path
// the connection opens; its names quoted for the shell), and
// the start-up's message when the database records another schema fingerprint.
QString upgradeCommand(const QString& connectionString);
QString outdatedDatabaseMessage(const QString& connectionString);
// The start-up's message when the database records a newer program's schema number.
QString newerDatabaseMessage(int recordedSchema);
// The start-up's message when the database records this program's schema number with another
// digest of db/.
QString otherSchemaDatabaseMessage(const QString& recordedDigest);
// The start-up's message when the database file `file` is empty.
QString emptyDatabaseFileMessage(const QString& file);
// The start-up's message when the database of `connectionString` is another program's
// (DatabaseUpgrade::isAnotherProgramsDatabase); it names no upgrade.
QString anotherProgramsDatabaseMessage(const QString& connectionString);
// What the start-up says of the database open on `cn` (reached through `connectionString`)
// before working on it: one of the messages above, or nothing for a database of this
// program. Reads only.
QString databaseSchemaRefusal(Connection& cn, const QString& connectionString);

enum class StartupOutcome {
  Taxpayer,  // gsUsuario/gsPerfil set; the taxpayer register opens
  Login,     // the login window opens
  NoWindow,  // unknown installation code: the program ends without a word
  Ended      // a message was shown (or a failure reported); the program ends
};

// Steps of the start-up after the second-instance check: reads Q7305.INI, fills the
// session, opens gcnConexion, ends with a message naming the upgrade command when the
// database records another schema fingerprint, corrects the catalog on a database file, calls
// `closeSplash`, checks the registered version in an office installation. Shows
// the messages; the caller opens the first window or ends the program.
StartupOutcome runStartup(const std::function<void()>& closeSplash = {});

// The program's own version, "major.minor.revision".
QString programVersion();

}  // namespace q7305
