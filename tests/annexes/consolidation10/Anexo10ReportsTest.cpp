// ANEXO 10's print templates render the stored header and payments in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores a header and a payment for each format, prints the annex and searches the text for the
// stored values and captions. Both inserts take the request id from gsIdSolicitud, so each pass
// sets it before storing anything.
class Anexo10Reports : public test::Anexo10Test {};

TEST_P(Anexo10Reports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeRequest(gsIdSolicitud);
    storedHeader({{QStringLiteral("RETENIDO_INDIRECTO_IMPAC"), 1234},
                  {QStringLiteral("SF_CANTIDAD_DEVOLVER_ISR"), 77},
                  {QStringLiteral("SF_DIFERENCIA_IMPAC"), 398}});
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRAC SET NO_OPERACION_COMP4 = '998877' WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    // The two taxes of the payment differ, 4321 for ISR and 12 for IMPAC, so $4,321.00 and $12.00
    // show that both columns are printed.
    payment(QStringLiteral("SEPTIEMBRE"), 4321, 12);
    const QString file = QStringLiteral("wAnexoHTRAC_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTRAC"));
    // The captions hold accented letters, so the list is kept as UTF-8 bytes and decoded before
    // the search.
    for (const char* shown : {"998877", "$1,234.00", "$77.00", "$398.00", "SEPTIEMBRE", "$4,321.00",
                              "$12.00", "PAGOS PROVISIONALES EFECTUADOS CONSOLIDADOS",
                              "Q. CANTIDAD SUJETA A DEVOLUCIÓN ( O - P )"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo10Reports);

}  // namespace
