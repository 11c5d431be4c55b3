// The database the tool builds: saved queries with their exact columns, the SQL held in
// catalog rows, and a starter catalog that reaches every request type and annex.

#include <QDate>
#include <QSet>

#include "base/Currency.h"
#include "data/CatalogStatement.h"
#include "data/DatabaseBuilder.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Reads a database made by the builder and checks its saved queries, its catalog rows and its
// cascades against lists and counts written out here. The tests talk to the database through the
// fixture's connection, and most of them walk a Recordset row by row. Statements stored as text in
// catalog rows are turned into table names by one helper, so that a table reached through a select
// and through a delete compares as the same string. Tests that need requests insert their own rows
// first, and expected counts of 0, 1 or 2 rest on the request tables starting empty.
class SchemaCatalogTest : public test::DbTest {
 protected:
  QStringList columnsOf(const QString& view) {
    Recordset rs;
    // The condition is false for every row, so the query returns no data but still describes its
    // columns. The view's name goes into the text unquoted, so it must be a plain identifier.
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view));
    return rs.fieldNames();
  }
  // The table a catalog statement names, as the database spells it; empty when none.
  QString tableOf(const QString& sql, CatalogStatementKind kind) {
    // An empty result covers two refusals alike: a statement that is not of the given kind, and
    // one whose table the database does not have.
    return cn().tableName(catalogStatementTable(sql, kind));
  }
};

TEST_P(SchemaCatalogTest, RequestListsHaveTheirColumnsInOrder) {
  // Lists compare element by element, so a column moved, added or renamed fails. Positions matter
  // to readers by number: index 5 is the period and index 11 is F_CAPTURA, both read that way in
  // the next test.
  const QStringList f32 = {"ID_SOLICITUD",
                           "KOR_NOCONTROL",
                           "AL",
                           "RFC",
                           "NOMBRE",
                           "EJERCICIO FISCAL O PERIODO",
                           "MONTO SOLICITADO",
                           "TIPO_DEVOLUCION",
                           "TIPO DECLARACION",
                           "F_PRESENTACION",
                           "UID_VALIDADOR_VENTANILLA",
                           "F_CAPTURA",
                           "CVE_TIPODEV",
                           "IMPUESTO",
                           "CVE_CONCEPTO",
                           "COMPETENCIA",
                           "DESCRIPCION",
                           "IMMEX_REG"};
  // Not the list above with columns added: the amount is gone, four columns on the compensation
  // stand before the period, and TIPO_DECLARACION has an underscore where format 32 has a space.
  const QStringList f41 = {"ID_SOLICITUD",
                           "KOR_NOCONTROL",
                           "AL",
                           "RFC",
                           "NOMBRE",
                           "TIPO_COMPENSACION",
                           "TIPO_AVISO",
                           "PROVIENE_DE",
                           "COMPENSO_CONTRA",
                           "EJERCICIO FISCAL O PERIODO",
                           "TIPO_DECLARACION",
                           "F_PRESENTACION",
                           "UID_VALIDADOR_VENTANILLA",
                           "F_CAPTURA",
                           "CVE_TIPODEV",
                           "IMPUESTO",
                           "CVE_CONCEPTO",
                           "COMPETENCIA",
                           "DESCRIPCION",
                           "IMMEX_REG"};
  EXPECT_EQ(columnsOf(QStringLiteral("GENERALES_F32")), f32);
  EXPECT_EQ(columnsOf(QStringLiteral("AR_GENERALES_F32")), f32);
  EXPECT_EQ(columnsOf(QStringLiteral("GENERALES_F41")), f41);
  EXPECT_EQ(columnsOf(QStringLiteral("AR_GENERALES_F41")), f41);

  // The identifier and 34 marks, one list for both formats, so the two views must stay alike in
  // names and order.
  const QStringList marks = {
      "ID_SOLICITUD",     "ANEXO_HTSS",     "ANEXO_HTIVA",    "ANEXO_HTIVAA",   "ANEXO_HTRADIV",
      "ANEXO_HTISR8BIS",  "ANEXO_HTRDIV",   "ANEXO_HTISR8B",  "ANEXO_HTISR8C",  "ANEXO_HTRRC1",
      "ANEXO_HTISR9BIS",  "ANEXO_HTIRC1",   "ANEXO_HTISR9B",  "ANEXO_HTISR9C",  "ANEXO_HTRAC",
      "ANEXO_HTISR10BIS", "ANEXO_HTISR10A", "ANEXO_HTISR10B", "ANEXO_HTRC",     "ANEXO_HTIRC",
      "ANEXO_HTAC",       "ANEXO_HTISR10F", "ANEXO_HIDE16",   "ANEXO_HIDE16A",  "ANEXO_HIDE17",
      "ANEXO_HIDE17A",    "ANEXO_HIDE18",   "ANEXO_HIDE18A",  "ANEXO_HIETU19",  "ANEXO_HIETU19A",
      "ANEXO_HTISR8ABIS", "ANEXO_HTIVA1",   "ANEXO_HTIA2",    "ANEXO_HTIA2BIS", "ANEXO_HTIVAB"};
  EXPECT_EQ(columnsOf(QStringLiteral("SQL_ANEXOS_32")), marks);
  EXPECT_EQ(columnsOf(QStringLiteral("SQL_ANEXOS_41")), marks);
  EXPECT_EQ(cn().columns(QStringLiteral("T_SOLICITUD_41")).size(), 78u);
  // The last forty columns of the two request tables are the same columns.
  const auto c32 = cn().columns(QStringLiteral("T_SOLICITUD_32"));
  const auto c41 = cn().columns(QStringLiteral("T_SOLICITUD_41"));
  // The shared block starts at 48 in one table and at 38 in the other. It ends at 48 + 39 = 87 and
  // 38 + 39 = 77, the latter being the last index of the 78 columns checked above. A column put in
  // ahead of the block shifts these starts, and the annex rules checked further down count from
  // the same two numbers.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(c32[48 + i].name, c41[38 + i].name) << i;
}

