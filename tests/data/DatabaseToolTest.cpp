// The database tool's upgrade leaves alone, with a Spanish message and a failing exit
// status, what it must not upgrade: an empty file, a database of a newer program, a file it
// may not write. A database of this program that lacks the digest of db/ gets it. Its create
// commands read an office's first passwords from standard input. A path its connection string
// cannot carry is refused by name, and a server password never goes into one.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "base/Currency.h"
#include "data/CatalogStatement.h"
#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "data/SqlText.h"
#include "data/UnitOfWork.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

struct ToolRun {
  int status = -1;
  QString output;
  QString errors;
};

// q7305db with `arguments`, as the user running the tests or, for root with `asOtherUser`,
// as nobody; `input` is its standard input, `workingDirectory` (when given) its own.
ToolRun runTool(const QStringList& arguments, bool asOtherUser = false,
                const QByteArray& input = {}, const QString& workingDirectory = {}) {
  const QString exe = QStringLiteral(Q7305_BINARY_DIR "/src/q7305db");
  QProcess p;
  if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
  if (asOtherUser && geteuid() == 0)
    p.start(QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), exe} +
                arguments);
  else
    p.start(exe, arguments);
  p.write(input);
  p.closeWriteChannel();
  ToolRun r;
  if (!p.waitForFinished(60000)) return r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromUtf8(p.readAllStandardOutput());
  r.errors = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// q7305db upgrade `path`.
ToolRun upgrade(const QString& path, bool asOtherUser = false) {
  return runTool({QStringLiteral("upgrade"), path}, asOtherUser);
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
}

// Both create commands of an office database read the first passwords of the five generic
// accounts from standard input, one line each, before anything is created or reached: four
// lines are refused naming the fifth account; create-server, given five, goes on to the
// server (here none listens).
TEST(DatabaseToolTest, OfficeDatabasesTakeTheirFirstPasswordsFromStandardInput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("BDQ73.MDB"));
  const QStringList server = {
      QStringLiteral("create-server"), QStringLiteral("--kind"),      QStringLiteral("oficina"),
      QStringLiteral("--host"),        QStringLiteral("127.0.0.1:1"), QStringLiteral("--user"),
      QStringLiteral("postgres"),      QStringLiteral("--database"),  QStringLiteral("ROZ7305")};
  const QStringList commands[] = {
      {QStringLiteral("create-file"), QStringLiteral("--kind"), QStringLiteral("oficina"), file},
      server};
  const QString missing = QStringLiteral("Falta la contraseña de SUPERVISOR");
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.front().toStdString());
    const ToolRun r = runTool(command, false, "uno-1234\ndos-1234\ntres-1234\ncuatro-1234\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errors.contains(missing)) << r.errors.toStdString();
  }
  EXPECT_FALSE(QFile::exists(file));
  const ToolRun r =
      runTool(server, false, "uno-1234\ndos-1234\ntres-1234\ncuatro-1234\ncinco-1234\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.errors.contains(QStringLiteral("Falta la contraseña"))) << r.errors.toStdString();
}

// A path is a database file whatever its name: created and upgraded as one, never taken for
// the name of a server.
TEST(DatabaseToolTest, APathOfAnyNameIsADatabaseFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.mdb", "a.db", "sin_extension"}) {
    SCOPED_TRACE(name);
    const QString file = dir.filePath(QString::fromLatin1(name));
    ToolRun r = runTool({QStringLiteral("create-file"), QStringLiteral("--kind"),
                         QStringLiteral("contribuyente"), file});
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    r = upgrade(file);
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("ya está al día."))) << r.output.toStdString();
  }
}

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, bytesOf(path));
  }
  return files;
}

// Every file under `folder` but `except`, each with a digest of its bytes.
QStringList digestsUnder(const QString& folder, const QString& except = {}) {
  QStringList digests;
  const QMap<QString, QByteArray> files = filesUnder(folder);
  for (auto it = files.begin(); it != files.end(); ++it)
    if (it.key() != except)
      digests << it.key() + u' ' +
                     QString::fromLatin1(
                         QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1).toHex());
  return digests;
}

