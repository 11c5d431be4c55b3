#pragma once
// Money as the windows' formulas need it: a 64-bit count of ten-thousandths (four
// decimals), range -922,337,203,685,477.5808 to 922,337,203,685,477.5807. Every
// operation checks that range and raises RuntimeError::overflow() beyond it; products
// and quotients round by an explicit rule (half to even unless told otherwise).

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

#include "base/RuntimeError.h"

namespace q7305 {

// How a value between two representable neighbours is resolved.
enum class Rounding {
  HalfEven,          // a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4), as Round/CCur/CInt
  HalfAwayFromZero,  // a half goes away from zero (2.5 -> 3, -2.5 -> -3), as Format does
  TowardZero,        // truncation, as Fix
  Down               // floor, toward minus infinity, as Int
};

class Currency {
 public:
  static constexpr qint64 kScale = 10000;  // ten-thousandths per unit

  constexpr Currency() noexcept = default;

  // From a count of ten-thousandths (no check needed: every qint64 is in range).
  static constexpr Currency fromRaw(qint64 tenThousandths) noexcept {
    Currency c;
    c.raw_ = tenThousandths;
    return c;
  }
  // From whole units; overflow beyond the range. (A double must go through fromDouble.)
  template <std::integral T>
  static Currency fromUnits(T units) {
    return fromWholeUnits(static_cast<qint64>(units));
  }
  template <std::floating_point T>
  static Currency fromUnits(T) = delete;
  // From a double as CCur does: rounded half to even at the fourth decimal; NaN,
  // infinities and values out of range raise overflow.
  static Currency fromDouble(double value);
  // Reads a text the way the numeric test reads it ("1234.5", "$1,234.50", "-5",
  // "(5)", "1E3"), exactly (no double in between), half to even beyond four decimals.
  // Empty when the text is not a number or is out of range.
  static std::optional<Currency> parse(QStringView text);
  // CCur of a text: as parse(), but a non-number raises typeMismatch and a number out
  // of range raises overflow.
  static Currency fromText(QStringView text);
  // CCur of a stored or computed value: Currency, integers, doubles, texts, Booleans
  // (true is -1); Null raises invalidUseOfNull.
  static Currency fromVariant(const QVariant& value);
  // As fromVariant, but Null, an invalid variant and an empty text count as 0 (the rule
  // for sums that the database returns as Null).
  static Currency fromVariantOrZero(const QVariant& value);
  // True when the text is a number (as parse reads it) beyond the range of money.
  static bool beyondRange(QStringView text);
  // True when the variant holds a Currency.
  static bool holds(const QVariant& value);

  static constexpr Currency max() noexcept { return fromRaw(INT64_MAX); }
  static constexpr Currency min() noexcept { return fromRaw(INT64_MIN); }

  constexpr qint64 raw() const noexcept { return raw_; }
  // Nearest double (exact up to about 900 thousand million).
  double toDouble() const noexcept { return static_cast<double>(raw_) / kScale; }
  // The whole units, fraction dropped toward zero.
  constexpr qint64 wholeUnits() const noexcept { return raw_ / kScale; }
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  // The runtime's default text form (CStr): "-1234.5", "1000", "0.0001"; no grouping,
  // "." as decimal point, no trailing zeros.
  QString toString() const;

  constexpr bool isZero() const noexcept { return raw_ == 0; }
  constexpr int sign() const noexcept { return (raw_ > 0) - (raw_ < 0); }
  Currency abs() const;

  // Rounded to `decimals` places (0..4) by `mode`; Round(x, n) is round(n).
  Currency round(int decimals = 0, Rounding mode = Rounding::HalfEven) const;
  // Whole units toward zero (Fix) and toward minus infinity (Int).
  Currency truncate() const { return round(0, Rounding::TowardZero); }
  Currency floor() const { return round(0, Rounding::Down); }

  // Exact product of two amounts, rounded back to four decimals by `mode`.
  Currency multiply(Currency other, Rounding mode = Rounding::HalfEven) const;
  // Amount times a whole number (exact).
  template <std::integral T>
  Currency multiply(T factor) const {
    return multiplyWhole(static_cast<qint64>(factor));
  }
  // Amount times a floating factor the way a formula computes it in double precision and
  // stores the result as currency: CCur(toDouble() * factor).
  Currency multiply(double factor) const { return fromDouble(toDouble() * factor); }
  // Exact quotient rounded to four decimals by `mode`; zero divisor raises divisionByZero.
  Currency divide(Currency divisor, Rounding mode = Rounding::HalfEven) const;
  template <std::integral T>
  Currency divide(T divisor, Rounding mode = Rounding::HalfEven) const {
    return divideWhole(static_cast<qint64>(divisor), mode);
  }
  // Quotient by a floating divisor computed in double precision: CCur(toDouble() / divisor).
  Currency divide(double divisor) const;

  Currency operator-() const;
  Currency operator+(Currency o) const;
  Currency operator-(Currency o) const;
  Currency operator*(Currency o) const { return multiply(o); }
  template <std::integral T>
  Currency operator*(T k) const {
    return multiply(k);
  }
  Currency operator*(double k) const { return multiply(k); }
  Currency operator/(Currency o) const { return divide(o); }
  template <std::integral T>
  Currency operator/(T k) const {
    return divide(k);
  }
  Currency operator/(double k) const { return divide(k); }
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }

  friend constexpr bool operator==(Currency a, Currency b) noexcept = default;
  friend constexpr auto operator<=>(Currency a, Currency b) noexcept = default;

 private:
  static Currency fromWholeUnits(qint64 units);
  Currency multiplyWhole(qint64 factor) const;
  Currency divideWhole(qint64 divisor, Rounding mode) const;

  qint64 raw_ = 0;
};

}  // namespace q7305

Q_DECLARE_METATYPE(q7305::Currency)
