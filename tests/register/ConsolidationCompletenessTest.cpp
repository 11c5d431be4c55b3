// The completeness check on the consolidation annexes (ANEXO 9 to 10E) of the database the
// program ships: each marked annex with its header row and an empty grid is asked about, so
// the check finds every grid table; a grid table missing from the database stops the
// command with the standard error box.
#include "register/AnnexCompletenessCheck.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

const QString kId = QStringLiteral("AAA010101AAA-20090101000000-32");

class ConsolidationCompletenessTest : public test::DbTest {
 protected:
  // The request marking one annex, with its header row stored.
  void requestWith(const QString& code, const QString& header) {
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, %1) VALUES (?, 'X')")
                     .arg(cn().quoted(QStringLiteral("ANEXO_") + code)),
                 {kId});
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(header), {kId});
  }
};

TEST_P(ConsolidationCompletenessTest, EveryEmptyGridIsQuestionedAndAMissingTableIsAnError) {
  const struct {
    const char* code;
    const char* label;
    const char* grid;
  } annexes[] = {
      {"HTRRC1", "9", "T_ANEXO_HTRRC1_PP"},
      {"HTISR9BIS", "9 BIS", "T_ANEXO_HTISR9BIS_PP"},
      {"HTIRC1", "9A", "T_ANEXO_HTIRC1_RETENCIONES"},
      {"HTRAC", "10", "T_ANEXO_HTRAC_PP"},
      {"HTISR10BIS", "10 BIS", "T_ANEXO_HTISR10BIS_PP"},
      {"HTRC", "10C", "T_ANEXO_HTRC_SOCIEDADES"},
      {"HTIRC", "10D", "T_ANEXO_HTIRC_RETENCIONES"},
      {"HTAC", "10E", "T_ANEXO_HTAC_SOCIEDADES"},
  };
  for (const auto& a : annexes) {
    SCOPED_TRACE(a.code);
    const QString code = QString::fromLatin1(a.code);
    requestWith(code, QStringLiteral("T_ANEXO_") + code);
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(verificarAnexosCompletos(cn(), kId));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("No existen datos en la(s) malla(s) que forman parte del Anexo ") +
                  QString::fromUtf8(a.label) +
                  QStringLiteral(", por favor realice la revisión correspondiente y correcciones "
                                 "necesarias.\r\n\r\n¿Desea continuar con la creación del "
                                 "archivo sin los datos indicados?"));
    // With a grid row the check goes on to its confirmation.
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(a.grid), {kId});
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(verificarAnexosCompletos(cn(), kId));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32"));
    cn().execute(QStringLiteral("DELETE FROM %1").arg(a.grid));
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_%1").arg(code));
  }

  requestWith(QStringLiteral("HTIRC"), QStringLiteral("T_ANEXO_HTIRC"));
  cn().execute(QStringLiteral("DROP TABLE T_ANEXO_HTIRC_RETENCIONES"));
  ui().reset();
  CrearArchivoRequest req;
  req.idSolicitud = kId;
  req.requestTable = QStringLiteral("T_SOLICITUD_32");
  req.selectedRowId = kId;
  EXPECT_EQ(ps_VerificarDatosSolicitud(req), CrearArchivoOutcome::Failed);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_VerificarDatosSolicitud......"));
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: 3078")))
      << ui().messages[0].text.toStdString();
  EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("T_ANEXO_HTIRC_RETENCIONES")));
}

Q7305_DB_ENGINES(ConsolidationCompletenessTest);

}  // namespace
}  // namespace q7305
