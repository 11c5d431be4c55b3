// The tables of the consolidation annexes (ANEXO 9 to 10E): header tables bound by position
// with the kinds their windows store, grid tables with the columns the grids bind by name,
// the unique keys that are each grid's row identity, and the catalog rows that export and
// delete them.
#include <QRegularExpression>
#include <QSet>

#include "data/CatalogStatement.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

using K = ColumnKind;

// A header table as its window binds it: position 0 the request, then the fields, the
// last column filled by the database. Positions not listed are currency amounts.
struct HeaderTable {
  // The ID_ANEXO under which CAT_SQL_ANEXOS holds the statements for both tables.
  const char* annex;
  const char* table;
  const char* grid;  // the detail table of its grids
  // Counts the whole table, with the request at 0 and F_CAPTURA at the end: 70 columns leave the
  // fields at positions 1 to 68.
  int columns;
  // Positions count from zero. The three kind lists must not share a position, because the lookup
  // tries texts, then dates, then numbers, and the first match wins.
  QList<int> texts;
  QList<int> dates;
  QList<int> numbers;
  QList<int> frame;  // first position of the rows Normal, 1a, 2a, 3a, 4a; empty: no frame
};

// Built once, on the first call, and shared by the tests through the reference. In each frame a
// row takes three columns in sequence, a text, an amount and a date: HTRRC1 has its Normal row at
// 61, 62 and 63, which is why 61 is among the texts and 63 among the dates.
const QList<HeaderTable>& headerTables() {
  static const QList<HeaderTable> tables = {
      {"HTRRC1",
       "T_ANEXO_HTRRC1",
       "T_ANEXO_HTRRC1_PP",
       70,
       {1, 4, 7, 10, 61, 40},
       {3, 6, 9, 12, 63},
       {31, 37, 38, 39, 48},
       {61, 1, 4, 7, 10}},
      {"HTISR9BIS",
       "T_ANEXO_HTISR9BIS",
       "T_ANEXO_HTISR9BIS_PP",
       47,
       {1, 4, 7, 10, 13},
       {3, 6, 9, 12, 15},
       {26},
       {1, 4, 7, 10, 13}},
      {"HTIRC1", "T_ANEXO_HTIRC1", "T_ANEXO_HTIRC1_RETENCIONES", 20, {}, {}, {12}, {}},
      {"HTRAC",
       "T_ANEXO_HTRAC",
       "T_ANEXO_HTRAC_PP",
       57,
       {1, 4, 7, 10, 43},
       {3, 6, 9, 12, 45},
       {},
       {43, 1, 4, 7, 10}},
      {"HTISR10BIS",
       "T_ANEXO_HTISR10BIS",
       "T_ANEXO_HTISR10BIS_PP",
       41,
       {1, 4, 7, 10, 13},
       {3, 6, 9, 12, 15},
       {},
       {1, 4, 7, 10, 13}},
      {"HTRC", "T_ANEXO_HTRC", "T_ANEXO_HTRC_SOCIEDADES", 21, {1}, {}, {17}, {}},
      {"HTIRC", "T_ANEXO_HTIRC", "T_ANEXO_HTIRC_RETENCIONES", 35, {}, {}, {}, {}},
      {"HTAC", "T_ANEXO_HTAC", "T_ANEXO_HTAC_SOCIEDADES", 12, {1, 2}, {}, {8}, {}},
  };
  return tables;
}

struct Col {
  QString name;
  K kind;
};
using Cols = QList<Col>;

// Names are read as UTF-8 because the retention tables have a column called TOTAL_AÑO. The order
// of the list is kept, and it is compared with the table's own order.
Cols cols(std::initializer_list<std::pair<const char*, K>> list) {
  Cols out;
  for (const auto& [name, kind] : list) out.append({QString::fromUtf8(name), kind});
  return out;
}

// Amount, exchange rate and national-currency total of every month; `may` and `june`
// name the two month totals that differ between the tables.
Cols months(const QString& may, const QString& june) {
  // These abbreviations are part of the column names, so their spelling and order must follow the
  // tables.
  const QStringList m = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                         "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  Cols out;
  // All twelve amounts come first, then all twelve exchange rates, then the totals, which makes 36
  // columns. They are grouped by prefix and not by month, so MONTO_DIC is followed by TCAMBIO_ENE.
  for (const QString& prefix : {QStringLiteral("MONTO_"), QStringLiteral("TCAMBIO_")})
    for (const QString& month : m) out.append({prefix + month, K::Currency});
  // `may` and `june` replace the whole name, prefix included: "TOT_MAY" is used as it stands,
  // while April becomes "TOTAL_ABR".
  for (const QString& month : m)
    out.append({month == u"MAY" ? may : month == u"JUN" ? june : "TOTAL_" + month, K::Currency});
  return out;
}

