// The shell against real databases: start-up, login, password change.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <functional>

#include "ShellTestSupport.h"
#include "base/ORBECriptoAPI.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/PassPhrases.h"
#include "shell/Passwords.h"
#include "shell/Startup.h"
#include "shell/wAcceso.h"
#include "shell/wAdministrador.h"
#include "shell/wCambioPassword.h"
#include "shell/wMenuPrincipal.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Drives the login window, the password change and the start-up against a real database, with the
// window handlers called directly instead of through mouse or keyboard. The fixture writes the INI
// file, replaces the end of the program with a counter, and reads back the message boxes that the
// scripted user interface records. A test sets up rows, files or session globals, runs one step,
// then compares the boxes, the globals such as gsUsuario and gsPerfil, and the stored rows. Boxes
// pile up until ui().reset(), so a test with several steps resets before each one it counts. The
// start-up tests first close cn(), let runStartup() open the database, and then go on through
// gcnConexion.
class OfficeDbTest : public test::DbTest {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
  // The base set-up comes first and the INI goes into programDir() last. With the handler in place
  // a request to end the program only raises `ended`, so the test can carry on and check it.
  void SetUp() override {
    test::DbTest::SetUp();
    setEndProgramHandler([this](int) { ++ended; });
    gsVersion = programVersion();
    writeIni("[Q7305]\nClaveUsuarios=KLOT593E\n");
  }
  // Closes the windows before the base takes down the database, since several tests create a
  // window with new and never delete it.
  void TearDown() override {
    test::closeProgramWindows();
    test::DbTest::TearDown();
  }
  // Truncates, so each call replaces the whole INI: keys from an earlier call, ClaveUsuarios among
  // them, are gone unless the new body repeats them. A failed ASSERT here returns from this helper
  // only; the calling test keeps running.
  void writeIni(const QByteArray& body) {
    QFile f(QDir(programDir()).filePath(QStringLiteral("Q7305.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body);
  }
  // The box texts in the order they were shown, without titles or icons; comparing this list with
  // an expected one therefore also checks how many boxes there were.
  QStringList texts() const {
    QStringList out;
    for (const auto& m : scriptedUi()->messages) out << m.text;
    return out;
  }
  // Returns the column as it is stored, hash or enciphered text, so the tests can tell which form
  // an account has.
  QString storedPassword(const QString& uid) {
    return cn()
        .scalar(QStringLiteral("SELECT PWD FROM TBC_USUARIOS WHERE UID = ?"), {uid})
        .toString();
  }
  // Presses "Aceptar" with the given user id and password; true when the login went through.
  bool login(wAcceso& w, const QString& user, const QString& password) {
    // Success is judged only by the window having hidden itself. A refusal and a run-time failure
    // both give false, so callers that care look at the boxes and at failures().
    w.txtLogin->setText(user);
    w.txtPassword->setText(password);
    w.btnOps_Click(0);
    return !w.isVisible();
  }
  int ended = 0;
};

// ---------- Login ----------

class LoginTest : public OfficeDbTest {};

TEST_P(LoginTest, TrimmedUserIdAndPasswordFindTheAccountAndFillTheSession) {
  auto* w = new wAcceso;
  w->show();
  // Blanks on both sides and a lower-case id are typed on purpose: the session must end up with
  // the id trimmed and in capitals, and with the password trimmed.
  ASSERT_TRUE(login(*w, QStringLiteral("  analista "), QStringLiteral("  ") + test::kTestPassword))
      << texts().join(u'|').toStdString();
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(gsUsuario, QStringLiteral("ANALISTA"));
  EXPECT_EQ(gsPassword, test::kTestPassword);
  EXPECT_EQ(gsPerfil, QStringLiteral("ANALISIS"));
  EXPECT_EQ(giClaveAL, 1);
  EXPECT_EQ(
      gsNombreLocal,
      cn().scalar(QStringLiteral("SELECT DESCRIPCION FROM CAT_ALS WHERE CVE_AL = 1")).toString());
  EXPECT_EQ(gsNombreUsuario, QStringLiteral("ANALISTA"));
  // Checks only the shape, two digits, two digits and four digits with slashes, because the value
  // depends on the day of the run. The brackets in the failure text make stray blanks visible.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                  .match(gsFechaServidor)
                  .hasMatch())
      << "[" << gsFechaServidor.toStdString() << "]";
  // The login opens the menu by itself, so the test has to find it among the top-level widgets. A
  // missing window gives null and a window of another class is turned into null by qobject_cast,
  // so the one ASSERT below covers both before the pointer is used.
  auto* menu = qobject_cast<wMenuPrincipal*>([] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == QStringLiteral("wMenuPrincipal") && t->isVisible()) return t;
    return static_cast<QWidget*>(nullptr);
  }());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->StatusBar[2]->text(), QStringLiteral("USUARIO:  ANALISTA"));
  EXPECT_EQ(ended, 0);
}