// A connection string splits its pairs at ';', reads '\' as '/' and trims the blanks at a
// value's ends: a path it would carry to another file is refused by name by create-file and
// by upgrade, before anything is written, and every other file stays as it was (here the
// files those paths would reach are there, empty). '=', '"', accents and spaces reach the file
// named.
TEST(DatabaseToolTest, APathAConnectionStringCannotCarryIsRefusedByName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir folder(dir.path());
  ASSERT_TRUE(folder.mkdir(QStringLiteral("d")));
  for (const char* reached : {"e", "b", "d/e.db", "t.db", "s.db", "k"}) {
    QFile f(folder.filePath(QString::fromUtf8(reached)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A database of this program, copied under each refused name for its upgrade.
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString built = elsewhere.filePath(QStringLiteral("BDQ73.MDB"));
  DatabaseBuilder::createFile(built, DatabaseKind::Contribuyente);

  struct Case {
    const char* name;
    const char* refusal;  // nullptr: the name is carried
  };
  const Case cases[] = {
      {"e;x.db", "no puede contener ';'"},
      {"b;c.db", "no puede contener ';'"},
      {"d\\e.db", "no puede contener '\\'"},
      {"t.db ", "no puede empezar ni terminar con un espacio en blanco"},
      {" s.db", "no puede empezar ni terminar con un espacio en blanco"},
      {"q=1.db", nullptr},
      {"c\"x.db", nullptr},
      {"año ñú.db", nullptr},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(name);
    const QMap<QString, QByteArray> before = filesUnder(dir.path());
    ToolRun r = runTool({QStringLiteral("create-file"), QStringLiteral("--kind"),
                         QStringLiteral("contribuyente"), name},
                        false, {}, dir.path());
    QMap<QString, QByteArray> after = filesUnder(dir.path());
    if (!c.refusal) {
      EXPECT_EQ(r.status, 0) << r.errors.toStdString();
      EXPECT_EQ(r.output, QStringLiteral("Base de datos creada: %1\n").arg(name));
      EXPECT_GT(QFileInfo(path).size(), 0);
      after.remove(path);
      EXPECT_EQ(after, before);
      r = runTool({QStringLiteral("upgrade"), name}, false, {}, dir.path());
      EXPECT_EQ(r.status, 0) << r.errors.toStdString();
      EXPECT_TRUE(r.output.contains(QStringLiteral("ya está al día."))) << r.output.toStdString();
      continue;
    }
    const QString refused =
        QStringLiteral("La ruta '%1' %2").arg(name, QString::fromUtf8(c.refusal));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errors.contains(refused)) << r.errors.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("creada"))) << r.output.toStdString();
    EXPECT_EQ(after, before);

    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(built, path));
    const QMap<QString, QByteArray> copied = filesUnder(dir.path());
    r = runTool({QStringLiteral("upgrade"), name}, false, {}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errors.contains(refused)) << r.errors.toStdString();
    EXPECT_EQ(filesUnder(dir.path()), copied);
    QFile::remove(path);
  }

  // The file is built beside its name: a working folder the string cannot carry is refused
  // under the whole path.
  const QString awkward = folder.filePath(QStringLiteral("k;l"));
  ASSERT_TRUE(folder.mkdir(QStringLiteral("k;l")));
  const QMap<QString, QByteArray> before = filesUnder(dir.path());
  const ToolRun r = runTool({QStringLiteral("create-file"), QStringLiteral("--kind"),
                             QStringLiteral("contribuyente"), QStringLiteral("BD.db")},
                            false, {}, awkward);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      r.errors.contains(QStringLiteral("La ruta '%1/BD.db' no puede contener ';'").arg(awkward)))
      << r.errors.toStdString();
  EXPECT_EQ(filesUnder(dir.path()), before);
}

// create-file refuses a path it cannot build before it asks for an office's first passwords:
// with none given, the path's refusal is what it says.
TEST(DatabaseToolTest, CreateFileRefusesItsPathBeforeAskingForPasswords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("BDQ73.MDB"));
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString awkward = dir.filePath(QStringLiteral("e;x.db"));
  const struct {
    QString path;
    QString refusal;
  } cases[] = {
      {awkward,
       QStringLiteral("La ruta '%1' no puede contener ';'. No se cambió nada.").arg(awkward)},
      {existing, QStringLiteral("El archivo %1 ya existe; no se sobrescribe.").arg(existing)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const ToolRun r = runTool({QStringLiteral("create-file"), QStringLiteral("--kind"),
                               QStringLiteral("oficina"), c.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errors.contains(c.refusal)) << r.errors.toStdString();
    EXPECT_FALSE(r.errors.contains(QStringLiteral("contraseña"))) << r.errors.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(awkward));
  EXPECT_EQ(QFileInfo(existing).size(), 0);
}

// An upgrade builds its reference database where a connection string can carry its path: a
// temporary folder (TMPDIR) holding ';' does not refuse a database it can upgrade.
TEST(DatabaseToolTest, UpgradeBuildsItsReferenceWhereAConnectionStringCanCarryIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString temporary = dir.filePath(QStringLiteral("t;mp"));
  ASSERT_TRUE(QDir().mkpath(temporary));
  const QString file = dir.filePath(QStringLiteral("BDQ73.MDB"));
  DatabaseBuilder::createFile(file, DatabaseKind::Contribuyente);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(file));
    cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));  // an earlier program's
  }
  const QByteArray saved = qgetenv("TMPDIR");
  const bool had = qEnvironmentVariableIsSet("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temporary));
  const ToolRun r = upgrade(file);
  if (had)
    qputenv("TMPDIR", saved);
  else
    qunsetenv("TMPDIR");
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.startsWith(QStringLiteral("Base de datos actualizada: ") + file))
      << r.output.toStdString();
  Connection cn;
  cn.open(DatabaseBuilder::fileConnectionString(file));
  EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn), DatabaseBuilder::fingerprint());
}

// The server password is taken by the server's client library from PGPASSWORD, never carried
// in the connection string: one holding ".MDB" or ';' does not send the tool to a file.
TEST(DatabaseToolTest, AServerPasswordStaysOutOfTheConnectionString) {
  const QString server = qEnvironmentVariable("Q7305_TEST_PG");
  ASSERT_FALSE(server.isEmpty()) << "Q7305_TEST_PG no está definida";
  const QString database =
      QStringLiteral("q7305_herramienta_%1").arg(QCoreApplication::applicationPid());
  const QByteArray saved = qgetenv("PGPASSWORD");
  const bool hadPassword = qEnvironmentVariableIsSet("PGPASSWORD");
  qputenv("PGPASSWORD", "clave.MDB;Data Source=x");
  const ToolRun created = runTool({QStringLiteral("create-server"), QStringLiteral("--kind"),
                                   QStringLiteral("contribuyente"), QStringLiteral("--host"),
                                   server, QStringLiteral("--user"), QStringLiteral("postgres"),
                                   QStringLiteral("--database"), database});
  const ToolRun upgraded = runTool({QStringLiteral("upgrade"), QStringLiteral("--host"), server,
                                    QStringLiteral("--user"), QStringLiteral("postgres"),
                                    QStringLiteral("--database"), database});
  if (hadPassword)
    qputenv("PGPASSWORD", saved);
  else
    qunsetenv("PGPASSWORD");
  EXPECT_EQ(created.status, 0) << created.errors.toStdString();
  EXPECT_EQ(created.output, QStringLiteral("Base de datos creada: %1\n").arg(database));
  EXPECT_EQ(upgraded.status, 0) << upgraded.errors.toStdString();
  EXPECT_TRUE(upgraded.output.contains(QStringLiteral("ya está al día.")))
      << upgraded.output.toStdString();

  const ConnectionSpec s =
      parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(server));
  Connection admin;
  admin.open(DatabaseBuilder::serverConnectionString(s.host, s.port, QStringLiteral("postgres"),
                                                     QStringLiteral("postgres"), QString()));
  admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
}

