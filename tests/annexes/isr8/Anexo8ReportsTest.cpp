// ANEXO 8's print templates render the stored header and payments in both formats.

#include <QPushButton>

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Builds a header and a payment for each format's request id, prints, and checks that amounts,
// plain numbers and fixed headings all reach the text. The header row has to exist before the
// UPDATE that completes it.
class Anexo8Reports : public test::Anexo8Test {};

TEST_P(Anexo8Reports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storedHeader(
        {{QStringLiteral("RETENIDO_ISR"), 1234}, {QStringLiteral("SF_DIFERENCIA_IMPAC"), 77}});
    // The factor and the base year are expected without currency format, as "1.25" and "2005",
    // unlike the amounts above.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRADIV SET NO_OPERACION_NORMAL = '998877', "
                                "FACTOR_ACTUALIZACION = 1.25, EJERCICIO_BASE = 2005 WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    // The second amount, 12, fills MONTO_IMPAC and is not among the texts searched for.
    payment(QStringLiteral("SEPTIEMBRE"), 4321, 12);
    const QString file = QStringLiteral("wAnexoHTRADIV_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTRADIV"));
    for (const char* shown : {"998877", "$1,234.00", "$77.00", "SEPTIEMBRE", "$4,321.00", "1.25",
                              "2005", "PAGOS PROVISIONALES EFECTUADOS"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo8Reports);

}  // namespace