TEST_P(SchemaCatalogTest, ListShowsAmountAsPlainDecimalAndPeriodAsMonthYear) {
  // Raw amounts are ten-thousandths: 12345678900 is 1234567.89, shown without grouping or trailing
  // zeros.
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, RFC, CVE_UZOT, CVE_TIPODEV, "
                     "PERIODO_A, PERIODO_B, MONTO_SOL_DEV, TIPO_DECLARACION) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
      {QStringLiteral("XAXX010101AB11201202609000032"), QStringLiteral("XAXX010101AB1"), 5, 101,
       QDate(2009, 1, 1), QDate(2009, 12, 31), Currency::fromRaw(12345678900LL).toVariant(), 1});
  // Only the identifier and the amount are given, so the count of 2 below also proves that the
  // list keeps a request without a type, period or taxpayer. The raw -12345 must keep all four
  // decimals, as -1.2345.
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, MONTO_SOL_DEV) VALUES (?, ?)"),
      {QStringLiteral("B32"), Currency::fromRaw(-12345).toVariant()});
  Recordset rs;
  // The order decides which row is read first: "B32" sorts before "XAXX...", so the negative
  // amount comes ahead of the full row.
  rs.open(cn(), QStringLiteral("SELECT * FROM GENERALES_F32 ORDER BY ID_SOLICITUD"));
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.field(QStringLiteral("MONTO SOLICITADO")).toString(), QStringLiteral("-1.2345"));
  rs.moveNext();
  EXPECT_EQ(rs.field(QStringLiteral("MONTO SOLICITADO")).toString(), QStringLiteral("1234567.89"));
  // The period is joined from both dates, with months lacking a leading zero: January to December
  // 2009 gives 1-2009 AL 12-2009.
  EXPECT_EQ(rs.field(5).toString(), QStringLiteral("1-2009 AL 12-2009"));
  EXPECT_EQ(rs.field(QStringLiteral("TIPO_DEVOLUCION")).toString(),
            QStringLiteral("IVA SALDO A FAVOR"));
  // The insert gave no concept: this one, like the description above it, follows from type 101.
  EXPECT_EQ(rs.field(QStringLiteral("CVE_CONCEPTO")).toString(), QStringLiteral("IVA"));
  EXPECT_EQ(rs.fieldInfo(11).kind, ColumnKind::DateTime);
  // Not received through a file: not in the reception list.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM AR_GENERALES_F32")).toInt(), 0);
}

