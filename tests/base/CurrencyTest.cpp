/*
 * Checks money kept as a 64-bit count of ten-thousandths: how it is read from text, doubles and
 * variants, how it is computed and rounded, and which error a failure raises. The parsing cases
 * compare the raw count directly; later tests build their amounts from text through that same
 * parser, so a parsing error would spread to them. Ties go to the even neighbour unless a call
 * names another rounding. A result outside the 64-bit range has to raise an error instead of
 * wrapping around.
 */
#include <gtest/gtest.h>

#include "base/Currency.h"

namespace q7305 {
namespace {

// A double never turns into whole units by accident.
template <class T>
concept UnitsFrom = requires(T v) {
  Currency::fromUnits(v);
};
// Evaluated while compiling, so a conversion from double that slipped in would stop the build
// before a test runs.
static_assert(UnitsFrom<int> && UnitsFrom<qint64> && !UnitsFrom<double>);

// Amounts are written as text so that no binary fraction enters an expected value. A malformed
// text throws and fails the test that used it.
Currency c(const char16_t* text) { return Currency::fromText(QStringView(text)); }

TEST(CurrencyTest, ParsesExactlyAndShowsTheDefaultTextForm) {
  struct Case {
    const char16_t* text;
    qint64 raw;
    const char16_t* shown;
  };
  // The raw column counts ten-thousandths: 1234.5 is 12345000, and 0.00015 is 1.5 steps, which
  // goes to 2. &HFFFF is read as a signed 16-bit number, hence -1 and not 65535.
  const Case cases[] = {
      {u"0", 0, u"0"},
      {u"1234.5", 12345000, u"1234.5"},
      {u"$1,234.50", 12345000, u"1234.5"},
      {u"-0.0001", -1, u"-0.0001"},
      {u"(5)", -50000, u"-5"},
      {u"5-", -50000, u"-5"},
      {u"1E3", 10000000, u"1000"},
      {u"  0.00005 ", 0, u"0"},        // half: to the even neighbour 0
      {u"0.00015", 2, u"0.0002"},      // half: to the even neighbour 2
      {u"0.000150001", 2, u"0.0002"},  // more than half
      {u"-0.00025", -2, u"-0.0002"},
      {u"922337203685477.5807", INT64_MAX, u"922337203685477.5807"},
      {u"-922337203685477.5808", INT64_MIN, u"-922337203685477.5808"},
      {u"&HFFFF", -10000, u"-1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString::fromUtf16(k.text).toStdString());
    const auto v = Currency::parse(QStringView(k.text));
    // Leaves the test before the dereferences below, which need a value.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->raw(), k.raw);
    EXPECT_EQ(v->toString(), QString::fromUtf16(k.shown));
  }
}

TEST(CurrencyTest, RefusesTextsThatAreNoNumberOrOutOfRange) {
  // Malformed texts and numbers out of range both give an empty optional. 922337203685477.5808 is
  // a single raw step above the maximum, and (-5) carries two signs at once.
  for (const char16_t* t : {u"", u"  ", u"abc", u"1.2.3", u"€5", u"5€", u"--5", u"(-5)", u"1E",
                            u"922337203685477.5808", u"1E20", u"&H123456789"}) {
    SCOPED_TRACE(QString::fromUtf16(t).toStdString());
    EXPECT_FALSE(Currency::parse(QStringView(t)).has_value());
  }
  EXPECT_THROW(Currency::fromText(u"abc"), RuntimeError);
  // Where parse only returns empty, fromText throws, and the error number tells a number out of
  // range from other refusals.
  try {
    Currency::fromText(u"1E20");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kOverflow);
  }
  // A huge text is read without trouble and refused.
  EXPECT_FALSE(Currency::parse(QString(100000, u'9')).has_value());
  // The counterpart of the refused text: this one is just as long, but its value lies far below
  // half a raw step, so it must be accepted as 0.
  EXPECT_EQ(
      Currency::parse(QStringLiteral("0.") + QString(100000, u'0') + QStringLiteral("1"))->raw(),
      0);
}

TEST(CurrencyTest, ArithmeticOverflowRaisesError6) {
  // Money's overflow tells which end of the range it passed, for the name of its field.
  const auto expectOverflow = [](auto f, bool below) {
    try {
      f();
      ADD_FAILURE() << "no overflow";
    } catch (const MoneyOverflow& e) {
      EXPECT_EQ(e.number(), 6);
      EXPECT_EQ(e.description(), QStringLiteral("Desbordamiento"));
      EXPECT_EQ(e.below(), below);
    }
  };
  expectOverflow([] { return Currency::max() + Currency::fromRaw(1); }, false);
  expectOverflow([] { return Currency::min() - Currency::fromRaw(1); }, true);
  // The range reaches one raw step further below zero than above it, so negating the minimum, or
  // taking its absolute value, passes the upper end.
  expectOverflow([] { return -Currency::min(); }, false);
  expectOverflow([] { return Currency::min().abs(); }, false);
  expectOverflow([] { return Currency::fromUnits(1000000000) * Currency::fromUnits(-1000000000); },
                 true);
  expectOverflow([] { return Currency::max() * qint64(2); }, false);
  // Dividing by one raw step multiplies by 10000: 1E12 becomes 1E16 units, past the limit of about
  // 9.2E14.
  expectOverflow([] { return Currency::fromUnits(1000000000000) / Currency::fromRaw(1); }, false);
  expectOverflow([] { return Currency::fromUnits(-922337203685478); }, true);
  expectOverflow([] { return Currency::fromDouble(1e300); }, false);
  expectOverflow([] { return Currency::fromDouble(-1e300); }, true);
  // NaN lies on neither side of the range; it is reported as passing the upper end.
  expectOverflow([] { return Currency::fromDouble(std::nan("")); }, false);
  // Rounding alone can overflow: 922337203685477.5807 goes up to 922337203685478, which no longer
  // fits, and the minimum does the same downwards.
  expectOverflow([] { return Currency::max().round(0); }, false);
  expectOverflow([] { return Currency::min().round(0); }, true);
  expectOverflow([] { return Currency::fromText(u"-1E20"); }, true);
  EXPECT_EQ((Currency::max() - Currency::max()).raw(), 0);
  try {
    (void)(c(u"1") / Currency());
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), RuntimeError::kDivisionByZero);
  }
}

