/*
 * Checks the product of a money amount and a decimal factor that may have more digits than a
 * double or a 64-bit integer holds. The factor comes either as text or as an integer with a count
 * of decimals, and both forms must follow the same rule: compute exactly, then round once, half to
 * even, to the places asked. Expected values are compared as raw ten-thousandths. Failures are
 * checked through a helper that turns the exception into a signed number.
 */
#include <gtest/gtest.h>

#include "base/DecimalProduct.h"

namespace q7305 {
namespace {

// Only the amount and the expected value pass through money's parser; the factor stays text, since
// it may not fit in money at all.
Currency c(const char16_t* text) { return Currency::fromText(QStringView(text)); }

// The runtime error a call raises; 0 when it returns.
template <class F>
long raised(F f) {
  // The overflow handler comes first because an overflow is also a RuntimeError; in the other
  // order the sign telling which end was passed would be lost. An exception of another type goes
  // on to the test framework.
  try {
    f();
  } catch (const MoneyOverflow& e) {
    return e.below() ? -e.number() : e.number();  // the end of money's range it passed
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(DecimalProductTest, ExactProductRoundedHalfToEven) {
  struct Case {
    const char16_t* amount;
    const char16_t* factor;
    int places;
    const char16_t* expected;
  };
  // 1000 x 1.0525 is 1052.5, a tie that goes to 1052, while 1.0535 gives 1053.5 and goes to 1054.
  // A last digit 24 decimals down breaks the tie upwards, so the factor must not be shortened
  // before multiplying. Half of the largest amount is 4611686018427387903.5 raw steps, which goes
  // to the even ...904. A factor may have blanks around it and end in a point.
  const Case cases[] = {
      {u"1000", u"1.0523", 0, u"1052"},
      {u"1000", u"1.0525", 0, u"1052"},  // a half: to the even unit
      {u"1000", u"1.0535", 0, u"1054"},
      {u"-1000", u"1.0535", 0, u"-1054"},  // signs: the same rule on the magnitude
      {u"1000", u"-1.0525", 0, u"-1052"},
      {u"-1000", u"-1.0525", 0, u"1052"},
      {u"2.5", u"1", 0, u"2"},
      {u"3.5", u"1", 0, u"4"},
      {u"0.5", u"1", 0, u"0"},
      {u"10.005", u"1", 2, u"10"},
      {u"10.015", u"1", 2, u"10.02"},
      {u"-10.015", u"1", 2, u"-10.02"},
      {u"0.0001", u"0.5", 4, u"0"},
      {u"0.0003", u"0.5", 4, u"0.0002"},
      {u"1234.5678", u"0", 4, u"0"},
      {u"1234.5678", u"-0", 4, u"0"},
      {u"1234.5678", u" 12. ", 4, u"14814.8136"},
      {u"77", u"00.010000", 4, u"0.77"},
      // Many decimals: every digit counts, far beyond what a double holds.
      {u"1000", u"1.052500000000000000000001", 0, u"1053"},
      {u"1000", u"1.052499999999999999999999", 0, u"1052"},
      {u"1", u"0.33333333333333333333333333333333333333333333", 4, u"0.3333"},
      {u"3", u"0.33333333333333333333333333333333333333333333", 4, u"1"},
      {u"922337203685477.5807", u"0.00000000000000000000000000000000000001", 4, u"0"},
      // The largest amounts.
      {u"922337203685477.5807", u"1", 4, u"922337203685477.5807"},
      {u"-922337203685477.5808", u"1", 4, u"-922337203685477.5808"},
      {u"922337203685477.5807", u"1.00000000000000000001", 4, u"922337203685477.5807"},
      {u"922337203685477.5807", u"0.5", 0, u"461168601842739"},
      {u"922337203685477.5807", u"0.5", 4, u"461168601842738.7904"},
      {u"-922337203685477.5808", u"0.5", 4, u"-461168601842738.7904"},
      {u"922337203685477", u"1", 0, u"922337203685477"},
      {u"0.0001", u"9223372036854775807", 4, u"922337203685477.5807"},
      {u"-0.0001", u"9223372036854775808", 4, u"-922337203685477.5808"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString::fromUtf16(k.amount).toStdString() + " x " +
                 QString::fromUtf16(k.factor).toStdString());
    EXPECT_EQ(decimalProduct(c(k.amount), QStringView(k.factor), k.places).raw(),
              c(k.expected).raw());
  }
}

TEST(DecimalProductTest, TextsThatAreNoPlainDecimalAndProductsBeyondMoneyRaise) {
  struct Case {
    const char16_t* amount;
    const char16_t* factor;
    int places;
    long error;
  };
  // A negative error means the product passed the lower end. The factor is checked even when the
  // amount is 0, so "1 2" is still refused. With 19 decimals, 1.0000000000000000001 adds about
  // 0.92 raw steps to the maximum and rounds past it; the 20-decimal factor among the accepted
  // cases adds only 0.09 and stays inside. Five places are refused, as money keeps four.
  const Case cases[] = {
      {u"1", u"", 4, RuntimeError::kTypeMismatch},
      {u"1", u"-", 4, RuntimeError::kTypeMismatch},
      {u"1", u".", 4, RuntimeError::kTypeMismatch},
      {u"1", u"1.2.3", 4, RuntimeError::kTypeMismatch},
      {u"1", u"+1", 4, RuntimeError::kTypeMismatch},
      {u"1", u"1E3", 4, RuntimeError::kTypeMismatch},
      {u"1", u"1,000", 4, RuntimeError::kTypeMismatch},
      {u"1", u"--1", 4, RuntimeError::kTypeMismatch},
      {u"0", u"1 2", 4, RuntimeError::kTypeMismatch},
      // Rounded to whole units the largest amounts leave the range.
      {u"922337203685477.5807", u"1", 0, RuntimeError::kOverflow},
      {u"-922337203685477.5808", u"1", 0, -RuntimeError::kOverflow},
      {u"922337203685477.5807", u"-1.5", 4, -RuntimeError::kOverflow},
      {u"-922337203685477.5808", u"-1", 4, RuntimeError::kOverflow},
      {u"922337203685477.5807", u"1.0000000000000000001", 4, RuntimeError::kOverflow},
      {u"0.0001", u"9223372036854775808", 4, RuntimeError::kOverflow},
      {u"1", u"100000000000000000000000000000000000000000", 4, RuntimeError::kOverflow},
      {u"1", u"1", 5, RuntimeError::kInvalidArgument},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString::fromUtf16(k.amount).toStdString() + " x " +
                 QString::fromUtf16(k.factor).toStdString());
    EXPECT_EQ(raised([&] { decimalProduct(c(k.amount), QStringView(k.factor), k.places); }),
              k.error);
  }
}

TEST(DecimalProductTest, ScaledFactorIsTheSameProduct) {
  struct Case {
    const char16_t* amount;
    qint64 factor;
    int decimals;
    int places;
    const char16_t* expected;
  };
  // The factor's value is the integer divided by ten to the power of decimals: 125 with 3 decimals
  // is 0.125, so 1000 gives 125. INT64_MIN has no positive counterpart in 64 signed bits, so the
  // last case demands that its magnitude be taken without overflow; two negatives then give a
  // positive product.
  const Case cases[] = {
      {u"1000", 125, 3, 0, u"125"},  // 12.5 %
      {u"2.5", 100000000, 8, 0, u"2"},
      {u"922337203685477.5807", 50, 2, 4, u"461168601842738.7904"},
      {u"100", -1, 0, 4, u"-100"},
      {u"0.0003", 5, 1, 4, u"0.0002"},
      {u"922337203685477.5807", 5, 30, 4, u"0"},
      {u"-922337203685477.5808", INT64_MIN, 19, 4, u"850705917302346.1587"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString::fromUtf16(k.amount).toStdString() + " x " + std::to_string(k.factor));
    EXPECT_EQ(decimalProduct(c(k.amount), k.factor, k.decimals, k.places).raw(),
              c(k.expected).raw());
  }
  // A negative count of decimals is refused before the zero amount could make the product
  // trivially 0.
  EXPECT_EQ(raised([] { decimalProduct(Currency(), 1, -1, 4); }), RuntimeError::kInvalidArgument);
}

}  // namespace
}  // namespace q7305
