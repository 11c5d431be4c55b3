/*
 * Tests how an encoded file becomes rows. The fixture encodes a text and writes it to the program
 * folder; the reader must give back the same text or a result code, and the loader also leaves the
 * decoded text on disk. The later tests skip the files and hand plain text straight to the
 * splitter, which gives sections of columns and rows. Results come as codes, and a failed split
 * still carries the sections and rows taken before it stopped.
 */
#include <QDir>
#include <QFile>

#include "base/Windows1252.h"
#include "loader/ArchivosPrimeraVersion.h"
#include "loader/OrbeCodificaArchivos.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

using namespace primeraversion;

// The last line gets its CR LF too, because the splitter refuses a text whose last line lacks one.
QString crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + "\r\n"; }

class ArchivosPrimeraVersionTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"), programDir() + "/Q7305.INI");
  }

  // Writes `bytes` as a file of the program folder and returns its path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    // The file is closed and flushed when f goes out of scope, so a caller can read the returned
    // path at once. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    const QString path = programDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Encodes with the key the reader accepts; the same text under another key is refused with 104.
  // The encoded text goes to disk as Windows-1252 bytes.
  QString writeEnvelope(const QString& name, const QString& text) {
    OrbeCodificaArchivos codec;
    QString second;
    return writeFile(
        name, toWindows1252(codec.CodificaTexto(text, QStringLiteral("WQPZ_K8812"), second, true)));
  }
};

TEST_F(ArchivosPrimeraVersionTest, ReaderCodes) {
  const QString text = crlf({">>>>>T_SOLICITUD_32", "ID_SOLICITUD;RFC", "S1;AAA010101AAA"});
  // Starts filled, so the comparison shows that the reader replaces earlier text instead of adding
  // to it.
  QString decoded = QStringLiteral("previo");
  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, writeEnvelope("bueno.ZPK", text)), kCorrecto);
  EXPECT_EQ(decoded, text);

  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, writeFile("vacio.ZPK", {})), kArchivoVacio);
  EXPECT_TRUE(decoded.isEmpty());

  const QByteArray good = toWindows1252(
      OrbeCodificaArchivos().CodificaTexto(text, QStringLiteral("WQPZ_K8812"), decoded, true));
  // One changed byte in an otherwise good envelope is enough for a code of its own, 103, and no
  // partly decoded text may remain.
  QByteArray secondLine = good;
  secondLine[50] = 'X';
  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, writeFile("linea2.ZPK", secondLine)), 103);
  EXPECT_TRUE(decoded.isEmpty());
  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, writeFile("otro.ZPK", "texto cualquiera")), 102);
  QByteArray otherKey = toWindows1252(
      OrbeCodificaArchivos().CodificaTexto(text, QStringLiteral("OTRA_LLAVE"), decoded, true));
  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, writeFile("llave.ZPK", otherKey)), 104);
  // Refused content is reported by code alone. Only the missing file below shows a box, so the
  // count of one there depends on this being empty.
  EXPECT_TRUE(ui().messages.empty());

  EXPECT_EQ(fp_LeerArchivoDeTexto(decoded, programDir() + "/no/existe.ZPK"), kErrorEjecucion);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fp_LeerArchivoDeTexto......"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  // The failure path must also undo its busy state.
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_F(ArchivosPrimeraVersionTest, DecodedCopyAndItsFolder) {
  const QString text = crlf({"Contenido con AÑO y €", ">>>>>T_ANEXO_HIDE18B", "A;B", "1;2"});
  const QString path = writeEnvelope("Solicitud.v1.ZPK", text);

  // Without the folder: the error box and 9999, nothing written.
  EXPECT_EQ(fg_CargarArchivoVersionUNO(path), kErrorEjecucion);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_CargarArchivoVersionUNO......"));

  ASSERT_TRUE(QDir(programDir()).mkdir("ArchivosDBA"));
  // Only the last extension is replaced, so the ".v1" inside the name stays.
  const QString copy = programDir() + "/ArchivosDBA/Solicitud.v1.DV1";
  EXPECT_EQ(firstVersionCopyPath(path), copy);
  // The text holds a refused section, yet the copy is expected on disk: a refusal by the splitter
  // does not prevent it, while an envelope that fails to decode leaves none.
  EXPECT_EQ(fg_CargarArchivoVersionUNO(path), kSeccionRechazada);
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), toWindows1252(text));

  // A refused envelope gives the codec's code and writes no copy.
  QFile::remove(copy);
  EXPECT_EQ(fg_CargarArchivoVersionUNO(writeFile("Malo.ZPK", "no es un sobre")), 102);
  EXPECT_FALSE(QFile::exists(programDir() + "/ArchivosDBA/Malo.DV1"));
  EXPECT_EQ(fg_CargarArchivoVersionUNO(writeFile("Vacio.ZPK", {})), kArchivoVacio);
}