// --user and --database reach the server whole, whatever they hold: the server names the role
// or the database it was asked for, none is made, and no file is opened, not even the one named
// after the server in the working folder (an earlier program's database) or the one a ".MDB"
// and a Data Source in a value would name.
TEST(DatabaseToolTest, AServerUserOrDatabaseReachesTheServerWhole) {
  const QString server = qEnvironmentVariable("Q7305_TEST_PG");
  ASSERT_FALSE(server.isEmpty()) << "Q7305_TEST_PG no está definida";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString local = dir.filePath(server);
  DatabaseBuilder::createFile(local, DatabaseKind::Contribuyente);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(local));
    cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));
  }
  // Named from the tool's working folder, the test's: short whatever the temporary folder, as
  // the server cuts a role name past 63 bytes.
  const QString bait = QStringLiteral("f.MDB");
  ASSERT_TRUE(QFile::copy(local, dir.filePath(bait)));
  const QString pid = QString::number(QCoreApplication::applicationPid());
  const QString missing = QStringLiteral("q7305_no_existe_") + pid;
  const QString made = QStringLiteral("q7305_hecha_") + pid;
  const QStringList before = digestsUnder(dir.path());

  struct Case {
    QString command;
    QString user;
    QString database;
    QString refusal;  // what the server names
  };
  const auto role = [](const QString& user) {
    return QStringLiteral("role \"%1\" does not exist").arg(user);
  };
  const QString postgres = QStringLiteral("postgres");
  QList<Case> cases;
  for (const QString& user :
       {QStringLiteral("q7305 nadie;User Id=postgres"), QStringLiteral(" q7305 blancos "),
        QStringLiteral("\"q7305 abre"), QStringLiteral("q7305 \"c\""), QStringLiteral("q7305.MDB"),
        QStringLiteral("x.MDB;Data Source=") + bait})
    cases.append({QStringLiteral("upgrade"), user, missing, role(user)});
  cases.append({QStringLiteral("upgrade"), postgres, missing + QStringLiteral(".MDB"),
                QStringLiteral("database \"%1.MDB\" does not exist").arg(missing)});
  cases.append({QStringLiteral("create-server"), QStringLiteral("q7305 nadie;User Id=postgres"),
                made, role(QStringLiteral("q7305 nadie;User Id=postgres"))});
  for (const Case& c : cases) {
    SCOPED_TRACE((c.command + u' ' + c.user + u' ' + c.database).toStdString());
    QStringList arguments = {c.command};
    if (c.command == u"create-server")
      arguments << QStringLiteral("--kind") << QStringLiteral("contribuyente");
    arguments << QStringLiteral("--host") << server << QStringLiteral("--user") << c.user
              << QStringLiteral("--database") << c.database;
    const ToolRun r = runTool(arguments, false, {}, dir.path());
    EXPECT_EQ(r.status, 1) << r.output.toStdString();
    EXPECT_TRUE(r.errors.contains(c.refusal)) << r.errors.toStdString();
    EXPECT_EQ(digestsUnder(dir.path()), before);
  }

  const ConnectionSpec s =
      parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(server));
  Connection admin;
  admin.open(DatabaseBuilder::serverConnectionString(s.host, s.port, postgres, postgres, {}));
  const int left =
      admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {made})
          .toInt();
  EXPECT_EQ(left, 0);
  if (left > 0) admin.execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(made));
}

// The file made or upgraded is the one its name leads to as the system reads it: through a
// link, then "..". Nothing is made where the name, cleaned as text, would lead.
TEST(DatabaseToolTest, TheFileNamedThroughALinkIsTheOneMadeAndUpgraded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir folder(dir.path());
  ASSERT_TRUE(folder.mkpath(QStringLiteral("otra/sub")));
  ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("otra/sub")),
                          folder.filePath(QStringLiteral("lnk"))));
  const QString reached = folder.filePath(QStringLiteral("otra/x.db"));
  for (const QString& name :
       {QStringLiteral("lnk/../x.db"), folder.filePath(QStringLiteral("lnk/../x.db"))}) {
    SCOPED_TRACE(name.toStdString());
    ToolRun r = runTool({QStringLiteral("create-file"), QStringLiteral("--kind"),
                         QStringLiteral("contribuyente"), name},
                        false, {}, dir.path());
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_GT(QFileInfo(reached).size(), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.db"))));
    if (QFileInfo(reached).size() > 0) {
      Connection cn;
      cn.open(DatabaseBuilder::fileConnectionString(reached));
      cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));
    }
    const QStringList before = digestsUnder(dir.path(), reached);
    r = runTool({QStringLiteral("upgrade"), name}, false, {}, dir.path());
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("Base de datos actualizada: ") + name))
        << r.output.toStdString();
    EXPECT_EQ(digestsUnder(dir.path(), reached), before);
    if (QFileInfo(reached).size() > 0) {
      Connection cn;
      cn.open(DatabaseBuilder::fileConnectionString(reached));
      EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn), DatabaseBuilder::fingerprint());
    }
    QFile::remove(reached);
    QFile::remove(folder.filePath(QStringLiteral("x.db")));
  }
}

