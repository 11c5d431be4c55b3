/*
 * Converts money between a count of ten-thousandths in a qint64 and its QVariant, decimal text and
 * plain number forms. unitsFromAny tries a held Currency first, then picks a conversion by the
 * variant's type, passing texts to fromDecimalText. Input that is no number or out of range comes
 * back as nullopt, so callers must test the result. No state is kept between calls.
 */
#include "data/DbCurrency.h"

#include <QString>

#include "base/Currency.h"
#include <cmath>
#include <limits>

namespace q7305::dbcurrency {

QVariant toVariant(qint64 units) { return Currency::fromRaw(units).toVariant(); }

std::optional<qint64> unitsOf(const QVariant& v) {
  if (Currency::holds(v)) return v.value<Currency>().raw();
  return std::nullopt;
}

QString toDecimalText(qint64 units) {
  const bool neg = units < 0;
  // Work on the unsigned magnitude so that the smallest value does not overflow.
  const quint64 mag = neg ? quint64(0) - quint64(units) : quint64(units);
  QString s = QString::number(mag / 10000) + QLatin1Char('.') +
              QStringLiteral("%1").arg(mag % 10000, 4, 10, QLatin1Char('0'));
  // The sign is added apart because the whole part alone can lose it: -5 units give 0 and 0005,
  // hence "-0.0005".
  return neg ? QLatin1Char('-') + s : s;
}

std::optional<qint64> fromDecimalText(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool neg = false;
  qsizetype i = 0;
  if (text[0] == u'-' || text[0] == u'+') {
    neg = text[0] == u'-';
    ++i;
  }
  quint64 whole = 0;
  int digits = 0;
  for (; i < text.size() && text[i].isDigit(); ++i, ++digits) {
    whole = whole * 10 + quint64(text[i].digitValue());
    // Checked at each digit, so the next multiplication by ten cannot overflow however long the
    // text is.
    if (whole > quint64(std::numeric_limits<qint64>::max() / 10000)) return std::nullopt;
  }
  quint64 frac = 0;
  int fracDigits = 0;
  // The fifth decimal decides the rounding; later ones only tell whether a 5 is an exact half.
  // "0.00005" gives 0 units, "0.00015" gives 2.
  int roundDigit = -1;
  bool stickyNonZero = false;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    for (; i < text.size() && text[i].isDigit(); ++i, ++digits) {
      const int d = text[i].digitValue();
      if (fracDigits < 4) {
        frac = frac * 10 + quint64(d);
        ++fracDigits;
      } else if (roundDigit < 0) {
        roundDigit = d;
      } else if (d != 0) {
        stickyNonZero = true;
      }
    }
  }
  // At least one digit is needed on either side of the point: ".5" and "5." pass, "-", "." and
  // "1e5" do not.
  if (digits == 0 || i != text.size()) return std::nullopt;
  while (fracDigits < 4) {
    frac *= 10;
    ++fracDigits;
  }
  quint64 mag = whole * 10000 + frac;
  // Half to even beyond the fourth decimal, as the currency type rounds.
  if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (mag & 1)))) ++mag;
  // The whole part alone fits; with its decimals it may still pass the range by less than a
  // unit, and must not wrap round to the other sign.
  const quint64 top = quint64(std::numeric_limits<qint64>::max());
  if (mag > top + (neg ? 1 : 0)) return std::nullopt;
  if (neg) return mag > top ? std::numeric_limits<qint64>::min() : -qint64(mag);
  return qint64(mag);
}

std::optional<qint64> unitsFromAny(const QVariant& v) {
  if (auto u = unitsOf(v)) return u;
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      const qint64 n = v.toLongLong();
      if (n > std::numeric_limits<qint64>::max() / 10000 ||
          n < std::numeric_limits<qint64>::min() / 10000)
        return std::nullopt;
      return n * 10000;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // The bound keeps the product under 9.2e18, within qint64, before llround runs.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e14) return std::nullopt;
      return qint64(std::llround(d * 10000.0));
    }
    case QMetaType::QString:
      return fromDecimalText(v.toString());
    default:
      return std::nullopt;
  }
}

}  // namespace q7305::dbcurrency
