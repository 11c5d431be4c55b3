#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <atomic>

#include "session/Session.h"

namespace q7305::test {

namespace {

QString kindName(DatabaseKind kind) {
  return kind == DatabaseKind::Oficina ? QStringLiteral("oficina")
                                       : QStringLiteral("contribuyente");
}

QList<FirstPassword> testPasswords(DatabaseKind kind) {
  QList<FirstPassword> out;
  if (kind == DatabaseKind::Oficina)
    for (const QString& uid : DatabaseBuilder::officeAccounts()) out.append({uid, kTestPassword});
  return out;
}

// The SQLite database built once per schema version and kind, shared by every test
// program of the machine; copied for each test.
QString sqliteTemplate(DatabaseKind kind) {
  const QString dir = QDir::tempPath() + QStringLiteral("/q7305-db-cache");
  QDir().mkpath(dir);
  const QString path = QStringLiteral("%1/%2-%3.MDB")
                           .arg(dir, kindName(kind), DatabaseBuilder::fingerprint());
  if (QFileInfo::exists(path)) return path;
  // Built under a name of its own and renamed: concurrent builders never see a half file.
  const QString tmp = QStringLiteral("%1/build-%2-%3/BDQ73.MDB")
                          .arg(dir)
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate());
  DatabaseBuilder::createFile(tmp, kind, testPasswords(kind));
  if (!QFile::rename(tmp, path) && !QFileInfo::exists(path))
    throw DbError(-1, QStringLiteral("DbFixture"),
                  QStringLiteral("No se pudo guardar la base de pruebas %1").arg(path));
  QFile::remove(tmp);
  QDir().rmdir(QFileInfo(tmp).absolutePath());
  return path;
}

ConnectionSpec serverSpec() {
  const QByteArray env = qgetenv("Q7305_TEST_PG");
  if (env.isEmpty())
    throw DbError(-1, QStringLiteral("DbFixture"),
                  QStringLiteral("Q7305_TEST_PG no está definida: las pruebas en PostgreSQL "
                                 "necesitan el servidor que arranca scripts/test.sh"));
  ConnectionSpec s = parseConnectionString(
      QStringLiteral("Provider=SQLOLEDB;Data Source=%1;").arg(QString::fromLocal8Bit(env)));
  s.user = QStringLiteral("postgres");
  s.database = QStringLiteral("postgres");
  return s;
}

QString serverString(const ConnectionSpec& s, const QString& database) {
  return DatabaseBuilder::serverConnectionString(s.host, s.port, database, s.user, s.password);
}

// A connection of the fixture's own to the server's maintenance database. Its statements wait
// for another test program's set-up (a template being built, a database being copied) as long
// as that takes: a busy machine makes it slow, never wrong. The tests' own sessions keep the
// program's wait.
void openForSetUp(Connection& admin, const ConnectionSpec& server) {
  admin.setLockWait(0);
  admin.open(serverString(server, QStringLiteral("postgres")));
}

// Until no session is connected to `database` (the builder's own ones end after it has
// closed them): a copy of a template refuses a template with sessions on it.
void waitUntilLeft(Connection& admin, const QString& database) {
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?");
  QDeadlineTimer enough(120000);
  while (admin.scalar(sql, {database}).toInt() > 0 && !enough.hasExpired()) QThread::msleep(50);
}

// The template database of this schema version and kind, built once per server.
QString postgresTemplate(const ConnectionSpec& server, DatabaseKind kind) {
  const QString name = QStringLiteral("q7305_tpl_%1_%2")
                           .arg(kindName(kind), DatabaseBuilder::fingerprint());
  Connection admin;
  openForSetUp(admin, server);
  // One builder at a time; the others wait and then find it built.
  admin.execute(QStringLiteral("SELECT pg_advisory_lock(730573)"));
  try {
    const QVariant ready = admin.scalar(
        QStringLiteral("SELECT datistemplate FROM pg_database WHERE datname = ?"), {name});
    if (!ready.isValid() || !ready.toBool()) {
      if (ready.isValid())
        admin.execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name));
      DatabaseBuilder::createPostgres(server, name, kind, testPasswords(kind));
      admin.execute(QStringLiteral("ALTER DATABASE \"%1\" WITH IS_TEMPLATE true").arg(name));
      waitUntilLeft(admin, name);
    }
  } catch (...) {
    admin.execute(QStringLiteral("SELECT pg_advisory_unlock(730573)"));
    throw;
  }
  admin.execute(QStringLiteral("SELECT pg_advisory_unlock(730573)"));
  return name;
}

std::atomic<int> gDatabaseCounter{0};

}  // namespace

QString createFreshDatabase(Engine engine, DatabaseKind kind, const QString& folder) {
  if (engine == Engine::Sqlite) {
    const QString path = folder + QStringLiteral("/BDQ73.MDB");
    QFile::remove(path);
    if (!QFile::copy(sqliteTemplate(kind), path))
      throw DbError(-1, QStringLiteral("DbFixture"),
                    QStringLiteral("No se pudo copiar la base de pruebas a %1").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return DatabaseBuilder::fileConnectionString(path);
  }
  const ConnectionSpec server = serverSpec();
  const QString tpl = postgresTemplate(server, kind);
  const QString name = QStringLiteral("q7305_t_%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++gDatabaseCounter)
                           .arg(QRandomGenerator::global()->bounded(100000));
  Connection admin;
  openForSetUp(admin, server);
  admin.execute(
      QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(name, tpl));
  return serverString(server, name);
}

void dropFreshDatabase(const QString& connectionString) {
  const ConnectionSpec parts = parseConnectionString(connectionString);
  if (parts.engine != Engine::Postgres) return;
  Connection cn;
  openForSetUp(cn, parts);
  cn.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(parts.database));
}

void DbTestBase::SetUp() {
  AppTest::SetUp();
  try {
    connectionString_ = createFreshDatabase(engine(), kind(), programDir());
    gsConexion = connectionString_;
    gcnConexion.open(gsConexion);
  } catch (const DbError& e) {
    FAIL() << "No fresh database: " << e.source().toStdString() << ": "
           << e.description().toStdString();
  }
}

void DbTestBase::TearDown() {
  gcnConexion.close();
  if (!connectionString_.isEmpty()) {
    try {
      dropFreshDatabase(connectionString_);
    } catch (const DbError&) {
    }
  }
  AppTest::TearDown();
}

Connection& DbTestBase::cn() { return gcnConexion; }

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

}  // namespace q7305::test
