// The start opens the database its settings name, or refuses them by name before anything is
// opened or written: a folder the connection string cannot carry, a folder through a link and
// "..", a server user or password holding what the string's own syntax uses.

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "ShellTestSupport.h"
#include "data/DatabaseBuilder.h"
#include "shell/Startup.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Every file under `folder` but `except`, each with a digest of its bytes.
QStringList filesUnder(const QString& folder, const QString& except = {}) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (path != except && f.open(QIODevice::ReadOnly))
      files << path + u' ' +
                   QString::fromLatin1(
                       QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
  }
  files.sort();
  return files;
}

// What the session's connection answers to `sql`, or the failure's text.
QString answer(const QString& sql) {
  try {
    return gcnConexion.scalar(sql).toString();
  } catch (const DbError& e) {
    return QStringLiteral("(") + e.description() + u')';
  }
}

class StartupSettingsTest : public test::DbTest {
 protected:
  DatabaseKind kind() const override { return DatabaseKind::Oficina; }
  void SetUp() override {
    test::DbTest::SetUp();
    setEndProgramHandler([](int) {});
    gsVersion = programVersion();
  }
  void TearDown() override {
    test::closeProgramWindows();
    test::DbTest::TearDown();
  }
  static void writeIni(const QString& folder, const QString& body) {
    QFile f(QDir(folder).filePath(QStringLiteral("Q7305.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body.toUtf8());
  }
  QStringList texts() const {
    QStringList out;
    for (const auto& m : scriptedUi()->messages) out << m.text;
    return out;
  }
};

// ---------- The database file's folder ----------

class StartupFolderTest : public StartupSettingsTest {};

// Each folder the settings name, office (ServerMDB) or taxpayer (the program folder): the
// database file in it is opened (as the system reads the path: a link, then ".."), or the
// folder is refused by name; no other file is opened, made or changed. Beside each folder lie
// the database files a cut, trimmed or cleaned path would reach.
TEST_P(StartupFolderTest, TheFolderNamedIsOpenedOrRefusedByName) {
  const QString database = QDir(programDir()).filePath(QStringLiteral("BDQ73.MDB"));
  gcnConexion.close();
  const QDir area(QDir(programDir()).filePath(QStringLiteral("z")));
  const QString z = area.path();
  for (const char* folder : {"d/e", "otra/sub", "b", "t ", "c\"x", "pt;x", "p/q", "p\\q"})
    ASSERT_TRUE(area.mkpath(QString::fromUtf8(folder)));
  for (const char* file : {"of2", "d/e/BDQ73.MDB", "otra/BDQ73.MDB", "b/BDQ73.MDB", "t /BDQ73.MDB",
                           "c\"x/BDQ73.MDB", "pt", "p/q/BDQ73.MDB"})
    ASSERT_TRUE(QFile::copy(database, area.filePath(QString::fromUtf8(file)))) << file;
  ASSERT_TRUE(
      QFile::link(area.filePath(QStringLiteral("otra/sub")), area.filePath(QStringLiteral("lnk"))));

  struct Case {
    const char* folder;  // under z (a blank before it: before z's path)
    bool taxpayer;       // the program folder, not ServerMDB
    const char* opened;  // under z; nullptr: refused
    const char* refusal;
  };
  const Case cases[] = {
      {"of2;x", false, nullptr, "no puede contener ';'"},
      {"d\\e", false, nullptr, "no puede contener '\\'"},
      {" b", false, nullptr, "no puede empezar ni terminar con un espacio en blanco"},
      {"lnk/..", false, "otra/BDQ73.MDB", nullptr},
      {"t ", false, "t /BDQ73.MDB", nullptr},
      {"c\"x", false, "c\"x/BDQ73.MDB", nullptr},
      {"pt;x", true, nullptr, "no puede contener ';'"},
      {"p\\q", true, nullptr, "no puede contener '\\'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ui().reset();
    QString folder = QString::fromUtf8(c.folder);
    folder = folder.startsWith(u' ') ? u' ' + z + u'/' + folder.mid(1) : z + u'/' + folder;
    if (c.taxpayer) {
      setProgramFolder(folder);
      writeIni(folder, QStringLiteral("[Q7305]\nAuxiliar=A\n"));
    } else {
      setProgramFolder(programDir());
      writeIni(programDir(), QStringLiteral("[Q7305]\nAuxiliar=B\nServerMDB=\"%1\"\n"
                                            "ClaveUsuarios=KLOT593E\n")
                                 .arg(folder));
    }
    const QString opened = c.opened ? area.filePath(QString::fromUtf8(c.opened)) : QString();
    const QStringList before = filesUnder(programDir(), opened);
    const StartupOutcome outcome = runStartup();
    EXPECT_EQ(filesUnder(programDir(), opened), before);
    if (c.opened) {
      EXPECT_EQ(outcome, StartupOutcome::Login) << texts().join(u'|').toStdString();
      EXPECT_EQ(answer(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = "
                                      "'main'")),
                QFileInfo(opened).canonicalFilePath());
    } else {
      EXPECT_EQ(outcome, StartupOutcome::Ended);
      const QString refusal =
          c.taxpayer ? QStringLiteral(
                           "La carpeta del programa '%1' %2. Instale el programa en otra "
                           "carpeta.")
                     : QStringLiteral(
                           "La carpeta '%1' que nombra ServerMDB en el archivo de "
                           "configuración %2. Corrija ServerMDB o cambie el nombre de la "
                           "carpeta.");
      EXPECT_EQ(texts(), QStringList{refusal.arg(folder, QString::fromUtf8(c.refusal))});
      if (!ui().messages.empty()) EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
      EXPECT_FALSE(gcnConexion.isOpen());
    }
    gcnConexion.close();
    EXPECT_EQ(ui().busyDepth, 0);
  }
  setProgramFolder(programDir());
}

INSTANTIATE_TEST_SUITE_P(Engines, StartupFolderTest, ::testing::Values(Engine::Sqlite),
                         test::engineName);

// ---------- The server's user and password ----------

// The office's database on the test server under the name the start connects to, and roles
// named as the users below; one test program at a time holds them.
class StartupServerTest : public StartupSettingsTest {
 protected:
  void TearDown() override {
    gcnConexion.close();
    if (admin_.isOpen()) {
      try {
        for (const QString& role : roles_) dropRole(role);
        if (renamed_) {
          waitUntilLeft(QStringLiteral("ROZ7305"));
          admin_.execute(
              QStringLiteral("ALTER DATABASE \"ROZ7305\" RENAME TO %1").arg(identifier(fresh_)));
        }
        admin_.execute(QStringLiteral("SELECT pg_advisory_unlock(730598)"));
      } catch (const DbError& e) {
        ADD_FAILURE() << e.description().toStdString();
      }
      admin_.close();
    }
    StartupSettingsTest::TearDown();
  }
  static QString identifier(QString name) {
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
  }
  void dropRole(const QString& role) {
    if (admin_.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role})
            .toInt() > 0)
      admin_.execute(QStringLiteral("DROP ROLE %1").arg(identifier(role)));
  }
  // Until no session is connected to `database`.
  void waitUntilLeft(const QString& database) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?");
    QDeadlineTimer enough(60000);
    while (admin_.scalar(sql, {database}).toInt() > 0 && !enough.hasExpired()) QThread::msleep(20);
  }
  // Puts the test's database under the start's name and makes the roles.
  void prepare(const QStringList& roles) {
    const ConnectionSpec here = parseConnectionString(cn().connectionString());
    fresh_ = here.database;
    server_ = QStringLiteral("%1:%2").arg(here.host).arg(here.port);
    cn().close();
    admin_.setLockWait(0);
    admin_.open(DatabaseBuilder::serverConnectionString(
        here.host, here.port, QStringLiteral("postgres"), here.user, here.password));
    admin_.execute(QStringLiteral("SELECT pg_advisory_lock(730598)"));
    // What an interrupted run left.
    if (admin_
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"),
                    {QStringLiteral("ROZ7305")})
            .toInt() > 0)
      admin_.execute(QStringLiteral("DROP DATABASE \"ROZ7305\" WITH (FORCE)"));
    waitUntilLeft(fresh_);
    admin_.execute(
        QStringLiteral("ALTER DATABASE %1 RENAME TO \"ROZ7305\"").arg(identifier(fresh_)));
    renamed_ = true;
    for (const QString& role : roles) {
      roles_ << role;
      dropRole(role);
      admin_.execute(
          QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE pg_read_all_data").arg(identifier(role)));
    }
  }