TEST_F(ArchivosPrimeraVersionTest, Values) {
  struct Case {
    const char* text;
    QVariant expected;
  };
  // Only a value with "$" is treated as money: "$1,234.00" loses the sign, the comma and the zero
  // cents and gives "1234", while "1,234.50" stays as written. Cents other than zero keep their
  // digits, what is not a number after "$" is left alone, and empty text becomes a null value,
  // unlike a single space.
  const std::vector<Case> cases = {
      {"$1,234.00", "1234"},
      {"$1,234.50", "1234.50"},
      {"1,234.50", "1,234.50"},
      {"12/05/2007", "12/05/2007"},
      {"$0.00", "0"},
      {"-$5.00", "-5"},
      {"$10.001", "10.001"},
      {"$ABC", "$ABC"},
      {"$", "$"},
      {"", QVariant()},
      {" ", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(firstVersionValue(c.text), c.expected) << c.text;
}

TEST_F(ArchivosPrimeraVersionTest, SectionsAndRows) {
  const FirstVersionText parsed = splitFirstVersionText(crlf({
      "cabecera que no es seccion",
      ">>>>>  T_SOLICITUD_32  ",
      "ID_SOLICITUD;RFC;ANEXO_HIDE18B;ANEXO_HIDE18C;IMPORTE;F_CAPTURA",
      "S1;AAA;x;y;$1,234.00;01/01/2007 10:00:00",
      ">>>>>T_ANEXO_HTIVAA",
      "ID_SOLICITUD;A;B;C",
      "S1;1;;3",
      "S1;4",
      "",
      "S1;5;6|S1;7;8;9",
      "S1;;;",
  }));
  ASSERT_EQ(parsed.code, kCorrecto) << parsed.failure.toStdString();
  ASSERT_EQ(parsed.sections.size(), 2u);
  const auto& request = parsed.sections[0];
  EXPECT_EQ(request.table, "T_SOLICITUD_32");
  // Lines count from 1 and include the heading that belongs to no section.
  EXPECT_EQ(request.line, 2);
  // The two ANEXO_HIDE18 columns are dropped together with their values x and y, so the amount
  // still falls under IMPORTE.
  EXPECT_EQ(request.columns, QStringList({"ID_SOLICITUD", "RFC", "IMPORTE", "F_CAPTURA"}));
  ASSERT_EQ(request.rows.size(), 1u);
  EXPECT_EQ(request.rows[0], QVariantList({"S1", "AAA", "1234", "01/01/2007 10:00:00"}));

  const auto& annex = parsed.sections[1];
  const QVariant null;
  // Five rows come from five lines: the blank one gives none and the one with "|" gives two. Short
  // rows are filled with nulls up to the four columns.
  ASSERT_EQ(annex.rows.size(), 5u);
  EXPECT_EQ(annex.rows[0], QVariantList({"S1", "1", null, "3"}));
  EXPECT_EQ(annex.rows[1], QVariantList({"S1", "4", null, null}));  // nothing from the row above
  EXPECT_EQ(annex.rows[2], QVariantList({"S1", "5", "6", null}));   // "|" ends a line
  EXPECT_EQ(annex.rows[3], QVariantList({"S1", "7", "8", "9"}));
  EXPECT_EQ(annex.rows[4], QVariantList({"S1", null, null, null}));
}

TEST_F(ArchivosPrimeraVersionTest, TextProblems) {
  const FirstVersionText refused = splitFirstVersionText(crlf(
      {">>>>>T_SOLICITUD_32", "ID_SOLICITUD", "S1", ">>>>>T_ANEXO_HIDE18C_DETALLE", "A", "1"}));
  EXPECT_EQ(refused.code, kSeccionRechazada);
  EXPECT_EQ(refused.refusedTable, "T_ANEXO_HIDE18C_DETALLE");
  ASSERT_EQ(refused.sections.size(), 1u);  // stored before the refusal
  // Names are compared in any letters, as the table lookups find a table.
  EXPECT_EQ(splitFirstVersionText(crlf({">>>>>t_anexo_hide18b", "A", "1"})).code,
            kSeccionRechazada);

  const FirstVersionText tooMany =
      splitFirstVersionText(crlf({">>>>>T_X", "A;B", "1;2", "3;4;5", "6;7"}));
  EXPECT_EQ(tooMany.code, kErrorEjecucion);
  ASSERT_EQ(tooMany.sections.size(), 1u);
  // "3;4;5" has three values for two columns and stops the split: "1;2" is kept and "6;7" is never
  // reached.
  EXPECT_EQ(tooMany.sections[0].rows.size(), 1u);

  // 32,767 characters with CR LF counted once is the most a text may hold.
  const QString body = QString(32767 - 9, u'x');  // ">>>>>T|A|" and a "|" take 10
  // Counted: 6 for the section line, 1 for "A", 32,757 for the body and 3 line ends make 32,767.
  // The next call has one character more and fails.
  EXPECT_EQ(splitFirstVersionText(crlf({">>>>>T", "A", body.left(body.size() - 1)})).code,
            kCorrecto);
  EXPECT_EQ(splitFirstVersionText(crlf({">>>>>T", "A", body})).code, kErrorEjecucion);

  const std::vector<QString> broken = {
      QStringLiteral(">>>>>T\r\nA\r\n1"),    // last line without CR LF
      crlf({">>>>>T"}),                      // no header line
      crlf({">>>>>T", ">>>>>U", "A", "1"}),  // a section line instead of the header
      crlf({">>>>>T", "A;;B", "1;2;3"}),     // an empty column name
  };
  for (const QString& text : broken) {
    const FirstVersionText p = splitFirstVersionText(text);
    EXPECT_EQ(p.code, kErrorEjecucion) << text.toStdString();
    EXPECT_FALSE(p.failure.isEmpty());
  }
  // A text with nothing in it is no error, although it has no closing CR LF.
  EXPECT_EQ(splitFirstVersionText(QString()).code, kCorrecto);
}

}  // namespace
}  // namespace q7305