TEST_P(SchemaCatalogTest, CatalogStatementsNameTablesOfTheDatabase) {
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM CAT_SQL_ANEXOS ORDER BY ID_ANEXO"));
  EXPECT_GE(rs.recordCount(), 37);
  QSet<QString> exported;
  for (; !rs.eof(); rs.moveNext()) {
    const int n = rs.field(QStringLiteral("N_TABLAS")).toInt();
    // Column 0 is the annex's identifier and the statements start at column 1, so N_TABLAS is also
    // the index of the last one to read.
    for (int i = 1; i <= n; ++i) {
      const QString sql = rs.field(i).toString();
      EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT * FROM "))) << sql.toStdString();
      const QString table = tableOf(sql, CatalogStatementKind::Select);
      EXPECT_FALSE(table.isEmpty()) << sql.toStdString();
      exported << table;
    }
  }
  rs.open(cn(), QStringLiteral("SELECT * FROM SQL_ELIMINAR_SOLICITUDES"));
  QSet<QString> emptied;
  for (; !rs.eof(); rs.moveNext()) {
    const QString sql = rs.field(0).toString();
    // The stored text stops at the equals sign; it is complete only once an identifier is put
    // after it.
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ID_SOLICITUD ="))) << sql.toStdString();
    const QString table = tableOf(sql, CatalogStatementKind::Delete);
    EXPECT_FALSE(table.isEmpty()) << sql.toStdString();
    emptied << table;
  }
  // Every table the file carries is emptied when its request goes.
  for (const QString& t : exported) EXPECT_TRUE(emptied.contains(t)) << t.toStdString();
  // The re-keyed main tables of the 36 annexes are all there.
  for (const char* t : {"T_ANEXO_HTSS", "T_ANEXO_HTIVAC", "T_ANEXO_HTIVAD", "T_ANEXO_HIETU19A",
                        "T_ANEXO_HTISR10F", "T_ANEXO_HIDE18A"}) {
    EXPECT_TRUE(cn().column(QString::fromLatin1(t), QStringLiteral("ID_SOLICITUD"))) << t;
    EXPECT_TRUE(cn().column(QString::fromLatin1(t), QStringLiteral("F_CAPTURA"))) << t;
  }
  // A catalog text naming no table is refused, not run.
  EXPECT_EQ(tableOf(QStringLiteral("SELECT * FROM T_NO_EXISTE"), CatalogStatementKind::Select),
            QString());
  // T_REMANENTES does exist, so the empty result here comes from the verb and not from an unknown
  // table.
  for (auto kind : {CatalogStatementKind::Select, CatalogStatementKind::Delete})
    EXPECT_EQ(tableOf(QStringLiteral("DROP TABLE T_REMANENTES"), kind), QString());
}

// Every annex whose request-file tables are a header (or totals) table and its detail tables
// has the database carry the header row's delete and change of identifier to its rows, as
// another program's statement makes them; another request's rows stay.
TEST_P(SchemaCatalogTest, EveryHeaderRowTakesItsDetailRowsAlong) {
  QStringList declared;
  for (const auto& a : DatabaseBuilder::annexCascades(cn()))
    for (const QString& d : a.details) declared << a.table + QStringLiteral(" > ") + d;
  // The two lists are gathered in different orders, so both are sorted before they are compared.
  // They are lists and not sets, so a pair declared twice would show as a difference.
  declared.sort();
  QStringList listed;
  Recordset rs;
  // A row with one table has no details. With three, column 1 is the header and columns 2 and 3
  // give two pairs under it.
  rs.open(cn(), QStringLiteral("SELECT * FROM CAT_SQL_ANEXOS WHERE N_TABLAS > 1"));
  for (; !rs.eof(); rs.moveNext())
    for (int i = 2; i <= rs.field(QStringLiteral("N_TABLAS")).toInt(); ++i)
      listed << tableOf(rs.field(1).toString(), CatalogStatementKind::Select) +
                    QStringLiteral(" > ") +
                    tableOf(rs.field(i).toString(), CatalogStatementKind::Select);
  listed.sort();
  EXPECT_EQ(declared, listed);
  // Two empty lists would also be equal; the count makes sure that the loop below has pairs to
  // try, and it must be raised when an annex gains a detail table.
  ASSERT_EQ(declared.size(), 21);

  const QString a = QStringLiteral("AAA0101010001200932");
  const QString b = QStringLiteral("AAA0101010002200932");
  const QString moved = QStringLiteral("AAA0101010003200932");
  // The changes to the header go through a second connection, so the detail rows must follow by
  // the database's own doing and not by anything the fixture's connection does.
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  for (const QString& pair : declared) {
    const QString header = pair.section(QStringLiteral(" > "), 0, 0);
    const QString detail = pair.section(QStringLiteral(" > "), 1, 1);
    SCOPED_TRACE(pair.toStdString());
    // Request b's rows are left behind after each pair, so a detail table listed under two headers
    // would no longer count one row for b.
    for (const QString& id : {a, b}) {
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(header), {id});
      cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(detail), {id});
    }
    const auto rows = [&](const QString& id) {
      return cn()
          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(detail),
                  {id})
          .toInt();
    };
    other.execute(
        QStringLiteral("UPDATE %1 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?").arg(header),
        {moved, a});
    // Zero rows under the old identifier would also result from deleting the detail; the single
    // row under the new one shows that it was moved.
    EXPECT_EQ(rows(a), 0);
    EXPECT_EQ(rows(moved), 1);
    other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(header), {moved});
    EXPECT_EQ(rows(moved), 0);
    EXPECT_EQ(rows(b), 1);
  }
}

