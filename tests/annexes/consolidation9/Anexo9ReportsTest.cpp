// ANEXO 9's print templates render the stored header and payments in both formats.

#include <QPushButton>

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores a header and one payment through the fixture's helpers, prints the annex and searches the
// text for their values, once for suffix 32 and once for 41. Each pass sets gsIdSolicitud first,
// since the helpers key their rows by it.
class Anexo9Reports : public test::Anexo9Test {};

TEST_P(Anexo9Reports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storedHeader({{QStringLiteral("RETENIDO_ISR"), 1234},
                  {QStringLiteral("SF_CANTIDAD_DEVOLVER_IMPAC"), 77},
                  {QStringLiteral("IMPUESTO_NO_CONSOLIDABLE_ISR"), 398}});
    // A text, a percentage and a year do not fit storedHeader, which turns each value into
    // Currency. The UPDATE needs the row that storedHeader has just inserted.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRRC1 SET NO_OPERACION_COMP4 = '998877', "
                                "PART_NO_CONSOLIDABLE = 30.5, EJERCICIO_BASE = '2005' WHERE "
                                "ID_SOLICITUD = ?"),
                 {gsIdSolicitud});
    // The ISR amount 4321 is looked for below; the IMPAC amount 12 is not.
    payment(QStringLiteral("SEPTIEMBRE"), 4321, 12);
    const QString file = QStringLiteral("wAnexoHTRRC1_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTRRC1"));
    for (const char* shown : {"998877", "$1,234.00", "$77.00", "$398.00", "SEPTIEMBRE", "$4,321.00",
                              "30.5", "2005", "PAGOS PROVISIONALES EFECTUADOS NO CONSOLIDADOS",
                              "f. CANTIDAD A DEVOLVER IMPAC ( c - d )"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo9Reports);

}  // namespace