// Every grid table, column by column in table order.
const QList<std::pair<QString, Cols>>& gridTables() {
  static const QList<std::pair<QString, Cols>> tables = [] {
    // Two tables share this layout. The BIS tables below hold similar data under other names, such
    // as MES_PAGO for MES and N_OPERACION for CVE_COMPUTO, so the lists cannot be merged.
    const Cols pp = cols({{"ID_SOLICITUD", K::Text},
                          {"MES", K::Text},
                          {"TIPO_DECLARACION", K::Text},
                          {"CVE_COMPUTO", K::Text},
                          {"F_PRESENTACION", K::Date},
                          {"MONTO_ISR", K::Currency},
                          {"MONTO_IMPAC", K::Currency},
                          {"MONTO_EFECTIVO", K::Currency},
                          {"MONTO_ESTIMULO", K::Currency},
                          {"MONTO_COMPENSADO", K::Currency},
                          {"NUMERO_AVISO", K::Text},
                          {"F_CAPTURA", K::DateTime}});
    // The two BIS tables differ in a single name, that of the fourth amount, in the ninth column.
    auto ppBis = [](const char* fourth) {
      return cols({{"ID_SOLICITUD", K::Text},
                   {"MES_PAGO", K::Text},
                   {"CVE_TIPODECLARACION", K::Text},
                   {"N_OPERACION", K::Text},
                   {"F_PRESENTACION", K::Date},
                   {"MONTO_ISR", K::Currency},
                   {"MONTO_EFECTIVO", K::Currency},
                   {"MONTO_ACREDITADO", K::Currency},
                   {fourth, K::Currency},
                   {"MONTO_COMPENSADO", K::Currency},
                   {"REF_COMPENSADO", K::Text},
                   {"F_CAPTURA", K::DateTime}});
    };
    // Four columns, the 36 monthly ones and four more give 44. This table shortens the May and
    // June totals to TOT_, and its share column is PART_NOCONSOLIDABLE.
    const Cols ret9 = cols({{"ID_SOLICITUD", K::Text},
                            {"CVE_TIPO_RETENCION", K::Text},
                            {"NOMBRE_BANCO", K::Text},
                            {"NO_CUENTA", K::Text}}) +
                      months("TOT_MAY", "TOT_JUN") +
                      cols({{"TOTAL_AÑO", K::Currency},
                            {"PART_NOCONSOLIDABLE", K::Number},
                            {"IMPUESTO_ACREDITABLE", K::Currency},
                            {"F_CAPTURA", K::DateTime}});
    // Unlike the list above, this one has a company name before the bank, TOTAL_ for May and June
    // like the other months, and one more tax amount at the end: 46 columns in all.
    const Cols ret10 = cols({{"ID_SOLICITUD", K::Text},
                             {"CVE_TIPO_RETENCION", K::Text},
                             {"NOMBRE_SOCIEDAD", K::Text},
                             {"NOMBRE_BANCO", K::Text},
                             {"NO_CUENTA", K::Text}}) +
                       months("TOTAL_MAY", "TOTAL_JUN") +
                       cols({{"TOTAL_AÑO", K::Currency},
                             {"PART_CONSOLIDABLE", K::Number},
                             {"IMPUESTO_ACREDITABLE", K::Currency},
                             {"IMPUESTO_CONTROLADA", K::Currency},
                             {"F_CAPTURA", K::DateTime}});
    // The shares are plain numbers and not currency, so the two PART_ columns stand out among the
    // amounts around them.
    const Cols rc = cols({{"ID_SOLICITUD", K::Text},
                          {"CVE_TIPO_SOCIEDAD", K::Text},
                          {"RFC_EMPRESA", K::Text},
                          {"NOMBRE_EMPRESA", K::Text},
                          {"CVE_COMPUTO", K::Text},
                          {"PART_ACCIONES", K::Number},
                          {"ING_ACUMULABLES", K::Currency},
                          {"DEDS_AUTORIZADAS", K::Currency},
                          {"UTILIDAD_O_PERDIDA", K::Currency},
                          {"PERDIDAS_FISCALES_9904", K::Currency},
                          {"PERDIDAS_FISCALES_2005", K::Currency},
                          {"PART_CONSOLIDABLE", K::Number},
                          {"UTILIDAD_CONSOLIDABLE", K::Currency},
                          {"PERDIDA_CONSOLIDABLE", K::Currency},
                          {"F_CAPTURA", K::DateTime}});
    // The base year is a text, not a number; its size of four is checked with the other sizes
    // below.
    const Cols ac = cols({{"ID_SOLICITUD", K::Text},
                          {"CVE_TIPO_SOCIEDAD", K::Text},
                          {"RFC_EMPRESA", K::Text},
                          {"NOMBRE_EMPRESA", K::Text},
                          {"CVE_COMPUTO", K::Text},
                          {"EJERCICIO_BASE", K::Text},
                          {"VALOR_PROM_ACTIVO", K::Currency},
                          {"VALOR_PROM_DEUDAS", K::Currency},
                          {"VALOR_ACTIVO", K::Currency},
                          {"PART_ACCIONES", K::Number},
                          {"PART_CONSOLIDABLE", K::Number},
                          {"ACTIVO_CONSOLIDADO", K::Currency},
                          {"F_CAPTURA", K::DateTime}});
    // The table names match the `grid` entries of headerTables(), so a grid that is renamed must
    // be changed in both lists.
    return QList<std::pair<QString, Cols>>{
        {"T_ANEXO_HTRRC1_PP", pp},
        {"T_ANEXO_HTISR9BIS_PP", ppBis("MONTO_IDE")},
        {"T_ANEXO_HTIRC1_RETENCIONES", ret9},
        {"T_ANEXO_HTRAC_PP", pp},
        {"T_ANEXO_HTISR10BIS_PP", ppBis("MONTO_ESTIMULO")},
        {"T_ANEXO_HTRC_SOCIEDADES", rc},
        {"T_ANEXO_HTIRC_RETENCIONES", ret10},
        {"T_ANEXO_HTAC_SOCIEDADES", ac},
    };
  }();
  return tables;
}

