// ANEXO 10C's print templates render the stored header and companies in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "base/Currency.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Prints the annex once per format from a header and one company written straight into the tables,
// then looks for their values and two captions in the text. The rows are found through
// gsIdSolicitud, which is set before anything is stored.
class Anexo10CReports : public test::AnnexTest {};

TEST_P(Anexo10CReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeRequest(gsIdSolicitud);
    // The rate is stored as the bare number 28 and expected as "28 %", while the result 1300 is
    // expected as $1,300.00, so both number formats are covered.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                                "TASA_EJERCICIO, RESULTADO_FISCAL_CONSOLIDADO) VALUES (?, "
                                "'OF-4455', 28, ?)"),
                 {gsIdSolicitud, Currency::fromUnits(1300).toVariant()});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC_SOCIEDADES (ID_SOLICITUD, "
                                "CVE_TIPO_SOCIEDAD, RFC_EMPRESA, NOMBRE_EMPRESA, CVE_COMPUTO, "
                                "UTILIDAD_CONSOLIDABLE) VALUES (?, 'CONTROLADA', 'AAAA010101AAA', "
                                "'FILIAL DEL NORTE', '77', ?)"),
                 {gsIdSolicitud, Currency::fromUnits(4321).toVariant()});
    // The template name only labels a failure, to tell which of the two passes broke; the print
    // call gets the annex name without the suffix.
    const QString file = QStringLiteral("wAnexoHTRC_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTRC"));
    for (const char* shown : {"OF-4455", "$1,300.00", "28 %", "FILIAL DEL NORTE", "$4,321.00",
                              "CONTROLADA", "Z. IMPUESTO CONSOLIDADO DEL EJERCICIO ( X * Y )"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo10CReports);

}  // namespace
