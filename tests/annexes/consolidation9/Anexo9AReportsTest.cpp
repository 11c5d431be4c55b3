// ANEXO 9A's print templates render the stored header and the withholdings of every kind in
// both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "base/Currency.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Stores one header and three withholdings, one each of kinds MN, ME and CO, then prints the annex
// and searches its text for their values. This runs twice, for suffixes 32 and 41. gsIdSolicitud
// has to be set first in each pass, because both inserts use it as their key.
class Anexo9AReports : public test::AnnexTest {};

TEST_P(Anexo9AReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIRC1 (ID_SOLICITUD, "
                       "IMPORTE_DECLARACION_MN, SUMA_IMPUESTOS_RETENIDOS) VALUES (?, ?, ?)"),
        {gsIdSolicitud, Currency::fromUnits(1234).toVariant(),
         Currency::fromUnits(9876).toVariant()});
    // The values tell the rows apart: 555 occurs only as the ME total and 88 only as the CO
    // credit. For MN, 4321 is both month and total, so finding $4,321.00 does not say which column
    // was printed.
    const struct {
      const char *kind, *name;
      int month, total, creditable;
    } rows[] = {{"MN", "BANCO NACIONAL", 4321, 4321, 0},
                {"ME", "BANCO EXTRANJERO", 10, 555, 0},
                {"CO", "RETENEDOR LEJANO", 800, 800, 88}};
    for (const auto& r : rows)
      cn().execute(
          QStringLiteral("INSERT INTO T_ANEXO_HTIRC1_RETENCIONES (ID_SOLICITUD, "
                         "CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, MONTO_SEP, "
                         "TOT_MAY, TOTAL_AÑO, IMPUESTO_ACREDITABLE) VALUES (?, ?, ?, "
                         "'998877', ?, ?, ?, ?)"),
          {gsIdSolicitud, QString::fromUtf8(r.kind), QString::fromUtf8(r.name),
           Currency::fromUnits(r.month).toVariant(), Currency::fromUnits(r.month).toVariant(),
           Currency::fromUnits(r.total).toVariant(),
           Currency::fromUnits(r.creditable).toVariant()});
    // Used only to label a failure. printedAnnex gets the bare annex name, so the format suffix
    // travels in gsIdSolicitud alone.
    const QString file = QStringLiteral("wAnexoHTIRC1_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTIRC1"));
    for (const char* shown : {"BANCO NACIONAL", "998877", "$4,321.00", "$1,234.00", "$9,876.00",
                              "BANCO EXTRANJERO", "$555.00", "RETENEDOR LEJANO", "$88.00",
                              "IMPUESTOS RETENIDOS EN EL EXTRANJERO A LAS CONTROLADAS"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo9AReports);

}  // namespace
