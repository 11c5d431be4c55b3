/*
 * Converts, rounds and computes money held as a 64-bit count of ten-thousandths. Texts go through
 * the number grammar and then fromDecimal(), which works on the digits themselves, while variants
 * are sent to the conversion that suits their type. Integer arithmetic is done in 128 bits,
 * rounded by divideRounded() where a division is involved, and narrowed by checked(), which raises
 * the overflow. The operators and templates of the header end up in these functions.
 */
#include "base/Currency.h"

#include <cmath>

#include "base/NumberGrammar.h"
#include "base/Rounding.h"
#include "base/Windows1252.h"

namespace q7305 {

namespace {

using i128 = __int128;

constexpr i128 kMax = INT64_MAX;
constexpr i128 kMin = INT64_MIN;

// The one way back from 128 to 64 bits for the arithmetic; the flag passed to MoneyOverflow tells
// a result below the range from one above it.
Currency checked(i128 raw) {
  if (raw > kMax || raw < kMin) throw MoneyOverflow(raw < kMin);
  return Currency::fromRaw(static_cast<qint64>(raw));
}

// n / d rounded by `mode`; d is not zero.
i128 divideRounded(i128 n, i128 d, Rounding mode) {
  // With the divisor made positive, the sign of n alone gives the direction of rounding.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  i128 q = n / d;
  i128 r = n % d;
  if (r == 0) return q;
  const int sign = n < 0 ? -1 : 1;
  // Doubling the remainder compares it with one half without a fraction. 25 / 10 leaves q = 2 and
  // r = 5, so twice equals d: HalfEven keeps 2, and HalfAwayFromZero gives 3.
  const i128 twice = 2 * (r < 0 ? -r : r);
  switch (mode) {
    case Rounding::TowardZero:
      return q;
    case Rounding::Down:
      // C++ division truncates toward zero, so a negative quotient with a remainder lies one above
      // its floor: -25 / 10 gives -2, and the floor is -3.
      return n < 0 ? q - 1 : q;
    case Rounding::HalfAwayFromZero:
      return twice >= d ? q + sign : q;
    case Rounding::HalfEven:
      if (twice > d || (twice == d && (q & 1) != 0)) return q + sign;
      return q;
  }
  return q;
}

// Exact ten-thousandths of a decimal number, rounded half to even; empty when out of range.
std::optional<Currency> fromDecimal(const detail::DecimalNumber& n) {
  if (n.overflow) return std::nullopt;
  if (n.digits.empty()) return Currency();
  const long shift = n.exponent + 4;  // value * 10^4 = digits * 10^shift
  const long len = static_cast<long>(n.digits.size());
  i128 whole = 0;
  bool roundUp = false;
  // Count of leading digits that survive. For 1234.56789 the digits are 123456789 and the exponent
  // -5, so shift is -1 and keep is 8; the dropped 9 turns 12345678 into 12345679, that is
  // 1234.5679.
  long keep = len + (shift < 0 ? shift : 0);
  // The largest raw value has 19 digits. Up to 20 fit easily in 128 bits and are left to the range
  // test at the end.
  if (keep > 20 || (shift > 0 && len + shift > 20)) return std::nullopt;
  for (long i = 0; i < keep && i < len; ++i) whole = whole * 10 + (n.digits[i] - '0');
  if (shift > 0)
    for (long i = 0; i < shift; ++i) whole *= 10;
  if (shift < 0 && keep < len) {
    // Dropped digits: digits[keep..] (with -keep leading zeros when keep < 0).
    if (keep >= 0) {
      // When keep is 0 the first digit itself is dropped: 0.00005 is a half over an even zero and
      // gives 0, while 0.00006 gives 0.0001. With keep below 0 the value is under a tenth of the
      // last place and stays 0.
      const char first = n.digits[keep];
      const bool restNonZero = keep + 1 < len;  // digits hold no trailing zeros
      if (first > '5' || (first == '5' && restNonZero))
        roundUp = true;
      else if (first == '5')
        roundUp = (whole & 1) != 0;
    }
  }
  if (roundUp) whole += 1;
  i128 raw = n.negative ? -whole : whole;
  if (raw > kMax || raw < kMin) return std::nullopt;
  return Currency::fromRaw(static_cast<qint64>(raw));
}

}  // namespace

Currency Currency::fromWholeUnits(qint64 units) {
  return checked(static_cast<i128>(units) * kScale);
}

Currency Currency::fromDouble(double value) {
  // NaN compares false with both limits below, so it has to be caught before them.
  if (!std::isfinite(value)) throw MoneyOverflow(value < 0);
  const double scaled = roundHalfEven(value * kScale);
  // 2^63 is exactly representable; anything at or above it is out of range.
  if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
    throw MoneyOverflow(scaled < 0);
  return fromRaw(static_cast<qint64>(scaled));
}

std::optional<Currency> Currency::parse(QStringView text) {
  auto n = detail::parseNumberGrammar(text);
  if (!n) return std::nullopt;
  return fromDecimal(*n);
}

Currency Currency::fromText(QStringView text) {
  auto n = detail::parseNumberGrammar(text);
  if (!n) throw RuntimeError::typeMismatch();
  auto c = fromDecimal(*n);
  if (!c) throw MoneyOverflow(n->negative);
  return *c;
}

bool Currency::beyondRange(QStringView text) {
  const auto n = detail::parseNumberGrammar(text);
  return n && !fromDecimal(*n);
}

bool Currency::holds(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<Currency>();
}

Currency Currency::fromVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) throw RuntimeError::invalidUseOfNull();
  if (holds(value)) return value.value<Currency>();
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return fromUnits(value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return fromUnits(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong u = value.toULongLong();
      // Tested before the cast, which would turn a larger value negative.
      if (u > static_cast<qulonglong>(INT64_MAX)) throw MoneyOverflow(false);
      return fromUnits(static_cast<qint64>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return fromDouble(value.toDouble());
    case QMetaType::QString:
      return fromText(value.toString());
    case QMetaType::QByteArray:
      return fromText(fromWindows1252(value.toByteArray()));
    default:
      throw RuntimeError::typeMismatch();
  }
}

Currency Currency::fromVariantOrZero(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return Currency();
  if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty()) return Currency();
  return fromVariant(value);
}