TEST_P(LoginTest, RefusedAttemptsCountAndHostileUserIdsChangeNothing) {
  wAcceso w;
  w.show();
  EXPECT_FALSE(login(w, QStringLiteral("ANALISTA"), QStringLiteral("otra")));
  EXPECT_FALSE(login(w, QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1")));
  // Both refusals raise the same counter and show the same text, so the box does not tell an
  // unknown user from a wrong password.
  EXPECT_EQ(w.failures(), 2);
  EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Usuario invalido o contraseña invalida.")));
  // A user id of 15 characters of anything, quotes included, is just not found.
  w.txtLogin->setMaxLength(15);
  // The literal has 16 characters, one more than the limit just set, so a line edit drops the
  // final x and the other 15 go to the query.
  EXPECT_FALSE(login(w, QStringLiteral("\"';--%_\\|\u00f1\u20ac \t*?x"), QStringLiteral("x")));
  EXPECT_EQ(w.failures(), 3);
  // The fourth press ends the program even with a correct account.
  EXPECT_FALSE(login(w, QStringLiteral("ANALISTA"), test::kTestPassword));
  // Three failures are already counted, so this press ends the program before the account matters:
  // `ended` goes to 1 while the boxes stay at 3, which means it shows none of its own.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ui().messages.size(), 3u);
  // The fixture's five accounts are all still there after the quoted ids, so none of them was run
  // as SQL that deletes or adds rows.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM TBC_USUARIOS")).toInt(), 5);
}

TEST_P(LoginTest, AccountWithoutProfileLogsInWithAnEmptyProfileAndNoModules) {
  cn().execute(QStringLiteral("UPDATE TBC_USUARIOS SET CVE_MODULO = NULL WHERE UID = ?"),
               {QStringLiteral("SUPERVISOR")});
  auto* w = new wAcceso;
  w->show();
  ASSERT_TRUE(login(*w, QStringLiteral("supervisor"), test::kTestPassword));
  // A null and an empty QString compare equal, so this holds whichever of the two the login
  // assigns for a NULL profile.
  EXPECT_EQ(gsPerfil, QString());
  // A menu built here, after the login, takes the empty profile from the session; both modules
  // must answer with the same refusal, giving exactly two boxes.
  wMenuPrincipal menu;
  menu.SSListBar_ItemClick(QStringLiteral("TRÁMITES"));
  menu.SSListBar_ItemClick(QStringLiteral("ADMINISTRACIÓN"));
  EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Acceso denegado.")));
}

TEST_P(LoginTest, NullOfficeKeyIsARunTimeFailureThatDoesNotCount) {
  cn().execute(QStringLiteral("UPDATE TBC_USUARIOS SET CVE_AL = NULL WHERE UID = ?"),
               {QStringLiteral("ANALISTA")});
  wAcceso w;
  w.show();
  EXPECT_FALSE(login(w, QStringLiteral("ANALISTA"), test::kTestPassword));
  // The NULL is met after the account and password were found good, so the attempt is reported as
  // an error in its own box and is not charged to the user as a failure.
  EXPECT_EQ(w.failures(), 0);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("InicioSesion......"));
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Error: 94\r\nInicioSesion\r\nUso no válido de Null"));
  EXPECT_EQ(gsPerfil, QStringLiteral("ANALISIS"));  // assigned before the failure, kept
  // A wrong password is told before the AL, and counts.
  ui().reset();
  EXPECT_FALSE(login(w, QStringLiteral("ANALISTA"), QStringLiteral("otra")));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Usuario invalido o contraseña invalida.")});
  EXPECT_EQ(w.failures(), 1);
  // A clerk of REGISTRO logs in at the same window.
  ui().reset();
  // The same window is used a third time: neither the run-time failure nor the one counted refusal
  // keeps a good account out.
  EXPECT_TRUE(login(w, QStringLiteral("capturista"), test::kTestPassword))
      << texts().join(u'|').toStdString();
  EXPECT_EQ(gsPerfil, QStringLiteral("REGISTRO"));
  EXPECT_EQ(giClaveAL, 1);
}

TEST_P(LoginTest, OlderEncipheredPasswordIsAcceptedOnceAndRewrittenAsAHash) {
  ORBECriptoAPI cipher;
  // Builds a stored value in the older form with the users' pass phrase. The two ASSERTs that
  // follow matter because a failed encipherment would otherwise be stored, and the test would then
  // fail for an unrelated reason.
  const QString old =
      cipher.Encriptar(QStringLiteral("Antigua.77"), userPasswordPassPhrase(), true, 1);
  ASSERT_FALSE(old.isEmpty());
  ASSERT_NE(old, ORBECriptoAPI::kError);
  cn().execute(QStringLiteral("UPDATE TBC_USUARIOS SET PWD = ? WHERE UID = ?"),
               {old, QStringLiteral("RECEPCIONISTA")});
  // The comparison minds capitals in the older form too: "antigua.77" does not match the stored
  // "Antigua.77".
  EXPECT_EQ(checkPassword(old, QStringLiteral("antigua.77")), PasswordMatch::No);

  auto* w = new wAcceso;
  w->show();
  ASSERT_TRUE(login(*w, QStringLiteral("RECEPCIONISTA"), QStringLiteral("Antigua.77")))
      << texts().join(u'|').toStdString();
  // Read again after the login, because the login itself replaces the enciphered value with a
  // hash. The same typed password must match the new value.
  const QString now = storedPassword(QStringLiteral("RECEPCIONISTA"));
  EXPECT_TRUE(isPasswordHash(now)) << now.toStdString();
  EXPECT_EQ(checkPassword(now, QStringLiteral("Antigua.77")), PasswordMatch::Yes);
  // The old form no longer lets anyone in.
  EXPECT_EQ(checkPassword(now, old), PasswordMatch::No);
}

Q7305_DB_ENGINES(LoginTest);

// ---------- Password change ----------

class PasswordChangeTest : public OfficeDbTest {};

TEST_P(PasswordChangeTest, StoresAHashOfTheTrimmedPasswordForTheSessionsOwnAccount) {
  // Sets the session's user directly instead of logging in; the window takes the account to change
  // from here, not from a field.
  gsUsuario = QStringLiteral("DBA");
  const QString before = storedPassword(QStringLiteral("ANALISTA"));
  wCambioPassword w;
  EXPECT_TRUE(ui().messages.empty());
  // The two entries differ only in their outer blanks. Both trim to "nueva clave 8", so they count
  // as equal, and the inner blanks stay part of the password.
  w.txtContrasena[1]->setText(QStringLiteral("  nueva clave 8 "));
  w.txtContrasena[2]->setText(QStringLiteral("nueva clave 8"));
  // The answer has to be queued before the click, because the handler asks for confirmation while
  // it runs. Box 0 is then the question and box 1 the result, which is why the checks below use
  // index 1.
  ui().answers.push_back(MsgAnswer::Yes);
  w.btnOpciones_Click(0);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Se actualizó correctamente la clave de acceso."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Cambiar contraseña"));
  const QString stored = storedPassword(QStringLiteral("DBA"));
  EXPECT_TRUE(isPasswordHash(stored));
  EXPECT_EQ(checkPassword(stored, QStringLiteral("nueva clave 8")), PasswordMatch::Yes);
  // Another account keeps its value, which shows that the update is limited to the session's own
  // user.
  EXPECT_EQ(storedPassword(QStringLiteral("ANALISTA")), before);
  EXPECT_EQ(gsUsuario, QStringLiteral("DBA"));
  // Every raise of the busy state must be matched by a release; a depth left above zero would mean
  // it was still on after the change.
  EXPECT_EQ(ui().busyDepth, 0);

  // The next login takes the new password typed with or without blanks.
  ui().reset();
  // This local variable hides the fixture's login() helper, so the fields are filled and the
  // button pressed by hand.
  auto* login = new wAcceso;
  login->show();
  login->txtLogin->setText(QStringLiteral("dba"));
  login->txtPassword->setText(QStringLiteral(" nueva clave 8"));
  login->btnOps_Click(0);
  EXPECT_FALSE(login->isVisible()) << texts().join(u'|').toStdString();
}