class ConsolidationTablesTest : public test::DbTest {
 protected:
  std::optional<ColumnInfo> column(const QString& table, const QString& name) {
    return cn().column(table, name);
  }
  // Names, marks and values grow in the same pass, so the n-th mark belongs to the n-th name. The
  // map sorts by column name, which is harmless because the statement names its columns. Columns
  // missing from `row` are left to the database.
  void insert(const QString& table, const QVariantMap& row) {
    QStringList names, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
      names << cn().quoted(it.key());
      marks << QStringLiteral("?");
      values << it.value();
    }
    // The values are bound to the marks and never become part of the statement's text; only the
    // quoted names do. A failing statement throws DbError, which storeError turns into a number.
    cn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(cn().quoted(table), names.join(u", "), marks.join(u", ")),
                 values);
  }
  // The error number of storing `row`, 0 when it is stored.
  long storeError(const QString& table, const QVariantMap& row) {
    // Only DbError becomes a result. Any other exception leaves the function and fails the test,
    // so it cannot pass for a refused row.
    try {
      insert(table, row);
      return 0;
    } catch (const DbError& e) {
      return e.number();
    }
  }
};

// The windows bind these fields by position, so a column that is inserted or moved would put
// values under the wrong field. The test therefore checks the kind at each position, while for
// most fields the name only has to be well formed and unique.
TEST_P(ConsolidationTablesTest, HeaderTablesHoldTheFieldsByPositionWithTheirKinds) {
  // One to 30 characters, a capital first, then capitals, digits or underscores. Only the fields
  // between the first and last column are held to it.
  static const QRegularExpression asciiName(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
  const auto anexo8 = cn().columns(QStringLiteral("T_ANEXO_HTRADIV"));
  // First positions of the same five rows in the ANEXO 8 table, in the order that `frame` uses:
  // Normal, 1a, 2a, 3a, 4a.
  const QList<int> anexo8Frame = {56, 1, 4, 7, 10};
  for (const HeaderTable& h : headerTables()) {
    SCOPED_TRACE(h.table);
    const auto c = cn().columns(QString::fromLatin1(h.table));
    // Stops the test on a wrong count, because the code below indexes up to the expected number of
    // columns and would otherwise read past the end.
    ASSERT_EQ(int(c.size()), h.columns);
    EXPECT_EQ(c.front().name, QStringLiteral("ID_SOLICITUD"));
    EXPECT_EQ(c.front().kind, K::Text);
    EXPECT_TRUE(c.front().primaryKey);
    EXPECT_EQ(c.back().name, QStringLiteral("F_CAPTURA"));
    EXPECT_EQ(c.back().kind, K::DateTime);
    QSet<QString> names;
    // Leaves out the first and last columns, whose names and kinds were checked above.
    for (int i = 1; i < h.columns - 1; ++i) {
      const K expected = h.texts.contains(i)     ? K::Text
                         : h.dates.contains(i)   ? K::Date
                         : h.numbers.contains(i) ? K::Number
                                                 : K::Currency;
      EXPECT_EQ(c[i].kind, expected) << "position " << i << " " << c[i].name.toStdString();
      EXPECT_TRUE(asciiName.match(c[i].name).hasMatch()) << c[i].name.toStdString();
      names << c[i].name;
    }
    // A set drops repeats, so a smaller size means that two fields share a name: the 70 columns of
    // HTRRC1 must give 68 names.
    EXPECT_EQ(names.size(), h.columns - 2);
    // The declarations frame: named and sized as in ANEXO 8.
    for (int row = 0; row < h.frame.size(); ++row)
      for (int k = 0; k < 3; ++k) {
        // Rows are paired by meaning and not by position. For HTISR9BIS the Normal row starts at 1
        // but in ANEXO 8 at 56, so its date at 3 is compared with the one at 58. With an empty
        // frame this loop does not run.
        const ColumnInfo& mine = c[h.frame[row] + k];
        const ColumnInfo& theirs = anexo8[anexo8Frame[row] + k];
        EXPECT_EQ(mine.name, theirs.name) << "row " << row;
        EXPECT_EQ(mine.size, theirs.size) << mine.name.toStdString();
      }
  }
  // ANEXO 9's base year and ANEXO 10E's article are short texts.
  EXPECT_EQ(cn().columns(QStringLiteral("T_ANEXO_HTRRC1"))[40].size, 4);
  EXPECT_EQ(cn().columns(QStringLiteral("T_ANEXO_HTAC"))[2].size, 2);
  EXPECT_EQ(cn().columns(QStringLiteral("T_ANEXO_HTAC"))[1].name,
            QStringLiteral("OFICIO_AUTORIZACION"));
}

// Grids bind by name, so here the names are compared exactly, along with the order and kind of the
// columns.
TEST_P(ConsolidationTablesTest, GridTablesHoldTheColumnsTheGridsBindWithTheSizesTheyNeed) {
  for (const auto& [table, expected] : gridTables()) {
    SCOPED_TRACE(table.toStdString());
    const auto c = cn().columns(table);
    ASSERT_EQ(int(c.size()), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(c[i].name, expected[i].name) << "column " << i;
      EXPECT_EQ(c[i].kind, expected[i].kind) << c[i].name.toStdString();
    }
    // A grid row must belong to a request, so its first column has to refuse Null.
    EXPECT_FALSE(c.front().nullable);
  }
  // Sizes the windows rely on; operation and notice numbers as ANEXO 8 keeps them.
  const int operation = column("T_ANEXO_HTRADIV_PP", "CVE_COMPUTO")->size;
  // Both sizes are read from the ANEXO 8 grid and not written as numbers, so the tables compared
  // with them must change together with it.
  const int notice = column("T_ANEXO_HTRADIV_PP", "NUMERO_AVISO")->size;
  const struct {
    const char* table;
    const char* column;
    int size;
  } sizes[] = {
      {"T_ANEXO_HTRRC1_PP", "MES", 10},
      {"T_ANEXO_HTRRC1_PP", "TIPO_DECLARACION", 1},
      {"T_ANEXO_HTRRC1_PP", "CVE_COMPUTO", operation},
      {"T_ANEXO_HTRRC1_PP", "NUMERO_AVISO", notice},
      {"T_ANEXO_HTRAC_PP", "MES", 10},
      {"T_ANEXO_HTRAC_PP", "TIPO_DECLARACION", 1},
      {"T_ANEXO_HTRAC_PP", "CVE_COMPUTO", operation},
      {"T_ANEXO_HTRAC_PP", "NUMERO_AVISO", notice},
      {"T_ANEXO_HTISR9BIS_PP", "MES_PAGO", 10},
      {"T_ANEXO_HTISR9BIS_PP", "CVE_TIPODECLARACION", 1},
      {"T_ANEXO_HTISR9BIS_PP", "N_OPERACION", operation},
      {"T_ANEXO_HTISR10BIS_PP", "MES_PAGO", 10},
      {"T_ANEXO_HTISR10BIS_PP", "CVE_TIPODECLARACION", 1},
      {"T_ANEXO_HTISR10BIS_PP", "N_OPERACION", operation},
      {"T_ANEXO_HTIRC1_RETENCIONES", "CVE_TIPO_RETENCION", 2},
      {"T_ANEXO_HTIRC_RETENCIONES", "CVE_TIPO_RETENCION", 2},
      {"T_ANEXO_HTRC_SOCIEDADES", "RFC_EMPRESA", 13},
      {"T_ANEXO_HTRC_SOCIEDADES", "CVE_TIPO_SOCIEDAD", 12},
      {"T_ANEXO_HTRC_SOCIEDADES", "CVE_COMPUTO", operation},
      {"T_ANEXO_HTAC_SOCIEDADES", "RFC_EMPRESA", 13},
      {"T_ANEXO_HTAC_SOCIEDADES", "CVE_TIPO_SOCIEDAD", 12},
      {"T_ANEXO_HTAC_SOCIEDADES", "CVE_COMPUTO", operation},
      {"T_ANEXO_HTAC_SOCIEDADES", "EJERCICIO_BASE", 4},
  };
  // These sizes must match exactly; a wider column fails as well. The account number further down
  // only has a minimum, as its generated form needs 4 + 14 = 18 characters.
  for (const auto& s : sizes)
    EXPECT_EQ(column(s.table, s.column)->size, s.size) << s.table << "." << s.column;
  // ANEXO 9A's generated foreign-currency accounts: "N/A_" and fourteen digits.
  for (const char* t : {"T_ANEXO_HTIRC1_RETENCIONES", "T_ANEXO_HTIRC_RETENCIONES"})
    EXPECT_GE(column(t, "NO_CUENTA")->size, 18) << t;
}

// Export and deletion are driven by statements kept in the database, so a new annex table also
// needs its catalog rows. This test ties those rows to the names in headerTables().
TEST_P(ConsolidationTablesTest, CatalogExportsBothTablesAndEmptiesTheGridBeforeItsHeader) {
  Recordset del;
  del.open(cn(), QStringLiteral("SELECT * FROM SQL_ELIMINAR_SOLICITUDES"));
  QStringList deletionOrder;
  // Keeps the tables in the order in which the rows are read, so that an index in this list tells
  // which table is emptied first. The reader of catalog statements finds the table name in each
  // text.
  for (; !del.eof(); del.moveNext())
    deletionOrder << cn().tableName(
        catalogStatementTable(del.field(0).toString(), CatalogStatementKind::Delete));
  for (const HeaderTable& h : headerTables()) {
    SCOPED_TRACE(h.annex);
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT SQL_1, SQL_2, N_TABLAS FROM CAT_SQL_ANEXOS WHERE "
                           "ID_ANEXO = ?"),
            {QString::fromLatin1(h.annex)});
    ASSERT_FALSE(rs.eof());
    // The export statements must have this exact spelling, the header's in SQL_1 and the grid's in
    // SQL_2, and N_TABLAS must agree that there are two.
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("SELECT * FROM ") + h.table);
    EXPECT_EQ(rs.field(1).toString(), QStringLiteral("SELECT * FROM ") + h.grid);
    EXPECT_EQ(rs.field(2).toInt(), 2);
    const qsizetype grid = deletionOrder.indexOf(QString::fromLatin1(h.grid));
    const qsizetype header = deletionOrder.indexOf(QString::fromLatin1(h.table));
    // indexOf gives -1 for a table that has no statement. This line rules that out for the grid,
    // and the next one then covers the header too: an index above the grid's cannot be -1.
    EXPECT_GE(grid, 0);
    EXPECT_GT(header, grid);
  }
}