TEST(DatabaseToolTest, UpgradeLeavesAloneWhatItMustNotUpgrade) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile::setPermissions(
      dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);

  // An empty file is no database: nothing is built in its place.
  const QString empty = dir.filePath(QStringLiteral("VACIA.MDB"));
  {
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ToolRun r = upgrade(empty);
  EXPECT_EQ(r.status, 1) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("no es una base de datos válida")))
      << r.errors.toStdString();
  EXPECT_EQ(QFileInfo(empty).size(), 0);

  // A database a newer program built keeps every byte, and is named as such.
  const QString newer = dir.filePath(QStringLiteral("NUEVA.MDB"));
  DatabaseBuilder::createFile(newer, DatabaseKind::Oficina);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(newer));
    cn.execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA = ?, VERSION_ESQUEMA = ?"),
               {QStringLiteral("FUTURA"), DatabaseBuilder::schemaVersion() + 1});
    cn.execute(QStringLiteral("DELETE FROM CAT_SQL_ANEXOS"));
  }
  const QByteArray before = bytesOf(newer);
  r = upgrade(newer);
  EXPECT_EQ(r.status, 1) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("creada por una versión más reciente del programa")))
      << r.errors.toStdString();
  EXPECT_EQ(bytesOf(newer), before);

  // One that records this program's schema number with another digest of db/, even beside
  // this program's fingerprint, keeps every byte, and is named with both digests.
  const QString sibling = dir.filePath(QStringLiteral("OTRA.MDB"));
  DatabaseBuilder::createFile(sibling, DatabaseKind::Oficina);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(sibling));
    cn.execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA_ESQUEMA = ?"),
               {QStringLiteral("0123456789abcdef")});
    cn.execute(QStringLiteral("DELETE FROM CAT_SQL_ANEXOS"));
  }
  const QByteArray siblingBefore = bytesOf(sibling);
  r = upgrade(sibling);
  EXPECT_EQ(r.status, 1) << r.errors.toStdString();
  EXPECT_TRUE(
      r.errors.contains(QStringLiteral("creada por otra versión del programa con el mismo "
                                       "número de esquema")))
      << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("0123456789abcdef")));
  EXPECT_TRUE(r.errors.contains(DatabaseBuilder::schemaDigest()));
  EXPECT_EQ(bytesOf(sibling), siblingBefore);

  // Another program's database file (none of this program's tables, or one named like one of
  // them, without this program's schema record or request tables) keeps every byte, and is
  // named as such.
  const struct {
    const char* name;
    const char* sql;
  } foreignFiles[] = {
      {"AJENA.MDB",
       "CREATE TABLE CLIENTES (NUMERO INTEGER, NOMBRE TEXT); INSERT INTO CLIENTES VALUES (1, "
       "'UNO');"},
      {"TIENDA.MDB",
       "CREATE TABLE productos (id INTEGER PRIMARY KEY, nombre TEXT); INSERT INTO productos "
       "(nombre) VALUES ('PAN'), ('LECHE'); CREATE TABLE CAT_ENTIDADES (CVE_ENTIDAD INTEGER "
       "PRIMARY KEY, DESCRIPCION TEXT); INSERT INTO CAT_ENTIDADES VALUES (1, 'NORTE'), (2, "
       "'SUR');"},
  };
  for (const auto& f : foreignFiles) {
    SCOPED_TRACE(f.name);
    const QString foreign = dir.filePath(QString::fromLatin1(f.name));
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(foreign).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, f.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    const QByteArray foreignBefore = bytesOf(foreign);
    r = upgrade(foreign);
    EXPECT_EQ(r.status, 1) << r.output.toStdString();
    EXPECT_TRUE(r.errors.contains(anotherProgramsDatabaseText(foreign))) << r.errors.toStdString();
    EXPECT_EQ(bytesOf(foreign), foreignBefore);
  }

  // A file the user may not write: told in Spanish, unchanged.
  const QString fixed = dir.filePath(QStringLiteral("FIJA.MDB"));
  DatabaseBuilder::createFile(fixed, DatabaseKind::Contribuyente);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(fixed));
    cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));
  }
  QFile::setPermissions(fixed,
                        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const QByteArray fixedBefore = bytesOf(fixed);
  r = upgrade(fixed, true);
  EXPECT_EQ(r.status, 1) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("es de solo lectura"))) << r.errors.toStdString();
  EXPECT_EQ(bytesOf(fixed), fixedBefore);
}

// q7305db upgrade on the database open on `cn`, a file or a server's.
ToolRun upgradeOf(Connection& cn) {
  const ConnectionSpec s = parseConnectionString(cn.connectionString());
  if (s.engine == Engine::Sqlite) return upgrade(s.file);
  return runTool({QStringLiteral("upgrade"), QStringLiteral("--host"),
                  QStringLiteral("%1:%2").arg(s.host).arg(s.port), QStringLiteral("--user"), s.user,
                  QStringLiteral("--database"), s.database});
}

class DatabaseToolEngineTest : public test::DbTest {
 protected:
  ToolRun upgradeThis() { return upgradeOf(cn()); }
};

// A database that records this program's fingerprint and schema number with an empty or Null
// digest of db/ (a partial restore, an edit by hand) is upgraded, and the digest recorded;
// from then on a database that records another digest under this number is refused.
TEST_P(DatabaseToolEngineTest, UpgradeRecordsAMissingDigestBesideThisProgramsFingerprint) {
  const QVariant missing[] = {QString(QStringLiteral("")), QVariant()};
  for (const QVariant& digest : missing) {
    SCOPED_TRACE(digest.isNull() ? "Null" : "empty");
    cn().execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA_ESQUEMA = ?"), {digest});
    ASSERT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), DatabaseBuilder::fingerprint());
    ToolRun r = upgradeThis();
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("Base de datos actualizada:")))
        << r.output.toStdString();
    cn().invalidateSchemaCache();
    EXPECT_EQ(DatabaseUpgrade::recordedSchemaVersion(cn()), DatabaseBuilder::schemaVersion());
    EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(cn()), DatabaseBuilder::schemaDigest());
    EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), DatabaseBuilder::fingerprint());
    r = upgradeThis();
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("ya está al día."))) << r.output.toStdString();
  }

  cn().execute(QStringLiteral("UPDATE CAT_ESQUEMA SET HUELLA_ESQUEMA = ?"),
               {QStringLiteral("0123456789abcdef")});
  const ToolRun r = upgradeThis();
  EXPECT_EQ(r.status, 1) << r.output.toStdString();
  EXPECT_TRUE(
      r.errors.contains(QStringLiteral("creada por otra versión del programa con el mismo "
                                       "número de esquema")))
      << r.errors.toStdString();
  EXPECT_EQ(DatabaseUpgrade::recordedSchemaDigest(cn()), QStringLiteral("0123456789abcdef"));
}

