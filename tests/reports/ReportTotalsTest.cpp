/*
 * Opens annex reports through sg_AbrirReporte and checks the totals they print or the message that
 * refuses them. For each combination of request id, annex and amounts, the test empties the annex
 * table, inserts the rows, opens the report and takes its text from inside the dialog handler.
 * kAnnexes and kAmounts hold the data, and the one test body runs through both.
 */
#include <QDir>
#include <QFile>

#include "base/Currency.h"
#include "reports/OrbeCrViewer.h"
#include "reports/wReporteador.h"
#include "session/Session.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// The printed totals of the annexes whose reports add up money columns, over amounts at the
// edge of money's range, on both engines.
class ReportTotalsTest : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // QFile::copy does not create folders, so the target folder is made first. Nor does it replace
    // a file that is already there.
    QDir(programDir()).mkpath(QStringLiteral("Reportes"));
    for (const QString& f :
         QDir(QStringLiteral(Q7305_SOURCE_DIR "/reports")).entryList({QStringLiteral("*.RPT")}))
      QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + f, reportPath(f));
  }
};

struct Annex {
  const char* window;
  const char* table;
  const char* yearColumn;  // part of the table's key: one year per row
  const char* columns[3];  // the amounts the report adds up, in the order of its totals
  const char* annex;
  // The three columns get equal amounts, so all three totals would be out of range; the message is
  // expected to name the first.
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

struct Amounts {
  const char* name;
  std::vector<qint64> units;  // one row each, in every summed column
  const char* printed;        // the total, three times; empty when refused
  const char* refusal;        // end of the refusal after the annex
};

// Money is a 64-bit count of ten-thousandths and ends at 922,337,203,685,477.5807. The second case
// adds up to 922,337,203,685,477, just inside. The third stands at 1,500,000,000,000,000 after two
// rows and ends at 800,000,000,000,000, so the running sum needs a wider range than the result.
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

TEST_P(ReportTotalsTest, TotalsAreExactOrRefusedNamingTheAnnexAndTheField) {
  for (const char* id : {"XAXX010101AB120240315103000032", "XAXX010101AB120240316110000041"}) {
    for (const Annex& a : kAnnexes) {
      for (const Amounts& k : kAmounts) {
        SCOPED_TRACE(std::string(a.window) + " " + id + ": " + k.name);
        // Rows left from the case before would add to the total, and their years would clash with
        // the new ones, which start again at 2000.
        cn().execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(a.table));
        const QString insert =
            QStringLiteral("INSERT INTO %1 (ID_SOLICITUD, %2, %3, %4, %5) VALUES (?, ?, ?, ?, ?)")
                .arg(QString::fromUtf8(a.table), QString::fromUtf8(a.yearColumn),
                     QString::fromUtf8(a.columns[0]), QString::fromUtf8(a.columns[1]),
                     QString::fromUtf8(a.columns[2]));
        int year = 2000;
        for (qint64 units : k.units) {
          const QVariant amount = Currency::fromUnits(units).toVariant();
          // The same amount in all three columns makes the three totals equal, which is why the
          // printed text is counted 3 times below.
          cn().execute(insert, {QString::fromLatin1(id), year++, amount, amount, amount});
        }
        ui().reset();
        QString text;
        // Plays the user's part: it copies the text while the window is open, and the result
        // Rejected ends the dialog. If no wReporteador opens, text stays empty, which the refusal
        // check at the end relies on.
        ui().modalHandlers.push_back([&](QDialog* d) {
          if (auto* w = qobject_cast<wReporteador*>(d)) text = w->report().plainText();
          return int(QDialog::Rejected);
        });
        sg_AbrirReporte(annexReportPath(QString::fromUtf8(a.window), QString::fromLatin1(id)),
                        {QStringLiteral("ID_SOLICITUD"), QString::fromLatin1(id)}, false);
        // Holds for printed and refused reports alike: a refusal has to undo the busy state too.
        EXPECT_EQ(ui().busyDepth, 0);
        if (k.printed) {
          EXPECT_TRUE(ui().messages.empty())
              << (ui().messages.empty() ? std::string() : ui().messages[0].text.toStdString());
          EXPECT_EQ(text.count(QString::fromUtf8(k.printed)), 3) << text.toStdString();
          continue;
        }
        // ASSERT, because messages[0] is read next. One message is expected although three totals
        // are out of range, so the first refusal must end the work.
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].title, QStringLiteral("OrbeCRViewer:ConfigurarReporte..."));
        EXPECT_EQ(ui().messages[0].text, QStringLiteral("Error: 6\r\nLa suma del campo ") +
                                             QString::fromUtf8(a.firstCaption) +
                                             QStringLiteral(" del ") + QString::fromUtf8(a.annex) +
                                             QString::fromUtf8(k.refusal));
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(text.isEmpty());
      }
    }
  }
}

// A TEST_P suite runs just for the parameters it is instantiated with; this line supplies the
// engines.
Q7305_DB_ENGINES(ReportTotalsTest);

}  // namespace
}  // namespace q7305
