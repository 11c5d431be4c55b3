// Failures the engine tells only in its own words, after another program changed the database
// or its disk filled: told in Spanish first, what happened and what to do, the engine's words
// after it.

#include <QSqlError>
#include <functional>

#include "data/Recordset.h"
#include "support/DbFixture.h"
#include "support/FullDisk.h"

namespace q7305 {
namespace {

class EngineFailuresTest : public test::DbTest {};

TEST_P(EngineFailuresTest, AStatementTheEngineRefusesIsToldWhatHappenedAndWhatToDo) {
  const bool file = engine() == Engine::Sqlite;
  Connection other;
  other.markAsAnotherUsers();
  other.open(cn().connectionString());
  const QString store = QStringLiteral(
      "INSERT INTO T_REMANENTES (ID_SOLICITUD, NO_CONTROL) "
      "VALUES (?, ?)");
  const QString role = QStringLiteral("q7305_sin_permiso_%1")
                           .arg(parseConnectionString(cn().connectionString()).database);
  const QString anotherProgramsColumn = QStringLiteral(
      "Una tabla de la base de datos exige un valor en una columna que el programa no guarda "
      "(otro programa la agregó o la cambió). Pida al administrador de la base de datos que "
      "quite esa columna o le dé un valor predeterminado, o solicite apoyo al SEMU de su "
      "localidad.");
  struct Case {
    const char* name;
    bool serverOnly;
    std::function<void()> act;  // throws the engine's refusal
    QString lead;
    QString named;  // what the engine's words name
  };
  // Another program's change to a column of the program's own is given back, never the column
  // taken away: the column and its table named.
  const auto changedColumn = [](const char* column, bool numbered) {
    return (numbered ? QStringLiteral(
                           "Una columna que la base de datos numeraba para el programa ya no se "
                           "numera (otro programa le quitó la numeración): %1 de la tabla "
                           "T_REMANENTES. Pida al administrador de la base de datos que le "
                           "devuelva a esa columna su numeración automática, o solicite apoyo al "
                           "SEMU de su localidad.")
                     : QStringLiteral(
                           "Una columna que el programa puede dejar vacía exige ahora un valor "
                           "(otro programa la cambió): %1 de la tabla T_REMANENTES. Pida al "
                           "administrador de la base de datos que esa columna vuelva a admitir un "
                           "valor vacío, o solicite apoyo al SEMU de su localidad."))
        .arg(QString::fromLatin1(column));
  };
  // The table made again by another program with its statement changed by `change`.
  const auto remadeOnTheFile = [&](const std::function<void(QString&)>& change) {
    QString create = other
                         .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                 {QStringLiteral("T_REMANENTES")})
                         .toString();
    change(create);
    other.execute(QStringLiteral(R"(DROP TABLE "T_REMANENTES")"));
    other.execute(create);
  };
  const Case cases[] = {
      // First, on the table as the program made it: its key is numbered by the database.
      {"a key the database numbers whose numbering another program took away", false,
       [&] {
         if (file) {  // the file's engine keeps a key's numbering: the table is made again
           remadeOnTheFile([](QString& create) {
             ASSERT_TRUE(create.contains(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
             create.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                            QStringLiteral("INTEGER NOT NULL"));
           });
         } else {
           other.execute(QStringLiteral(
               R"(ALTER TABLE "T_REMANENTES" ALTER COLUMN "ID_REMANENTE" DROP IDENTITY)"));
         }
         cn().execute(store, {QStringLiteral("X"), QStringLiteral("C1")});
       },
       changedColumn("ID_REMANENTE", true), QStringLiteral("ID_REMANENTE")},
      {"a full disk", false,
       [&] {
         if (!file)  // a server's full disk is told by its code alone
           throw cn().errorFrom(
               QSqlError(QString(),
                         QStringLiteral("could not extend file: No space left on device"),
                         QSqlError::StatementError, QStringLiteral("53100")),
               QString(), store);
         test::fillDiskOf(cn());
         cn().execute(store, {QStringLiteral("X"), QString(100000, u'x')});
       },
       QStringLiteral("El disco de la base de datos está lleno: no se pudo guardar. Libere "
                      "espacio en ese disco y vuelva a intentarlo."),
       file ? QStringLiteral("database or disk is full") : QStringLiteral("No space left")},
      {"a table another program dropped", false,
       [&] {
         other.execute(QStringLiteral(R"(DROP TABLE "T_REMANENTES")"));
         cn().execute(store, {QStringLiteral("X"), QStringLiteral("C1")});
       },
       QStringLiteral("Falta en la base de datos una tabla que el programa usa (otro programa la "
                      "eliminó, o la base de datos es de otra versión). Actualice la base de "
                      "datos con la herramienta de actualización del programa, que la crea de "
                      "nuevo, o solicite apoyo al SEMU de su localidad."),
       QStringLiteral("T_REMANENTES")},
      {"a column demanding a value another program added", false,
       [&] {
         if (file) {  // the file's engine adds no such column: the table is made again with it
           remadeOnTheFile([](QString& create) {
             create.insert(create.indexOf(u'(') + 1,
                           QStringLiteral(R"("EXIGIDA" INTEGER NOT NULL, )"));
           });
         } else {
           other.execute(QStringLiteral(
               R"(ALTER TABLE "T_REMANENTES" ADD COLUMN "EXIGIDA" INTEGER NOT NULL)"));
         }
         cn().execute(store, {QStringLiteral("X"), QStringLiteral("C1")});
       },
       anotherProgramsColumn, QStringLiteral("EXIGIDA")},
      {"a column the program leaves optional that another program made required", false,
       [&] {
         if (file) {
           other.execute(QStringLiteral(R"(DROP TABLE "T_REMANENTES")"));
           other.execute(QStringLiteral(R"(CREATE TABLE "T_REMANENTES" ("ID_SOLICITUD" )"
                                        R"(VARCHAR(50) NOT NULL, "NO_CONTROL" VARCHAR(30), )"
                                        R"("HISTORICO" INTEGER NOT NULL))"));
         } else {
           other.execute(QStringLiteral(
               R"(ALTER TABLE "T_REMANENTES" ALTER COLUMN "HISTORICO" SET NOT NULL)"));
         }
         cn().execute(store, {QStringLiteral("X"), QStringLiteral("C1")});
       },
       changedColumn("HISTORICO", false), QStringLiteral("HISTORICO")},
      // The program's own schema requires the column: a value left empty, the user's to give.
      {"a value the program requires left empty", false,
       [&] {
         cn().execute(store, {QVariant(), QStringLiteral("C1")});
       },
       QStringLiteral("El campo ID_SOLICITUD es requerido, por favor registre el dato."),
       QStringLiteral("ID_SOLICITUD")},
      {"a server account without rights on the table", true,
       [&] {
         other.execute(QStringLiteral(R"(CREATE ROLE "%1" NOLOGIN)").arg(role));
         cn().execute(QStringLiteral(R"(SET ROLE "%1")").arg(role));
         cn().execute(store, {QStringLiteral("X"), QStringLiteral("C1")});
       },
       QStringLiteral("La cuenta con la que el programa entra al servidor no tiene permiso sobre "
                      "una tabla de la base de datos. Pida al administrador del servidor que le "
                      "dé ese permiso y vuelva a intentarlo."),
       QStringLiteral("T_REMANENTES")},
      // Double quotes name a column on both engines, never a text.
      {"a quoted column another program dropped", false,
       [&] {
         other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "HISTORICO")"));
         cn().scalar(QStringLiteral(R"(SELECT "HISTORICO" FROM "T_REMANENTES")"));
       },
       QStringLiteral("Una tabla de la base de datos no tiene una columna que el programa usa "
                      "(otro programa cambió la tabla, o la base de datos es de otra versión). "
                      "Actualice la base de datos o solicite apoyo al SEMU de su localidad."),
       QStringLiteral("HISTORICO")},
  };
  for (const Case& c : cases) {
    if (c.serverOnly && file) continue;
    SCOPED_TRACE(c.name);
    try {
      c.act();
      ADD_FAILURE() << "the engine did it";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.description().startsWith(c.lead + QStringLiteral(" (")))
          << e.description().toStdString();
      EXPECT_TRUE(e.description().contains(c.named)) << e.description().toStdString();
    }
    // The next case starts from a fresh connection, on a table of the columns the cases use.
    cn().close();
    if (other.hasTable(QStringLiteral("T_REMANENTES")))
      other.execute(QStringLiteral(R"(DROP TABLE "T_REMANENTES")"));
    other.execute(QStringLiteral(R"(CREATE TABLE "T_REMANENTES" ("ID_SOLICITUD" VARCHAR(50) NOT )"
                                 R"(NULL, "NO_CONTROL" VARCHAR(30), "HISTORICO" INTEGER))"));
    if (c.serverOnly) other.execute(QStringLiteral(R"(DROP ROLE "%1")").arg(role));
    cn().open(other.connectionString());
  }
}