// `sql` run on the database as another program runs it: on the file through SQLite's own
// library as it comes, a double-quoted name no column has read as a text.
void runAsAnotherProgram(Connection& cn, const char* sql) {
  const ConnectionSpec s = parseConnectionString(cn.connectionString());
  if (s.engine == Engine::Postgres) {
    cn.executeScript(QString::fromUtf8(sql));
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2(QFile::encodeName(s.file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
      SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The names of the database's tables (not its views).
QStringList tablesOf(Connection& cn) {
  Recordset tables;
  tables.open(cn, cn.engine() == Engine::Sqlite
                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite_%'")
                      : QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = "
                                       "current_schema()"));
  QStringList out;
  for (; !tables.eof(); tables.moveNext()) out << tables.field(0).toString();
  return out;
}

// Every row of every table, in the columns `columns` names for it (where empty, every table
// and its columns now), each table's rows sorted.
QMap<QString, QStringList> heldRows(Connection& cn, QMap<QString, QStringList>& columns) {
  cn.invalidateSchemaCache();
  if (columns.isEmpty())
    for (const QString& table : tablesOf(cn))
      for (const ColumnInfo& c : cn.columns(table)) columns[table] << c.name;
  QMap<QString, QStringList> rows;
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
    QStringList quoted;
    for (const QString& c : it.value()) quoted << cn.quoted(c);
    Recordset rs;
    rs.open(cn, QStringLiteral("SELECT %1 FROM %2")
                    .arg(quoted.join(QStringLiteral(", ")), cn.quoted(it.key())));
    QStringList& out = rows[it.key()];
    for (; !rs.eof(); rs.moveNext()) {
      QStringList values;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant v = rs.field(i);
        values << (v.isNull()           ? QStringLiteral("~")
                   : Currency::holds(v) ? Currency::fromVariant(v).toString()
                                        : v.toString());
      }
      out << values.join(u'|');
    }
    out.sort();
  }
  return rows;
}

// A database that holds neither this program's schema record nor its request tables is another
// program's, whatever other table it shares a name with: never upgraded, its tables and rows as
// they were. One of this program's from which all but its schema record or a request table was
// taken is upgraded, keeping its rows.
TEST_P(DatabaseToolEngineTest, AnotherProgramsDatabaseIsNeverUpgraded) {
  const bool file = GetParam() == Engine::Sqlite;
  cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
               {QStringLiteral("ABC010101AAA-0001-32"), QStringLiteral("ABC010101AAA")});
  const struct {
    const char* name;
    const char* kept;        // this program's table left; nullptr: none
    QStringList statements;  // another program's tables
    bool upgraded;
  } cases[] = {
      {"only a request table left", "T_SOLICITUD_32", {}, true},
      {"only the schema record left", "CAT_ESQUEMA", {}, true},
      {"none of this program's tables",
       nullptr,
       {QStringLiteral("CREATE TABLE CLIENTES (NUMERO INTEGER, NOMBRE VARCHAR(40))"),
        QStringLiteral("INSERT INTO CLIENTES VALUES (1, 'UNO')")},
       false},
      {"a table named like one of this program's",
       nullptr,
       {QStringLiteral("CREATE TABLE productos (id INTEGER PRIMARY KEY, nombre VARCHAR(40))"),
        QStringLiteral("INSERT INTO productos VALUES (1, 'PAN')"),
        QStringLiteral("CREATE TABLE CAT_ENTIDADES (CVE_ENTIDAD INTEGER PRIMARY KEY, "
                       "DESCRIPCION VARCHAR(200))"),
        QStringLiteral("INSERT INTO CAT_ENTIDADES VALUES (1, 'NORTE')")},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString kept = QString::fromLatin1(c.kept);
    for (const QString kind : {QStringLiteral("view"), QStringLiteral("table")}) {
      Recordset rs;
      if (file)
        rs.open(cn(),
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
                               "'sqlite_%'"),
                {kind});
      else
        rs.open(cn(),
                QStringLiteral("SELECT %1name FROM pg_%1s WHERE schemaname = current_schema()")
                    .arg(kind));
      QStringList names;
      for (; !rs.eof(); rs.moveNext()) names << rs.field(0).toString();
      for (const QString& name : names)
        if (name != kept)
          cn().execute(QStringLiteral("DROP %1 %2%3")
                           .arg(kind.toUpper(), cn().quoted(name),
                                file ? QString() : QStringLiteral(" CASCADE")));
    }
    for (const QString& st : c.statements) cn().execute(st);
    cn().invalidateSchemaCache();
    QMap<QString, QStringList> columns;
    const QMap<QString, QStringList> held = heldRows(cn(), columns);
    const ToolRun r = upgradeThis();
    cn().invalidateSchemaCache();
    if (!c.upgraded) {
      EXPECT_EQ(r.status, 1) << r.output.toStdString();
      EXPECT_TRUE(r.errors.contains(QStringLiteral("no es de este programa")))
          << r.errors.toStdString();
      EXPECT_EQ(cn().tables().size(), held.size());
      EXPECT_EQ(heldRows(cn(), columns), held);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("Base de datos actualizada:")))
        << r.output.toStdString();
    EXPECT_EQ(heldRows(cn(), columns), held);
    EXPECT_TRUE(cn().hasTable(QStringLiteral("T_SOLICITUD_41")));
    EXPECT_EQ(DatabaseUpgrade::recordedFingerprint(cn()), DatabaseBuilder::fingerprint());
  }
}

