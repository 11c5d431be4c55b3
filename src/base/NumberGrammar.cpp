/*
 * Reads numbers out of text in two ways, one that must account for the whole text and one that
 * takes what the text begins with, and converts the result to a double. Both gather digits as
 * characters, without rounding, and bring them to one normal form: significant digits, a power of
 * ten and a sign. Hexadecimal and octal literals share one reader, which moves the caller's index
 * past what it read. Range is judged only in the conversion to double, except for literals beyond
 * 32 bits, which are flagged while reading.
 */
#include "base/NumberGrammar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace q7305::detail {

namespace {

constexpr long kExponentCap = 1000000;  // keeps exponent sums far from long's limits

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// Strips zeros at both ends. Only trailing ones change the exponent: "00120" with exponent -1
// becomes "12" with exponent 0.
void normalise(DecimalNumber& n) {
  size_t lead = n.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    n.digits.clear();
    n.exponent = 0;
    return;
  }
  n.digits.erase(0, lead);
  size_t last = n.digits.find_last_not_of('0');
  // Must come before the erase below, as it counts the trailing zeros from the current length.
  n.exponent += static_cast<long>(n.digits.size() - 1 - last);
  n.digits.erase(last + 1);
}

// Builds a number from whole-part digits, fraction digits and an exponent.
DecimalNumber makeDecimal(bool negative, std::string whole, const std::string& fraction,
                          long exponent) {
  DecimalNumber n;
  n.negative = negative;
  n.digits = std::move(whole);
  n.digits += fraction;
  // Each fraction digit lowers the exponent by one: "1.50" gives digits "150" and exponent -2,
  // then "15" and -1 once normalised.
  n.exponent = exponent - static_cast<long>(fraction.size());
  normalise(n);
  // Zero never carries a sign; the callers check for empty digits before they flip one.
  if (n.digits.empty()) n.negative = false;
  return n;
}

// &H / &O literal at `s` (which starts after "&"): 16-bit when it fits four hex digits
// (or 0xFFFF), 32-bit otherwise, read as signed as the runtime does. `end` receives the
// index after the last digit read.
DecimalNumber radixLiteral(QStringView s, qsizetype& i) {
  DecimalNumber n;
  if (i >= s.size()) return n;
  const QChar kind = s[i].toUpper();
  int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
  if (base == 0) return n;
  ++i;
  std::uint64_t v = 0;
  int count = 0;
  bool tooBig = false;
  while (i < s.size()) {
    int d = hexValue(s[i]);
    if (d < 0 || d >= base) break;
    // Leading zeros are not counted, so "&H0000FFFF" reads like "&HFFFF".
    if (v > 0 || d > 0) ++count;
    v = v * base + d;
    if (v > 0xFFFFFFFFull) tooBig = true;
    // 36 bits remain, so the next multiplication by 16 still fits 64 bits; tooBig stays set even
    // if the masked value becomes small.
    if (tooBig) v &= 0xFFFFFFFFFull;  // keep it bounded; the result is refused anyway
    ++i;
  }
  if (tooBig) {
    n.overflow = true;
    return n;
  }
  std::int64_t value;
  // "&HFFFF" is -1 and "&H10000" is 65536. Octal skips the digit count because "&O177777" has six
  // digits and is still 16-bit, also -1.
  if (v <= 0xFFFF && (base == 8 || count <= 4))
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  else
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  n.negative = value < 0;
  // In 64 bits the negation cannot overflow, not even for "&H80000000".
  n.digits = std::to_string(value < 0 ? -value : value);
  normalise(n);
  return n;
}

