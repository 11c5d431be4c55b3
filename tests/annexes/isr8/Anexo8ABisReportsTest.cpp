// ANEXO 8A bis's print templates render the stored summary and the retentions of every kind
// in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/isr8/Anexo8ASupport.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores one request per print format, prints the annex from those rows and searches the printed
// text for each value. The fixture points the shared row helpers at the bis tables, so the rows
// must be stored after SetUp and before the print call.
class Anexo8ABisReports : public test::Anexo8ATest {
 protected:
  void SetUp() override {
    Anexo8ATest::SetUp();
    headerTable = QStringLiteral("T_ANEXO_HTISR8ABIS");
    retentionTable = QStringLiteral("T_ANEXO_HTISR8ABIS_RETENCIONES");
  }
};

TEST_P(Anexo8ABisReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // The suffix ends the request id, so each pass prints its own header and retentions although
    // nothing in the loop deletes the earlier rows.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storedHeader({{QStringLiteral("IMPORTE_DECLARACION_MN"), 1234},
                  {QStringLiteral("IMPUESTO_ACREDITABLE"), 77}});
    // Set by SQL because storedHeader takes whole amounts only, and 12.5 is not one.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR8ABIS SET PORCENTAJE_ACREDITABLE = 12.5"));
    retention(QStringLiteral("MN"), QStringLiteral("BANCO NACIONAL"), QStringLiteral("998877"),
              4321);
    retention(QStringLiteral("EA"), QStringLiteral("ALEMANIA"),
              QStringLiteral("N/A-01022009101112"), 555);
    // Used only to name the template in a failure message.
    const QString file = QStringLiteral("wAnexoHTISR8ABIS_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTISR8ABIS"));
    for (const char* shown : {"BANCO NACIONAL", "998877", "$4,321.00", "$1,234.00", "$77.00",
                              "12.5", "ALEMANIA", "$555.00", "RESUMEN"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo8ABisReports);

}  // namespace