TEST_P(PasswordChangeTest, AnAccountThatIsGoneIsReportedAsNotUpdated) {
  // No account has this id, so the update finds no row. The confirmation still comes first, and
  // the missing row is told as a critical box rather than passing for a success.
  gsUsuario = QStringLiteral("NADIE");
  wCambioPassword w;
  w.txtContrasena[1]->setText(QStringLiteral("12345678"));
  w.txtContrasena[2]->setText(QStringLiteral("12345678"));
  ui().answers.push_back(MsgAnswer::Yes);
  w.btnOpciones_Click(0);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text, QStringLiteral("Falló la actualización de la clave de acceso."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
}

Q7305_DB_ENGINES(PasswordChangeTest);

// ---------- Start-up on a database file ----------

// What the start-up says of a database by what it records, on both engines; it changes
// nothing in it.
class SchemaRefusalTest : public OfficeDbTest {};

TEST_P(SchemaRefusalTest, TheStartUpNamesADatabaseOfAnotherSchemaAndChangesNothing) {
  const QString other = QStringLiteral("0123456789abcdef");
  const int own = DatabaseBuilder::schemaVersion();
  struct Case {
    const char* name;
    QString fingerprint;
    QVariant number;
    QVariant digest;
    QString message;
  };
  // The rows fix how the check decides. A number above this program's means newer, whatever else
  // is recorded. With the same number the digest decides: a different one means another schema,
  // even beside a matching fingerprint, and none means outdated. A lower number means outdated. An
  // empty message means the database is accepted.
  const QList<Case> cases = {
      {"this program's", DatabaseBuilder::fingerprint(), own, DatabaseBuilder::schemaDigest(),
       QString()},
      {"a newer program's", QStringLiteral("FUTURA"), own + 1, other,
       newerDatabaseMessage(own + 1)},
      {"another db/ under this number", QStringLiteral("OTRA"), own, other,
       otherSchemaDatabaseMessage(other)},
      {"the same, beside this program's fingerprint", DatabaseBuilder::fingerprint(), own, other,
       otherSchemaDatabaseMessage(other)},
      {"this number without a digest", QStringLiteral("OTRA"), own, QVariant(),
       outdatedDatabaseMessage(gsConexion)},
      {"an older program's", QStringLiteral("VIEJA"), own - 1, QVariant(),
       outdatedDatabaseMessage(gsConexion)},
  };
  // Flattens the recorded values into one list. NULL is written as a mark of its own, so a check
  // that turned NULL into empty text would show up as a change.
  const auto recorded = [this] {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT HUELLA, VERSION_ESQUEMA, HUELLA_ESQUEMA FROM CAT_ESQUEMA"));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
      for (int i = 0; i < rs.fieldCount(); ++i)
        out << (rs.field(i).isNull() ? QStringLiteral("<nulo>") : rs.field(i).toString());
    return out;
  };
  for (const Case& k : cases) {
    // There is no WHERE because the table holds a single row. The ASSERT on three values, one row
    // of three columns, confirms that before the comparison relies on it.
    cn().execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA = ?, VERSION_ESQUEMA = ?, "
                                "HUELLA_ESQUEMA = ?"),
                 {k.fingerprint, k.number, k.digest});
    const QStringList before = recorded();
    ASSERT_EQ(before.size(), 3) << k.name;
    EXPECT_EQ(databaseSchemaRefusal(cn(), gsConexion), k.message) << k.name;
    EXPECT_EQ(recorded(), before) << k.name;
  }
  // The comparisons above use the same message functions as the program, so on their own they
  // would accept any wording. These two lines make sure the text really shows both digests, the
  // database's and the program's.
  EXPECT_TRUE(otherSchemaDatabaseMessage(other).contains(other));
  EXPECT_TRUE(otherSchemaDatabaseMessage(other).contains(DatabaseBuilder::schemaDigest()));
}

