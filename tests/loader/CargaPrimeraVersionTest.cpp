/*
 * Loads enciphered request files into a database and checks what fg_CargarArchivoVersionUNO leaves
 * behind: its return code, the stored rows, the decoded copy and the message boxes. A test builds
 * plain lines, writeEnvelope enciphers them into the program folder, the loader takes that path,
 * and the rows are read back over the fixture's connection. Messages pile up in ui() until
 * ui().reset(), so checks on their number depend on when it was last called.
 */
#include <QDate>
#include <QDir>
#include <QFile>

#include "base/Currency.h"
#include "base/Windows1252.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "loader/ArchivosPrimeraVersion.h"
#include "loader/OrbeCodificaArchivos.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

using namespace primeraversion;

class CargaPrimeraVersionTest : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.INI"), programDir() + "/Q7305.INI");
    // The loader's decoded copy, Primera.DV1, is expected in this folder, so it is made before a
    // test runs.
    QDir(programDir()).mkdir(QStringLiteral("ArchivosDBA"));
  }

  // Every line, the last included, ends in CR LF before the whole text is enciphered as one piece.
  // The file closes when f goes out of scope, so its bytes are on disk before the caller loads the
  // returned path.
  QString writeEnvelope(const QString& name, const QStringList& lines) {
    OrbeCodificaArchivos codec;
    QString second;
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QString path = programDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toWindows1252(codec.CodificaTexto(text, QStringLiteral("WQPZ_K8812"), second, true)));
    return path;
  }

  // The text is pasted straight after FROM, so a caller may add a condition to the table name, as
  // the check on TBC_USUARIOS does.
  qlonglong count(const QString& table) {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
  }

  // A section is a mark with the table name, a line of column names and its rows. The row leaves
  // TIPO_DECLARACION empty and gives F_CAPTURA an old date, to show that the first is stored as
  // null and the second is ignored.
  const QStringList request_ = {
      ">>>>>T_SOLICITUD_32",
      "ID_SOLICITUD;RFC;NOMBRE;F_PRESENTACION;MONTO_SOL_DEV;TIPO_DECLARACION;F_CAPTURA",
      "V1-0001-32;AAA010101AAA;CONTRIBUYENTE AÑO;12/05/2007;$1,234.00;;01/01/2007 10:00:00",
  };
  // The second row sets an empty HISTORICO beside an ACTUALIZADO of $0.00, so that null and zero
  // are told apart.
  const QStringList amounts_ = {
      ">>>>>T_REMANENTES",
      "ID_SOLICITUD;NO_FOLIO;HISTORICO;ACTUALIZADO;ID_REMANENTE",
      "V1-0001-32;F-1;$10.50;$2,000.00;77",
      "V1-0001-32;F-2;;$0.00;",
  };
};

TEST_P(CargaPrimeraVersionTest, StoresEveryRowAndKeepsTheDecodedCopy) {
  const QString path = writeEnvelope("Primera.ZPK", request_ + amounts_);
  // Asserted, not just expected: the later checks make no sense if the load failed.
  ASSERT_EQ(fg_CargarArchivoVersionUNO(path), kCorrecto);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(gsIdSolicitud, QStringLiteral("V1-0001-32"));
  EXPECT_TRUE(QFile::exists(programDir() + "/ArchivosDBA/Primera.DV1"));
  // The decoded copy is its owner's only.
  EXPECT_EQ(QFile::permissions(programDir() + "/ArchivosDBA/Primera.DV1") &
                (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                 QFileDevice::WriteOther),
            QFileDevice::Permissions());

  Recordset rs;
  rs.open(cn(),
          QStringLiteral("SELECT RFC, NOMBRE, F_PRESENTACION, MONTO_SOL_DEV, "
                         "TIPO_DECLARACION, F_CAPTURA FROM T_SOLICITUD_32 "
                         "WHERE ID_SOLICITUD = ?"),
          {QStringLiteral("V1-0001-32")});
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("AAA010101AAA"));
  EXPECT_EQ(rs.field(1).toString(), QStringLiteral("CONTRIBUYENTE AÑO"));
  // Dates in the file are day first: 12/05/2007 is 12 May, not 5 December.
  EXPECT_EQ(rs.field(2).toDate(), QDate(2007, 5, 12));
  // Raw currency counts ten-thousandths: 1,234.00 x 10,000 = 12,340,000.
  EXPECT_EQ(rs.field(3).value<Currency>(), Currency::fromRaw(12'340'000));
  EXPECT_TRUE(rs.field(4).isNull());
  // Never written: the database fills it.
  EXPECT_EQ(rs.field(5).toDateTime().date(), QDate::currentDate());

  Recordset amounts;
  amounts.open(cn(),
               QStringLiteral("SELECT NO_FOLIO, HISTORICO, ACTUALIZADO, ID_REMANENTE FROM "
                              "T_REMANENTES WHERE ID_SOLICITUD = ? ORDER BY NO_FOLIO"),
               {QStringLiteral("V1-0001-32")});
  ASSERT_EQ(amounts.recordCount(), 2);
  EXPECT_EQ(amounts.field(1).value<Currency>(), Currency::fromRaw(105'000));
  EXPECT_EQ(amounts.field(2).value<Currency>(), Currency::fromRaw(20'000'000));
  // The 77 in the file must not become the row's identifier.
  EXPECT_NE(amounts.field(3).toLongLong(), 77);
  amounts.moveNext();
  // F-2 had nothing between its separators, which gives null, while its $0.00 below is a real
  // zero.
  EXPECT_TRUE(amounts.field(1).isNull());
  EXPECT_EQ(amounts.field(2).value<Currency>(), Currency::fromRaw(0));

  // The same file again: the request is already stored; nothing more is written.
  EXPECT_EQ(fg_CargarArchivoVersionUNO(path), kSolicitudRegistrada);
  // The first load left no message, so this single one belongs to the second load and no reset is
  // needed between them.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Los datos del archivo indicado no pueden cargarse en la base de datos."
                           "\r\nCorresponden a la solicitud: V1-0001-32 que ya se encuentra "
                           "registrada."));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1);
  EXPECT_EQ(count(QStringLiteral("T_REMANENTES")), 2);
}

