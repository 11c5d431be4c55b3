#include "base/MoneySum.h"

#include <cstdint>

namespace q7305 {

__int128 storedTenThousandths(const QVariant& v) {
  if (v.metaType().id() != QMetaType::QString) return Currency::fromVariant(v).raw();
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
    if (c < u'0' || c > u'9' || decimals >= 4 || units > (__int128(1) << 100))
      return Currency::fromVariant(v).raw();  // not a plain decimal: money's own reading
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
