/*
 * Runs the report templates against a real database and compares the text they print with the rows
 * stored just before. The database tests share one path: a store method or an inline insert writes
 * rows under a fixed id, a handler is queued for the modal preview, sg_AbrirReporte fills the
 * template, and the handler copies the text out before the dialog closes. The handler must be
 * queued first, because the preview opens inside that call. Failures are read from the recorded
 * messages instead, where no preview may appear. The last suite drives the command line tool as a
 * separate process, over the same connection string.
 */
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "base/Currency.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"
#include "reports/wReporteador.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Both ids begin with the RFC stored in their rows and end in the number of their form, 32 or 41.
// They are stored in different tables, so one id can stand for a request that the other form does
// not find.
const QString kId32 = QStringLiteral("XAXX010101AB120240315103000032");
const QString kId41 = QStringLiteral("XAXX010101AB120240316110000041");

// The installed templates against the real schema, on both engines.
class ReportDbTest : public test::DbTest {
 protected:
  // QFile::copy creates no folders and does not replace an existing file, so the Reportes folder
  // is made before the templates are copied into it.
  void SetUp() override {
    DbTest::SetUp();
    QDir(programDir()).mkpath(QStringLiteral("Reportes"));
    for (const QString& f :
         QDir(QStringLiteral(Q7305_SOURCE_DIR "/reports")).entryList({QStringLiteral("*.RPT")}))
      QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + f, reportPath(f));
  }

  // The name holds <, > and & to show that the reports print such characters as they are, not as
  // markup. The raw amount counts ten-thousandths: 1234567891 is 123,456.7891, which prints
  // rounded as $123,456.79.
  void storeRequest32() {
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE, CVE_TIPODEV, "
            "PERIODO_A, PERIODO_B, F_PRESENTACION, MONTO_SOL_DEV, ANEXO_HTIVA, TIPO_DECLARACION) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {kId32, 1, QStringLiteral("XAXX010101AB1"), QStringLiteral("COMERCIAL <DEL> NORTE & CIA"),
         101, QDate(2023, 1, 1), QDate(2023, 12, 31), QDate(2024, 3, 1),
         Currency::fromRaw(1234567891).toVariant(), QStringLiteral("X"), 2});
  }

  // Stores a notice with two compensated amounts, matching N_IMPORTES_COMPENSADOS, and a third row
  // that belongs to another id.
  void storeRequest41() {
    cn().execute(QStringLiteral(
                     "INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, CVE_UZOT, TIPO_AVISO, RFC, NOMBRE, "
                     "N_IMPORTES_COMPENSADOS) VALUES (?, ?, ?, ?, ?, ?)"),
                 {kId41, 1, QStringLiteral("NORMAL"), QStringLiteral("XAXX010101AB1"),
                  QStringLiteral("COMERCIAL DEL NORTE"), QStringLiteral("2")});
    const QString sql = QStringLiteral(
        "INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, NO_CONTROL, EJERCICIO_DEL, "
        "EJERCICIO_AL, TIPO_DEC, "
        "F_PRESENTA, NO_FOLIO, HISTORICO, ACTUALIZADO, CANTIDAD_COMPENSA, REMANENTE_COMPENSA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A row with every column filled: 600 of the updated 1,100 is compensated and 500 remains. The
    // tests look for these values in print order, so a change here changes their expected text.
    cn().execute(
        sql, {kId41, QStringLiteral("X"), QStringLiteral("0124000001"), QDate(2023, 1, 1),
              QDate(2023, 12, 31), QStringLiteral("N"), QDate(2024, 3, 1), QStringLiteral("123"),
              Currency::fromUnits(1000).toVariant(), Currency::fromUnits(1100).toVariant(),
              Currency::fromUnits(600).toVariant(), Currency::fromUnits(500).toVariant()});
    // REMANENTE and NO_CONTROL are null here, so the reports also meet a row with gaps. The raw
    // amount 25000 prints as $2.50 and the raw zero as $0.00, not as a blank.
    cn().execute(sql, {kId41, QVariant(), QVariant(), QDate(2022, 1, 1), QDate(2022, 12, 31),
                       QStringLiteral("C"), QDate(2023, 3, 1), QStringLiteral("456"),
                       Currency::fromRaw(25000).toVariant(), Currency::fromRaw(25000).toVariant(),
                       Currency::fromRaw(25000).toVariant(), Currency::fromRaw(0).toVariant()});
    // Another notice's amount, which the subreport's link must leave out.
    cn().execute(
        sql, {QStringLiteral("OTRO41"), QVariant(), QStringLiteral("9999999999"), QDate(2022, 1, 1),
              QDate(2022, 12, 31), QStringLiteral("C"), QDate(2023, 3, 1), QStringLiteral("1"),
              Currency::fromUnits(7).toVariant(), Currency::fromUnits(7).toVariant(),
              Currency::fromUnits(7).toVariant(), Currency::fromRaw(0).toVariant()});
  }

  // Opens the report as a print command does and returns the text the preview showed.
  QString preview(const QString& file, const ReportSelection& selection, bool subreports = false) {
    // Stays empty if no preview opens. A check that some text is absent would then pass by itself,
    // so each test also looks for text that must be present.
    QString text;
    // Runs while the dialog is open, the only time its report can be read here. The lambda holds
    // references to locals, which is sound because sg_AbrirReporte calls it before this method
    // returns.
    ui().modalHandlers.push_back([&](QDialog* d) {
      auto* w = qobject_cast<wReporteador*>(d);
      EXPECT_NE(w, nullptr);
      // The page header is kept apart from the body, so it is joined in front and the tests can
      // search both at once.
      if (w) text = w->report().headerText(1, 1) + QStringLiteral("\n") + w->report().plainText();
      return int(QDialog::Rejected);
    });
    // A name with a backslash is taken as a full path and passed on untouched; a bare file name is
    // looked up in the installed folder.
    sg_AbrirReporte(file.contains(QLatin1Char('\\')) ? file : reportPath(file), selection,
                    subreports);
    EXPECT_TRUE(ui().messages.empty())
        << (ui().messages.empty() ? std::string() : ui().messages[0].text.toStdString());
    // The busy state must be back at zero once the report closes, or the program would go on
    // showing itself as busy.
    EXPECT_EQ(ui().busyDepth, 0);
    return text;
  }
};