// A new row of `table` stored through the data layer with a value in `typed` alone.
struct NewRowCase {
  const char* table;
  const char* key;
  const char* typed;
};

// A catalog row stored through the data layer without its key: the key is the table's own,
// which the program stores, told as a value the user left empty, named, and never as a column of
// another program's; a whole-number key too, which the file would otherwise number itself.
TEST_P(EngineFailuresTest, ACatalogRowStoredWithoutItsKeyIsToldAsARequiredValue) {
  const NewRowCase cases[] = {{"CAT_ALS", "CVE_AL", "DESCRIPCION"},
                              {"CAT_ADUANAS", "CVE_ADUANA", "DESCRIPCION"},
                              {"CAT_CONCEPTOS_VS_ANEXOS", "ID_REGLA", "CVE_CONCEPTO"}};
  for (const auto& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.key);
    const QString typed = QString::fromLatin1(c.typed);
    for (const bool givenNull : {false, true}) {
      SCOPED_TRACE(c.key + std::string(givenNull ? ", given a Null" : ", not given"));
      Recordset rs;
      rs.openTable(cn(), table, {key});
      rs.addNew();
      rs.setField(typed, QStringLiteral("NUEVA"));
      if (givenNull) rs.setField(key, QVariant());
      try {
        rs.updateByKey();
        ADD_FAILURE() << "stored without its key";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("El campo %1 es requerido, por favor registre el dato. (").arg(key)))
            << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("otro programa")));
      }
      rs.cancelUpdate();
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(cn().quoted(table), cn().quoted(typed)),
                            {QStringLiteral("NUEVA")})
                    .toInt(),
                0);
    }
  }
}