// What another program took away from a database of this version.
struct TakenAway {
  const char* name;
  bool fileOnly;        // SQLite lets it be taken from under a view; the server does not
  const char* taken;    // another program's statement; nullptr: the view `table` made again
                        // as db/ writes it but without its last column, `column`
  const char* reading;  // a reading of what it took; nullptr: none reads it
  const char* told;     // how the reading begins
  const char* table;    // what the upgrade brings back
  const char* column;   // nullptr: the table
  const char* onServer = nullptr;  // another program's statement on the server, where not `taken`
  const char* index = nullptr;     // an index the upgrade brings back
  // After the upgrade, the request's row deleted from this request table as the register
  // deletes it (none of the request's rows left), or its row of this header table (none of
  // the header's detail rows left).
  const char* deleted = nullptr;
  // Another program added `column` to `table` (with values) and took something else away: the
  // upgrade refuses that column by name and leaves the database as it was.
  bool added = false;
};

void PrintTo(const TakenAway& c, std::ostream* os) { *os << c.name; }

const char* const kNoColumn = "Una tabla de la base de datos no tiene una columna";
const char* const kNoTable = "Falta en la base de datos una tabla";
const TakenAway kTakenAway[] = {
    {"Table", false, "DROP TABLE \"T_REMANENTES\"", "SELECT * FROM T_REMANENTES", kNoTable,
     "T_REMANENTES", nullptr},
    {"Column", false, "ALTER TABLE \"T_ANEXO_HIETU19A\" DROP COLUMN \"MONTO_IETU_ISR\"",
     "SELECT MONTO_IETU_ISR FROM T_ANEXO_HIETU19A", kNoColumn, "T_ANEXO_HIETU19A",
     "MONTO_IETU_ISR"},
    {"AViewsColumn", true, "ALTER TABLE \"CAT_SUBORIGEN_SALDO\" DROP COLUMN \"LEYENDA_REF\"",
     "SELECT * FROM SQL_CAT_SUBORIGEN", kNoColumn, "CAT_SUBORIGEN_SALDO", "LEYENDA_REF"},
    {"AViewsTable", true, "DROP TABLE \"T_ARCHIVOS\"", "SELECT * FROM AR_GENERALES_F32", kNoTable,
     "T_ARCHIVOS", nullptr},
    {.name = "ARequestsCascadeTrigger",
     .taken = "DROP TRIGGER \"TR_T_SOLICITUD_32_BORRA\"",
     .table = "T_SOLICITUD_32",
     .onServer = "DROP TRIGGER \"TR_T_SOLICITUD_32_CASCADA\" ON \"T_SOLICITUD_32\"",
     .deleted = "T_SOLICITUD_32"},
    {.name = "ARequestsCascadeFunction",
     .taken = "DROP TRIGGER \"TR_T_SOLICITUD_32_CAMBIA_ID\"",
     .table = "T_SOLICITUD_32",
     .onServer = "DROP FUNCTION \"FN_T_SOLICITUD_32_CASCADA\"() CASCADE",
     .deleted = "T_SOLICITUD_32"},
    {.name = "AHeadersCascade",
     .taken = "DROP TRIGGER \"TR_T_ANEXO_HTIVAB_BORRA\"",
     .table = "T_ANEXO_HTIVAB",
     .onServer = "DROP TRIGGER \"TR_T_ANEXO_HTIVAB_CASCADA\" ON \"T_ANEXO_HTIVAB\"",
     .deleted = "T_ANEXO_HTIVAB"},
    {.name = "AnIndex",
     .taken = "DROP INDEX \"IX_T_DATOS_KOR_NOCONTROL\"",
     .table = "T_DATOS_KOR",
     .index = "IX_T_DATOS_KOR_NOCONTROL"},
    {"AViewWithAColumnFewer", false, nullptr, "SELECT IMMEX_REG FROM GENERALES_F32", kNoColumn,
     "GENERALES_F32", "IMMEX_REG"},
    {.name = "ADeletionListsColumn",
     .taken = "ALTER TABLE \"CAT_ELIMINAR_SOLICITUDES\" DROP COLUMN \"SENTENCIA\"",
     .reading = "SELECT SENTENCIA FROM CAT_ELIMINAR_SOLICITUDES",
     .told = kNoColumn,
     .table = "CAT_ELIMINAR_SOLICITUDES",
     .column = "SENTENCIA",
     .onServer = "ALTER TABLE \"CAT_ELIMINAR_SOLICITUDES\" DROP COLUMN \"SENTENCIA\" CASCADE",
     .deleted = "T_SOLICITUD_32"},
    {.name = "ACascadeListsColumn",
     .taken = "ALTER TABLE \"CAT_CASCADAS\" DROP COLUMN \"TABLA\"",
     .reading = "SELECT TABLA FROM CAT_CASCADAS",
     .told = kNoColumn,
     .table = "CAT_CASCADAS",
     .column = "TABLA",
     .deleted = "T_SOLICITUD_32"},
    {.name = "ADeletionListsColumnOfAnotherKind",
     .taken = "ALTER TABLE \"CAT_ELIMINAR_SOLICITUDES\" RENAME TO \"OTRA\"; "
              "CREATE TABLE \"CAT_ELIMINAR_SOLICITUDES\" (\"ORDEN\" VARCHAR(10) NOT NULL "
              "PRIMARY KEY, \"SENTENCIA\" VARCHAR(255) NOT NULL); "
              "INSERT INTO \"CAT_ELIMINAR_SOLICITUDES\" SELECT * FROM \"OTRA\"; "
              "DROP TABLE \"OTRA\"",
     .table = "CAT_ELIMINAR_SOLICITUDES",
     .column = "ORDEN",
     .onServer = "ALTER TABLE \"CAT_ELIMINAR_SOLICITUDES\" RENAME TO \"OTRA\"; "
                 "CREATE TABLE \"CAT_ELIMINAR_SOLICITUDES\" (\"ORDEN\" VARCHAR(10) NOT NULL "
                 "PRIMARY KEY, \"SENTENCIA\" VARCHAR(255) NOT NULL); "
                 "INSERT INTO \"CAT_ELIMINAR_SOLICITUDES\" SELECT * FROM \"OTRA\"; "
                 "DROP TABLE \"OTRA\" CASCADE",
     .deleted = "T_SOLICITUD_32"},
    {.name = "AColumnAddedToTheAnnexListAndAViewTaken",
     .taken = "ALTER TABLE \"CAT_SQL_ANEXOS\" ADD COLUMN \"NOTA\" VARCHAR(40); "
              "UPDATE \"CAT_SQL_ANEXOS\" SET \"NOTA\" = 'revisar ' || \"ID_ANEXO\"; "
              "DROP VIEW \"SQL_CAT_SUBORIGEN\"",
     .table = "CAT_SQL_ANEXOS",
     .column = "NOTA",
     .added = true},
    {.name = "AColumnAddedToTheCascadeListAndOneOfItsOwnTaken",
     .taken = "ALTER TABLE \"CAT_CASCADAS\" ADD COLUMN \"NOTA\" VARCHAR(40); "
              "UPDATE \"CAT_CASCADAS\" SET \"NOTA\" = 'revisar'; "
              "ALTER TABLE \"CAT_CASCADAS\" DROP COLUMN \"TABLA\"",
     .table = "CAT_CASCADAS",
     .column = "NOTA",
     .added = true},
    {.name = "AColumnAddedToTheConceptRulesAndAnIndexTaken",
     .taken = "ALTER TABLE \"CAT_CONCEPTOS_VS_ANEXOS\" ADD COLUMN \"NOTA\" INTEGER; "
              "UPDATE \"CAT_CONCEPTOS_VS_ANEXOS\" SET \"NOTA\" = \"ID_REGLA\"; "
              "DROP INDEX \"IX_T_DATOS_KOR_NOCONTROL\"",
     .table = "CAT_CONCEPTOS_VS_ANEXOS",
     .column = "NOTA",
     .added = true},
};

