/*
 * Turns stored values into the text of a request file and back, and turns that text into the
 * enciphered bytes that go to disk. On the way out requestFileValue() gives a value its form,
 * requestFilePlainLines() joins the values into lines, encipherRequestFile() puts the current
 * version's tag before the enciphered lines, and writeFileReplacing() stores the bytes. On the way
 * in requestFileVersionForTag() picks the version by the first line, and parseRequestFileValue()
 * takes a value only in the form of its kind. Money is counted in ten-thousandths in a qint64, so
 * an amount meets a double only when it was stored as one.
 */
#include "request/RequestFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cmath>
#include <limits>

#include "base/Currency.h"
#include "base/ORBECriptoAPI.h"
#include "base/WholeFile.h"

namespace q7305 {

namespace {
// The source named in the DbErrors thrown by the writing functions below.
const QString kWriterSource = QStringLiteral("ps_GenerarArchivoEncriptado");
constexpr long kErrPathAccess = 75;    // the file cannot be written
constexpr long kErrPathNotFound = 76;  // the folder does not exist
constexpr long kErrCipher = -2147220444;
}  // namespace

// The order matters: currentRequestFileVersion() takes the last entry, so a new current version
// goes at the end. The table is built once at the first call and never changes, so pointers and
// references into it stay valid.
const std::vector<RequestFileVersion>& requestFileVersions() {
  using S = RequestFileVersionStatus;
  static const std::vector<RequestFileVersion> versions = {
      {QStringLiteral("1.0"), QStringLiteral("DDAEE2975A814728F16C95AE18A379EDC01E981FF0C2933B"),
       QChar(), S::Refused},
      {QStringLiteral("2.0"), QStringLiteral("9C2121B9055C9FE68C532008C127C555"), QChar(';'),
       S::Older},
      {QStringLiteral("2.2"), QStringLiteral("220121B9055C9FE68C532008C127C220"), QChar(';'),
       S::Older},
      {QStringLiteral("2.3"), QStringLiteral("230121B9055C9FE68C532008C127C230"), QChar('|'),
       S::Older},
      {QStringLiteral("2.4"), QStringLiteral("240121M9055A9FE68R532008G127C240"), QChar('|'),
       S::Older},
      {QStringLiteral("2.5"), QStringLiteral("250121M9055A9FE68R532008G127C250"), QChar('|'),
       S::Older},
      {QStringLiteral("2.5.1"), QStringLiteral("251121M9055A9FE68R532008G127C251"), QChar('|'),
       S::Older},
      {QStringLiteral("2.6"), QStringLiteral("260121M9055A9FE68R532008G127C260"), QChar('|'),
       S::Older},
      {QStringLiteral("2.6.1"), QStringLiteral("261121M9055A9FE68R532008G127C261"), QChar('|'),
       S::Current},
  };
  return versions;
}

// The comparison is exact, so the caller must strip the line end first; a trailing blank or a
// lower-case letter already makes the version unknown. The pointer leads into the static table and
// is not the caller's to delete.
const RequestFileVersion* requestFileVersionForTag(const QString& firstLine) {
  for (const auto& v : requestFileVersions())
    if (v.tag == firstLine) return &v;
  return nullptr;
}

const RequestFileVersion& currentRequestFileVersion() { return requestFileVersions().back(); }

// With '|' a table T with columns A and B and one row gives ">>>>> T", "A|B", "1|2". Nothing is
// escaped here: a value that holds the separator or a line end would shift the columns when read,
// so values must have gone through requestFileValue() before.
QStringList requestFilePlainLines(const std::vector<RequestFileSection>& sections,
                                  QChar separator) {
  QStringList lines;
  const QString sep(separator);
  for (const auto& s : sections) {
    lines << kSectionMarker + QLatin1Char(' ') + s.table;
    lines << s.columns.join(sep);
    for (const auto& row : s.rows) lines << row.join(sep);
  }
  return lines;
}

// ---- Value forms ----

namespace {

// Expects bare digits, without sign or point. A comma goes in wherever the digits still to come
// are a multiple of three: "1234567" gets one with 6 left and one with 3 left, giving "1,234,567".
QString groupThousands(const QString& digits) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

// Ten-thousandths of a decimal text with at most four decimals ("-12.5" -> -125000),
// within the 64-bit range.
std::optional<qint64> tenThousandthsOf(const QString& text) {
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith(QLatin1Char('-'))) {
    negative = true;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1Char('+'))) {
    t.remove(0, 1);
  }
  const int dot = t.indexOf(QLatin1Char('.'));
  QString whole = dot < 0 ? t : t.left(dot);
  QString frac = dot < 0 ? QString() : t.mid(dot + 1);
  // A lone "-" or "." holds no digit and is no amount.
  if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
  for (QChar c : whole + frac)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  while (frac.size() > 4 && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  // Trailing zeros are gone by now, so "1.50000" passes, while "1.00001" is refused rather than
  // rounded.
  if (frac.size() > 4) return std::nullopt;
  // Padding to four places lets whole and decimals be read as one integer: "12" and "5000" make
  // 125000.
  frac = frac.leftJustified(4, QLatin1Char('0'));
  __int128 mag = 0;
  for (QChar c : whole + frac) {
    mag = mag * 10 + (c.unicode() - u'0');
    // Checked at every digit, so a very long text cannot overflow the 128 bits either. Exactly
    // 2^63 is let through because the lowest qint64 has that magnitude; the check after the sign
    // refuses it for a positive amount.
    if (mag > (__int128(1) << 63)) return std::nullopt;
  }
  if (negative) mag = -mag;
  if (mag > std::numeric_limits<qint64>::max()) return std::nullopt;
  return static_cast<qint64>(mag);
}

// Removes '|' whatever the version, as that is the separator of the current one, the only version
// written. The characters are dropped, not replaced by a blank: "a|b" becomes "ab".
QString withoutLineBreakers(QString text) {
  text.remove(QLatin1Char('|'));
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// 12345000 splits into 1234 and the remainder 5000; the remainder is cut to "50", giving
// "$1,234.50". 12345678 keeps all its decimals: "$1,234.5678".
QString requestFileMoney(qint64 tenThousandths) {
  const bool negative = tenThousandths < 0;
  // Subtracting as unsigned gives the right magnitude even for the lowest qint64, whose negation
  // does not fit in the signed type.
  const quint64 mag = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
  // The leading zeros count: a remainder of 5 is "0005", not "5".
  QString frac = QString::number(mag % 10000).rightJustified(4, QLatin1Char('0'));
  // Two decimals always; the third and fourth only when the value holds them.
  while (frac.size() > 2 && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  QString text =
      QLatin1Char('$') + groupThousands(QString::number(mag / 10000)) + QLatin1Char('.') + frac;
  if (negative) text.prepend(QLatin1Char('-'));
  return text;
}

// Gives one spelling per value: "-1234.5000" becomes "-1234.5", "007" becomes "7", ".5" becomes
// "0.5". parseRequestFileValue() relies on this to recognise a number in the file's form. Only
// text is handled, so no digit is lost to rounding; a leading "+", grouping or an exponent is
// refused.
std::optional<QString> requestFileNumber(const QString& decimalText) {
  QString t = decimalText.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool negative = false;
  if (t.startsWith(QLatin1Char('-'))) {
    negative = true;
    t.remove(0, 1);
  }
  const int dot = t.indexOf(QLatin1Char('.'));
  QString whole = dot < 0 ? t : t.left(dot);
  QString frac = dot < 0 ? QString() : t.mid(dot + 1);
  if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
  for (QChar c : whole + frac)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  QString out = whole;
  if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
  // "-0.00" has become "0" by now and gets no sign.
  if (negative && out != QLatin1String("0")) out.prepend(QLatin1Char('-'));
  return out;
}

namespace {

QString numberText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
      // Read as unsigned, so a value above the signed 64-bit maximum keeps its digits.
      return QString::number(value.toULongLong());
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // Infinity and NaN have no form in the file and are written as empty, which reads back as
      // Null.
      if (!std::isfinite(d)) return QString();
      // Shortest text that reads back as the same double, never in exponent form.
      QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
      if (text == QLatin1String("-0")) text = QStringLiteral("0");
      return text;
    }
    // Decimals that arrive as text are normalised without passing through a double. A text that is
    // no plain decimal is kept, less the characters that would break the line.
    default: {
      const QString s = value.toString();
      if (auto n = requestFileNumber(s)) return *n;
      return withoutLineBreakers(s);
    }
  }
}

// The amount in ten-thousandths, or nothing when it cannot be held exactly as text or is out of
// range; requestFileValue() then writes the value's own text.
std::optional<qint64> currencyUnits(const QVariant& value) {
  if (Currency::holds(value)) return value.value<Currency>().raw();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // 9.2e14 times 10000 is 9.2e18, just under the qint64 limit of about 9.22e18, so the
      // rounding below cannot overflow.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e14) return std::nullopt;
      // Rounded, not truncated: a double slightly under 12.34 must still give 123400.
      return static_cast<qint64>(std::llround(d * 10000.0));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
      // A whole amount.
      return value.toLongLong() * 10000;
    default:
      return tenThousandthsOf(value.toString());
  }
}

}  // namespace

