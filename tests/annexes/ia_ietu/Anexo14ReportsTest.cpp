// ANEXO 14's templates print the stored worksheet, its frame and its rate, in both formats.

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/Anexo14Fixture.h"

using namespace q7305;

namespace {

class Anexo14ReportsTest : public test::Anexo14Test {};

TEST_P(Anexo14ReportsTest, TemplatesShowTheWorksheetOfTheRequest) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // The id in hand must change before the insert and the printing. Each format gets its own id,
    // so the second pass stores a new row beside the first.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    // The row is stored directly, without opening the worksheet's window, so what prints can only
    // come from the table.
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HIETU19 (ID_SOLICITUD, NO_OPERACION_NORMAL, "
                                "F_PRESENTACION_NORMAL, TASA_APLICABLE, SALDO_A_FAVOR, "
                                "REFERENCIA_FOLIO_AVISO) VALUES (?, '4321', ?, 17.5, ?, ?)"),
                 {gsIdSolicitud, QDate(2009, 5, 4), money("1234.5").toVariant(),
                  QStringLiteral("AVISO-") + suffix});
    const QString text = test::printedTemplate(cn(), QStringLiteral("wAnexoHIETU19"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("4321")));
    // Stored values print formatted: 4 May 2009 day first, 1234.5 with a thousands comma and two
    // decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("04/05/2009")));
    EXPECT_TRUE(text.contains(QStringLiteral("17.5 %")));
    EXPECT_TRUE(text.contains(QStringLiteral("$1,234.50")));
    // The suffix in the text tells this pass's row from the other format's.
    EXPECT_TRUE(text.contains(QStringLiteral("AVISO-") + suffix));
    EXPECT_TRUE(text.contains(QStringLiteral("Q. SALDO A FAVOR ( N - O - P )")));
  }
}

Q7305_DB_ENGINES(Anexo14ReportsTest);

}  // namespace
