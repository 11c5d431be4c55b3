// The database tool's upgrade leaves alone, with a Spanish message and a failing exit
// status, what it must not upgrade: an empty file, a database of a newer program, a file it
// may not write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/Connection.h"
#include "data/DatabaseBuilder.h"

namespace q7305 {
namespace {

struct ToolRun {
  int status = -1;
  QString errors;
};

// q7305db upgrade `path`, as the user running the tests or, for root, as `asUser` if given.
ToolRun upgrade(const QString& path, bool asOtherUser = false) {
  const QString exe = QStringLiteral(Q7305_BINARY_DIR "/src/q7305db");
  QProcess p;
  if (asOtherUser && geteuid() == 0)
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                        QStringLiteral("--clear-groups"), exe,
                                        QStringLiteral("upgrade"), path});
  else
    p.start(exe, {QStringLiteral("upgrade"), path});
  ToolRun r;
  if (!p.waitForFinished(60000)) return r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errors = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
}

TEST(DatabaseToolTest, UpgradeLeavesAloneWhatItMustNotUpgrade) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);

  // An empty file is no database: nothing is built in its place.
  const QString empty = dir.filePath(QStringLiteral("VACIA.MDB"));
  { QFile f(empty); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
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
  EXPECT_TRUE(r.errors.contains(QStringLiteral("creada por otra versión del programa con el mismo "
                                               "número de esquema")))
      << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("0123456789abcdef")));
  EXPECT_TRUE(r.errors.contains(DatabaseBuilder::schemaDigest()));
  EXPECT_EQ(bytesOf(sibling), siblingBefore);

  // A file the user may not write: told in Spanish, unchanged.
  const QString fixed = dir.filePath(QStringLiteral("FIJA.MDB"));
  DatabaseBuilder::createFile(fixed, DatabaseKind::Contribuyente);
  {
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(fixed));
    cn.execute(QStringLiteral("DELETE FROM CAT_ESQUEMA"));
  }
  QFile::setPermissions(fixed, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther);
  const QByteArray fixedBefore = bytesOf(fixed);
  r = upgrade(fixed, true);
  EXPECT_EQ(r.status, 1) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QStringLiteral("es de solo lectura"))) << r.errors.toStdString();
  EXPECT_EQ(bytesOf(fixed), fixedBefore);
}

}  // namespace
}  // namespace q7305
