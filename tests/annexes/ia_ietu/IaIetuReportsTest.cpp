// ANEXO 2A's templates print the stored worksheet and its years, in both formats.

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/IaIetuFixture.h"

using namespace q7305;

namespace {

using test::AnexoHTIA2Test;

class IaIetuReportsTest : public AnexoHTIA2Test {};

TEST_P(IaIetuReportsTest, TemplatesShowTheWorksheetAndItsYears) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeHeader();
    storeYear(2008, 200, 260);
    storeYear(2007, 100, 150);
    const QString text = test::printedTemplate(cn(), QStringLiteral("wAnexoHTIA2"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("2 COMPLEMENTARIA")));
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2009 - 31/12/2009")));
    EXPECT_TRUE(text.contains(QStringLiteral("$1,000.00")));
    // The years in their order, each with its declaration's description.
    const qsizetype y2007 = text.indexOf(QStringLiteral("2007"));
    const qsizetype y2008 = text.indexOf(QStringLiteral("2008"));
    EXPECT_TRUE(y2007 >= 0 && y2008 > y2007);
    EXPECT_EQ(text.count(QStringLiteral("NORMAL")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("$260.00")));
  }
}

Q7305_DB_ENGINES(IaIetuReportsTest);

}  // namespace