// A value that does not fit its kind is not an error here: its text is written without the
// line-breaking characters, and parseRequestFileValue() may refuse it later.
QString requestFileValue(const QVariant& value, ColumnKind kind) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (kind) {
    case ColumnKind::Text:
      return withoutLineBreakers(value.toString());
    case ColumnKind::Integer:
    case ColumnKind::Number:
      return numberText(value);
    case ColumnKind::Currency: {
      if (auto units = currencyUnits(value)) return requestFileMoney(*units);
      return withoutLineBreakers(value.toString());
    }
    // Text may hold a word or an integer: "TRUE" and "-1" both give "1", "0" gives "0".
    case ColumnKind::Boolean: {
      if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("1");
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("0");
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (ok) return n != 0 ? QStringLiteral("1") : QStringLiteral("0");
        return withoutLineBreakers(s);
      }
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    case ColumnKind::Date: {
      if (value.typeId() == QMetaType::QDateTime) return dateText(value.toDateTime().date());
      if (value.typeId() == QMetaType::QDate) return dateText(value.toDate());
      const QString s = value.toString();
      // The first ten characters drop a time of day: "2009-03-07 00:00:00" is read as "2009-03-07"
      // and written "07/03/2009".
      QDate d = QDate::fromString(s.left(10), Qt::ISODate);
      return d.isValid() ? dateText(d) : withoutLineBreakers(s);
    }
    case ColumnKind::DateTime: {
      QDateTime dt;
      // A date without time counts as midnight. Text is cut to 19 characters, which leaves out
      // fractions of a second.
      if (value.typeId() == QMetaType::QDateTime)
        dt = value.toDateTime();
      else if (value.typeId() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
      else
        dt = QDateTime::fromString(value.toString().left(19), Qt::ISODate);
      if (!dt.isValid()) return withoutLineBreakers(value.toString());
      return dateText(dt.date()) + QLatin1Char(' ') +
             dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
  }
  return withoutLineBreakers(value.toString());
}

namespace {

// The two overloads let moneyOf() run over UTF-16 text and over bytes with the same code. The byte
// goes through unsigned char because a signed char from 0x80 on would be widened as a negative
// number.
char16_t unitOf(QChar c) { return c.unicode(); }
// A byte of Windows-1252 text: the bytes from 0x80 on are no character the form allows.
char16_t unitOf(char c) { return static_cast<unsigned char>(c); }

// "$1,234.50" is gathered as 1234, then 123450, then scaled by two more zeros to 12345000. The "$"
// and the point are required, and blanks are refused anywhere.
template <typename View>
std::optional<qint64> moneyOf(View t) {
  // One pass without copies: the loader reads every amount of a file through here.
  const qsizetype n = t.size();
  qsizetype i = 0;
  const bool negative = i < n && unitOf(t[i]) == u'-';
  if (negative) ++i;
  if (i >= n || unitOf(t[i]) != u'$') return std::nullopt;
  ++i;
  constexpr __int128 kLimit = __int128(1) << 63;
  __int128 mag = 0;
  // Groups of three between commas, the first of one to three digits.
  int group = 0;
  bool firstGroup = true;
  for (; i < n && unitOf(t[i]) != u'.'; ++i) {
    const char16_t c = unitOf(t[i]);
    if (c == u',') {
      // Refuses an empty group ("$,123.00") and a short one after the first ("$1,23.00").
      if (group == 0 || (!firstGroup && group != 3)) return std::nullopt;
      firstGroup = false;
      group = 0;
      continue;
    }
    // The group is counted only once the character is known to be a digit; a fourth digit without
    // a comma, as in "$1234.00", is refused.
    if (c < u'0' || c > u'9' || ++group > 3) return std::nullopt;
    mag = mag * 10 + (c - u'0');
    if (mag > kLimit) return std::nullopt;
  }
  // The last group ends at the point, not at a comma, so it is checked here; reaching the end of
  // the text means there was no point.
  if (group == 0 || (!firstGroup && group != 3) || i >= n) return std::nullopt;
  ++i;  // the point
  const qsizetype decimals = n - i;
  if (decimals < 2 || decimals > 4) return std::nullopt;
  for (; i < n; ++i) {
    const char16_t c = unitOf(t[i]);
    if (c < u'0' || c > u'9') return std::nullopt;
    mag = mag * 10 + (c - u'0');
  }
  // Brings two or three decimals to ten-thousandths. The whole part was held to 2^63 and at most
  // four digits follow, so the 128 bits suffice and the limit can wait until after this step.
  for (qsizetype k = decimals; k < 4; ++k) mag *= 10;
  if (mag > kLimit) return std::nullopt;
  if (negative) mag = -mag;
  if (mag > std::numeric_limits<qint64>::max()) return std::nullopt;
  return static_cast<qint64>(mag);
}

}  // namespace

std::optional<qint64> parseRequestFileMoney(const QString& text) {
  return moneyOf(QStringView(text));
}

std::optional<qint64> parseRequestFileMoney(QByteArrayView windows1252) {
  return moneyOf(windows1252);
}

// Stricter than the writer: other spellings of the same value are refused, so what is accepted for
// an integer or a number is exactly what requestFileValue() would write.
std::optional<QVariant> parseRequestFileValue(const QString& text, ColumnKind kind) {
  // Holds for Text too: an empty text and a Null look the same in the file, and both come back as
  // Null.
  if (text.isEmpty()) return QVariant();
  switch (kind) {
    case ColumnKind::Text:
      return QVariant(text);
    case ColumnKind::Integer: {
      bool ok = false;
      const qlonglong n = text.toLongLong(&ok);
      // Writing the number back must give the same text, which refuses "+5", "007" and "-0".
      if (!ok || QString::number(n) != text) return std::nullopt;
      return QVariant(n);
    }
    case ColumnKind::Number: {
      auto n = requestFileNumber(text);
      // "1.50" is refused because its form is "1.5".
      if (!n || *n != text) return std::nullopt;
      return QVariant(*n);
    }
    case ColumnKind::Currency: {
      auto units = parseRequestFileMoney(text);
      if (!units) return std::nullopt;
      return QVariant(static_cast<qlonglong>(*units));
    }
    case ColumnKind::Boolean:
      if (text == QLatin1String("1")) return QVariant(true);
      if (text == QLatin1String("0")) return QVariant(false);
      return std::nullopt;
    case ColumnKind::Date: {
      // Ten characters, as in "07/03/2009"; 29/02/2009 passes this test but is no valid date.
      if (text.size() != 10) return std::nullopt;
      const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
      if (!d.isValid()) return std::nullopt;
      return QVariant(d);
    }
    case ColumnKind::DateTime: {
      if (text.size() != 19) return std::nullopt;
      const QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      if (!dt.isValid()) return std::nullopt;
      return QVariant(dt);
    }
  }
  return std::nullopt;
}

// `passPhrase` must be the current version's: the tag written first stays in plain text, and the
// reader chooses the pass phrase by it before deciphering anything.
QByteArray encipherRequestFile(const QStringList& plainLines, const QString& passPhrase) {
  QByteArray out;
  out.reserve(64 + plainLines.size() * 128);
  out += currentRequestFileVersion().tag.toLatin1();
  out += "\r\n";
  ORBECriptoAPI cipher;
  int fileLine = 0;
  for (const QString& line : plainLines) {
    if (line.trimmed().isEmpty()) continue;  // a blank line would not decipher
    ++fileLine;
    const QString hex = cipher.Encriptar(line, passPhrase, true, ORBECriptoAPI::kRC2);
    if (hex == ORBECriptoAPI::kError || hex.isEmpty())
      throw DbError(kErrCipher, kWriterSource,
                    QStringLiteral("No se pudo encriptar la línea %1 del archivo.").arg(fileLine));
    out += hex.toLatin1();
    out += "\r\n";
  }
  return out;
}

void writeFileReplacing(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  // Tested before writing so that a missing folder gets its own error number instead of the
  // general access error.
  if (!info.absoluteDir().exists())
    throw DbError(kErrPathNotFound, kWriterSource,
                  QStringLiteral("No se ha encontrado la ruta de acceso: ") +
                      QDir::toNativeSeparators(info.absolutePath()));
  QString why;
  if (!writeWholeFile(path, bytes, &why)) {
    throw DbError(kErrPathAccess, kWriterSource,
                  QStringLiteral("Error de acceso a la ruta o el archivo: ") +
                      QDir::toNativeSeparators(path) +
                      (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
  }
}

}  // namespace q7305
