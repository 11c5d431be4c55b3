/*
 * Multiplies an amount by a decimal factor of any length without losing a digit. Both public forms
 * reduce the factor to a sign, a digit string and a count of decimals, and product() does the
 * rest: timesDigits() gives the full product as decimal text, which is cut at the wanted place,
 * rounded and range-checked.
 */
#include "base/DecimalProduct.h"

#include <string>

#include "base/RuntimeError.h"

namespace q7305 {

namespace {

// |amount| × the factor's digits, as decimal digits (most significant first), exactly.
std::string timesDigits(quint64 magnitude, const std::string& digits) {
  // A 64-bit magnitude has at most 20 digits, so the product fits; unused positions stay as
  // leading zeros.
  std::string out(digits.size() + 20, '0');
  unsigned __int128 carry = 0;
  auto at = out.rbegin();
  for (auto d = digits.rbegin(); d != digits.rend(); ++d, ++at) {
    // Long multiplication from the right: one factor digit times the whole magnitude, with the
    // last digit written and the rest carried.
    const unsigned __int128 t = static_cast<unsigned __int128>(*d - '0') * magnitude + carry;
    *at = static_cast<char>('0' + static_cast<int>(t % 10));
    carry = t / 10;
  }
  for (; carry != 0; ++at, carry /= 10) *at = static_cast<char>('0' + static_cast<int>(carry % 10));
  return out;
}

// digits × 10^-decimals of the factor, with its sign: the product rounded to `places`.
Currency product(Currency amount, bool negative, const std::string& digits, int decimals,
                 int places) {
  if (places < 0 || places > 4) throw RuntimeError::invalidArgument();
  const qint64 raw = amount.raw();
  const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
  std::string p = timesDigits(magnitude, digits);  // in units of 10^-(4 + decimals)
  // Keep the digits down to 10^-places; the first dropped one and any non-zero after it decide.
  const std::size_t dropped = static_cast<std::size_t>(4 + decimals - places);
  // A large factorDecimals can ask to drop more digits than there are; the padding leaves at least
  // one to keep.
  if (p.size() <= dropped) p.insert(0, dropped + 1 - p.size(), '0');
  const std::size_t kept = p.size() - dropped;
  unsigned __int128 whole = 0;
  constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 64;
  for (std::size_t i = 0; i < kept; ++i) {
    whole = whole * 10 + static_cast<unsigned>(p[i] - '0');
    // Stops while whole still fits, since the kept part grows with the length of the factor.
    if (whole >= kLimit) throw MoneyOverflow((raw < 0) != negative);
  }
  const int first = dropped > 0 ? p[kept] - '0' : 0;
  bool beyond = false;
  for (std::size_t i = kept + 1; i < p.size() && !beyond; ++i) beyond = p[i] != '0';
  // 12.5 % of 0.20 to two places is 0.025: whole is 2 and the dropped part an exact half, so the
  // even 2 stays. For 0.60 it is 0.075, and the odd 7 becomes 8.
  if (first > 5 || (first == 5 && (beyond || whole % 2 != 0))) ++whole;
  unsigned __int128 scale = 1;
  for (int i = places; i < 4; ++i) scale *= 10;
  whole *= scale;  // back to ten-thousandths; below 2^64 × 10^4, so no wrap
  const bool below = (raw < 0) != negative && whole != 0;
  // The negative side reaches one ten-thousandth further than the positive one.
  const unsigned __int128 most = static_cast<unsigned __int128>(INT64_MAX) + (below ? 1 : 0);
  if (whole > most) throw MoneyOverflow(below);
  return Currency::fromRaw(below ? static_cast<qint64>(0 - static_cast<quint64>(whole))
                                 : static_cast<qint64>(whole));
}

}  // namespace

Currency decimalProduct(Currency amount, QStringView factor, int places) {
  const QStringView t = factor.trimmed();
  qsizetype i = 0;
  const bool negative = t.startsWith(u'-');
  if (negative) ++i;
  std::string digits;
  int decimals = -1;  // -1 until the point
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.' && decimals < 0) {
      decimals = 0;
    } else if (c >= u'0' && c <= u'9') {
      digits += static_cast<char>(c.unicode());
      // "1.0523" ends as digits 10523 with 4 decimals.
      if (decimals >= 0) ++decimals;
    } else {
      throw RuntimeError::typeMismatch();
    }
  }
  // A lone sign or point gets this far without a digit.
  if (digits.empty()) throw RuntimeError::typeMismatch();
  return product(amount, negative, digits, decimals < 0 ? 0 : decimals, places);
}

Currency decimalProduct(Currency amount, qint64 factor, int factorDecimals, int places) {
  if (factorDecimals < 0) throw RuntimeError::invalidArgument();
  const quint64 magnitude =
      factor < 0 ? 0 - static_cast<quint64>(factor) : static_cast<quint64>(factor);
  return product(amount, factor < 0, std::to_string(magnitude), factorDecimals, places);
}

}  // namespace q7305