std::vector<std::tuple<TakenAway, Engine>> takenAwayCases() {
  std::vector<std::tuple<TakenAway, Engine>> out;
  for (const TakenAway& c : kTakenAway)
    for (Engine e : {Engine::Sqlite, Engine::Postgres})
      if (!c.fileOnly || e == Engine::Sqlite) out.emplace_back(c, e);
  return out;
}

// The statements that make the view `view` again as db/ writes it for `engine`, but without
// its last column `column`.
QByteArray viewWithout(Engine engine, const QString& view, const QString& column) {
  for (const QString& path : DatabaseBuilder::scriptPaths(engine))
    for (QString s : sqltext::splitScript(DatabaseBuilder::scriptText(path, engine), false))
      if (s.contains(QStringLiteral("CREATE VIEW \"%1\" AS").arg(view))) {
        const qsizetype from =
            s.indexOf(QStringLiteral(",\n       S.\"%1\" AS \"%1\"").arg(column));
        if (from < 0) break;
        s.remove(from, s.indexOf(u'\n', from + 2) - from);
        return QStringLiteral("DROP VIEW \"%1\"; %2;").arg(view, s).toUtf8();
      }
  ADD_FAILURE() << "db/ no longer writes " << view.toStdString() << "." << column.toStdString();
  return {};
}

bool hasIndex(Connection& cn, const QString& index) {
  return cn.scalar(cn.engine() == Engine::Sqlite
                       ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                        "AND name = ?")
                       : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                                        "current_schema() AND indexname = ?"),
                   {index})
             .toInt() > 0;
}

// Deletes request `id` of `requestTable` as the register does: its request row, then the rows
// of every table SQL_ELIMINAR_SOLICITUDES lists; the request table's cascade takes the rest.
void deleteAsTheRegister(Connection& cn, const QString& requestTable, const QString& id) {
  UnitOfWork tx(cn);
  QStringList tables;
  Recordset rs;
  rs.open(cn, QStringLiteral("SELECT * FROM SQL_ELIMINAR_SOLICITUDES"));
  for (; !rs.eof(); rs.moveNext())
    tables << catalogStatementTable(rs.field(0).toString(), CatalogStatementKind::Delete);
  rs.close();
  const QString del = QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?");
  cn.execute(del.arg(requestTable), {id});
  for (const QString& table : tables) cn.execute(del.arg(table), {id});
  tx.commit();
}

// The tables of `tables` that hold a row of request `id` (T_ARCHIVOS under its ID_ARCHIVO).
QStringList holdingRequest(Connection& cn, const QStringList& tables, const QString& id) {
  QStringList out;
  for (const QString& table : tables) {
    const QString column = table.compare(QLatin1String("T_ARCHIVOS"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("ID_ARCHIVO")
                               : QStringLiteral("ID_SOLICITUD");
    if (!cn.column(table, column)) continue;
    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                      .arg(cn.quoted(table), cn.quoted(column)),
                  {id})
            .toInt() > 0)
      out << table;
  }
  return out;
}

class UpgradeAfterAnotherProgramTest
    : public test::DbTestBase,
      public ::testing::WithParamInterface<std::tuple<TakenAway, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const TakenAway& c() const { return std::get<0>(GetParam()); }
};