TEST(CurrencyTest, ProductsAndQuotientsRoundByTheRuleAsked) {
  EXPECT_EQ(c(u"0.0001") * c(u"0.5"), c(u"0"));       // 0.00005 -> even 0
  EXPECT_EQ(c(u"0.0003") * c(u"0.5"), c(u"0.0002"));  // 0.00015 -> even 0.0002
  // The exact product is 1.5 raw steps, so the rule decides: toward zero gives 1. In the next line
  // -1.5 rounded down gives -2.
  EXPECT_EQ(c(u"0.0003").multiply(c(u"0.5"), Rounding::TowardZero), c(u"0.0001"));
  EXPECT_EQ(c(u"-0.0003").multiply(c(u"0.5"), Rounding::Down), c(u"-0.0002"));
  EXPECT_EQ(c(u"-0.0001").multiply(c(u"0.5"), Rounding::HalfAwayFromZero), c(u"-0.0001"));
  EXPECT_EQ(c(u"1000.50") * c(u"0.3"), c(u"300.15"));
  EXPECT_EQ(c(u"10") / c(u"3"), c(u"3.3333"));
  EXPECT_EQ(c(u"20") / c(u"3"), c(u"6.6667"));
  EXPECT_EQ(c(u"-20").divide(c(u"3"), Rounding::TowardZero), c(u"-6.6666"));
  // 0.16 has no exact binary form, yet the result must come out as exactly 16 once rounded to four
  // decimals.
  EXPECT_EQ(c(u"100").multiply(0.16), c(u"16"));
  EXPECT_EQ(c(u"7").divide(qint64(2)), c(u"3.5"));
  // Integer and floating factors each take their own road: no silent truncation.
  EXPECT_EQ(c(u"1.5") * 2, c(u"3"));
  EXPECT_EQ(c(u"100") * 0.16, c(u"16"));
  EXPECT_EQ(c(u"100") / 2.5, c(u"40"));
  EXPECT_EQ(c(u"100") / 3, c(u"33.3333"));
  EXPECT_EQ(c(u"1.5").multiply(2), c(u"3"));
  EXPECT_THROW(c(u"1") / 0.0, RuntimeError);
}