TEST_P(ReportDbTest, ReceiptOfARefundRequestShowsItsStoredData) {
  storeRequest32();
  // The control number comes from this row, not from the request. Without it a receipt prints that
  // there is no number yet, as the compensation notice's test expects.
  cn().execute(
      QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) VALUES (?, ?, ?)"),
      {kId32, QStringLiteral("0124000123"), QStringLiteral("ADMIN")});
  const QString text =
      preview(QStringLiteral("rAcuseC32.RPT"), {QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), kId32});
  EXPECT_TRUE(text.contains(QStringLiteral("ACUSE DE RECEPCIÓN"))) << text.toStdString();
  // Only the office code 1 is stored with the request; the report supplies the office's name. The
  // same holds below for refund type 101.
  EXPECT_TRUE(text.contains(
      QStringLiteral("La Administración 1 ADMINISTRACIÓN LOCAL DE SERVICIOS AL "
                     "CONTRIBUYENTE DEL CENTRO recibió el archivo de la solicitud de "
                     "devolución ") +
      kId32 + QStringLiteral(" del contribuyente COMERCIAL <DEL> NORTE & CIA, RFC XAXX010101AB1.")))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains(QStringLiteral("Número de control asignado a la solicitud: 0124000123.")));
  EXPECT_TRUE(text.contains(QStringLiteral("DEL 01/01/2023 AL 31/12/2023")));
  EXPECT_TRUE(text.contains(QStringLiteral("TIPO DE DEVOLUCIÓN:\n101 IVA SALDO A FAVOR\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("IMPORTE POR EL QUE SOLICITA DEVOLUCIÓN:\n$123,456.79")))
      << text.toStdString();
}

TEST_P(ReportDbTest, ReceiptOfACompensationNoticeUsesTheSameSelection) {
  storeRequest41();
  // The receipt words its sentence by whether the file's arrival is known, so the file is stored
  // under the notice's id.
  cn().execute(QStringLiteral("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, ?)"),
               {kId41, QStringLiteral("contenido")});
  // The selection names the refund table's column even for a notice; the report must still find
  // the notice by its id.
  const QString text =
      preview(QStringLiteral("rAcuseC41.RPT"), {QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), kId41});
  EXPECT_TRUE(text.contains(
      QStringLiteral("aviso de\ncompensación ").replace(QLatin1Char('\n'), QLatin1Char(' ')) +
      kId41))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("El aviso aún no tiene número de control")));
  EXPECT_TRUE(text.contains(QStringLiteral(" recibió el ")));  // the file's arrival date is known
  // Control number, both ends of the period and the compensated amount of the first row, in the
  // order the receipt prints them.
  EXPECT_TRUE(text.contains(QStringLiteral("0124000001\n01/01/2023\n31/12/2023\n$600.00")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("9999999999")));
}

