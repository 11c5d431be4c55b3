/*
 * Stores one row per VAT annex table for a request, then has the report viewer open each annex's
 * template on those rows. The pass runs twice, once for a request id ending in 32 and once for one
 * ending in 41, because that ending decides which template file is picked. The id is kept in
 * gsIdSolicitud, so it must be set before the inserts and the path lookup that use it.
 */
#include <QDir>
#include <QFile>

#include "annexes/AnnexReportSupport.h"
#include "annexes/AnnexTestSupport.h"
#include "base/Currency.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"

using namespace q7305;

namespace {

class IvaReportsTest : public test::AnnexTest {};

// Every value-added-tax annex template renders its stored rows in both formats.
TEST_P(IvaReportsTest, AnnexTemplatesRenderTheStoredRows) {
  // The folder has to exist before the loop, since QFile::copy does not create missing
  // directories.
  QDir().mkpath(programFolder() + QStringLiteral("/Reportes"));
  const QStringList windows = {QStringLiteral("wAnexoHTIVA1"), QStringLiteral("wAnexoHTIVAB"),
                               QStringLiteral("wAnexoHTIVA"),  QStringLiteral("wAnexoHTIVAA"),
                               QStringLiteral("wAnexoHTIVAC"), QStringLiteral("wAnexoHTIVAD")};
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // For suffix 32 the id becomes AAA0101010001200932, and annexReportPath must then answer with
    // a name such as wAnexoHTIVA1_32.RPT. The rows of the first pass stay stored during the
    // second, told apart by their id.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_ANEXO_HTIVA (ID_SOLICITUD, A_IMPORTACION_TASA15) VALUES (?, ?)"),
        {gsIdSolicitud, Currency::fromUnits(1500).toVariant()});
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                       "IMPORTE_RET, FECHA_RET) VALUES (?, 'BBB010101BB1', 'RETENEDOR', ?, ?)"),
        {gsIdSolicitud, Currency::fromUnits(10).toVariant(), QDate(2009, 2, 3)});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA1 (ID_SOLICITUD, RFC, F_DECLARACION, "
                                "SALDO_A_FAVOR) VALUES (?, 'AAA010101AAA', ?, ?)"),
                 {gsIdSolicitud, QDate(2010, 1, 2), Currency::fromUnits(7).toVariant()});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA1_DETALLE (ID_SOLICITUD, CVE_OPERACION, "
                                "PRO_RFC, MONTO_TOTAL) VALUES (?, '1', 'BBB010101BB1', ?)"),
                 {gsIdSolicitud, Currency::fromUnits(100).toVariant()});
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIVAB (ID_SOLICITUD, C_FACTOR) VALUES (?, '0.8')"),
        {gsIdSolicitud});
    cn().execute(
        QStringLiteral(
            "INSERT INTO T_ANEXO_HTIVAB_DETALLE (ID_SOLICITUD, CVE_TIPOCONCEPTO, A_CVECONCEPTO, "
            "B_TASA, C_PORSERVICIO, D_IMPORTE) VALUES (?, 'E', 'TOC', '16', '100', ?)"),
        {gsIdSolicitud, Currency::fromUnits(300).toVariant()});
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAC (ID_SOLICITUD, CVE_OPERACION, RFC, "
                                "NOMBRE, MES_UO, \"AÑO_UO\", NUM_OR) VALUES (?, 'P', "
                                "'BBB010101BB1', 'PROVEEDOR', '07', '2008', 3)"),
                 {gsIdSolicitud});
    for (const QString& w : windows) {
      const QString file = w + QStringLiteral("_") + suffix + QStringLiteral(".RPT");
      // The result is not checked: QFile::copy returns false and leaves the target alone when the
      // file is already there.
      QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + file,
                  programFolder() + QStringLiteral("/Reportes/") + file);
      const QString path = annexReportPath(w, gsIdSolicitud);
      EXPECT_TRUE(path.endsWith(file));
      OrbeCrViewer viewer;
      ui().reset();
      // The report is narrowed to this request by the name and value pair. A refusal prints the
      // template's name and the last box shown, which is read only when there is one.
      EXPECT_TRUE(viewer.ConfigurarReporte(path, {QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}))
          << file.toStdString() << " "
          << (ui().messages.empty() ? std::string() : last().toStdString());
      viewer.CerrarReporte();
    }
    // ANEXO 7C's row prints its year as the window shows it.
    const QString printed = test::printedAnnex(QStringLiteral("wAnexoHTIVAC"));
    // 2008 is the text stored above in the year column, whose name holds an Ñ, so the check also
    // covers reading a column with a non-ASCII name. An opening brace anywhere in the printed text
    // fails the next check.
    EXPECT_TRUE(printed.contains(QStringLiteral("2008"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QLatin1Char('{'))) << printed.toStdString();
  }
}

Q7305_DB_ENGINES(IvaReportsTest);

}  // namespace
