// The rate of the year a request's period ends in.

#include <gtest/gtest.h>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/YearRate.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

TEST(PeriodYear, LastFourCharactersWhenTheyAreDigits) {
  // A text shorter than four characters gives no year, and one stray character among the last four
  // is enough to refuse it: "122009 - 209" ends in " 209", and "2009 " in "009 ".
  const std::pair<QString, std::optional<int>> cases[] = {
      {QStringLiteral("012009 - 122009"), 2009},      {QStringLiteral("2013"), 2013},
      {QStringLiteral("122009 - 209"), std::nullopt}, {QStringLiteral("2009 - 20X9"), std::nullopt},
      {QStringLiteral("009"), std::nullopt},          {QString(), std::nullopt},
      {QStringLiteral("2009 "), std::nullopt},        {QStringLiteral("2009'; --"), std::nullopt},
      {QStringLiteral("200\u0663"), std::nullopt},  // an Arabic-Indic digit is no digit here
  };
  for (const auto& [periodo, year] : cases)
    EXPECT_EQ(periodYear(periodo), year) << periodo.toStdString();
}

TEST(RateText, ShortestDecimalForm) {
  // A whole rate prints without a decimal point, and a fraction keeps just the digits it has, with
  // no padding to two places.
  EXPECT_EQ(rateText(29), QStringLiteral("29"));
  EXPECT_EQ(rateText(1.8), QStringLiteral("1.8"));
  EXPECT_EQ(rateText(1.25), QStringLiteral("1.25"));
  EXPECT_EQ(rateText(0), QStringLiteral("0"));
}

class YearRateTest : public test::AnnexTest {};

TEST_P(YearRateTest, ReadsTheCatalogRowOfTheYear) {
  // 28, 1.25 and 3 are exact as doubles, so plain equality needs no tolerance.
  EXPECT_EQ(yearRate(QStringLiteral("ISR"), QStringLiteral("012009 - 122009")), 28.0);
  EXPECT_EQ(yearRate(QStringLiteral("IMPAC"), QStringLiteral("012007 - 122007")), 1.25);
  // The tax has a rate for 2007 but none for 2009: no neighbouring year stands in.
  EXPECT_EQ(yearRate(QStringLiteral("IMPAC"), QStringLiteral("012009 - 122009")), std::nullopt);
  EXPECT_EQ(yearRate(QStringLiteral("IDE"), QStringLiteral("2012")), 3.0);
  EXPECT_EQ(yearRate(QStringLiteral("ISR"), QStringLiteral("ejercicio 20X9")), std::nullopt);
  // The period gives 2009, a year with an ISR rate, so the empty result comes from the name, whose
  // quotes count as text.
  EXPECT_EQ(yearRate(QStringLiteral("ISR' OR '1'='1"), QStringLiteral("2009")), std::nullopt);
}

Q7305_DB_ENGINES(YearRateTest);

}  // namespace