TEST_P(SchemaCatalogTest, StarterCatalogReachesEveryTypeConceptAndAnnex) {
  // Every type of format 32 and 41 has a rule for its concept in its format.
  Recordset types;
  types.open(cn(), QStringLiteral("SELECT CVE_TIPODEV, CVE_FORMATO, CVE_CONCEPTO FROM "
                                  "CAT_TIPO_DEVOLUCION WHERE CVE_FORMATO IN ('32', '41')"));
  QSet<QString> concepts;
  for (; !types.eof(); types.moveNext()) {
    concepts << types.field(2).toString();
    // The rule must match on concept and format together: a concept with rules in format 32 only
    // would leave its format 41 types without annexes.
    EXPECT_GT(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_CONCEPTOS_VS_ANEXOS WHERE "
                                         "CVE_CONCEPTO = ? AND CVE_FORMATO = ?"),
                          {types.field(2), types.field(1)})
                  .toInt(),
              0)
        << types.field(0).toInt();
  }
  for (const char* c : {"IVA", "IVAD", "ISR", "IAEA", "IETU", "IDE"})
    EXPECT_TRUE(concepts.contains(QString::fromLatin1(c))) << c;

  // Every mark position of each format is set by some rule, but ANEXO 1 (value-added tax)
  // on a compensation notice: it has no box in 41's row, the value-added-tax notices empty
  // it and no other tax's notice asks for it.
  for (const auto& [format, first] :
       {std::pair{QStringLiteral("32"), 48}, std::pair{QStringLiteral("41"), 38}}) {
    Recordset rules;
    rules.open(cn(),
               QStringLiteral("SELECT ANEXOS_APLICAN FROM CAT_CONCEPTOS_VS_ANEXOS WHERE "
                              "CVE_FORMATO = ?"),
               {format});
    QSet<int> set;
    // A rule's text such as 48,49,68 adds three positions. A piece that is no number becomes 0,
    // which lies outside both ranges tested.
    for (; !rules.eof(); rules.moveNext())
      for (const QString& p : rules.field(0).toString().split(QLatin1Char(','))) set << p.toInt();
    // The ranges are 48 to 85 and 38 to 75. Four of the 38 positions are passed over, at 58 and 65
    // to 67 or at 48 and 55 to 57, which leaves 34, as many as the mark columns listed in the
    // first test.
    for (int pos = first; pos < first + 38; ++pos) {
      if (pos == first + 10 || (pos >= first + 17 && pos <= first + 19)) continue;  // no marks
      // The format has to be tested too, since 72 is also a position of format 32, where it is a
      // different mark and needs a rule.
      if (format == QStringLiteral("41") && pos == 72) continue;                    // ANEXO 1
      EXPECT_TRUE(set.contains(pos)) << format.toStdString() << " position " << pos;
    }
  }

  // The row the start-up correction looks for, and the office list it widens.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_CONCEPTOS_VS_ANEXOS WHERE "
                                       "CVE_CONCEPTO ='IVAD' AND ANEXOS_APLICAN ='48,49,68'"))
                .toInt(),
            1);
  // The two numbers must be neighbours in the text: a list reading 39,40,41 does not match.
  EXPECT_GT(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_CONCEPTOS_VS_ANEXOS WHERE "
                                       "LOCALES_APLICAN LIKE '%39,41%'"))
                .toInt(),
            0);
  // The rows the taxpayer register checks at its start are all present.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT TASA FROM CAT_TASA_IMPUESTO WHERE "
                                       "CVE_IMPUESTO='IETU' AND EJERCICIO=2013"))
                .toDouble(),
            17.5);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM CAT_TIPO_DEVOLUCION WHERE "
                                       "CVE_TIPODEV IN (153, 154, 253, 254)"))
                .toInt(),
            4);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*)FROM CAT_ALS WHERE CVE_AL=40")).toInt(), 1);
  // Rates are stored as percentages, not fractions. Both 17.5 and 30 are exact in binary, so
  // comparing doubles for equality holds.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT TASA FROM CAT_TASA_IMPUESTO WHERE "
                                       "CVE_IMPUESTO = 'ISR' AND EJERCICIO = 2005"))
                .toDouble(),
            30.0);
}