// A key the database numbers is left to it by every window: each new row takes the next
// number, on the file as on the server.
TEST_P(EngineFailuresTest, ANewRowWithoutTheKeyTheDatabaseNumbersTakesTheNextNumber) {
  const NewRowCase cases[] = {{"T_REMANENTES", "ID_REMANENTE", "ID_SOLICITUD"},
                              {"T_ERRORES", "ID_ERROR", "ID_ARCHIVO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const QString key = QString::fromLatin1(c.key);
    Recordset rs;
    rs.openTable(cn(), QString::fromLatin1(c.table), {key});
    QList<qlonglong> numbers;
    for (const char* typed : {"UNO", "DOS"}) {
      rs.addNew();
      rs.setField(QString::fromLatin1(c.typed), QString::fromLatin1(typed));
      rs.updateByKey();
      numbers << rs.field(key).toLongLong();
    }
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_GT(numbers[0], 0);
    EXPECT_GT(numbers[1], numbers[0]);
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                              .arg(cn().quoted(QString::fromLatin1(c.table))))
                  .toInt(),
              2);
  }
}

// A whole number past its column's type (SMALLINT, INTEGER) is refused by the recordset's
// insert and update on the file as the server refuses it, and told the same Spanish way on both
// engines, the column and its limits named, nothing stored; the limits themselves are stored.
// A value another program stored past them on the file is written back as it was read. Any
// other number the engine finds past its limits is told in Spanish first, its words after.
TEST_P(EngineFailuresTest, ANumberPastItsColumnsTypeIsToldWithTheColumnsLimits) {
  const bool file = engine() == Engine::Sqlite;
  const QString smallint = QStringLiteral("de -32768 a 32767.");
  const QString integer = QStringLiteral("de -2147483648 a 2147483647.");
  const auto past = [](qlonglong value, const char* column, const QString& limits) {
    return QStringLiteral("El valor %1 no cabe en el campo %2: admite números enteros %3")
        .arg(value)
        .arg(QLatin1String(column), limits);
  };
  // The keys stored in `table`.
  const auto stored = [&](const char* table, const char* key) {
    QList<qlonglong> out;
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT %2 FROM %1 ORDER BY %2")
                      .arg(cn().quoted(QString::fromLatin1(table)),
                           cn().quoted(QString::fromLatin1(key))));
    for (; !rs.eof(); rs.moveNext()) out << rs.field(0).toLongLong();
    return out;
  };
  // New rows, their key typed.
  const struct {
    const char* table;
    const char* key;
    qlonglong value;
    const QString& limits;  // of a value refused
    bool refused;
  } added[] = {{"CAT_ALS", "CVE_AL", 40000, smallint, true},
               {"CAT_ALS", "CVE_AL", -32769, smallint, true},
               {"CAT_ALS", "CVE_AL", 32767, smallint, false},
               {"CAT_ALS", "CVE_AL", -32768, smallint, false},
               {"CAT_ADUANAS", "CVE_ADUANA", 2147483648LL, integer, true},
               {"CAT_ADUANAS", "CVE_ADUANA", -2147483649LL, integer, true},
               {"CAT_ADUANAS", "CVE_ADUANA", 2147483647LL, integer, false}};
  for (const auto& c : added) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    const QList<qlonglong> before = stored(c.table, c.key);
    Recordset rs;
    rs.openTable(cn(), QString::fromLatin1(c.table), {QString::fromLatin1(c.key)});
    rs.addNew();
    rs.setField(QString::fromLatin1(c.key), c.value);
    rs.setField(QStringLiteral("DESCRIPCION"), QStringLiteral("NUEVA"));
    try {
      rs.updateByKey();
      EXPECT_FALSE(c.refused) << "stored";
    } catch (const DbError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.description(), past(c.value, c.key, c.limits));
    }
    const QList<qlonglong> now = stored(c.table, c.key);
    EXPECT_EQ(now.size(), before.size() + (c.refused ? 0 : 1));
    EXPECT_EQ(now.contains(c.value), !c.refused);
  }

  // A stored row's value changed, by either store of a row: refused.
  cn().execute(QStringLiteral("INSERT INTO CAT_ALS (CVE_AL, DESCRIPCION) VALUES (900, 'NUEVA')"));
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "by its key" : "its changed cells");
    Recordset rs;
    rs.openTable(cn(), QStringLiteral("CAT_ALS"), {QStringLiteral("CVE_AL")},
                 QStringLiteral("CVE_AL = 900"));
    ASSERT_EQ(rs.recordCount(), 1);
    rs.setField(QStringLiteral("CVE_AL"), 50000);
    try {
      byKey ? rs.updateByKey() : void(rs.updateChanged());
      ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), past(50000, "CVE_AL", smallint));
    }
    EXPECT_TRUE(stored("CAT_ALS", "CVE_AL").contains(900));
    EXPECT_FALSE(stored("CAT_ALS", "CVE_AL").contains(50000));
  }

  // On the file another program stored a number past the column's type: written back as read.
  if (file) {
    Connection other;
    other.markAsAnotherUsers();
    other.open(cn().connectionString());
    other.execute(QStringLiteral("UPDATE CAT_ALS SET CVE_AL = 50000 WHERE CVE_AL = 900"));
    for (const bool byKey : {true, false}) {
      SCOPED_TRACE(byKey ? "written back by its key" : "written back beside a changed cell");
      const QString description = byKey ? QStringLiteral("OTRA") : QStringLiteral("OTRA MAS");
      Recordset rs;
      rs.openTable(cn(), QStringLiteral("CAT_ALS"), {QStringLiteral("CVE_AL")},
                   QStringLiteral("CVE_AL = 50000"));
      ASSERT_EQ(rs.recordCount(), 1);
      rs.setField(QStringLiteral("CVE_AL"), 50000);
      rs.setField(QStringLiteral("DESCRIPCION"), description);
      EXPECT_NO_THROW(byKey ? rs.updateByKey() : void(rs.updateChanged({{0, 1}})));
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT DESCRIPCION FROM CAT_ALS WHERE CVE_AL = 50000"))
                    .toString(),
                description);
    }
  }

  // Any other number past the engine's limits: its words after a Spanish lead.
  const QString lead = QStringLiteral(
      "Un número está fuera de los límites que la base de datos admite para él, en una columna o "
      "en un cálculo. Revise las cantidades capturadas y vuelva a intentarlo. (");
  try {
    if (file)
      cn().scalar(QStringLiteral("SELECT abs(-9223372036854775807 - 1)"));
    else
      cn().execute(QStringLiteral("UPDATE CAT_ALS SET CVE_AL = CVE_AL + 40000"));
    ADD_FAILURE() << "the engine did it";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.description().startsWith(lead)) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(file ? QStringLiteral("integer overflow")
                                              : QStringLiteral("smallint out of range")))
        << e.description().toStdString();
  }
}

Q7305_DB_ENGINES(EngineFailuresTest);

}  // namespace
}  // namespace q7305