// A database of this version from which another program took a table, a column, a cascade
// trigger or an index, or in which it made a view of db/ again with a column fewer, or (on the
// file) took a column or a table one of this program's views reads: reading what is gone names
// it, a catalog's grid still opens, and the upgrade brings back what was taken (the view reads
// again, a deleted request takes its rows along) keeping every row the database still holds; a
// program catalog's column taken is brought back with the catalog's rows. After it the
// database is up to date; so is one in which another program gave a program catalog's column
// another kind. A column another program added to a program catalog is refused as in any
// other table, even where something else calls for the upgrade: nothing changed.
TEST_P(UpgradeAfterAnotherProgramTest, TheUpgradeBringsBackWhatWasTakenKeepingEveryRow) {
  const QString id = QStringLiteral("ABC010101AAA-0001-32");
  cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
               {id, QStringLiteral("ABC010101AAA")});
  cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, NO_CONTROL) VALUES (?, ?)"),
               {id, QStringLiteral("123")});
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19A (ID_SOLICITUD, MES, MONTO_IETU_ISR, "
                              "MONTO_EFECTIVO) VALUES (?, ?, ?, ?)"),
               {id, QStringLiteral("ENERO"), Currency::parse(QStringLiteral("10.5"))->toVariant(),
                Currency::parse(QStringLiteral("7.25"))->toVariant()});
  cn().execute(QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, ?)"),
               {id + QStringLiteral(".DEC"), QStringLiteral("contenido")});
  // Rows only the cascades take along: the request's stored file and control number, and a
  // header's detail row.
  cn().execute(QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, ?)"),
               {id, QStringLiteral("contenido")});
  cn().execute(
      QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL) VALUES (?, ?)"),
      {id, QStringLiteral("4567")});
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAB (ID_SOLICITUD) VALUES (?)"), {id});
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAB_DETALLE (ID_SOLICITUD) VALUES (?)"),
               {id});
  const QString table = QString::fromLatin1(c().table);
  if (!c().taken)
    runAsAnotherProgram(cn(), viewWithout(engine(), table, QString::fromLatin1(c().column)));
  else if (engine() == Engine::Postgres && c().onServer)
    runAsAnotherProgram(cn(), c().onServer);
  else
    runAsAnotherProgram(cn(), c().taken);
  const QString gone = QString::fromLatin1(c().column ? c().column : c().table);

  const auto read = [&] {
    Recordset rs;
    rs.open(cn(), QString::fromLatin1(c().reading));
  };
  if (c().reading) {
    try {
      read();
      ADD_FAILURE() << "read";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c().told)))
          << e.description().toStdString();
      EXPECT_TRUE(e.description().contains(gone, Qt::CaseInsensitive))
          << e.description().toStdString();
    }
  }
  // A catalog's grid opens its table so.
  EXPECT_NO_THROW({
    Recordset grid;
    grid.openTable(cn(), QStringLiteral("CAT_ALS"), {}, {}, {}, QStringLiteral("CVE_AL"),
                   Recordset::Reading::OnDemand);
    EXPECT_FALSE(grid.eof());
  });
  QMap<QString, QStringList> columns;
  const QMap<QString, QStringList> held = heldRows(cn(), columns);

  if (c().added) {
    const QString file = parseConnectionString(cn().connectionString()).file;
    const QByteArray bytes = engine() == Engine::Sqlite ? bytesOf(file) : QByteArray();
    QStringList tables = tablesOf(cn());
    tables.sort();
    const ToolRun r = upgradeOf(cn());
    EXPECT_EQ(r.status, 1) << r.output.toStdString();
    EXPECT_TRUE(r.errors.contains(QStringLiteral("La columna %1 de la tabla %2 no existe en esta "
                                                 "versión del programa; sus datos se perderían.")
                                      .arg(gone, table)))
        << r.errors.toStdString();
    if (engine() == Engine::Sqlite) EXPECT_EQ(bytesOf(file), bytes);
    QStringList after = tablesOf(cn());
    after.sort();
    EXPECT_EQ(after, tables);
    EXPECT_EQ(heldRows(cn(), columns), held);
    return;
  }

  ToolRun r = upgradeOf(cn());
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.startsWith(QStringLiteral("Base de datos actualizada:")))
      << r.output.toStdString();
  cn().invalidateSchemaCache();
  EXPECT_TRUE(c().column ? bool(cn().column(table, gone)) : cn().hasTable(gone));
  if (c().index) EXPECT_TRUE(hasIndex(cn(), QString::fromLatin1(c().index)));
  if (c().reading) EXPECT_NO_THROW(read());
  EXPECT_EQ(heldRows(cn(), columns), held);
  r = upgradeOf(cn());
  EXPECT_TRUE(r.output.contains(QStringLiteral("ya está al día."))) << r.output.toStdString();

  if (!c().deleted) return;
  const QString deleted = QString::fromLatin1(c().deleted);
  if (deleted.startsWith(QLatin1String("T_SOLICITUD_"))) {
    deleteAsTheRegister(cn(), deleted, id);
    EXPECT_EQ(holdingRequest(cn(), tablesOf(cn()), id), QStringList());
    return;
  }
  QStringList details;
  for (const DatabaseBuilder::AnnexCascade& a : DatabaseBuilder::annexCascades(cn()))
    if (a.table == deleted) details = a.details;
  ASSERT_FALSE(details.isEmpty());
  cn().execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(deleted), {id});
  EXPECT_EQ(holdingRequest(cn(), details, id), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Taken, UpgradeAfterAnotherProgramTest,
                         ::testing::ValuesIn(takenAwayCases()), test::caseOnEngineName<TakenAway>);

Q7305_DB_ENGINES(DatabaseToolEngineTest);

}  // namespace
}  // namespace q7305