// Each case puts a bad section after a good request, so the loader fails with a row already
// written. The loader does not undo that row itself; the unit of work around it does.
TEST_P(CargaPrimeraVersionTest, FailuresAfterStoredSectionsAreLeftToTheCallersTransaction) {
  struct Case {
    const char* name;
    QStringList section;
    int16_t code;
    // Part of the expected message in UTF-8, or null where only the code and the title are
    // checked.
    const char* says = nullptr;
  };
  // In the control character case the position counts from 1: the value is F, code 0, 1, so the
  // bad character is at position 2.
  const std::vector<Case> cases = {
      {"refused section",
       {">>>>>T_ANEXO_HIDE18B", "ID_SOLICITUD", "V1-0001-32"},
       kSeccionRechazada},
      {"a refused section in other letters, of a table the database holds",
       {">>>>>t_Anexo_Hide17", "ID_SOLICITUD", "V1-0001-32"},
       kSeccionRechazada},
      {"missing table", {">>>>>T_NO_EXISTE", "ID_SOLICITUD", "V1-0001-32"}, kErrorEjecucion},
      {"missing column",
       {">>>>>T_REMANENTES", "ID_SOLICITUD;NO_EXISTE", "V1-0001-32;1"},
       kErrorEjecucion},
      {"a quote in a table name",
       {">>>>>T_REMANENTES' OR '1'='1", "ID_SOLICITUD", "V1-0001-32"},
       kErrorEjecucion},
      {"a date the column refuses",
       {">>>>>T_REMANENTES", "ID_SOLICITUD;F_PRESENTA", "V1-0001-32;31/02/2009"},
       kErrorEjecucion},
      {"more values than columns",
       {">>>>>T_REMANENTES", "ID_SOLICITUD", "V1-0001-32;1"},
       kErrorEjecucion},
      {"an office table",
       {">>>>>T_DATOS_KOR", "ID_SOLICITUD;KOR_NOCONTROL", "V1-0001-32;1509000001"},
       kErrorEjecucion,
       "La tabla T_DATOS_KOR no puede cargarse desde un archivo."},
      {"a control character in a text",
       {">>>>>T_REMANENTES", "ID_SOLICITUD;NO_FOLIO",
        QStringLiteral("V1-0001-32;F") + QChar(0) + "1"},
       kErrorEjecucion,
       "Campo: NO_FOLIO de la tabla T_REMANENTES: carácter de control (código 0) en la posición 2"},
      {"a user table",
       {">>>>>TBC_USUARIOS", "UID;CVE_MODULO", "INTRUSO;ADMINISTRACION"},
       kErrorEjecucion,
       "La tabla TBC_USUARIOS no puede cargarse desde un archivo."},
  };
  for (const Case& c : cases) {
    // Without this the boxes of earlier cases would still be counted and the size check below
    // would fail from the second box on.
    ui().reset();
    {
      // As its caller does: in a unit of work, its box shown once the unit is rolled back.
      UnitOfWork load(cn());
      // The same name serves every case, since opening for writing only truncates the earlier
      // file.
      const QString path = writeEnvelope("Falla.ZPK", request_ + c.section);
      EXPECT_EQ(fg_CargarArchivoVersionUNO(path), c.code) << c.name;
      EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 1) << c.name;  // stored before
    }
    // The unit of work ended without a commit, so the request row seen inside the block is gone.
    EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 0) << c.name;
    // A refused section is told by its code alone; only an execution error shows a box.
    if (c.code == kErrorEjecucion) {
      ASSERT_EQ(ui().messages.size(), 1u) << c.name;
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("fg_CargarArchivoVersionUNO......"));
      if (c.says) EXPECT_TRUE(ui().messages[0].text.contains(QString::fromUtf8(c.says))) << c.name;
    } else {
      EXPECT_TRUE(ui().messages.empty()) << c.name;
    }
    // The busy state must be released on the failure paths too.
    EXPECT_EQ(ui().busyDepth, 0) << c.name;
  }
  // Counts cannot be negative, so a sum of 0 proves that both are 0.
  EXPECT_EQ(count(QStringLiteral("T_DATOS_KOR")) + count(QStringLiteral("TBC_USUARIOS WHERE UID = "
                                                                        "'INTRUSO'")),
            0);

  // A request whose identifier tells the other format stores nothing.
  ui().reset();
  QStringList other = request_;
  other[2].replace(QStringLiteral("V1-0001-32"), QStringLiteral("V1-0001-41"));
  EXPECT_EQ(fg_CargarArchivoVersionUNO(writeEnvelope("Otra.ZPK", other)), kErrorEjecucion);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(ui().messages[0].text.contains(
      QStringLiteral("La solicitud V1-0001-41 no corresponde a la tabla T_SOLICITUD_32.")));
  EXPECT_EQ(count(QStringLiteral("T_SOLICITUD_32")), 0);
}

Q7305_DB_ENGINES(CargaPrimeraVersionTest);

}  // namespace
}  // namespace q7305
