// ANEXO 10 bis's print templates render the stored header and payments in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores one request per format with its header and a payment, prints the annex and searches the
// printed text for values and captions. The global gsIdSolicitud ties the steps together: the
// header and payment inserts both read it, so it has to be set first in each pass.
class Anexo10BisReports : public test::Anexo10BisTest {};

TEST_P(Anexo10BisReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeRequest(gsIdSolicitud);
    // The negative amount covers the sign: -398 must print as -$398.00, with the minus before the
    // currency mark.
    storedHeader({{QStringLiteral("IMPUESTO_CAUSADO_IETU"), 1234},
                  {QStringLiteral("SF_SALDO_FAVOR_DEVOLUCION"), 77},
                  {QStringLiteral("SF_SALDO_FAVOR_COMPENSACION"), -398}});
    // storedHeader takes whole amounts only, so this text column gets its own statement, once the
    // row it updates exists.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR10BIS SET NO_OPERACION_COMP4 = '998877' WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    payment(QStringLiteral("SEPTIEMBRE"), 4321);
    const QString file = QStringLiteral("wAnexoHTISR10BIS_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTISR10BIS"));
    for (const char* shown : {"998877", "$1,234.00", "$77.00", "-$398.00", "SEPTIEMBRE",
                              "$4,321.00", "PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS",
                              "T. SALDO A FAVOR SUSCEPTIBLE DE COMPENSACIÓN ( R - S )"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo10BisReports);

}  // namespace
