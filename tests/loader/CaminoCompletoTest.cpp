// The whole road: a taxpayer installation stores a request with a row in every table its
// catalog exports (every VAT annex and ANEXO 8B, 8C, 9B, 9C, 10A and 10B among them), writes the
// request file; an office installation validates and loads it, and every row is the taxpayer's
// (ANEXO 10D's withholdings in each of their six kinds).
#include <QDate>
#include <QDir>

#include "LoaderFixture.h"
#include "base/Currency.h"
#include "data/CatalogStatement.h"
#include "data/Recordset.h"
#include "request/RequestFileWriter.h"

namespace q7305::test {
namespace {

// Builds rows from the column descriptions the database itself reports, so no table's layout is
// written here. `insertRow` fills a row with `sample` values and `rowsOf` reads it back; both
// leave out the columns `filledByDatabase` names and both hang on `kId`, the one request of the
// test. The two installations share the globals `gsConexion` and `gcnConexion`, so they take
// turns: the taxpayer's rows must be read into memory before the connection moves to the office,
// where they are compared table by table.
const QString kId = QStringLiteral("XAXX010101000-20091231235959-32");

// These columns get their values in each installation, so they are neither inserted nor compared.
// The name is raised to upper case first, so the case a database reports does not matter.
bool filledByDatabase(const ColumnInfo& c) {
  static const QStringList names = {"F_CAPTURA", "ID_REMANENTE", "ID_AUTONUMERICO", "ID_AUTO",
                                    "ID_CONSECUTIVO"};
  return names.contains(c.name.toUpper());
}

// A value of every kind a column can hold; `n` tells two rows apart.
QVariant sample(const ColumnInfo& c, int n) {
  // `rowsOf` finds rows by this value, so it is the same for every `n`.
  if (c.name == u"ID_SOLICITUD") return kId;
  switch (c.kind) {
    case ColumnKind::Text: {
      const QString text = QStringLiteral("Año ÉXITO ü %1 ").arg(n) + c.name;
      // The digit of `n` is the 13th character, so a column of 12 characters or fewer gets the
      // same text in every row. A size of zero or less means no cut.
      return c.size > 0 ? text.left(c.size) : text;
    }
    case ColumnKind::Integer:
      return c.name == u"CVE_TIPODEV" ? 101 : (c.name == u"CVE_UZOT" ? 15 : 7 + n);
    case ColumnKind::Number:
      // Eighths are exact in binary, so the value can be compared for equality after the trip.
      return 0.125 + n;
    case ColumnKind::Currency:
      // Raw units are ten-thousandths: odd rows hold -1,234.5678 and even rows 9,876,543,210.0001,
      // so sign, size and the fourth decimal are all put to the test.
      return Currency::fromRaw(n % 2 ? -12'345'678 : 98'765'432'100'001).toVariant();
    case ColumnKind::Date:
      return QDate(2009, 3, 15 + n);
    case ColumnKind::DateTime:
      return QDateTime(QDate(2009, 3, 15), QTime(10, 11, 12));
    case ColumnKind::Boolean:
      return n % 2 == 0;
  }
  return {};
}

// Names, marks and values grow together, one entry per column, because the values are bound by
// position.
void insertRow(Connection& cn, const QString& table, int n) {
  QStringList names, marks;
  QVariantList values;
  for (const ColumnInfo& c : cn.columns(table)) {
    if (filledByDatabase(c)) continue;
    names << cn.quoted(c.name);
    marks << "?";
    // The second row leaves its optional columns empty.
    values << (n == 1 && c.nullable && c.name != u"ID_SOLICITUD" ? QVariant() : sample(c, n));
  }
  cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(cn.quoted(table), names.join(", "), marks.join(", ")),
             values);
}

// The rows of a request in a table, ordered the same way on both installations.
std::vector<QVariantList> rowsOf(Connection& cn, const QString& table) {
  QStringList names;
  for (const ColumnInfo& c : cn.columns(table))
    if (!filledByDatabase(c)) names << cn.quoted(c.name);
  Recordset rs;
  // Ordering by every selected column makes the order independent of insertion and of generated
  // ids; rows that tie are equal in all that is compared.
  rs.open(cn,
          QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ? ORDER BY %1")
              .arg(names.join(", "), cn.quoted(table)),
          {kId});
  return rs.rows();
}

class CaminoCompletoTest : public LoaderTest {};

TEST_P(CaminoCompletoTest, OfficeLoadsExactlyWhatTheTaxpayerStored) {
  // Kept because `gsConexion` is about to be pointed at the taxpayer's database, and the office's
  // is needed again for the load.
  const QString office = gsConexion;
  QDir(programDir()).mkdir("contribuyente");
  const QString taxpayer =
      createFreshDatabase(engine(), DatabaseKind::Contribuyente, programDir() + "/contribuyente");

  // The taxpayer captures the request and a row in every exported table.
  gcnConexion.close();
  gsConexion = taxpayer;
  gcnConexion.open(gsConexion);
  // The request's table must stay first: it is filled on its own with one row, and the rest are
  // taken with `mid(1)`.
  QStringList tables = {QStringLiteral("T_SOLICITUD_32")};
  {
    Recordset rs;
    // Table names come out of the catalog's own select statements, SQL_1 up to SQL_N: with
    // N_TABLAS at 2, SQL_1 and SQL_2 are read.
    rs.open(cn(), "SELECT * FROM CAT_SQL_ANEXOS");
    for (; !rs.eof(); rs.moveNext())
      for (int i = 1; i <= rs.field("N_TABLAS").toInt(); ++i)
        tables << catalogStatementTable(rs.field(QStringLiteral("SQL_%1").arg(i)).toString(),
                                        CatalogStatementKind::Select);
  }
  // Without this list, a table missing from the catalog would just shrink the test and go
  // unnoticed.
  for (const QString& t : {QStringLiteral("T_ANEXO_HTIVA1"),
                           QStringLiteral("T_ANEXO_HTIVA"),
                           QStringLiteral("T_ANEXO_HTIVAA"),
                           QStringLiteral("T_ANEXO_HTIVAB"),
                           QStringLiteral("T_ANEXO_HTIVAC"),
                           QStringLiteral("T_ANEXO_HTIVAD"),
                           QStringLiteral("T_ANEXO_HTIA2"),
                           QStringLiteral("T_ANEXO_HTIA2_DETALLE"),
                           QStringLiteral("T_ANEXO_HTIA2BIS"),
                           QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE"),
                           QStringLiteral("T_ANEXO_HTRADIV"),
                           QStringLiteral("T_ANEXO_HTRADIV_PP"),
                           QStringLiteral("T_ANEXO_HTRDIV"),
                           QStringLiteral("T_ANEXO_HTRDIV_RETENCIONES"),
                           QStringLiteral("T_ANEXO_HTISR8ABIS"),
                           QStringLiteral("T_ANEXO_HTISR8ABIS_RETENCIONES"),
                           QStringLiteral("T_ANEXO_HTRRC1"),
                           QStringLiteral("T_ANEXO_HTRRC1_PP"),
                           QStringLiteral("T_ANEXO_HTISR9BIS"),
                           QStringLiteral("T_ANEXO_HTISR9BIS_PP"),
                           QStringLiteral("T_ANEXO_HTIRC1"),
                           QStringLiteral("T_ANEXO_HTIRC1_RETENCIONES"),
                           QStringLiteral("T_ANEXO_HTRAC"),
                           QStringLiteral("T_ANEXO_HTRAC_PP"),
                           QStringLiteral("T_ANEXO_HTISR10BIS"),
                           QStringLiteral("T_ANEXO_HTISR10BIS_PP"),
                           QStringLiteral("T_ANEXO_HTRC"),
                           QStringLiteral("T_ANEXO_HTRC_SOCIEDADES"),
                           QStringLiteral("T_ANEXO_HTIRC"),
                           QStringLiteral("T_ANEXO_HTIRC_RETENCIONES"),
                           QStringLiteral("T_ANEXO_HTAC"),
                           QStringLiteral("T_ANEXO_HTAC_SOCIEDADES"),
                           QStringLiteral("T_ANEXO_HTISR8B"),
                           QStringLiteral("T_ANEXO_HTISR9B"),
                           QStringLiteral("T_ANEXO_HTISR10B"),
                           QStringLiteral("T_ANEXO_HTISR8BIS"),
                           QStringLiteral("T_ANEXO_HTISR8BIS_PP"),
                           QStringLiteral("T_ANEXO_HTISR8C"),
                           QStringLiteral("T_ANEXO_HTISR9C"),
                           QStringLiteral("T_ANEXO_HTISR10A"),
                           QStringLiteral("T_ANEXO_HIDE16A"),
                           QStringLiteral("T_ANEXO_HIDE16A_DETALLE"),
                           QStringLiteral("T_ANEXO_HTISR10F"),
                           QStringLiteral("T_ANEXO_HIDE16"),
                           QStringLiteral("T_ANEXO_HIDE17A"),
                           QStringLiteral("T_ANEXO_HIDE17A_IMPUESTOS"),
                           QStringLiteral("T_ANEXO_HIDE18A"),
                           QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
                           QStringLiteral("T_ANEXO_HIETU19A"),
                           QStringLiteral("T_ANEXO_HIDE17"),
                           QStringLiteral("T_ANEXO_HIDE17_IMPUESTOS"),
                           QStringLiteral("T_ANEXO_HIDE18"),
                           QStringLiteral("T_ANEXO_HIDE18_IMPUESTOS"),
                           QStringLiteral("T_ANEXO_HIETU19")})
    EXPECT_TRUE(tables.contains(t)) << t.toStdString();
  insertRow(cn(), tables[0], 0);
  for (const QString& t : tables.mid(1)) {
    // Outside the `try`: the first row must go in everywhere.
    insertRow(cn(), t, 0);
    // A second row where the table holds more than one per request.
    try {
      insertRow(cn(), t, 1);
    } catch (const DbError& e) {
      // A repeated key only means the table takes one such row; any other refusal fails the test.
      EXPECT_TRUE(e.isDuplicateKey()) << e.description().toStdString();
    }
  }
  // ANEXO 10D's withholdings travel with a row of each of their six kinds (the second row's
  // withholder is empty).
  {
    const QString t = cn().quoted(QStringLiteral("T_ANEXO_HTIRC_RETENCIONES"));
    // Rows 0 and 1 came from the loop above; these four make six.
    for (int n = 2; n < 6; ++n) insertRow(cn(), QStringLiteral("T_ANEXO_HTIRC_RETENCIONES"), n);
    // The column's description lets `sample` build again the bank name each row was stored with,
    // which is how the row is found.
    ColumnInfo banco;
    for (const ColumnInfo& c : cn().columns(QStringLiteral("T_ANEXO_HTIRC_RETENCIONES")))
      if (c.name == u"NOMBRE_BANCO") banco = c;
    const char* const kinds[] = {"MN", "ME", "CA", "CO", "MA", "MB"};
    for (int n = 0; n < 6; ++n) {
      const QString kind = QString::fromLatin1(kinds[n]);
      // Row 1 has a Null bank, which `= ?` would never match. For the others, `n` at 3 gives "CO"
      // to the row whose bank text carries a 3.
      if (n == 1)
        cn().execute(
            QStringLiteral("UPDATE %1 SET CVE_TIPO_RETENCION = ? WHERE NOMBRE_BANCO IS NULL")
                .arg(t),
            {kind});
      else
        cn().execute(
            QStringLiteral("UPDATE %1 SET CVE_TIPO_RETENCION = ? WHERE NOMBRE_BANCO = ?").arg(t),
            {kind, sample(banco, n)});
    }
    // Guards against bank names cut so short that they coincide: each update would then hit all
    // five named rows, leaving only "MB" and "ME", a count of 2.
    EXPECT_EQ(
        cn().scalar(QStringLiteral("SELECT COUNT(DISTINCT CVE_TIPO_RETENCION) FROM ") + t).toInt(),
        6);
  }
  // The credits and compensations of ANEXO 12 and 13 travel with their codes.
  for (const char* t : {"T_ANEXO_HIDE17_IMPUESTOS", "T_ANEXO_HIDE18_IMPUESTOS"})
    cn().execute(QStringLiteral("UPDATE %1 SET CVE_TIPO_RETENCION = CASE WHEN CVE_TIPO_RETENCION "
                                "IS NULL THEN 'CD' ELSE 'AD' END")
                     .arg(QLatin1String(t)));
  const QString path = programDir() + "/" + kId + ".ZPK";
  // Nothing after this makes sense without the file, so the test stops here.
  ASSERT_EQ(ps_GenerarArchivoEncriptado(path, "T_SOLICITUD_32", kId), RequestFileOutcome::Written);
  std::map<QString, std::vector<QVariantList>> expected;
  // Read after the last update and before the connection closes.
  for (const QString& t : tables) expected[t] = rowsOf(cn(), t);
  gcnConexion.close();

  // The office validates it and stores it.
  gsConexion = office;
  gcnConexion.open(gsConexion);
  // The identifier is a global, so it is emptied lest the taxpayer's half leave it set for the
  // office.
  gsIdSolicitud.clear();
  ui().reset();
  // The single Yes answers the question whether to store the file's contents.
  validate(path, {MsgAnswer::Yes});
  EXPECT_TRUE(loggedErrors().isEmpty()) << loggedErrors().value(0).toStdString();
  for (const QString& t : tables) {
    SCOPED_TRACE(t.toStdString());
    const std::vector<QVariantList> got = rowsOf(cn(), t);
    // Stops on a different row count, since the loop below uses the same index in both lists.
    ASSERT_EQ(got.size(), expected[t].size());
    for (size_t r = 0; r < got.size(); ++r)
      for (int c = 0; c < got[r].size(); ++c)
        EXPECT_EQ(got[r][c], expected[t][r][c])
            << "row " << r << " column " << c << ": " << got[r][c].toString().toStdString() << " / "
            << expected[t][r][c].toString().toStdString();
  }
  EXPECT_EQ(count("T_DATOS_KOR"), 1);
  // The connection is on the office's database by now, so the taxpayer's is no longer in use here.
  dropFreshDatabase(taxpayer);
}

Q7305_DB_ENGINES(CaminoCompletoTest);

}  // namespace
}  // namespace q7305::test