bool isSpaceChar(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

std::optional<DecimalNumber> parseNumberGrammar(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && isSpaceChar(text[b])) ++b;
  while (e > b && isSpaceChar(text[e - 1])) --e;
  QStringView s = text.mid(b, e - b);
  if (s.isEmpty()) return std::nullopt;

  qsizetype i = 0;
  bool paren = false, currency = false, signSeen = false, negative = false;
  if (s[i] == u'(') {
    paren = true;
    ++i;
  }
  // Two rounds take "$" and a sign in either order, each at most once: "-$5" and "$-5". Inside
  // parentheses no sign is taken, so "(-5)" fails for want of a digit.
  for (int k = 0; k < 2 && i < s.size(); ++k) {
    if (s[i] == u'$' && !currency) {
      currency = true;
      ++i;
    } else if ((s[i] == u'+' || s[i] == u'-') && !signSeen && !paren) {
      signSeen = true;
      negative = s[i] == u'-';
      ++i;
    }
  }
  if (i >= s.size()) return std::nullopt;

  DecimalNumber result;
  if (s[i] == u'&') {
    ++i;
    qsizetype start = i;
    result = radixLiteral(s, i);
    if (i == start + 1 || result.overflow) return std::nullopt;  // "&H" without digits
    // The literal may be negative itself, so the sign flips it: "-&HFFFF" is 1.
    if (negative && !result.digits.empty()) result.negative = !result.negative;
  } else {
    std::string whole, fraction;
    bool anyDigit = false;
    // Commas are dropped without checking group sizes: "1,2,3" reads as 123. One before the first
    // digit ends the loop, and ",5" is refused.
    while (i < s.size()) {
      if (isDigit(s[i])) {
        whole.push_back(static_cast<char>(s[i].unicode()));
        anyDigit = true;
      } else if (s[i] == u',' && anyDigit) {
        // group separator between digits of the whole part
      } else {
        break;
      }
      ++i;
    }
    if (i < s.size() && s[i] == u'.') {
      ++i;
      while (i < s.size() && isDigit(s[i])) {
        fraction.push_back(static_cast<char>(s[i].unicode()));
        anyDigit = true;
        ++i;
      }
    }
    // "5." and ".5" pass, a lone "." does not.
    if (!anyDigit) return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
      ++i;
      bool expNeg = false;
      if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        expNeg = s[i] == u'-';
        ++i;
      }
      if (i >= s.size() || !isDigit(s[i])) return std::nullopt;
      while (i < s.size() && isDigit(s[i])) {
        // The cap is tested before multiplying, so the exponent stops at 9999999 at most; further
        // digits are still consumed.
        if (exponent < kExponentCap) exponent = exponent * 10 + (s[i].unicode() - u'0');
        ++i;
      }
      if (expNeg) exponent = -exponent;
    }
    result = makeDecimal(negative, std::move(whole), fraction, exponent);
  }

  // Parentheses mean negative: "(5)" is -5. Otherwise a sign may follow the number if none came
  // before it: "5-" is -5.
  if (paren) {
    if (i >= s.size() || s[i] != u')') return std::nullopt;
    ++i;
    if (!result.digits.empty()) result.negative = !result.negative;
  } else if (!signSeen && i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    if (s[i] == u'-' && !result.digits.empty()) result.negative = !result.negative;
    ++i;
  }
  // Anything left over refuses the whole text, as in "12abc".
  if (i != s.size()) return std::nullopt;
  return result;
}

DecimalNumber parseValGrammar(QStringView text) {
  // Val skips blanks, tabs and line feeds wherever they stand.
  QString filtered;
  filtered.reserve(text.size());
  for (QChar c : text)
    if (c != u' ' && c != u'\t' && c != u'\n') filtered.append(c);
  QStringView s(filtered);
  qsizetype i = 0;
  if (s.size() >= 2 && s[0] == u'&') {
    i = 1;
    DecimalNumber n = radixLiteral(s, i);
    if (n.overflow) return DecimalNumber{};
    return n;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  std::string whole, fraction;
  while (i < s.size() && isDigit(s[i])) whole.push_back(static_cast<char>(s[i++].unicode()));
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) fraction.push_back(static_cast<char>(s[i++].unicode()));
  }
  long exponent = 0;
  if ((!whole.empty() || !fraction.empty()) && i < s.size() &&
      (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    qsizetype j = i + 1;
    bool expNeg = false;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
      expNeg = s[j] == u'-';
      ++j;
    }
    // The exponent counts only if a digit follows; "12e+" is simply 12, where the whole-text
    // grammar refuses it.
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (s[j].unicode() - u'0');
        ++j;
      }
      if (expNeg) exponent = -exponent;
    }
  }
  return makeDecimal(negative, std::move(whole), fraction, exponent);
}

std::optional<double> toDouble(const DecimalNumber& n) {
  // Empty digits would leave from_chars only "e0", which it cannot read.
  if (n.digits.empty()) return 0.0;
  // Position of the most significant digit: value is about 10^magnitude.
  const long magnitude = n.exponent + static_cast<long>(n.digits.size()) - 1;
  // Digits "15" with exponent -1 have magnitude 0, the power of ten of 1.5. These two limits
  // settle extreme exponents without building the text.
  if (magnitude > 308) return std::nullopt;
  if (magnitude < -400) return n.negative ? -0.0 : 0.0;
  std::string text = n.digits;
  text += 'e';
  text += std::to_string(n.exponent);
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports too large and too small alike, so the magnitude decides: 1e-350 becomes a
  // signed zero, 1.8e308 gives no value.
  if (ec == std::errc::result_out_of_range) {
    if (magnitude < 0) return n.negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return n.negative ? -value : value;
}

}  // namespace q7305::detail
