// ANEXO 10D's print templates render the stored summary and the withholdings of the six kinds
// in both formats.

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "base/Currency.h"
#include "session/Generales.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

// Prints the annex once per format from a summary row and one withholding of each kind, then
// checks that names, amounts and captions reach the text. A table of rows drives the inserts, and
// gsIdSolicitud links them to the summary, so it is set before both.
class Anexo10DReports : public test::AnnexTest {};

TEST_P(Anexo10DReports, TemplatesShowTheStoredRows) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIRC (ID_SOLICITUD, DECLARADO_C2, "
                                "TOTAL_IMPUESTOS_RETENIDOS) VALUES (?, ?, ?)"),
                 {gsIdSolicitud, Currency::fromUnits(1234).toVariant(),
                  Currency::fromUnits(9876).toVariant()});
    // The amounts are chosen so that a hit points to its column. For ME the month is 10 and the
    // total 555, so $555.00 can only come from the total; for CO both are 30 and the borne tax is
    // 31, so $31.00 can only come from IMPUESTO_CONTROLADA.
    const struct {
      const char *kind, *name;
      int month, total, borne;
    } rows[] = {{"MN", "BANCO NACIONAL", 4321, 4321, 0}, {"ME", "BANCO DOLARES", 10, 555, 0},
                {"CA", "BANCO LEJANO", 20, 20, 0},       {"CO", "RETENEDOR CO", 30, 30, 31},
                {"MA", "RETENEDOR MA", 40, 40, 41},      {"MB", "RETENEDOR MB", 50, 666, 51}};
    // The month amount is bound twice, to MONTO_SEP and to TOTAL_MAY, so a printed month value
    // does not tell which of these two columns it came from.
    for (const auto& r : rows)
      cn().execute(
          QStringLiteral("INSERT INTO T_ANEXO_HTIRC_RETENCIONES (ID_SOLICITUD, "
                         "CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, MONTO_SEP, "
                         "TOTAL_MAY, TOTAL_AÑO, IMPUESTO_CONTROLADA) VALUES (?, ?, ?, "
                         "'998877', ?, ?, ?, ?)"),
          {gsIdSolicitud, QString::fromUtf8(r.kind), QString::fromUtf8(r.name),
           Currency::fromUnits(r.month).toVariant(), Currency::fromUnits(r.month).toVariant(),
           Currency::fromUnits(r.total).toVariant(), Currency::fromUnits(r.borne).toVariant()});
    const QString file = QStringLiteral("wAnexoHTIRC_") + suffix + QStringLiteral(".RPT");
    const QString text = test::printedAnnex(QStringLiteral("wAnexoHTIRC"));
    for (const char* shown : {"BANCO NACIONAL", "998877", "$4,321.00", "$1,234.00", "$9,876.00",
                              "BANCO DOLARES", "$555.00", "BANCO LEJANO", "RETENEDOR CO", "$31.00",
                              "RETENEDOR MA", "$41.00", "RETENEDOR MB", "$666.00", "$51.00",
                              "RETENCIONES A LAS CONTROLADAS (NACIONAL EN MONEDA EXTRANJERA)",
                              "SUMA DE IMPUESTOS RETENIDOS ( A + B + C + D )"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << file.toStdString() << " " << shown;
  }
}

Q7305_DB_ENGINES(Anexo10DReports);

}  // namespace