  Connection admin_;
  QString fresh_;
  QString server_;
  QStringList roles_;
  bool renamed_ = false;
};

// Each user and password of the settings reaches the server whole: the start logs in as the
// user named, on the server named, with the password named (the test server admits any
// password: the one the connection carries is read back), and opens no file, not even the
// database file a ".MDB" and a Data Source in a value would name.
TEST_P(StartupServerTest, UsersAndPasswordsReachTheServerWhole) {
  const QString bait = QDir(programDir()).filePath(QStringLiteral("b"));
  ASSERT_TRUE(QDir().mkpath(bait));
  test::createFreshDatabase(Engine::Sqlite, DatabaseKind::Oficina, bait);
  // The bait named from the working folder, the program folder for the test: short whatever the
  // temporary folder, as the server cuts a role name past 63 bytes.
  struct WorkingFolder {
    const QString before = QDir::currentPath();
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(before); }
  } workingFolder(programDir());
  const QString baitString = QStringLiteral("x.MDB;Data Source=b/BDQ73.MDB");
  ASSERT_LE(baitString.toUtf8().size(), 63) << "a role name the server would cut";

  struct Case {
    QString user;
    QString password;
  };
  const QString postgres = QStringLiteral("postgres");
  const QList<Case> cases = {
      {QStringLiteral("q7305 nadie;User Id=postgres"), QString()},
      {QStringLiteral("q7305 \"comilla\""), QString()},
      {QStringLiteral("\"q7305 abre"), QString()},
      {QStringLiteral(" q7305 blancos "), QString()},
      {QStringLiteral("q7305.MDB"), QString()},
      {QStringLiteral("BDQ73.MDB"), QString()},
      {baitString, QString()},
      {postgres, QStringLiteral("a;b")},
      {postgres, QStringLiteral(" blancos ")},
      {postgres, QStringLiteral("\"abre")},
      {postgres, QStringLiteral("com\"illa")},
      {postgres, QStringLiteral("clave.MDB")},
      {postgres, baitString},
      {postgres, QStringLiteral("x;User Id=q7305 nadie;User Id=postgres")},
  };
  QStringList roles;
  for (const Case& c : cases)
    if (c.user != postgres) roles << c.user;
  prepare(roles);

  for (const Case& c : cases) {
    SCOPED_TRACE(("user [" + c.user + "] password [" + c.password + "]").toStdString());
    ui().reset();
    // Each value in quotes: the settings reader keeps what they hold.
    writeIni(programDir(),
             QStringLiteral("[Q7305]\nAuxiliar=B\nServerSQLF=%1\nUIDServerSQLF=\"%2\"\n"
                            "PasswordServerSQLF=\"%3\"\nClaveUsuarios=KLOT593E\n")
                 .arg(server_, c.user, c.password));
    const QStringList before = filesUnder(programDir());
    EXPECT_EQ(runStartup(), StartupOutcome::Login) << texts().join(u'|').toStdString();
    EXPECT_TRUE(ui().messages.empty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(answer(QStringLiteral("SELECT current_user")), c.user);
    EXPECT_EQ(answer(QStringLiteral("SELECT current_database()")), QStringLiteral("ROZ7305"));
    const ConnectionSpec sent = parseConnectionString(gcnConexion.connectionString());
    EXPECT_EQ(sent.engine, Engine::Postgres);
    EXPECT_EQ(sent.user, c.user);
    EXPECT_EQ(sent.password, c.password);
    gcnConexion.close();
    EXPECT_EQ(filesUnder(programDir()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, StartupServerTest, ::testing::Values(Engine::Postgres),
                         test::engineName);

}  // namespace
}  // namespace q7305