// Makes the test's database another program's: none of this program's tables or views, one
// table of its own with a row.
void makeAnotherProgramsDatabase(Connection& cn) {
  const bool file = cn.engine() == Engine::Sqlite;
  // Views go before tables, since they read the tables and SQLite's DROP has no CASCADE to take
  // them along.
  for (const QString kind : {QStringLiteral("view"), QStringLiteral("table")}) {
    Recordset rs;
    // SQLite lists both kinds in one catalogue, where the sqlite_ names are its own and cannot be
    // dropped. On the server the kind is put into the query: "view" gives viewname FROM pg_views
    // and "table" gives tablename FROM pg_tables.
    if (file)
      rs.open(cn,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
                             "'sqlite_%'"),
              {kind});
    else
      rs.open(cn, QStringLiteral("SELECT %1name FROM pg_%1s WHERE schemaname = current_schema()")
                      .arg(kind));
    // The names are collected before the first DROP, so the catalogue is not being read while its
    // entries disappear.
    QStringList names;
    for (; !rs.eof(); rs.moveNext()) names << rs.field(0).toString();
    for (const QString& name : names)
      cn.execute(
          QStringLiteral("DROP %1 %2%3")
              .arg(kind.toUpper(), cn.quoted(name), file ? QString() : QStringLiteral(" CASCADE")));
  }
  cn.execute(QStringLiteral("CREATE TABLE CLIENTES (NUMERO INTEGER, NOMBRE VARCHAR(40))"));
  cn.execute(QStringLiteral("INSERT INTO CLIENTES VALUES (1, 'UNO')"));
  // The tables were changed behind the connection's cached schema; without this the check could
  // still believe that this program's tables exist.
  cn.invalidateSchemaCache();
}

// A database that holds none of this program's tables is another program's: named as such,
// on the file with its path and ServerMDB, on the server with ServerSQLF and the database,
// never with the upgrade.
TEST_P(SchemaRefusalTest, AnotherProgramsDatabaseIsNamedWithoutTheUpgrade) {
  makeAnotherProgramsDatabase(cn());
  const QString message = databaseSchemaRefusal(cn(), gsConexion);
  EXPECT_EQ(message, anotherProgramsDatabaseMessage(gsConexion));
  const ConnectionSpec s = parseConnectionString(gsConexion);
  // The equality above only shows that the right message function was chosen. These fragments
  // check what the text says, and they depend on the engine because a file is named by its path
  // and a server database by its name.
  const QStringList named =
      GetParam() == Engine::Sqlite
          ? QStringList{QStringLiteral("La base de datos ") + s.file, QStringLiteral("ServerMDB")}
          : QStringList{QStringLiteral("La base de datos %1 del servidor").arg(s.database),
                        QStringLiteral("ServerSQLF")};
  for (const QString& n : named) EXPECT_TRUE(message.contains(n)) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("no es de este programa"))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("q7305db"))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("upgrade"))) << message.toStdString();
}

Q7305_DB_ENGINES(SchemaRefusalTest);

// Runs on SQLite only, as the instantiation at the end says, because the helpers copy, rename and
// delete the database file itself. A test that needs no callback calls start(); those that check
// the callback or spoil the file close cn() where needed and call runStartup() themselves.
class StartupDbTest : public OfficeDbTest {
 protected:
  // Rewrites the whole INI with ServerMDB pointing at the test's own folder. The default code
  // leads to the office login; tests pass another one to reach the other outcomes.
  void officeIni(const QByteArray& auxiliar = "B") {
    writeIni("[Q7305]\nAuxiliar=" + auxiliar + "\nServerMDB=" + programDir().toUtf8() +
             "\nClaveUsuarios=KLOT593E\n");
  }
  // The test's connection is closed first so that the start-up opens the database itself, as it
  // would in a fresh program.
  StartupOutcome start() {
    cn().close();
    return runStartup();
  }
  QString databasePath() const { return QDir(programDir()).filePath(QStringLiteral("BDQ73.MDB")); }
  // A copy of the database file beside it, `suffix` after its name.
  QString copyOfTheDatabase(const char* suffix) const {
    // QFile::copy does not overwrite, so a suffix can be used only once within a test.
    const QString copy = databasePath() + QLatin1String(suffix);
    EXPECT_TRUE(QFile::copy(databasePath(), copy)) << copy.toStdString();
    return copy;
  }
  // A copy of the database file as an earlier program left it: no schema recorded, which the
  // start-up's check refuses.
  QString earlierProgramsCopy() const {
    const QString earlier = copyOfTheDatabase(".anterior.MDB");
    Connection other;
    // Only the copy loses its schema row; the file in use stays as it was until putInPlace() swaps
    // the two.
    other.open(DatabaseBuilder::fileConnectionString(earlier));
    other.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));
    return earlier;
  }
  // `file` renamed over the database file, as another program does it (0: done).
  int putInPlace(const QString& file) const {
    // Uses the C rename because QFile::rename refuses an existing target. On POSIX systems the
    // path names the new file at once, while a connection already open still holds the old one,
    // which is the situation these tests need. The source name is gone afterwards, so each copy
    // can be put in place once.
    return std::rename(QFile::encodeName(file).constData(),
                       QFile::encodeName(databasePath()).constData());
  }
};

