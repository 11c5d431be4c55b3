// ANEXO 9 bis's print templates render the stored header and payments in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores a header and one payment through the fixture's helpers, prints the annex and searches the
// text for their values, once for suffix 32 and once for 41. The helpers read gsIdSolicitud, so it
// is set before them in each pass.
class Anexo9BisReports : public test::Anexo9BisTest {};

TEST_P(Anexo9BisReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    // The -77 covers the sign: it must print as -$77.00, with the minus ahead of the currency
    // symbol.
    storedHeader({{QStringLiteral("RETENIDO_NO_CONSOLIDABLE"), 1234},
                  {QStringLiteral("SF_SALDO_FAVOR_DEVOLUCION"), -77},
                  {QStringLiteral("SF_SALDO_FAVOR_COMPENSACION"), 88}});
    // These two columns are no Currency amounts, so they bypass storedHeader; 33.5 must show its
    // decimal.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR9BIS SET NO_OPERACION_COMP4 = '998877', "
                                "PART_NO_CONSOLIDABLE = 33.5 WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    payment(QStringLiteral("SEPTIEMBRE"), 4321);
    const QString file = QStringLiteral("wAnexoHTISR9BIS_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTISR9BIS"));
    for (const char* shown : {"998877", "$1,234.00", "-$77.00", "$88.00", "SEPTIEMBRE", "$4,321.00",
                              "PAGOS PROVISIONALES EFECTUADOS NO "
                              "CONSOLIDADOS",
                              "33.5"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo9BisReports);

}  // namespace