TEST(CurrencyTest, RoundsToWholeUnitsAndPlaces) {
  struct Case {
    const char16_t* in;
    int decimals;
    Rounding mode;
    const char16_t* out;
  };
  // Pairs such as 2072.5 and 2073.5 tell half-even from half-up, since only the second goes up.
  // With two places 1.125 is 112.5 hundredths and becomes 112. Down moves toward minus infinity,
  // so -2.1 gives -3, while TowardZero takes -2.7 to -2.
  const Case cases[] = {
      {u"2.5", 0, Rounding::HalfEven, u"2"},
      {u"3.5", 0, Rounding::HalfEven, u"4"},
      {u"-2.5", 0, Rounding::HalfEven, u"-2"},
      {u"2072.5", 0, Rounding::HalfEven, u"2072"},
      {u"2073.5", 0, Rounding::HalfEven, u"2074"},
      {u"2.51", 0, Rounding::HalfEven, u"3"},
      {u"1.125", 2, Rounding::HalfEven, u"1.12"},
      {u"1.135", 2, Rounding::HalfEven, u"1.14"},
      {u"2.5", 0, Rounding::HalfAwayFromZero, u"3"},
      {u"-2.5", 0, Rounding::HalfAwayFromZero, u"-3"},
      {u"-2.7", 0, Rounding::TowardZero, u"-2"},
      {u"-2.1", 0, Rounding::Down, u"-3"},
      {u"2.9", 0, Rounding::Down, u"2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString::fromUtf16(k.in).toStdString());
    EXPECT_EQ(c(k.in).round(k.decimals, k.mode), c(k.out));
  }
  // The two shorthands must agree with TowardZero and Down at zero decimals.
  EXPECT_EQ(c(u"-2.7").truncate(), c(u"-2"));
  EXPECT_EQ(c(u"-2.1").floor(), c(u"-3"));
}

TEST(CurrencyTest, FromDoubleRoundsHalfToEvenAtTheFourthDecimal) {
  // Neither 0.00005 nor 0.00025 is exact in binary, but scaled to raw steps they must count as the
  // ties 0.5 and 2.5, giving 0 and 2.
  EXPECT_EQ(Currency::fromDouble(0.00005).raw(), 0);
  EXPECT_EQ(Currency::fromDouble(0.00025).raw(), 2);
  EXPECT_EQ(Currency::fromDouble(1251.25).raw(), 12512500);
  EXPECT_EQ(Currency::fromDouble(-1.5).raw(), -15000);
  // Close to the top of the range: 9E18 raw against a maximum of about 9.22E18.
  EXPECT_EQ(Currency::fromDouble(900000000000000.0).raw(), 9000000000000000000);
}

TEST(CurrencyTest, ReadsStoredValues) {
  EXPECT_EQ(Currency::fromVariant(QVariant(qlonglong(5))), c(u"5"));
  EXPECT_EQ(Currency::fromVariant(QVariant(2.5)), c(u"2.5"));
  EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("$1,000.00"))), c(u"1000"));
  // A boolean true counts as -1, not 1.
  EXPECT_EQ(Currency::fromVariant(QVariant(true)), c(u"-1"));
  EXPECT_EQ(Currency::fromVariant(c(u"7.25").toVariant()), c(u"7.25"));
  EXPECT_THROW(Currency::fromVariant(QVariant()), RuntimeError);
  EXPECT_THROW(Currency::fromVariant(QVariant(QStringLiteral("x"))), RuntimeError);
  // The lenient reader turns a null variant or an empty text into zero, where fromVariant throws
  // on null.
  EXPECT_EQ(Currency::fromVariantOrZero(QVariant()), Currency());
  EXPECT_EQ(Currency::fromVariantOrZero(QVariant(QString())), Currency());
  EXPECT_EQ(c(u"7.25").toVariant(), c(u"7.25").toVariant());
}

}  // namespace
}  // namespace q7305