TEST_P(StartupDbTest, OfficeOnADatabaseFileReachesTheLogin) {
  // The code is given with quotes around it and two letters of different case, and still counts as
  // an office code.
  officeIni("'dD'");
  EXPECT_EQ(start(), StartupOutcome::Login);
  EXPECT_TRUE(ui().messages.empty()) << texts().join(u'|').toStdString();
  EXPECT_TRUE(gcnConexion.isOpen());
  EXPECT_EQ(gsServidorMDB, programDir());
  EXPECT_TRUE(gsConexion.contains(QStringLiteral("BDQ73.MDB")));
  EXPECT_TRUE(gsUsuario.isEmpty());
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(StartupDbTest, TaxpayerUsesTheProgramFolderWhateverTheServerKeysSay) {
  // ServerMDB names a folder that does not exist. The taxpayer start replaces it with the program
  // folder, while the server's name is read and kept in gsServidorSQL without being used to
  // connect.
  writeIni("[Q7305]\nAuxiliar=a\nServerSQLF=otro-servidor\nServerMDB=/no/existe\n");
  bool closed = false;
  EXPECT_EQ(runStartup([&] { closed = true; }), StartupOutcome::Taxpayer);
  EXPECT_TRUE(closed);
  EXPECT_EQ(gsUsuario, QStringLiteral("CAPTURISTA"));
  EXPECT_EQ(gsPerfil, QStringLiteral("REGISTRO"));
  EXPECT_EQ(gsServidorSQL, QStringLiteral("otro-servidor"));
  EXPECT_EQ(gsServidorMDB, programDir());
}

TEST_P(StartupDbTest, RegisteredVersionIsChecked) {
  officeIni();
  cn().execute(QStringLiteral("UPDATE CAT_VERSION SET VERSION = ?"), {QStringLiteral("2.5.0")});
  EXPECT_EQ(start(), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("La versión de la aplicación autorizada y registrada en BD es "
                           "diferente.\r\n\r\nVersión registrada: 2.5.0\r\nVersión actual: ") +
                gsVersion +
                QStringLiteral("\r\n\r\nSolicite apoyo al SEMU de su localidad, para que "
                               "actualice la aplicación."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));

  ui().reset();
  // The refused start has still opened the session's connection, so the next change to the data
  // goes through it.
  gcnConexion.execute(QStringLiteral("DELETE FROM CAT_VERSION"));
  EXPECT_EQ(start(), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(ui().messages[0].text.startsWith(
      QStringLiteral("Error de configuración en la BD.\r\n\r\nNo se ha registrado")));

  // An empty code passes the office checks first, then is refused.
  ui().reset();
  // Puts the right version back. Otherwise the version check would end the start-up first and the
  // empty code would never be reached.
  gcnConexion.execute(QStringLiteral("INSERT INTO CAT_VERSION (VERSION) VALUES (?)"), {gsVersion});
  officeIni("");
  EXPECT_EQ(start(), StartupOutcome::Ended);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Archivo de configuración incorrecto.")});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));

  ui().reset();
  // A code that is not empty but matches no kind of start gives NoWindow without any box, unlike
  // the empty one, which is reported as an error.
  officeIni("AB");
  EXPECT_EQ(start(), StartupOutcome::NoWindow);
  EXPECT_TRUE(ui().messages.empty());
}

// A database left by an earlier program is named before any window opens on it, with the
// command that upgrades it, naming the tool beside the program; once the command has upgraded
// it, the start-up goes on.
TEST_P(StartupDbTest, ADatabaseOfAnotherSchemaNamesTheUpgradeCommand) {
  // The path is wrapped in quotes as in the message, so the same string serves for the text check
  // and, further down, for cutting the tool off the command.
  const QString tool = u'"' + QCoreApplication::applicationDirPath() + QStringLiteral("/q7305db\"");
  officeIni();
  // The record can be missing in two ways, an empty table or no table at all, and both must lead
  // to the same message. The second step builds on the first.
  for (const char* step : {"DELETE FROM CAT_ESQUEMA", "DROP TABLE CAT_ESQUEMA"}) {
    ui().reset();
    cn().execute(QString::fromLatin1(step));
    cn().close();
    bool closed = false;
    EXPECT_EQ(runStartup([&] { closed = true; }), StartupOutcome::Ended) << step;
    EXPECT_TRUE(closed);
    ASSERT_EQ(ui().messages.size(), 1u) << step;
    EXPECT_EQ(ui().messages[0].text, outdatedDatabaseMessage(gsConexion));
    EXPECT_TRUE(ui().messages[0].text.contains(tool + QStringLiteral(" upgrade \"") + programDir() +
                                               QStringLiteral("/BDQ73.MDB\"")));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_EQ(ui().busyDepth, 0);
  }
  // The command as the box names it, run from the program folder the build lays out (this test
  // program runs from another folder).
  const QString command = upgradeCommand(gsConexion);
  ASSERT_TRUE(command.startsWith(tool)) << command.toStdString();
  QProcess shell;
  // Goes through sh so that the quotes are read as they would be on a command line. Only the
  // tool's path is exchanged: mid(tool.size()) keeps everything after it, so the arguments that
  // run are the very ones the box shows.
  shell.start(QStringLiteral("sh"),
              {QStringLiteral("-c"), QStringLiteral("\"" Q7305_BINARY_DIR "/programa/q7305db\"") +
                                         command.mid(tool.size())});
  ASSERT_TRUE(shell.waitForFinished(120000));
  ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  ui().reset();
  EXPECT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
}

// A database a newer program built or upgraded is named as such, without the upgrade
// command (which would refuse it anyway).
TEST_P(StartupDbTest, ANewerProgramsDatabaseIsNamedAsSuch) {
  officeIni();
  // The recorded digest is left alone, so the higher number by itself has to mark the database as
  // newer.
  cn().execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA = ?, VERSION_ESQUEMA = ?"),
               {QStringLiteral("FUTURA"), DatabaseBuilder::schemaVersion() + 1});
  cn().close();
  EXPECT_EQ(runStartup({}), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, newerDatabaseMessage(DatabaseBuilder::schemaVersion() + 1));
  EXPECT_TRUE(ui().messages[0].text.contains(
      QStringLiteral("creada por una versión más reciente del programa")));
  EXPECT_FALSE(ui().messages[0].text.contains(QStringLiteral("q7305db upgrade")));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
}

// A database that records this program's schema number with another digest of db/ is named
// as such, without the upgrade command, and the start-up changes nothing in it.
TEST_P(StartupDbTest, AnotherDbUnderThisSchemaNumberIsNamedAsSuch) {
  officeIni();
  const QString other = QStringLiteral("0123456789abcdef");
  cn().execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA_ESQUEMA = ?"), {other});
  // A row the catalog correction of a database file would change.
  cn().execute(QStringLiteral("UPDATE CAT_CONCEPTOS_VS_ANEXOS SET LOCALES_APLICAN = ? WHERE "
                              "ID_REGLA = ?"),
               {QStringLiteral("38,39,41,42"), 1});
  cn().close();
  EXPECT_EQ(runStartup({}), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  // The text is written out in full instead of taken from the message function, so a change of
  // wording is noticed. The first arg() fills both places marked %1, and the second fills %2 and
  // %3 in one pass.
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("La base de datos fue creada por otra versión del programa con el "
                           "mismo número de esquema (esquema %1, huella %2; este programa es del "
                           "esquema %1, huella %3). Esta versión no puede trabajar con ella ni "
                           "actualizarla sin quitarle lo que la otra versión le agregó.\r\n\r\n"
                           "Use la versión del programa que la creó, o solicite apoyo al SEMU de "
                           "su localidad; no actualice la base de datos con esta versión.")
                .arg(DatabaseBuilder::schemaVersion())
                .arg(other, DatabaseBuilder::schemaDigest()));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  // The session's connection is closed and the file opened anew, so the values below come from
  // what is stored in the file.
  gcnConexion.close();
  cn().open(gsConexion);
  EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(cn()), other);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT LOCALES_APLICAN FROM CAT_CONCEPTOS_VS_ANEXOS "
                                       "WHERE ID_REGLA = ?"),
                        {1})
                .toString(),
            QStringLiteral("38,39,41,42"));
}

