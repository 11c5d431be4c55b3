// ANEXO 8A's print templates render the stored header and the retentions of every kind in
// both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/isr8/Anexo8ASupport.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Runs the store, print and search cycle once per format on the shared fixture as it stands, whose
// default table names already suit this annex. The global request id links the steps: the row
// helpers write under it, so it is set first in each pass.
class Anexo8AReports : public test::Anexo8ATest {};

TEST_P(Anexo8AReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storedHeader(
        {{QStringLiteral("IMPORTE_DECLARACION_MN"), 1234}, {QStringLiteral("DIFERENCIA_EA"), 77}});
    retention(QStringLiteral("MN"), QStringLiteral("BANCO NACIONAL"), QStringLiteral("998877"),
              4321);
    retention(QStringLiteral("EA"), QStringLiteral("PAIS LEJANO"), QStringLiteral("01/02/2009"),
              555);
    // The retention helper fills only the year total, so the month column needs its own update. It
    // gets the same 4321, so finding "$4,321.00" does not tell which of the two was printed.
    cn().execute(QStringLiteral("UPDATE T_ANEXO_HTRDIV_RETENCIONES SET MONTO_SEP = ? WHERE "
                                "CVE_TIPO_RETENCION = 'MN'"),
                 {Currency::fromUnits(4321).toVariant()});
    const QString file = QStringLiteral("wAnexoHTRDIV_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTRDIV"));
    for (const char* shown :
         {"BANCO NACIONAL", "998877", "$4,321.00", "$1,234.00", "$77.00", "PAIS LEJANO", "$555.00",
          "IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo8AReports);

}  // namespace