TEST_P(SchemaCatalogTest, EveryStoredTextFitsItsColumn) {
  // SQLite does not enforce VARCHAR sizes: the catalog must respect them by itself.
  for (const QString& table : cn().tables()) {
    for (const ColumnInfo& c : cn().columns(table)) {
      // A size of zero or less means no limit to compare with; without this test such a column
      // would fail on its first stored character.
      if (c.kind != ColumnKind::Text || c.size <= 0 || c.table.isEmpty()) continue;
      // Names are quoted because they may hold spaces. An empty table gives a Null maximum, which
      // reads as 0 and passes.
      const QString sql = QStringLiteral("SELECT MAX(LENGTH(%1)) FROM %2")
                              .arg(cn().quoted(c.name), cn().quoted(table));
      EXPECT_LE(cn().scalar(sql).toInt(), c.size)
          << table.toStdString() << "." << c.name.toStdString();
    }
  }
}

TEST_P(SchemaCatalogTest, LowerCaseNamesBracketsAndLikeWorkOnBothEngines) {
  cn().execute(QStringLiteral("insert into t_solicitud_41 (id_solicitud, nombre) values (?, ?)"),
               {QStringLiteral("A41"), QStringLiteral("Compañía Ñandú")});
  Recordset rs;
  // Brackets are not PostgreSQL syntax, and neither engine's plain LIKE matches ñ with Ñ: SQLite
  // folds ASCII letters only and PostgreSQL folds none. The row is found only if the connection
  // sees to both.
  rs.open(cn(),
          QStringLiteral("SELECT [ID_SOLICITUD], Nombre AS NombreCompleto FROM "
                         "T_SOLICITUD_41 WHERE NOMBRE LIKE ?"),
          {QStringLiteral("%ñandú%")});
  ASSERT_EQ(rs.recordCount(), 1);
  // The alias keeps its mixed case, although PostgreSQL turns unquoted names into lower case.
  EXPECT_EQ(rs.fieldNames(), QStringList({"ID_SOLICITUD", "NombreCompleto"}));
  // Text in quotes is never touched.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT 'nombre FROM rfc' FROM T_SOLICITUD_41")).toString(),
            QStringLiteral("nombre FROM rfc"));
  // The insert above gave no F_CAPTURA, so when run in 2026 this also needs the database to have
  // filled in the current date. In other years it shows only that the year expression runs and
  // does not match.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41 WHERE %1 = 2026")
                            .arg(dialect::yearOf(cn().engine(), QStringLiteral("F_CAPTURA"))))
                .toInt(),
            QDate::currentDate().year() == 2026 ? 1 : 0);
  cn().execute(
      dialect::deleteWhere(cn(), QStringLiteral("t_solicitud_41"), QStringLiteral("id_solicitud")),
      {QStringLiteral("A41")});
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
}

// Parameterised tests do not run until their suite is given values; this line supplies the
// engines.
Q7305_DB_ENGINES(SchemaCatalogTest);

}  // namespace
}  // namespace q7305
