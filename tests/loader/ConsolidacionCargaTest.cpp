// Request files with the withholdings of ANEXO 10D: the same withholder and account under
// two kinds are two rows; the same under one kind is a duplicate and the whole file stays
// out of the database.
#include "LoaderFixture.h"
#include "base/Currency.h"
#include "data/Recordset.h"

namespace q7305::test {
namespace {

class ConsolidacionCargaTest : public LoaderTest {
 protected:
  // Writes one withholding row per kind, all with the same bank, account and amount, so only the
  // kind can set two rows apart.
  QString fileWith(const QString& name, const QStringList& kinds) {
    QStringList retenciones = {
        QStringLiteral(">>>>> T_ANEXO_HTIRC_RETENCIONES"),
        QStringLiteral("ID_SOLICITUD|CVE_TIPO_RETENCION|NOMBRE_BANCO|NO_CUENTA|TOTAL_AÑO")};
    for (const QString& kind : kinds)
      retenciones << kId32 + u'|' + kind + QStringLiteral("|BANCO DEL SUR|0042|$1,234.56");
    return writeRequestFile(
        name, requestSection() +
                  QStringList{QStringLiteral(">>>>> T_ANEXO_HTIRC"),
                              QStringLiteral("ID_SOLICITUD|TOTAL_C2"), kId32 + "|$1,234.56"} +
                  retenciones);
  }
};

TEST_P(ConsolidacionCargaTest, DuplicateWithholdingRefusesTheWholeFile) {
  validate(fileWith(QStringLiteral("Duplicado.ZPK"), {"MA", "MA"}),
           {MsgAnswer::Yes, MsgAnswer::No});
  // The request and its annex were valid on their own, yet the duplicate in the last section must
  // keep them out as well.
  expectNothingStored();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIRC")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIRC_RETENCIONES")), 0);
  const QStringList errors = loggedErrors();
  // The error stays logged although the request's own rows were not kept.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error: 16389 - "))) << errors[0].toStdString();

  // This file carries the same request identifier as the refused one, so a leftover row of that
  // request would get in its way.
  validate(fileWith(QStringLiteral("DosTipos.ZPK"), {"MA", "MB"}), {MsgAnswer::Yes});
  // The log still holds the first file's error; a count of 1 means the second load added none.
  EXPECT_EQ(loggedErrors().size(), 1);
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT CVE_TIPO_RETENCION, TOTAL_AÑO FROM "
                               "T_ANEXO_HTIRC_RETENCIONES ORDER BY CVE_TIPO_RETENCION"));
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("MA"));
  // $1,234.56 in ten-thousandths is 12,345,600.
  EXPECT_EQ(rs.field(1).value<Currency>(), Currency::fromRaw(12'345'600));
  rs.moveNext();
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("MB"));
  // Two withholdings share a single annex row.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIRC")), 1);
}

Q7305_DB_ENGINES(ConsolidacionCargaTest);

}  // namespace
}  // namespace q7305::test