TEST_P(ReportDbTest, RequestFormsPrintEveryCaptionWithTheStoredValues) {
  storeRequest32();
  storeRequest41();
  const QString f32 =
      preview(QStringLiteral("wFormato32.RPT"), {QStringLiteral("ID_SOLICITUD"), kId32});
  EXPECT_TRUE(
      f32.contains(QStringLiteral("K. IMPORTE POR EL QUE SOLICITA DEVOLUCIÓN (I-J):\n$123,456.79")))
      << f32.toStdString();
  EXPECT_TRUE(f32.contains(QStringLiteral("NOMBRE:\nCOMERCIAL <DEL> NORTE & CIA")));
  EXPECT_TRUE(f32.contains(QStringLiteral("SOLICITA EN DEVOLUCIÓN:\n2 Complementaria\n")))
      << f32.toStdString();
  // The last argument asks for the subreports, which the compensated amounts of this form need.
  const QString f41 =
      preview(QStringLiteral("wFormato41.RPT"), {QStringLiteral("ID_SOLICITUD"), kId41}, true);
  EXPECT_TRUE(f41.contains(QStringLiteral("TIPO DE AVISO:\nNORMAL")));
  EXPECT_TRUE(f41.contains(
      QStringLiteral("X\n0124000001\n01/01/2023\n31/12/2023\nN\n01/03/2024\n123\n$1,000.00\n"
                     "$1,100.00\n$600.00\n$500.00")))
      << f41.toStdString();
  EXPECT_TRUE(f41.contains(QStringLiteral("$2.50\n$2.50\n$2.50\n$0.00")));
  EXPECT_FALSE(f41.contains(QStringLiteral("9999999999")));
  // A request that is not stored prints its notice, not an empty page.
  const QString none =
      preview(QStringLiteral("wFormato32.RPT"), {QStringLiteral("ID_SOLICITUD"), kId41});
  // The id used here is stored, but as a compensation notice, so the refund form finds no row for
  // it.
  EXPECT_TRUE(
      none.contains(QStringLiteral("No se encontraron datos de la solicitud seleccionada.")));
}