// Another database file renamed over the one open while the program runs is checked as the
// start-up checks the database once the connection opens it: an earlier program's is refused
// with the start-up's message, again at each statement, until the path names a database of
// this program.
TEST_P(StartupDbTest, AFileRenamedOverTheOpenOneIsCheckedAsAtTheStart) {
  officeIni();
  ASSERT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
  const QString earlier = earlierProgramsCopy();
  const QString current = copyOfTheDatabase(".actual.MDB");
  // Runs one harmless query and returns the error's text, or an empty string when it worked.
  const auto failure = [] {
    try {
      gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS"));
    } catch (const DbError& e) {
      return e.description();
    }
    return QString();
  };
  ASSERT_EQ(putInPlace(earlier), 0);
  // The first statement after the swap only finds that its file is gone from the path and reports
  // the connection as lost. The following one opens the path again, and that is when the schema is
  // checked.
  EXPECT_TRUE(
      failure().startsWith(QStringLiteral("La conexión con la base de datos no está abierta.")));
  // Two rounds show that a refusal leaves the connection closed and is worked out again each time,
  // rather than letting the second statement through.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(failure(), outdatedDatabaseMessage(gsConexion));
    EXPECT_FALSE(gcnConexion.isOpen());
  }
  ASSERT_EQ(putInPlace(current), 0);
  // No new start-up is needed: the next statement opens the path again, finds this program's
  // schema and succeeds.
  EXPECT_EQ(failure(), QString());
  EXPECT_TRUE(gcnConexion.isOpen());
}

// A window that opens the session's connection itself (ADMINISTRACIÓN) runs the start-up's
// check of the schema on the file the path names by then: a refused one is told with the
// start-up's message and is neither read nor written, at the opening and after it.
TEST_P(StartupDbTest, ARefusedFileRenamedOverIsRefusedWhenAWindowOpensTheConnection) {
  officeIni();
  ASSERT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
  ASSERT_EQ(putInPlace(earlierProgramsCopy()), 0);
  gsPerfil = QStringLiteral("ADMINISTRADOR");
  {
    wAdministrador w;
    ASSERT_EQ(ui().messages.size(), 1u) << texts().join(u'|').toStdString();
    // The window puts a text of its own before the reason, so only the end of the box is compared.
    EXPECT_TRUE(ui().messages[0].text.endsWith(QStringLiteral("\r\n") +
                                               outdatedDatabaseMessage(gsConexion)))
        << ui().messages[0].text.toStdString();
    EXPECT_EQ(w.SSOleDBGrid[0]->columnCount(), 0);  // the first tab read nothing
  }
  // The window is gone by now. The connection it tried to open must have stayed closed, and a
  // later statement must be refused for the same reason.
  EXPECT_FALSE(gcnConexion.isOpen());
  try {
    gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS"));
    ADD_FAILURE() << "read a refused file";
  } catch (const DbError& e) {
    EXPECT_EQ(e.description(), outdatedDatabaseMessage(gsConexion));
  }
}

