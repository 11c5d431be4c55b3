// Reading and writing SQL text: connection strings, PostgreSQL quoting, scripts and select
// lists.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/Connection.h"
#include "data/DatabaseBuilder.h"
#include "data/SqlText.h"

namespace q7305 {
namespace {

// The same Data Source key has two readings: a path once the string counts as a file's, and a host
// with an optional port after a colon otherwise.
TEST(ConnectionString, FileAndServerFormsAreRead) {
  const ConnectionSpec file = parseConnectionString(QStringLiteral(
      "Provider=Microsoft.Jet.OLEDB.4.0;User Id=ADMIN;Persist Security Info=False;Jet "
      "OLEDB:Database Password=KLOT593E;Data Source=C:\\Q7305\\BDQ73.MDB;"));
  EXPECT_EQ(file.engine, Engine::Sqlite);
  // Backslashes come back as forward slashes, so code that compares paths must expect the slash
  // form.
  EXPECT_EQ(file.file, QStringLiteral("C:/Q7305/BDQ73.MDB"));

  const ConnectionSpec server = parseConnectionString(QStringLiteral(
      "Provider=SQLOLEDB;Data Source=db.oficina:6543;Initial Catalog=ROZ7305;User Id=sa;"
      "Password=a=b;"));
  EXPECT_EQ(server.engine, Engine::Postgres);
  EXPECT_EQ(server.host, QStringLiteral("db.oficina"));
  EXPECT_EQ(server.port, 6543);
  EXPECT_EQ(server.database, QStringLiteral("ROZ7305"));
  EXPECT_EQ(server.user, QStringLiteral("sa"));
  // A pair is split at its first equals sign only, so Password=a=b keeps a=b as its value.
  EXPECT_EQ(server.password, QStringLiteral("a=b"));
  // Without a colon and number after the host, the port falls back to 5432.
  EXPECT_EQ(parseConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=srv;")).port, 5432);
  // The mode test is exact: a lower-case file name counts as a server.
  EXPECT_EQ(parseConnectionString(QStringLiteral("Data Source=/x/bdq73.mdb;")).engine,
            Engine::Postgres);
}

// A value reaches the database whole whatever it holds: the builders quote one holding ';', a
// quote or a blank at either end, and leave every other value as it was; a password, user or
// database name holding ".MDB" keeps the server road.
TEST(ConnectionString, EveryValueIsReadBackWhole) {
  // Neither an equals sign nor an inner single quote calls for quoting, so this string must come
  // out character for character with no quotes added.
  EXPECT_EQ(DatabaseBuilder::serverConnectionString(QStringLiteral("db1"), 5433,
                                                    QStringLiteral("ROZ7305"), QStringLiteral("sa"),
                                                    QStringLiteral("a=b'c")),
            QStringLiteral("Provider=SQLOLEDB;Data Source=db1:5433;Initial Catalog=ROZ7305;User "
                           "Id=sa;Password=a=b'c;"));
  // Each entry strains one reading rule. Written bare, "x.MDB;Data Source=/tmp/f.MDB;" would end
  // its pair early and add a second Data Source, and the entry that starts with a quoted a;b would
  // seem to close before its ;c.
  const char* values[] = {
      "sa",        "a;b",      ";",         "\"",
      "\"abre",    "cierra\"", "a\"b",      "a\"\"b",
      "\"\"",      " inicio",  "final ",    " ",
      "'simple'",  "x.MDB",    "BDQ73.MDB", "x.MDB;Data Source=/tmp/f.MDB;",
      "\"a;b\";c", "p=q",      "año ñú",    "Password=x",
  };
  for (const char* v : values) {
    const QString value = QString::fromUtf8(v);
    SCOPED_TRACE(v);
    // The value fills the database, user and password at once, so one that spills out of its pair
    // also spoils a neighbour or the host and port checked below.
    const QString s = DatabaseBuilder::serverConnectionString(QStringLiteral("db.oficina"), 6543,
                                                              value, value, value);
    EXPECT_FALSE(fg_EsArchivoMDB(s)) << s.toStdString();
    const ConnectionSpec read = parseConnectionString(s);
    EXPECT_EQ(read.engine, Engine::Postgres);
    EXPECT_EQ(read.host, QStringLiteral("db.oficina"));
    EXPECT_EQ(read.port, 6543);
    EXPECT_EQ(read.database, value);
    EXPECT_EQ(read.user, value);
    EXPECT_EQ(read.password, value);
  }
  // A file's path as the tool writes it: a quote at its start or inside is kept.
  for (const char* path : {"/srv/q73/BDQ73.MDB", "\"x.db", "/a/c\"x.db", "/a/q=1.db", "/a/'b"}) {
    SCOPED_TRACE(path);
    const ConnectionSpec read =
        parseConnectionString(DatabaseBuilder::fileConnectionString(QString::fromUtf8(path)));
    // Only the first path holds .MDB. The others still have to be read as files, so the builder's
    // string must carry that mark outside the path.
    EXPECT_EQ(read.engine, Engine::Sqlite);
    EXPECT_EQ(read.file, QString::fromUtf8(path));
  }
}

// The engine is chosen by ".MDB" in any pair but the password, the user and the database name,
// whatever the case of their keys; the string's own quotes are read.
TEST(ConnectionString, TheEngineIsChosenOutsideTheNamesAndPasswords) {
  struct Case {
    const char* text;
    bool file;
  };
  // In the row with User Id="a"", the doubled quote stands for one quote and does not close the
  // value. The user therefore runs on through ;Data Source=f.MDB; and the real source stays srv.
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/BDQ73.MDB;", true},
      {"Data Source=/srv/a.db;Extended Properties=.MDB;", true},
      {"Data Source=\"/srv/a;b/BDQ73.MDB\";", true},
      {"Data Source=srv;Password=x.MDB;", false},
      {"Data Source=srv;PASSWORD = x.MDB;", false},
      {"Data Source=srv;user id=x.MDB;Initial Catalog=y.MDB;", false},
      {"Data Source=srv;Password=\"x;Data Source=f.MDB\";", false},
      {"Data Source=srv;User Id=\"a\"\";Data Source=f.MDB;\";", false},
      {"Data Source=srv;Jet OLEDB:Database Password=x.MDB;", false},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    // The test function and the parser must agree on every row, since callers may ask either one
    // which engine a string means.
    EXPECT_EQ(fg_EsArchivoMDB(text), c.file) << c.text;
    EXPECT_EQ(parseConnectionString(text).engine, c.file ? Engine::Sqlite : Engine::Postgres)
        << c.text;
  }
  // Blanks outside the quotes are dropped and those inside are kept, a doubled quote gives one
  // quote, and a semicolon between quotes does not end the pair. The last pair needs no closing
  // semicolon.
  const ConnectionSpec quoted = parseConnectionString(QStringLiteral(
      "Data Source=srv;User Id= \"a \"\"b\"\" ;c\" ;Password=\"\";Initial Catalog=ROZ7305"));
  EXPECT_EQ(quoted.user, QStringLiteral("a \"b\" ;c"));
  EXPECT_EQ(quoted.password, QString());
  EXPECT_EQ(quoted.database, QStringLiteral("ROZ7305"));
  EXPECT_EQ(parseConnectionString(QStringLiteral("Data Source=\"C:\\Q7305\\BDQ73.MDB\";")).file,
            QStringLiteral("C:/Q7305/BDQ73.MDB"));
}

// SQLite by default creates a file that is missing, which would turn a mistyped path into an empty
// database. Opening must throw instead and leave nothing on disk.
TEST(ConnectionString, MissingOrForeignFileIsAnErrorNotANewDatabase) {
  QTemporaryDir dir;
  const QString missing = dir.path() + QStringLiteral("/BDQ73.MDB");
  Connection cn;
  EXPECT_THROW(cn.open(DatabaseBuilder::fileConnectionString(missing)), DbError);
  EXPECT_FALSE(QFile::exists(missing));
  QFile foreign(missing);
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  // These bytes lack the SQLite header. SQLite reads a file only when first used, so open itself
  // has to touch the content for the error to appear here and not at a later statement.
  foreign.write(QByteArray(4096, 'x'));
  foreign.close();
  EXPECT_THROW(cn.open(DatabaseBuilder::fileConnectionString(missing)), DbError);
  EXPECT_FALSE(cn.isOpen());
}

// Each round deletes the file and builds another at the same path with a new Connection. In the
// second round T_UNO must be absent: finding it would mean table names were remembered by path.
TEST(ConnectionString, ADatabaseFileReplacedAtTheSamePathIsReadAfresh) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/BDQ73.MDB");
  for (const char* table : {"T_UNO", "T_DOS"}) {
    QFile::remove(path);
    QFile empty(path);
    // A file of zero bytes is a valid empty SQLite database, and it has to exist beforehand
    // because opening a missing one throws.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Connection cn;
    cn.open(DatabaseBuilder::fileConnectionString(path));
    EXPECT_FALSE(cn.hasTable(QStringLiteral("T_UNO")));
    cn.executeScript(
        QStringLiteral("CREATE TABLE \"%1\" (\"A\" INTEGER);").arg(QLatin1String(table)));
    EXPECT_TRUE(cn.hasTable(QString::fromLatin1(table)));
  }
}

// Names are looked up without regard to case and written in the database's spelling, so nombre
// becomes "NOMBRE" while the unknown x stays bare.
TEST(SqlText, PostgresQuotingTouchesOnlyTheDatabasesNames) {
  const QHash<QString, QString> names = {{"T_SOLICITUD_32", "T_SOLICITUD_32"},
                                         {"ID_SOLICITUD", "ID_SOLICITUD"},
                                         {"TOTAL_AÑO", "TOTAL_AÑO"},
                                         {"NOMBRE", "NOMBRE"}};
  struct Case {
    const char* in;
    const char* out;
  };
  // Text in single quotes and after -- is left alone, and brackets turn into double quotes with an
  // inner quote doubled. The word after AS is quoted when it is a column alias, such as Total, but
  // not when it is the type in a CAST. LIKE becomes ILIKE, which ignores case in PostgreSQL.
  const Case cases[] = {
      {"SELECT id_solicitud FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?",
       "SELECT \"ID_SOLICITUD\" FROM \"T_SOLICITUD_32\" WHERE \"ID_SOLICITUD\" = ?"},
      {"SELECT SUM(TOTAL_AÑO) AS Total FROM x", "SELECT SUM(\"TOTAL_AÑO\") AS \"Total\" FROM x"},
      {"SELECT Nombre, nombre FROM x", "SELECT \"NOMBRE\", \"NOMBRE\" FROM x"},
      {"SELECT 'ID_SOLICITUD' FROM [T_SOLICITUD_32] -- NOMBRE",
       "SELECT 'ID_SOLICITUD' FROM \"T_SOLICITUD_32\" -- NOMBRE"},
      {"WHERE NOMBRE LIKE '%a%'", "WHERE \"NOMBRE\" ILIKE '%a%'"},
      {"SELECT CAST(NOMBRE AS VARCHAR(10)) FROM x",
       "SELECT CAST(\"NOMBRE\" AS VARCHAR(10)) FROM x"},
      {"SELECT \"NOMBRE\" FROM x", "SELECT \"NOMBRE\" FROM x"},
      {"SELECT [a\"b] FROM x", "SELECT \"a\"\"b\" FROM x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sqltext::quoteForPostgres(QString::fromUtf8(c.in), names), QString::fromUtf8(c.out))
        << c.in;
}

// Semicolons inside a comment, a quoted name, a string or a $$ body never end a statement. The
// flag decides whether those between a trigger's BEGIN and END do.
TEST(SqlText, ScriptsSplitAtStatementEndsOnly) {
  const QString script = QStringLiteral(
      "-- a comment; with a semicolon\n"
      "CREATE TABLE \"A;B\" (X VARCHAR(5) DEFAULT 'x;y');\n"
      "CREATE TRIGGER T AFTER DELETE ON A BEGIN DELETE FROM B; DELETE FROM C; END;\n"
      "CREATE FUNCTION F() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$;\n");
  const QStringList sqlite = sqltext::splitScript(script, true);
  ASSERT_EQ(sqlite.size(), 3);
  EXPECT_TRUE(sqlite[1].endsWith(QStringLiteral("END")));
  EXPECT_TRUE(sqlite[2].endsWith(QStringLiteral("END $$")));
  // Without the flag the trigger breaks into three pieces, at DELETE FROM B, DELETE FROM C and
  // END. With the table and the function that makes five; the $$ body still stays whole.
  EXPECT_EQ(sqltext::splitScript(script, false).size(), 5);
}

TEST(SqlText, SelectListsAndAggregates) {
  // Aliases are dropped with or without AS, and the comma inside 'a, b' does not split the list.
  EXPECT_EQ(
      sqltext::selectListExpressions(
          QStringLiteral("SELECT ID_SOLICITUD, Sum(CANTIDAD_COMPENSA) AS MontoCompensado, "
                         "Max(Year(EJERCICIO_AL)) Ejercicio, 'a, b' FROM T_REMANENTES")),
      QStringList({"ID_SOLICITUD", "Sum(CANTIDAD_COMPENSA)", "Max(Year(EJERCICIO_AL))", "'a, b'"}));
  // The table qualifier and the brackets are removed, leaving the bare column name.
  EXPECT_EQ(sqltext::aggregateArgument(QStringLiteral("SUM(T.[IMPORTE])")),
            QStringLiteral("IMPORTE"));
  // The aggregate is found inside a wrapping call, and the wrapper's own 0 is ignored.
  EXPECT_EQ(sqltext::aggregateArgument(QStringLiteral("COALESCE(SUM(IMPORTE), 0)")),
            QStringLiteral("IMPORTE"));
  // A product is not a single column, so the result is empty; callers must be ready for that.
  EXPECT_EQ(sqltext::aggregateArgument(QStringLiteral("SUM(A * B)")), QString());
}

}  // namespace
}  // namespace q7305
