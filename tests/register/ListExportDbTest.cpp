// The register's list export through the session connection, on both engines.

#include <QFile>

#include "register/ExportarSolicitudes.h"
#include "base/Currency.h"
#include "session/Generales.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Every test exports to the one path() and compares the file byte for byte, so separators, quotes,
// line ends and encoding all count.
class ListExportDbTest : public test::DbTest {
 protected:
  QString path() const { return programDir() + QStringLiteral("/LISTA.TXT"); }
  // A file that cannot be opened gives a marker text, so a missing file fails a comparison
  // differently from an empty one.
  QByteArray written() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
  }
  // Leaves known content at path(), so a test can tell a replaced file from an untouched one. A
  // failed ASSERT here ends only this helper, not the calling test.
  void writeOld() const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
  }
};

TEST_P(ListExportDbTest, WritesTheQuotedHeaderAndTheRows) {
  writeOld();
  EXPECT_TRUE(
      fg_ExportarSolicitudes(QStringLiteral("SELECT 1 AS \"A\", 'x' AS \"B\", NULL AS \"C\" "
                                            "UNION ALL SELECT 2, 'y', 'z' ORDER BY 1"),
                             path()));
  // One pair of quotes encloses the whole header, with a separator after each name. Rows have none
  // at the end: in "1|x|" the last bar precedes the empty text of the NULL in C.
  EXPECT_EQ(written(), QByteArray("\"A|B|C|\"\r\n1|x|\r\n2|y|z\r\n"));
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(ListExportDbTest, StoredAmountsDatesAndAccentsKeepTheirTextForms) {
  const QString id = QStringLiteral("AAA010101AAA1401202612000041");
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC, NOMBRE, "
                     "EJERCICIO_DEL) VALUES (?, ?, ?, ?)"),
      {id, QStringLiteral("AAA010101AAA"), QStringLiteral("AÑO|Ñandú"), QDate(2009, 2, 1)});
  cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, CANTIDAD_COMPENSA) "
                              "VALUES (?, ?)"),
               {id, Currency::fromText(u"1250.50").toVariant()});
  EXPECT_TRUE(fg_ExportarSolicitudes(
      QStringLiteral("SELECT S.NOMBRE, S.EJERCICIO_DEL, R.CANTIDAD_COMPENSA FROM T_SOLICITUD_41 S "
                     "JOIN T_REMANENTES R ON R.ID_SOLICITUD = S.ID_SOLICITUD"),
      path()));
  // Text is expected in single-byte Latin-1 (D1 is Ñ, FA is ú), dates day first, and 1250.50
  // without its final zero. The literal is split after \xD1 because the "a" of "and" would
  // otherwise be read as another hex digit.
  EXPECT_EQ(written().toStdString(), std::string("\"NOMBRE|EJERCICIO_DEL|CANTIDAD_COMPENSA|\"\r\n"
                                                 "A\xD1O|\xD1"
                                                 "and\xFA|01/02/2009|1250.5\r\n"));
}

TEST_P(ListExportDbTest, AQueryWithoutRowsWritesTheHeaderOnly) {
  EXPECT_TRUE(fg_ExportarSolicitudes(
      QStringLiteral("SELECT ID_SOLICITUD, RFC FROM T_SOLICITUD_32 WHERE 1 = 0"), path()));
  // The names come from the result's columns, so no row is needed to write them.
  EXPECT_EQ(written(), QByteArray("\"ID_SOLICITUD|RFC|\"\r\n"));
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(ListExportDbTest, EmptyQueryIsRefusedWithoutTouchingTheFile) {
  writeOld();
  EXPECT_FALSE(fg_ExportarSolicitudes(QString(), path()));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Se requiere una sentencia SQL."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(written(), QByteArray("anterior"));
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(ListExportDbTest, FailuresShowTheErrorBoxAndKeepTheOldFile) {
  writeOld();
  EXPECT_FALSE(fg_ExportarSolicitudes(QStringLiteral("SELECT * FROM NO_EXISTE"), path()));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_ExportarSolicitudes......"));
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: ")));
  EXPECT_EQ(written(), QByteArray("anterior"));

  // The folder does not exist, so here the query works and opening the file fails.
  EXPECT_FALSE(fg_ExportarSolicitudes(QStringLiteral("SELECT 1 AS \"A\""),
                                      programDir() + QStringLiteral("/no/existe/LISTA.TXT")));
  // The messages were not reset, so the first failure's box is still at index 0.
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Error: 75\r\n")));
  EXPECT_EQ(ui().busyDepth, 0);
}

Q7305_DB_ENGINES(ListExportDbTest);

}  // namespace
}  // namespace q7305