// An earlier program's file that lacks a table, renamed over the open one and refused at
// ADMINISTRACIÓN's opening: each tab chosen after it is told the start-up's message too, not the
// table the refused file lacks, and once this program's file is back in place the tab reads it.
TEST_P(StartupDbTest, TheTabsAfterARefusedOpeningAreToldWhyUntilTheRightFileIsBack) {
  officeIni();
  ASSERT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
  const QString earlier = earlierProgramsCopy();
  const QString current = copyOfTheDatabase(".actual.MDB");
  {
    Connection other;
    other.open(DatabaseBuilder::fileConnectionString(earlier));
    // Nor its views, which read the table.
    Recordset views;
    views.open(other, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    for (; !views.eof(); views.moveNext())
      other.execute(QStringLiteral("DROP VIEW ") + other.quoted(views.field(0).toString()));
    // With foreign keys on, SQLite deletes a table's rows before dropping it and can fail on rows
    // that refer to them; switching them off lets the table go.
    other.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    other.execute(QStringLiteral("DROP TABLE CAT_ALS"));
  }
  ASSERT_EQ(putInPlace(earlier), 0);
  gsPerfil = QStringLiteral("ADMINISTRADOR");
  wAdministrador w;
  const QString refused = QStringLiteral("\r\n") + outdatedDatabaseMessage(gsConexion);
  ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(texts()[0].endsWith(refused)) << texts()[0].toStdString();
  // Returns to the first tab after another one, so a tab that was already refused must tell the
  // reason again instead of staying silent.
  for (int tab : {0, wAdministrador::kUserTab, 0}) {
    SCOPED_TRACE(tab);
    ui().reset();
    w.SSTab_Click(tab);
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts()[0].endsWith(refused)) << texts()[0].toStdString();
  }
  ASSERT_EQ(putInPlace(current), 0);
  ui().reset();
  w.SSTab_Click(0);
  EXPECT_EQ(texts(), QStringList());
  // An empty list of boxes could also come from a tab that did nothing. Matching the grid's rows
  // with the table's count shows that the tab really read the restored file.
  EXPECT_EQ(w.SSOleDBGrid[0]->rows(),
            gcnConexion.scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS")).toInt());
}

// CAMBIO DE CONTRASEÑA over a database the start-up's check refuses (an earlier program's file
// renamed over the open one), or over a file deleted, tells why at its opening, in one box.
TEST_P(StartupDbTest, ThePasswordChangeTellsWhyTheDatabaseCannotBeOpened) {
  officeIni();
  ASSERT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
  const QString path = databasePath();
  const QString earlier = earlierProgramsCopy();
  gsUsuario = QStringLiteral("DBA");
  const QString failed = QStringLiteral("Falló la conexión a la Base de datos.\r\n\r\n");
  // The order counts: the first fault uses up the renamed copy, and the second deletes whatever is
  // then at the path. The messages are built here, while gsConexion already holds what the
  // start-up assigned. An ASSERT inside a fault leaves only that lambda, not the test.
  const struct {
    const char* name;
    std::function<void()> fault;
    QString told;
  } cases[] = {
      {"a file the start-up refuses", [&] { ASSERT_EQ(putInPlace(earlier), 0); },
       failed + outdatedDatabaseMessage(gsConexion)},
      {"the file deleted", [&] { ASSERT_TRUE(QFile::remove(path)); },
       failed + QStringLiteral("No se encontró el archivo de la base de datos '%1'.")
                    .arg(QFileInfo(path).absoluteFilePath())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fault();
    ui().reset();
    // The box comes from opening the window, so constructing it is the whole step under test and
    // no button is pressed.
    wCambioPassword w;
    EXPECT_EQ(texts(), QStringList{c.told});
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_EQ(ui().messages.front().title, QStringLiteral("Error!!!"));
  }
}

// Another program's database file (also one holding a table named like one of this program's),
// or an empty file, in the place of the database: one box that names it as such (no upgrade),
// and the file keeps every byte.
TEST_P(StartupDbTest, AnotherProgramsFileOrAnEmptyOneIsNamedAndLeftAsItIs) {
  officeIni();
  cn().close();
  const QString file = databasePath();
  const struct {
    const char* name;
    const char* sql;  // another program's database; nullptr: an empty file
    QString message;
  } cases[] = {
      {"another program's",
       "CREATE TABLE CLIENTES (NUMERO INTEGER, NOMBRE TEXT); INSERT INTO "
       "CLIENTES VALUES (1, 'UNO');",
       anotherProgramsDatabaseMessage(databaseFileConnectionString(programDir()))},
      {"another program's with a table named like one of this program's",
       "CREATE TABLE productos (id INTEGER PRIMARY KEY, nombre TEXT); INSERT INTO productos "
       "(nombre) VALUES ('PAN'), ('LECHE'); CREATE TABLE CAT_ENTIDADES (CVE_ENTIDAD INTEGER "
       "PRIMARY KEY, DESCRIPCION TEXT); INSERT INTO CAT_ENTIDADES VALUES (1, 'NORTE'), (2, "
       "'SUR');",
       anotherProgramsDatabaseMessage(databaseFileConnectionString(programDir()))},
      {"empty", nullptr, emptyDatabaseFileMessage(file)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui().reset();
    ASSERT_TRUE(QFile::remove(file));
    {
      // Creates the file with zero bytes. This is the whole set-up of the empty case, and the
      // other cases need it because SQLite is opened below without the flag that creates a file;
      // it accepts an empty file as a new database.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (c.sql) {
      // The file is filled through SQLite directly, so nothing of this program's own schema or
      // settings gets into it.
      sqlite3* db = nullptr;
      ASSERT_EQ(
          sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // The bytes are read after sqlite3_close(), when the contents are complete, to be compared
    // with those left by the start-up.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_EQ(runStartup(), StartupOutcome::Ended);
    EXPECT_EQ(texts(), QStringList{c.message});
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
    EXPECT_TRUE(c.message.contains(file)) << c.message.toStdString();
    EXPECT_TRUE(c.message.contains(QStringLiteral("ServerMDB"))) << c.message.toStdString();
    EXPECT_FALSE(c.message.contains(QStringLiteral("q7305db"))) << c.message.toStdString();
    // Releases the file before it is read again and before the next round removes it.
    gcnConexion.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
  }
}

TEST_P(StartupDbTest, NullRegisteredVersionCountsAsEqual) {
  officeIni();
  cn().execute(QStringLiteral("DROP VIEW SQL_VALIDA_VERSION"));
  // The view gives one row whose version is NULL, unlike an empty CAT_VERSION, which
  // RegisteredVersionIsChecked shows to be refused. Only a registered value that differs stops the
  // start-up, not an unknown one.
  cn().execute(QStringLiteral("CREATE VIEW SQL_VALIDA_VERSION AS SELECT NULL AS VERSION"));
  EXPECT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
}

TEST_P(StartupDbTest, AFileThatIsNotADatabaseEndsWithTheErrorBox) {
  officeIni();
  cn().close();
  QFile f(QDir(programDir()).filePath(QStringLiteral("BDQ73.MDB")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The content is not empty but lacks SQLite's header, so opening it fails with an error instead
  // of leading to the messages for an empty or foreign database.
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_EQ(runStartup(), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Inicio de sesión......"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(StartupDbTest, AServerThatRefusesEndsWithTheErrorBoxAndNoPassword) {
  // Points the server at a loopback port where no database is expected to listen, so the
  // connection fails without leaving the machine. The password in the INI is a marker to look for
  // in the box.
  writeIni("[Q7305]\nAuxiliar=R\nServerSQLF=127.0.0.1:1\nPasswordServerSQLF=NoSeMuestra\n");
  cn().close();
  EXPECT_EQ(runStartup(), StartupOutcome::Ended);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Inicio de sesión......"));
  EXPECT_FALSE(ui().messages[0].text.contains(QStringLiteral("NoSeMuestra")));
  EXPECT_TRUE(gsConexion.startsWith(QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1:1;")));
}

TEST_P(StartupDbTest, AnnexCatalogCorrectionIsMadeOnce) {
  // The table is made only when the database lacks it, and is then emptied, so the two rows
  // inserted below are the only ones the correction can touch.
  if (!cn().hasTable(QStringLiteral("CAT_CONCEPTOS_VS_ANEXOS")))
    cn().execute(QStringLiteral(
        "CREATE TABLE CAT_CONCEPTOS_VS_ANEXOS (ID INTEGER PRIMARY KEY, CVE_CONCEPTO VARCHAR(10), "
        "ANEXOS_APLICAN VARCHAR(255), ANEXOS_NO_APLICAN VARCHAR(255), LOCALES_APLICAN "
        "VARCHAR(255))"));
  cn().execute(QStringLiteral("DELETE FROM CAT_CONCEPTOS_VS_ANEXOS"));
  const QString insert = QStringLiteral(
      "INSERT INTO CAT_CONCEPTOS_VS_ANEXOS (CVE_CONCEPTO, ANEXOS_APLICAN, ANEXOS_NO_APLICAN, "
      "LOCALES_APLICAN) VALUES (?, ?, ?, ?)");
  cn().execute(insert, {QStringLiteral("IVAD"), QStringLiteral("48,49,68"), QStringLiteral("1"),
                        QStringLiteral("1,39,41,50")});
  cn().execute(insert, {QStringLiteral("ISRD"), QStringLiteral("48,49,68"), QStringLiteral("2"),
                        QStringLiteral("39,41;39,41")});
  const auto rows = [this] {
    Recordset rs;
    rs.open(gcnConexion,
            QStringLiteral("SELECT CVE_CONCEPTO, ANEXOS_APLICAN, ANEXOS_NO_APLICAN, "
                           "LOCALES_APLICAN FROM CAT_CONCEPTOS_VS_ANEXOS ORDER BY CVE_CONCEPTO"));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
      out << QStringLiteral("%1|%2|%3|%4")
                 .arg(rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString(),
                      rs.field(3).toString());
    return out;
  };
  // In IVAD's row 82 joins 48,49,68, the excluded annexes become the long list, and 1,39,41,50
  // turns into 1,39,40,41,50. ISRD's row changes only in its locals, where 40 goes into both
  // groups around the semicolon. ORDER BY puts ISRD first.
  const QStringList expected = {
      QStringLiteral("ISRD|48,49,68|2|39,40,41;39,40,41"),
      QStringLiteral("IVAD|48,49,68,82|50,51,52,53,54,55,56,57,59,60,61,62,63,64,69,70,71,72,73,"
                     "74,75,76,77,78,79,80,81,83,84,85|1,39,40,41,50")};
  officeIni();
  ASSERT_EQ(start(), StartupOutcome::Login) << texts().join(u'|').toStdString();
  EXPECT_EQ(rows(), expected);
  // The second start finds rows already corrected and must leave them so: 40 and 82 may not be
  // added twice.
  ASSERT_EQ(start(), StartupOutcome::Login);
  EXPECT_EQ(rows(), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, StartupDbTest, ::testing::Values(Engine::Sqlite),
                         test::engineName);

}  // namespace
}  // namespace q7305
