#include "base/MoneySum.h"

#include <cstdint>

#include "base/NumberGrammar.h"

namespace q7305 {

namespace {

// The ten-thousandths of a number money cannot hold (another program's decimal or floating
// amount), half to even as money rounds, held at 2^100 past it: such an amount lies past the
// range however many rows are added, and no number of them overflows 128 bits.
std::optional<__int128> wideTenThousandths(QStringView text) {
  const auto n = detail::parseNumberGrammar(text);
  if (!n || n->overflow) return std::nullopt;
  const __int128 cap = __int128(1) << 100;
  const long shift = n->exponent + 4;  // value * 10^4 = digits * 10^shift
  const long len = static_cast<long>(n->digits.size());
  const long keep = len + (shift < 0 ? shift : 0);
  __int128 whole = 0;
  if (keep + (shift > 0 ? shift : 0) > 31) {
    whole = cap;  // at least 10^31 > 2^100
  } else {
    for (long i = 0; i < keep && i < len; ++i) whole = whole * 10 + (n->digits[size_t(i)] - '0');
    for (long i = 0; i < shift; ++i) whole *= 10;
    if (keep >= 0 && keep < len) {
      // The digits dropped: the first decides, the rest (never trailing zeros) break a tie.
      const char first = n->digits[size_t(keep)];
      if (first > '5' || (first == '5' && (keep + 1 < len || (whole & 1)))) ++whole;
    }
    if (whole > cap) whole = cap;
  }
  return n->negative ? -whole : whole;
}

}  // namespace

__int128 storedTenThousandths(const QVariant& v) {
  const int type = v.metaType().id();
  if (type == QMetaType::Double || type == QMetaType::Float) {
    try {
      return Currency::fromVariant(v).raw();
    } catch (const MoneyOverflow&) {
      // A floating amount past the range: the sum goes on, and tells it past the range.
      if (const auto wide = wideTenThousandths(QString::number(v.toDouble(), 'g', 17)))
        return *wide;
      throw;
    }
  }
  if (type != QMetaType::QString) return Currency::fromVariant(v).raw();
  const QString t = v.toString().trimmed();
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == u'-';
  if (negative || (i < t.size() && t[i] == u'+')) ++i;
  __int128 units = 0;
  int decimals = -1;
  bool digits = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < u'0' || c > u'9' || decimals >= 4 || units > (__int128(1) << 100)) {
      // Not a plain decimal of four places: money's own reading, and past its range the
      // number read exactly as far as it goes.
      try {
        return Currency::fromVariant(v).raw();
      } catch (const MoneyOverflow&) {
        if (const auto wide = wideTenThousandths(t)) return *wide;
        throw;
      }
    }
    units = units * 10 + (c.unicode() - u'0');
    digits = true;
    if (decimals >= 0) ++decimals;
  }
  if (!digits) return Currency::fromVariant(v).raw();
  for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) units *= 10;
  return negative ? -units : units;
}

std::optional<Currency> MoneySum::value(const QString& annex, const QString& caption) const {
  if (!any_) return std::nullopt;
  if (total_ > INT64_MAX || total_ < INT64_MIN) throw sumOutOfRange(annex, caption, total_ < 0);
  return Currency::fromRaw(static_cast<qint64>(total_));
}

__int128 exactSum(std::initializer_list<Currency> amounts) {
  __int128 total = 0;
  for (Currency a : amounts) total += a.raw();
  return total;
}

QString exactText(__int128 tenThousandths) {
  if (tenThousandths >= INT64_MIN && tenThousandths <= INT64_MAX)
    return Currency::fromRaw(static_cast<qint64>(tenThousandths)).toString();
  const bool negative = tenThousandths < 0;
  unsigned __int128 rest = negative ? 0 - static_cast<unsigned __int128>(tenThousandths)
                                    : static_cast<unsigned __int128>(tenThousandths);
  const int fraction = static_cast<int>(rest % Currency::kScale);
  rest /= Currency::kScale;
  QString whole;
  do {
    whole.prepend(QChar(u'0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  QString text = (negative ? QStringLiteral("-") : QString()) + whole;
  if (fraction != 0) {
    QString decimals = QString::number(fraction).rightJustified(4, u'0');
    while (decimals.endsWith(u'0')) decimals.chop(1);
    text += u'.' + decimals;
  }
  return text;
}

RuntimeError sumOutOfRange(const QString& annex, const QString& caption, bool negative) {
  return RuntimeError(RuntimeError::kOverflow,
                      QStringLiteral("La suma del campo ") + caption + QStringLiteral(" del ") +
                          annex.trimmed() +
                          (negative ? QStringLiteral(" es menor al importe mínimo permitido")
                                    : QStringLiteral(" excede el importe máximo permitido")) +
                          QStringLiteral(", por favor corrija los datos."));
}

}  // namespace q7305