TEST_P(ReportDbTest, ErrorNoticeListsTheFileRejections) {
  const QString sql = QStringLiteral("INSERT INTO T_ERRORES (ID_ARCHIVO, ERROR) VALUES (?, ?)");
  // The stored text has CRLF line ends and a blank line inside. It must print with plain line
  // feeds and still count as one rejection, so the total below is 2.
  cn().execute(
      sql, {QStringLiteral("A.B.ZPK"),
            QStringLiteral("Error: 101. Archivo vacio.\r\n\r\nCausas: El archivo está dañado.")});
  cn().execute(sql, {QStringLiteral("A.B.ZPK"),
                     QStringLiteral("Error: 100. Versión incorrecta del archivo.")});
  cn().execute(sql, {QStringLiteral("OTRO.ZPK"), QStringLiteral("Error: 103.")});
  // Callers may write the path with the other system's separator.
  const QString text = preview(programFolder() + QStringLiteral("\\Reportes\\rNotificaError.RPT"),
                               {QStringLiteral("ID_ARCHIVO"), QStringLiteral("A.B.ZPK")});
  EXPECT_TRUE(text.contains(QStringLiteral("El archivo A.B.ZPK no se pudo recibir")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(
      QStringLiteral("Error: 101. Archivo vacio.\n\nCausas: El archivo está dañado.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Error: 100. Versión incorrecta del archivo.")));
  EXPECT_FALSE(text.contains(QStringLiteral("Error: 103.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Número de validaciones rechazadas: 2")));
}

TEST_P(ReportDbTest, ABrokenQueryShowsTheDatabaseFailureAndNoPreview) {
  QFile f(reportPath(QStringLiteral("rRoto.RPT")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Lower-case keywords are not found: the selection lands after them and the query breaks.
  f.write(
      "[query]\nselect ID_SOLICITUD from T_SOLICITUD_32 where RFC = "
      "'X'\n[layout]\n{ID_SOLICITUD}\n");
  // Closing writes out what the file object still buffers; the report reads the template by its
  // path right after.
  f.close();
  // Called directly, because preview() expects that no message is shown.
  sg_AbrirReporte(reportPath(QStringLiteral("rRoto.RPT")), {QStringLiteral("ID_SOLICITUD"), kId32},
                  false);
  // Stops the test when the count differs, since the lines below read the first message.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("OrbeCRViewer:ConfigurarReporte..."));
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: ")))
      << ui().messages[0].text.toStdString();
  EXPECT_TRUE(ui().modalShown.isEmpty());
  EXPECT_EQ(ui().busyDepth, 0);
}

// The printed totals of the annexes whose reports add up money columns, over amounts at the
// edge of money's range.
struct Annex {
  // Passed with the request's id to annexReportPath, which finds the annex's template.
  const char* window;
  const char* table;
  const char* yearColumn;  // part of the table's key: one year per row
  const char* columns[3];  // the amounts the report adds up, in the order of its totals
  const char* annex;
  // The caption of columns[0]. A refusal names this field, since the same amounts go into all
  // three columns and the first total is the first to fail.
  const char* firstCaption;
};

const Annex kAnnexes[] = {
    {"wAnexoHTISR8C",
     "T_ANEXO_HTISR8C",
     "B_EJERCICIO",
     {"D_IMPORTEA", "H_RIMPORTEA", "I_ESTIMULOA"},
     "ANEXO 8C",
     "IMPORTE QUE SE APLICA"},
    {"wAnexoHTISR9C",
     "T_ANEXO_HTISR9C",
     "B_EJERCICIO",
     {"D_IMPORTEA", "H_RIMPORTEA", "I_ESTIMULOA"},
     "ANEXO 9C",
     "IMPORTE QUE SE APLICA"},
    {"wAnexoHTISR10A",
     "T_ANEXO_HTISR10A",
     "C_EJERCICIO",
     {"H_IMPORTEA", "L_IMPORTEAR", "N_IMPORTETA"},
     "ANEXO 10A",
     "IMPORTE DE LA AMORTIZACIÓN"},
};

// Exactly one of printed and refusal is set, and printed decides which outcome the test expects.
struct Amounts {
  const char* name;
  std::vector<qint64> units;  // one row each, in every summed column
  const char* printed;        // the total, three times; empty when refused
  const char* refusal;        // end of the refusal after the annex
};

// Money is a 64-bit count of ten-thousandths, so its largest value is 922,337,203,685,477.5807.
// The second case adds up to 922,337,203,685,477, the last whole unit that fits. The third reaches
// 1,500,000,000,000,000 after two rows, beyond the limit, and ends at 800,000,000,000,000: only
// the final total may be judged, not the sums on the way. The last two end at plus and minus
// 1,000,000,000,000,000 and are refused.
const Amounts kAmounts[] = {
    {"ordinary amounts", {1'500, 250}, "$1,750.00", nullptr},
    {"the largest total money holds",
     {461'168'601'842'738, 461'168'601'842'739},
     "$922,337,203,685,477.00",
     nullptr},
    {"a total that passes the edge on the way",
     {900'000'000'000'000, 600'000'000'000'000, -700'000'000'000'000},
     "$800,000,000,000,000.00",
     nullptr},
    {"above the largest",
     {500'000'000'000'000, 500'000'000'000'000},
     nullptr,
     " excede el importe máximo permitido, por favor corrija los datos."},
    {"below the smallest",
     {-500'000'000'000'000, -500'000'000'000'000},
     nullptr,
     " es menor al importe mínimo permitido, por favor corrija los datos."},
};

TEST_P(ReportDbTest, TotalsAreExactOrRefusedNamingTheAnnexAndTheField) {
  // The template's path depends on the id, so every annex is printed for a refund request and for
  // a compensation notice.
  for (const QString& id : {kId32, kId41}) {
    for (const Annex& a : kAnnexes) {
      for (const Amounts& k : kAmounts) {
        SCOPED_TRACE(std::string(a.window) + " " + id.toStdString() + ": " + k.name);
        // Each case starts again at year 2000 under the same id, so rows left from the case before
        // would break the key or add to the totals.
        cn().execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(a.table));
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // values are still bound.
        const QString insert =
            QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, %2, %3, %4, %5) VALUES (?, ?, ?, ?, ?)")
                .arg(QString::fromUtf8(a.table), QString::fromUtf8(a.yearColumn),
                     QString::fromUtf8(a.columns[0]), QString::fromUtf8(a.columns[1]),
                     QString::fromUtf8(a.columns[2]));
        int year = 2000;
        for (qint64 units : k.units) {
          const QVariant amount = Currency::fromUnits(units).toVariant();
          cn().execute(insert, {id, year++, amount, amount, amount});
        }
        // A refused case leaves its message behind, and the next case counts messages from zero.
        ui().reset();
        QString text;
        ui().modalHandlers.push_back([&](QDialog* d) {
          if (auto* w = qobject_cast<wReporteador*>(d)) text = w->report().plainText();
          return int(QDialog::Rejected);
        });
        sg_AbrirReporte(annexReportPath(QString::fromUtf8(a.window), id),
                        {QStringLiteral("ID_SOLICITUD"), id}, false);
        EXPECT_EQ(ui().busyDepth, 0);
        if (k.printed) {
          EXPECT_TRUE(ui().messages.empty())
              << (ui().messages.empty() ? std::string() : ui().messages[0].text.toStdString());
          // Once for each summed column. No single row holds the total as its amount, so the rows
          // add nothing to the count.
          EXPECT_EQ(text.count(QString::fromUtf8(k.printed)), 3) << text.toStdString();
          continue;
        }
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].title, QStringLiteral("OrbeCRViewer:ConfigurarReporte..."));
        // For ANEXO 8C above the largest amount this reads, after the error number: "La suma del
        // campo IMPORTE QUE SE APLICA del ANEXO 8C excede el importe máximo permitido, por favor
        // corrija los datos."
        EXPECT_EQ(ui().messages[0].text, QStringLiteral("Error: 6\r\nLa suma del campo ") +
                                             QString::fromUtf8(a.firstCaption) +
                                             QStringLiteral(" del ") + QString::fromUtf8(a.annex) +
                                             QString::fromUtf8(k.refusal));
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
        // Still empty because the handler never ran: a refused total opens no preview at all.
        EXPECT_TRUE(text.isEmpty());
      }
    }
  }
}

Q7305_DB_ENGINES(ReportDbTest);

// A suite of its own, because engines are chosen for a whole suite and this one runs on SQLite
// alone. It installs no templates; the tool is given a path in the source folder.
class ReportToolTest : public test::DbTest {};

TEST_P(ReportToolTest, RendersAReceiptToPdfAndText) {
  cn().execute(
      QStringLiteral(
          "INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE) VALUES (?, ?, ?, ?)"),
      {kId32, 1, QStringLiteral("XAXX010101AB1"), QStringLiteral("COMERCIAL DEL NORTE")});
  const QString pdf = programDir() + QStringLiteral("/acuse.pdf");
  QProcess tool;
  // One run writes the PDF file and also prints the text to standard output, so both are checked
  // from the same report.
  tool.start(QStringLiteral(Q7305_BINARY_DIR "/src/q7305report"),
             {QStringLiteral("--conexion"), gsConexion, QStringLiteral("--columna"),
              QStringLiteral("R_ANEXO_32.ID_SOLICITUD"), QStringLiteral("--valor"), kId32,
              QStringLiteral("--pdf"), pdf, QStringLiteral("--texto"),
              QStringLiteral(Q7305_SOURCE_DIR "/reports/rAcuseC32.RPT")});
  // False when the tool does not start or takes over a minute; its output and exit code would then
  // mean nothing.
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString out = QString::fromUtf8(tool.readAllStandardOutput());
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_TRUE(
      out.contains(QStringLiteral("del contribuyente COMERCIAL DEL NORTE, RFC XAXX010101AB1")))
      << out.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The signature every PDF file begins with; the content is checked through the text output only.
  EXPECT_TRUE(file.read(5) == "%PDF-");

  QProcess missing;
  missing.start(QStringLiteral(Q7305_BINARY_DIR "/src/q7305report"),
                {QStringLiteral("--conexion"), gsConexion, QStringLiteral("--texto"),
                 QStringLiteral("rNoExiste.RPT")});
  ASSERT_TRUE(missing.waitForFinished(60000));
  // A missing template has an exit code of its own to tell a calling script, and standard error
  // names the file as it was given.
  EXPECT_EQ(missing.exitCode(), 2);
  EXPECT_TRUE(missing.readAllStandardError().contains("No existe el reporte: rNoExiste.RPT"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportToolTest, ::testing::Values(Engine::Sqlite),
                         test::engineName);

}  // namespace
}  // namespace q7305
