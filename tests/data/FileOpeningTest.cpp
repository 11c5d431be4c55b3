// Opening a database file that another program holds whole (a window opens the session's
// connection at its load while another office stores), another file put in the place of the
// one open, and a file that cannot be read.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <optional>

#include "data/DatabaseBusy.h"
#include "data/UnitOfWork.h"
#include "support/DbFixture.h"

namespace q7305::test {
namespace {

class FileOpeningTest : public DbTest {};

// The opening is told as a busy database, not as a file that is no database, and leaves the
// connection to the next statement, which opens it once the file is free.
TEST_P(FileOpeningTest, AFileHeldByAnotherProgramIsToldAsBusyAndOpensOnceFree) {
  const QString connectionString = cn().connectionString();
  Connection holder;
  holder.open(connectionString);
  holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
  try {
    cn().open(connectionString);
    ADD_FAILURE() << "opened a file another program holds";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kDatabaseBusy) << e.description().toStdString();
  }
  EXPECT_FALSE(cn().isOpen());
  holder.execute(QStringLiteral("ROLLBACK"));

  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
  EXPECT_TRUE(cn().isOpen());
}

// A copy of the database file with a row of its own renamed over the file open (a backup put
// back while the program runs): the next statement outside a unit of work, a unit's start, or
// the first store of a unit begun before, is told once as the lost connection, not as a
// read-only database, and the one after it runs on the file the path names now.
TEST_P(FileOpeningTest, AnotherFileRenamedOverTheOpenOneIsToldOnceAsLostAndThenUsed) {
  const QString path = parseConnectionString(cn().connectionString()).file;
  const QString store = QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (?, ?)");
  const QString read = QStringLiteral("SELECT DESCRIPCION FROM CAT_ALS WHERE CVE_AL = ?");
  struct Case {
    const char* what;
    bool unitBegunBefore;
    std::function<QVariant(int)> act;  // returns what the clerk sees of row `n`
  };
  const Case cases[] = {
      {"a read", false, [&](int n) { return cn().scalar(read, {900 + n}); }},
      {"a store", false,
       [&](int n) {
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         return cn().scalar(read, {900 + n});
       }},
      {"a unit of work begun after", false,
       [&](int n) {
         UnitOfWork work(cn());
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         work.commit();
         return cn().scalar(read, {900 + n});
       }},
      {"a store of a unit of work begun before", true,
       [&](int n) {
         cn().execute(store, {800 + n, QStringLiteral("NUEVA")});
         return QVariant();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const QString copy = path + QStringLiteral(".copia.MDB");
    ASSERT_TRUE(QFile::copy(path, copy));
    {
      Connection other;
      other.open(DatabaseBuilder::fileConnectionString(copy));
      other.execute(store, {900 + n, QStringLiteral("COPIA %1").arg(n)});
    }
    std::optional<UnitOfWork> unit;
    if (c.unitBegunBefore) unit.emplace(cn());
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()),
              0);
    try {
      c.act(n);
      ADD_FAILURE() << "went on with the file the path no longer names";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), DbError::kConnectionFailure) << e.description().toStdString();
      EXPECT_TRUE(e.description().startsWith(
          QStringLiteral("La conexión con la base de datos no está abierta.")))
          << e.description().toStdString();
    }
    unit.reset();
    if (c.unitBegunBefore) {
      UnitOfWork work(cn());
      c.act(n);
      work.commit();
    } else {
      EXPECT_EQ(c.act(n).toString(), QStringLiteral("COPIA %1").arg(n));
    }
    Connection atPath;
    atPath.open(cn().connectionString());
    EXPECT_EQ(atPath.scalar(read, {900 + n}).toString(), QStringLiteral("COPIA %1").arg(n));
    if (n > 1) EXPECT_EQ(atPath.scalar(read, {800 + n}).toString(), QStringLiteral("NUEVA"));
  }
}

// A unit that wrote before another file was renamed over the open one, or before the file was
// deleted, would go on writing in the file the path no longer names and commit there: its commit
// stores nothing in either file and is told once as the lost connection, by what happened to the
// file; a file put in place is used by the next statement.
TEST_P(FileOpeningTest, AUnitThatWroteBeforeItsFileWasReplacedOrDeletedStoresNothing) {
  const QString path = parseConnectionString(cn().connectionString()).file;
  const QString copy = path + QStringLiteral(".copia.MDB");
  const QString earlier = path + QStringLiteral(".anterior.MDB");  // the file the unit writes in
  const QString store = QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (?, ?)");
  const QString count = QStringLiteral("SELECT COUNT(*) FROM CAT_ALS WHERE CVE_AL IN (801, 802)");
  const QString lost = QStringLiteral("La conexión con la base de datos no está abierta. (%1)");
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "another file renamed over it" : "the file deleted");
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(earlier).constData()),
              0);
    try {
      UnitOfWork work(cn());
      cn().execute(store, {801, QStringLiteral("NUEVA")});
      if (replaced)
        ASSERT_EQ(
            std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()),
            0);
      else
        ASSERT_TRUE(QFile::remove(path));
      if (replaced) cn().execute(store, {802, QStringLiteral("NUEVA")});
      work.commit();
      ADD_FAILURE() << "told stored";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), DbError::kConnectionFailure);
      EXPECT_EQ(e.description(),
                lost.arg(replaced ? QStringLiteral(
                                        "El archivo de la base de datos fue reemplazado por otro.")
                                  : QStringLiteral("No se encontró el archivo de la base de datos "
                                                   "'%1'.")
                                        .arg(QFileInfo(path).absoluteFilePath())));
    }
    EXPECT_FALSE(cn().inTransaction());
    // The file the unit wrote in, put back at the path where it was deleted.
    if (!replaced) ASSERT_TRUE(QFile::rename(earlier, path));
    EXPECT_EQ(cn().scalar(count).toInt(), 0);
    if (replaced) {
      Connection inEarlier;
      inEarlier.open(DatabaseBuilder::fileConnectionString(earlier));
      EXPECT_EQ(inEarlier.scalar(count).toInt(), 0);
      inEarlier.close();
      ASSERT_TRUE(QFile::remove(earlier));
    }
  }
}