// Finds out which columns make up each unique key by trying rows: a change outside the key must
// still collide with the stored row, and a change inside it must be accepted.
TEST_P(ConsolidationTablesTest, EachGridKeyRefusesItsDuplicateAs16389) {
  const QString id = QStringLiteral("AAA010101AAA-20090101000000-32");
  const QVariant other = QStringLiteral("AAA010101AAA-20090101000000-41");
  // A stored row, then changes of it: those the key refuses and those it lets pass.
  struct Change {
    const char* column;
    QVariant value;
    // True when the changed column belongs to the key, so that the row counts as a new one.
    bool stored;
  };
  // Similar tables do not have the same key. Changing CVE_TIPO_SOCIEDAD is still a duplicate in
  // T_ANEXO_HTRC_SOCIEDADES but gives a new row in T_ANEXO_HTAC_SOCIEDADES. The rows leave out
  // ID_SOLICITUD, which the loop adds.
  const struct {
    const char* table;
    QVariantMap row;
    QList<Change> changes;
  } cases[] = {
      {"T_ANEXO_HTRRC1_PP",
       {{"MES", "ENERO"}, {"TIPO_DECLARACION", "N"}, {"CVE_COMPUTO", "123"}},
       {{"F_PRESENTACION", QDate(2009, 2, 17), false},
        {"TIPO_DECLARACION", "C", true},
        {"MES", "FEBRERO", true}}},
      {"T_ANEXO_HTRAC_PP",
       {{"MES", "ENERO"}, {"TIPO_DECLARACION", "N"}, {"CVE_COMPUTO", "123"}},
       {{"MONTO_ISR", 5, false}, {"CVE_COMPUTO", "124", true}}},
      {"T_ANEXO_HTISR9BIS_PP",
       {{"MES_PAGO", "MARZO"}, {"CVE_TIPODECLARACION", "C"}, {"N_OPERACION", "77"}},
       {{"REF_COMPENSADO", "REFERENCIA01", false}, {"N_OPERACION", "78", true}}},
      {"T_ANEXO_HTISR10BIS_PP",
       {{"MES_PAGO", "MARZO"}, {"CVE_TIPODECLARACION", "C"}, {"N_OPERACION", "77"}},
       {{"MONTO_ESTIMULO", 1, false}, {"MES_PAGO", "ABRIL", true}}},
      {"T_ANEXO_HTIRC1_RETENCIONES",
       {{"CVE_TIPO_RETENCION", "MN"},
        {"NOMBRE_BANCO", "BANCO DEL NORTE"},
        {"NO_CUENTA", "N/A_20091231235959"}},
       {{"MONTO_ENE", 10, false}, {"CVE_TIPO_RETENCION", "CO", true}}},
      {"T_ANEXO_HTIRC_RETENCIONES",
       {{"CVE_TIPO_RETENCION", "MA"}, {"NOMBRE_BANCO", "BANCO DEL SUR"}, {"NO_CUENTA", "0042"}},
       {{"NOMBRE_SOCIEDAD", "CONTROLADA UNO", false},
        {"CVE_TIPO_RETENCION", "MB", true},
        {"NO_CUENTA", "0043", true}}},
      {"T_ANEXO_HTRC_SOCIEDADES",
       {{"CVE_TIPO_SOCIEDAD", "CONTROLADA"}, {"RFC_EMPRESA", "AAA010101AAA"}, {"CVE_COMPUTO", "9"}},
       {{"CVE_TIPO_SOCIEDAD", "CONTROLADORA", false}, {"CVE_COMPUTO", "10", true}}},
      {"T_ANEXO_HTAC_SOCIEDADES",
       {{"CVE_TIPO_SOCIEDAD", "CONTROLADA"}, {"RFC_EMPRESA", "AAA010101AAA"}, {"CVE_COMPUTO", "9"}},
       {{"EJERCICIO_BASE", "2005", false},
        {"CVE_TIPO_SOCIEDAD", "CONTROLADORA", true},
        {"RFC_EMPRESA", "BBB010101BBB", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const QString table = QString::fromLatin1(c.table);
    QVariantMap row = c.row;
    row[QStringLiteral("ID_SOLICITUD")] = id;
    // The rest of the case needs this row in the table, since without it the later refusals would
    // have nothing to collide with.
    ASSERT_EQ(storeError(table, row), 0);
    EXPECT_EQ(storeError(table, row), DbError::kDuplicateKey);
    for (const Change& change : c.changes) {
      // Each change starts from the original row, so changes do not add up. In T_ANEXO_HTRRC1_PP,
      // ENERO/N/123 with another date is refused, and then ENERO/C/123 and FEBRERO/N/123 are both
      // stored beside it.
      QVariantMap changed = row;
      changed[QString::fromLatin1(change.column)] = change.value;
      EXPECT_EQ(storeError(table, changed), change.stored ? 0 : DbError::kDuplicateKey)
          << change.column;
    }
    // The same row of another request.
    row[QStringLiteral("ID_SOLICITUD")] = other;
    // The request is part of each key, so two requests may hold identical grid rows.
    EXPECT_EQ(storeError(table, row), 0);
  }
}

// TEST_P only defines the tests; this line instantiates them for the database engines. A further
// TEST_P on this fixture is picked up without another line.
Q7305_DB_ENGINES(ConsolidationTablesTest);

}  // namespace
}  // namespace q7305
