/*
 * Checks how the start turns its settings into codes, connection strings and an upgrade command,
 * and how it ends when the settings are at fault. Tests that depend on settings first write
 * Q7305.INI in the temporary program folder, then compare returned text, recorded messages or
 * session globals. No run of the start gets as far as a login here: each one must return
 * StartupOutcome::Ended. The upgrade command is also passed through a real shell, so its quoting
 * is judged by the words that come out.
 */
#include <QProcess>

#include "ShellTestSupport.h"
#include "session/Session.h"
#include "shell/Startup.h"

namespace q7305 {
namespace {

using test::ShellTest;

// The code is the first and last character in upper case, so a single character counts twice: "A"
// gives "AA", and so does "a-x-A", whose middle is ignored. "1001" gives "11" and turns the switch
// on, while "10" leaves it off. An empty value has an empty code and the kind Missing.
TEST(StartupCodesTest, FirstAndLastCharacterRule) {
  struct Case {
    const char* value;
    const char* code;
    bool switchOn;
    InstallationKind kind;
  };
  const Case cases[] = {
      {"", "", false, InstallationKind::Missing},
      {"A", "AA", false, InstallationKind::Taxpayer},
      {"aa", "AA", false, InstallationKind::Taxpayer},
      {"a-x-A", "AA", false, InstallationKind::Taxpayer},
      {"B", "BB", false, InstallationKind::Office},
      {"cc", "CC", false, InstallationKind::Office},
      {"D", "DD", false, InstallationKind::Office},
      {"R", "RR", false, InstallationKind::Office},
      {"AB", "AB", false, InstallationKind::Unknown},
      {"Z", "ZZ", false, InstallationKind::Unknown},
      {"1", "11", true, InstallationKind::Unknown},
      {"10", "10", false, InstallationKind::Unknown},
      {"1001", "11", true, InstallationKind::Unknown},
      {"0", "00", false, InstallationKind::Unknown},
  };
  for (const auto& c : cases) {
    const QString v = QString::fromLatin1(c.value);
    EXPECT_EQ(fg_CodigoExtremos(v), QString::fromLatin1(c.code)) << c.value;
    EXPECT_EQ(fg_InterruptorActivo(v), c.switchOn) << c.value;
    EXPECT_EQ(installationKind(v), c.kind) << c.value;
  }
}

class StartupTest : public ShellTest {};

TEST_F(StartupTest, ConnectionStringsKeepTheirFormWithPasswordsFromTheIni) {
  // One password is bare and the other in double quotes; both must arrive without quotes. Server,
  // user and folder are arguments, so the INI supplies only the passwords.
  writeIni("[Q7305]\nPasswordBD=clave1\nPasswordServerSQLF=\"clave2\"\n");
  EXPECT_EQ(databaseFileConnectionString(QStringLiteral("/srv/q73")),
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User Id=ADMIN;Persist Security "
                           "Info=False;Jet OLEDB:Database Password=clave1;Data "
                           "Source=/srv/q73/BDQ73.MDB;"));
  EXPECT_EQ(databaseServerConnectionString(QStringLiteral("db1:5433"), QStringLiteral("sa")),
            QStringLiteral("Provider=SQLOLEDB;Data Source=db1:5433;Initial Catalog=ROZ7305;User "
                           "Id=sa;Password=clave2;"));
}

// The database tool beside the running program, as the start's box names it.
QString databaseTool() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/q7305db");
}

// The box names the tool by its path, beside the program, and on the server road where the
// account's password comes from (the tool does not ask for it); never the password itself.
TEST_F(StartupTest, UpgradeCommandNamesTheDatabase) {
  const QString server = QStringLiteral(
      "Provider=SQLOLEDB;Data Source=db1:5433;Initial Catalog=ROZ7305;User Id=sa;Password=x;");
  EXPECT_EQ(upgradeCommand(server), u'"' + databaseTool() +
                                        QStringLiteral("\" upgrade --host db1:5433 --user sa "
                                                       "--database ROZ7305"));
  EXPECT_EQ(outdatedDatabaseMessage(server),
            QStringLiteral("La base de datos no corresponde a esta versión del programa: le pueden "
                           "faltar tablas, columnas o catálogos que el programa usa.\r\n\r\n"
                           "Actualícela con la orden\r\n\r\n") +
                upgradeCommand(server) +
                QStringLiteral("\r\n\r\ny vuelva a iniciar el programa. La contraseña de la "
                               "cuenta se toma de la variable de entorno PGPASSWORD."));
  // A recognisable password, so that a leak anywhere in the message is found.
  EXPECT_FALSE(outdatedDatabaseMessage(QStringLiteral("Provider=SQLOLEDB;Data Source=db1;User "
                                                      "Id=sa;Password=secreta;"))
                   .contains(QStringLiteral("secreta")));
  EXPECT_FALSE(outdatedDatabaseMessage(databaseFileConnectionString(QStringLiteral("/srv/q73")))
                   .contains(QStringLiteral("PGPASSWORD")));
}