// A store that the engine refuses because the file it holds is no longer at the path (a unit
// begun before another file was renamed over it, or the file deleted) is told as what happened
// to the file, in Spanish, not in the engine's words of a read-only database; so is the next
// statement's reopening.
TEST_P(FileOpeningTest, AStoreInAFileNoLongerAtThePathIsToldWhatHappenedToIt) {
  const QString path = parseConnectionString(cn().connectionString()).file;
  const QString store = QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (?, ?)");
  const QString lost = QStringLiteral("La conexión con la base de datos no está abierta. (%1)");
  struct Case {
    const char* what;
    bool unitBegunBefore;
    bool replaced;  // another file put at the path; else the file deleted
    QString told;
  };
  const Case cases[] = {
      {"a unit begun before another file was renamed over it", true, true,
       lost.arg(QStringLiteral("El archivo de la base de datos fue reemplazado por otro."))},
      {"the file deleted", false, false,
       lost.arg(QStringLiteral("No se encontró el archivo de la base de datos '%1'.")
                    .arg(QFileInfo(path).absoluteFilePath()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<UnitOfWork> unit;
    if (c.unitBegunBefore) unit.emplace(cn());
    if (c.replaced) {
      const QString copy = path + QStringLiteral(".copia.MDB");
      ASSERT_TRUE(QFile::copy(path, copy));
      ASSERT_EQ(
          std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    } else {
      ASSERT_TRUE(QFile::remove(path));
    }
    QStringList told;
    for (int i = 0; i < 2; ++i) {
      try {
        cn().execute(store, {800 + i, QStringLiteral("NUEVA")});
      } catch (const DbError& e) {
        told << e.description();
      }
      unit.reset();
    }
    // The second store runs on the file put in place; a file gone stays lost.
    ASSERT_EQ(told.size(), c.replaced ? 1 : 2);
    for (const QString& t : told) EXPECT_EQ(t, c.told);
  }
}

// A file the opening cannot read is told by what happened to it, with nothing before it: one
// that is no database at all (a text, a file of another kind) as such, without a backup's
// advice; a cut one as damaged; a folder in the way of its undo file as the disk's failure.
// Written over under an open connection, the file is told as damaged.
TEST_P(FileOpeningTest, AFileThatCannotBeReadIsToldWhatHappenedToIt) {
  const QString connectionString = cn().connectionString();
  const QString path = parseConnectionString(connectionString).file;
  const QString kept = path + QStringLiteral(".guardada");
  cn().close();
  ASSERT_TRUE(QFile::copy(path, kept));
  const auto writeOver = [&](const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  const QString damaged = QStringLiteral(
      "El archivo de la base de datos está dañado (fue cortado o escrito encima). Ponga en su "
      "lugar una copia de respaldo de la base de datos, o solicite apoyo al SEMU de su "
      "localidad. (%1)");
  struct Case {
    const char* name;
    bool openBefore;  // the fault comes under an open connection, its next statement meets it
    std::function<void()> fault;
    QString told;
  };
  const Case cases[] = {
      {"a text file", false,
       [&] {
         ASSERT_TRUE(QFile::resize(path, 0));
         writeOver(QByteArray("RFC|NOMBRE|IMPORTE\r\n").repeated(300));
       },
       QStringLiteral("El archivo no es una base de datos válida. (file is not a database)")},
      {"a file of another kind", false,
       [&] {
         ASSERT_TRUE(QFile::resize(path, 0));
         writeOver(QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") + QByteArray(4000, '\x7f'));
       },
       QStringLiteral("El archivo no es una base de datos válida. (file is not a database)")},
      {"a cut file", false, [&] { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 3)); },
       damaged.arg(QStringLiteral("database disk image is malformed"))},
      {"a folder in the way of its undo file", false,
       [&] { ASSERT_TRUE(QDir().mkdir(path + QStringLiteral("-journal"))); },
       QStringLiteral("Falló la lectura o escritura del archivo de la base de datos en el disco. "
                      "Revise el disco y la carpeta de la base de datos (nada en ella debe "
                      "llamarse como la base de datos seguida de '-journal') y vuelva a "
                      "intentarlo. (disk I/O error)")},
      {"a file written over under an open connection", true,
       [&] { writeOver(QByteArray("RFC|NOMBRE|IMPORTE\r\n").repeated(10)); },
       damaged.arg(QStringLiteral("file is not a database"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openBefore) cn().open(connectionString);
    c.fault();
    try {
      if (c.openBefore)
        cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_ALS"));
      else
        cn().open(connectionString);
      ADD_FAILURE() << "read the file";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), c.told);
    }
    // The next case starts from the file as it was.
    cn().close();
    QDir().rmdir(path + QStringLiteral("-journal"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kept, path));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FileOpeningTest, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
}  // namespace q7305::test
