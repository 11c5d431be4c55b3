// ANEXO 8 bis's print templates render the stored header and payments in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Writes a header and one payment under a request id per format, prints the annex and looks for
// each stored value in the text. The header goes in first, since the later UPDATE by request id
// would otherwise match no row.
class Anexo8BisReports : public test::Anexo8BisTest {};

TEST_P(Anexo8BisReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    // The three amounts differ, so each expected text points to one column. The negative one
    // checks that the sign is printed before the currency symbol, as "-$77.00".
    storedHeader({{QStringLiteral("ISR_RETENIDO"), 1234},
                  {QStringLiteral("SF_REMANENTE_DEVOLUCION"), -77},
                  {QStringLiteral("SF_DIFERENCIA_IETU"), 88}});
    // These two columns hold text, which storedHeader cannot write because it converts each value
    // to Currency.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTISR8BIS SET NO_OPERACION_COMP4 = '998877', "
                                "SF_REF_DEVOLUCIONES_COMPENSACIONES = 'CN0001 CN0002' WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    payment(QStringLiteral("SEPTIEMBRE"), 4321);
    const QString file = QStringLiteral("wAnexoHTISR8BIS_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTISR8BIS"));
    for (const char* shown :
         {"998877", "$1,234.00", "-$77.00", "$88.00", "CN0001 CN0002", "SEPTIEMBRE", "$4,321.00",
          "PAGOS PROVISIONALES EFECTUADOS EN EL "
          "EJERCICIO"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo8BisReports);

}  // namespace