QString Currency::toString() const {
  const bool negative = raw_ < 0;
  // Magnitude in unsigned arithmetic so that min() has one.
  const quint64 mag =
      negative ? quint64(0) - static_cast<quint64>(raw_) : static_cast<quint64>(raw_);
  QString text = QString::number(mag / kScale);
  quint64 frac = mag % kScale;
  if (frac != 0) {
    // Padding restores the leading zeros of the fraction: 12.005 has frac 50, which becomes 0050
    // and then 005.
    QString f = QString::number(frac).rightJustified(4, u'0');
    while (f.endsWith(u'0')) f.chop(1);
    text += u'.' + f;
  }
  return negative ? u'-' + text : text;
}

// min() has no positive counterpart, so its negation raises overflow.
Currency Currency::abs() const { return raw_ < 0 ? -*this : *this; }

Currency Currency::round(int decimals, Rounding mode) const {
  if (decimals < 0) throw RuntimeError::invalidArgument();
  if (decimals >= 4) return *this;
  i128 unit = 1;
  // For two decimals unit is 100: 1.2345 is raw 12345, which divides to 123 and goes back to
  // 12300. Rounding up near the limit can leave the range, hence checked().
  for (int i = decimals; i < 4; ++i) unit *= 10;
  return checked(divideRounded(raw_, unit, mode) * unit);
}

Currency Currency::multiply(Currency other, Rounding mode) const {
  // The raw product carries the scale twice, and dividing by kScale removes one: 1.5 × 2.25 is
  // 15000 × 22500 / 10000 = 33750, or 3.375.
  return checked(divideRounded(static_cast<i128>(raw_) * other.raw_, kScale, mode));
}

Currency Currency::multiplyWhole(qint64 factor) const {
  return checked(static_cast<i128>(raw_) * factor);
}

Currency Currency::divide(Currency divisor, Rounding mode) const {
  if (divisor.raw_ == 0) throw RuntimeError::divisionByZero();
  // The scales of the two amounts cancel out, so the dividend is scaled up first: 10 / 3 is 100000
  // × 10000 / 30000, rounded to 33333, or 3.3333.
  return checked(divideRounded(static_cast<i128>(raw_) * kScale, divisor.raw_, mode));
}

Currency Currency::divideWhole(qint64 divisor, Rounding mode) const {
  if (divisor == 0) throw RuntimeError::divisionByZero();
  return checked(divideRounded(raw_, divisor, mode));
}

Currency Currency::divide(double divisor) const {
  if (divisor == 0) throw RuntimeError::divisionByZero();
  return fromDouble(toDouble() / divisor);
}

// Widened before the operation, so that an overflow is seen by checked() instead of wrapping.
Currency Currency::operator-() const { return checked(-static_cast<i128>(raw_)); }
Currency Currency::operator+(Currency o) const { return checked(static_cast<i128>(raw_) + o.raw_); }
Currency Currency::operator-(Currency o) const { return checked(static_cast<i128>(raw_) - o.raw_); }

}  // namespace q7305