// The words a shell reads from `command`.
QStringList shellWords(const QString& command) {
  // With printf in front, the shell applies its own quoting and expansion to the command and
  // prints each resulting word on a line, without running the tool. Empty words are dropped, and a
  // word holding a line break would come out as two.
  QProcess sh;
  sh.start(QStringLiteral("sh"),
           {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + command});
  // A shell that does not start, or does not finish in ten seconds, yields a word that no expected
  // list contains, so the comparison fails.
  if (!sh.waitForFinished(10000)) return {QStringLiteral("(sh)")};
  return QString::fromUtf8(sh.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The command the start's box names reaches the tool with the database's names whole, whatever
// they hold, when pasted into a shell.
TEST_F(StartupTest, UpgradeCommandNamesTheDatabaseWholeForTheShell) {
  // Unquoted, "a;b" would end the command at the semicolon and "$(echo x)" would arrive as "x".
  for (const char* user : {"sa", "a;b", "o'brien", " blancos ", "a\"b", "$(echo x)", "`x`", "año",
                           "x.MDB;Data Source=/tmp/f"}) {
    SCOPED_TRACE(user);
    // The password holds both a separator and ".MDB", so searching the raw connection string for
    // either could cut a value or take the server for a database file.
    writeIni(QByteArray("[Q7305]\nPasswordServerSQLF=\"a;b.MDB\"\n"));
    const QString command = upgradeCommand(
        databaseServerConnectionString(QStringLiteral("db1:5433"), QString::fromUtf8(user)));
    EXPECT_EQ(
        shellWords(command),
        QStringList({databaseTool(), QStringLiteral("upgrade"), QStringLiteral("--host"),
                     QStringLiteral("db1:5433"), QStringLiteral("--user"), QString::fromUtf8(user),
                     QStringLiteral("--database"), QStringLiteral("ROZ7305")}))
        << command.toStdString();
    EXPECT_FALSE(command.contains(QStringLiteral("a;b.MDB")));
  }
  // A relative folder is named as the connection opens it, against the working folder: the
  // command runs from any folder.
  for (const char* folder : {"/srv/q73", "/srv/a b", "/srv/$HOME", "/srv/a\"b", "/srv/`x`",
                             "/srv/it's", "/srv/¡sí!", "../compartida"}) {
    SCOPED_TRACE(folder);
    const QString written = QString::fromUtf8(folder);
    // For "../compartida" the expected path is the working folder followed by "/../compartida":
    // the ".." is kept, not resolved.
    const QString absolute =
        written.startsWith(u'/') ? written : QDir::currentPath() + u'/' + written;
    const QString command = upgradeCommand(databaseFileConnectionString(written));
    EXPECT_EQ(shellWords(command), QStringList({databaseTool(), QStringLiteral("upgrade"),
                                                absolute + QStringLiteral("/BDQ73.MDB")}))
        << command.toStdString();
  }
}

// Configuration faults found before any connection is tried.
TEST_F(StartupTest, ConfigurationFaultsEndWithTheirMessage) {
  struct Case {
    const char* ini;  // nullptr: no file
    const char* message;
    const char* title;
  };
  // With both servers named, the message is the same whether Auxiliar is 'BB' or blank. The last
  // case also shows that section and key names are matched without regard to case.
  const Case cases[] = {
      {nullptr, "No existe el archivo de configuración.", "Error!!!"},
      {"",
       "Archivo de configuración incorrecto, porque no hace referencia al servidor de SQL "
       "Server.",
       "Aviso!!!"},
      {"[Q7305]\nAuxiliar=B\n",
       "Archivo de configuración incorrecto, porque no hace referencia al servidor de SQL Server.",
       "Aviso!!!"},
      {"[Q7305]\nAuxiliar='BB'\nServerMDB=\"/x\"\nServerSQLF=srv\n",
       "Archivo de configuración incorrecto, porque hace referencia a servidores de SQL Server y "
       "MDB.",
       "Aviso!!!"},
      {"[q7305]\nauxiliar=\nservermdb=/x\nSERVERSQLF=srv\n",
       "Archivo de configuración incorrecto, porque hace referencia a servidores de SQL Server y "
       "MDB.",
       "Aviso!!!"},
  };
  for (const auto& c : cases) {
    ui().reset();
    // Each case starts without a file, so nullptr means a missing file and "" an existing but
    // empty one.
    QFile::remove(programDir() + QStringLiteral("/Q7305.INI"));
    if (c.ini) writeIni(c.ini);
    EXPECT_EQ(runStartup(), StartupOutcome::Ended) << (c.ini ? c.ini : "(none)");
    ASSERT_EQ(ui().messages.size(), 1u) << (c.ini ? c.ini : "(none)");
    EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui().messages[0].title, QString::fromLatin1(c.title));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().busyDepth, 0);
    EXPECT_FALSE(gcnConexion.isOpen());
  }
}

TEST_F(StartupTest, SwitchesAndUserDefaultsAreRead) {
  // Neither ServerMDB nor ServerSQLF is given, so the start ends, yet the globals below must
  // already be set by then. The empty user falls back to "sa", "  otro " loses its blanks, the
  // quoted "1" switches on and "10" leaves its switch off.
  writeIni(
      "[Q7305]\nAuxiliar=B\nUIDServerSQLF=\nUIDServerSQLM=  otro \nAuxFmtDMA=\"1\"\n"
      "AuxValCVE=10\nServerSQLM=m\n");
  EXPECT_EQ(runStartup(), StartupOutcome::Ended);
  EXPECT_EQ(gsUsuarioSQL, QStringLiteral("sa"));
  EXPECT_EQ(gsUsuarioSQLM, QStringLiteral("otro"));
  EXPECT_EQ(gsServidorSQLM, QStringLiteral("m"));
  EXPECT_TRUE(gbFormatoFechaDMA);
  EXPECT_FALSE(gbValidarClaveAL);
  EXPECT_TRUE(gbReconectar);
}

}  // namespace
}  // namespace q7305
