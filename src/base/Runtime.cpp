/*
 * Turns numbers, dates and variants into text and back, and compares or matches texts. Number
 * formatting reduces a double or a Currency to decimal digits with a power of ten, picks a section
 * of the pattern, rounds the digits and lays them out on its placeholders. Date reading goes
 * through one parser shared by the date, date-time and is-date functions, and date output walks
 * the pattern by runs of the same letter. The variant overloads sort values by metatype and pass
 * them on to the typed functions.
 */
#include "base/Runtime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/Clock.h"
#include "base/NumberGrammar.h"
#include "base/Windows1252.h"

namespace q7305 {

namespace {

const std::array<const char16_t*, 12> kMonths = {
    u"enero", u"febrero", u"marzo",      u"abril",   u"mayo",      u"junio",
    u"julio", u"agosto",  u"septiembre", u"octubre", u"noviembre", u"diciembre"};
const std::array<const char16_t*, 12> kMonthsShort = {
    u"ene", u"feb", u"mar", u"abr", u"may", u"jun", u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"};
// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday; users of the table
// subtract 1.
const std::array<const char16_t*, 7> kWeekdays = {u"lunes",   u"martes", u"miércoles", u"jueves",
                                                  u"viernes", u"sábado", u"domingo"};
const std::array<const char16_t*, 7> kWeekdaysShort = {u"lun", u"mar", u"mié", u"jue",
                                                       u"vie", u"sáb", u"dom"};

// Accepts ASCII digits only, unlike QChar::isDigit(); the date parser depends on it when it
// subtracts u'0' to get a digit's value.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// ---- decimal digits for Format ----

// Decimal of a double with the 15 significant digits the runtime shows.
detail::DecimalNumber decimalOf(double v) {
  // The value is `digits` times ten to the power `exponent`, with no trailing zeros in `digits`.
  // Zero, NaN and infinities leave `digits` empty, so callers deal with the non-finite ones
  // beforehand.
  detail::DecimalNumber n;
  if (v == 0 || !std::isfinite(v)) return n;
  char buf[64];
  // Precision 14 means one digit before the point and 14 after it, 15 in all; to_chars does not
  // depend on the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  size_t i = 0;
  if (s[i] == '-') {
    n.negative = true;
    ++i;
  }
  const size_t e = s.find('e');
  for (; i < e; ++i)
    if (s[i] != '.') n.digits.push_back(s[i]);
  const long x = std::stol(s.substr(e + 1));
  // Moves the point behind the last digit. 1234.5 is written 1.23450000000000e+03, so the exponent
  // starts as 3 - 15 + 1 = -11; dropping ten trailing zeros then gives "12345" with exponent -1.
  n.exponent = x - static_cast<long>(n.digits.size()) + 1;
  const size_t last = n.digits.find_last_not_of('0');
  n.exponent += static_cast<long>(n.digits.size() - 1 - last);
  n.digits.erase(last + 1);
  return n;
}

detail::DecimalNumber decimalOf(Currency c) {
  detail::DecimalNumber n;
  const qint64 raw = c.raw();
  if (raw == 0) return n;
  n.negative = raw < 0;
  // Negating as unsigned also works for the lowest qint64, which has no positive counterpart.
  const quint64 mag = n.negative ? quint64(0) - quint64(raw) : quint64(raw);
  n.digits = std::to_string(mag);
  // The raw value counts ten-thousandths: raw 125000 becomes "125" with exponent -4 + 3 = -1, that
  // is 12.5.
  n.exponent = -4;
  const size_t last = n.digits.find_last_not_of('0');
  n.exponent += static_cast<long>(n.digits.size() - 1 - last);
  n.digits.erase(last + 1);
  return n;
}

// Whole-part digits (no leading zeros, "" for zero) and exactly `decimals` fraction
// digits of |n|, rounded half away from zero.
void splitRounded(const detail::DecimalNumber& n, int decimals, std::string& whole,
                  std::string& fraction) {
  whole.clear();
  fraction.clear();
  if (!n.digits.empty()) {
    const long len = static_cast<long>(n.digits.size());
    if (n.exponent >= 0) {
      whole = n.digits + std::string(static_cast<size_t>(n.exponent), '0');
    } else {
      // "12345" with exponent -1 holds one fraction digit, so it splits into "1234" and "5".
      const long k = -n.exponent;  // fraction digits held
      if (len > k) {
        whole = n.digits.substr(0, len - k);
        fraction = n.digits.substr(len - k);
      } else {
        // Only leading zeros matter up to one past the decimals kept.
        const long zeros = std::min<long>(k - len, decimals + 1);
        // The cap keeps a tiny value from building a long run of zeros. For 0.005 at 2 decimals,
        // two zeros are needed and the digits follow, giving "005"; once decimals + 1 zeros are
        // there, the digit that decides the rounding is already a zero and the rest cannot matter.
        fraction = std::string(static_cast<size_t>(zeros), '0');
        if (zeros < decimals + 1) fraction += n.digits;
      }
    }
  }
  bool up = false;
  if (static_cast<int>(fraction.size()) > decimals) {
    // The first dropped digit settles a half away from zero by itself. The decision is made on
    // decimal digits and not on the binary value, so 1.005 at 2 decimals gives 1.01.
    up = fraction[decimals] >= '5';
    fraction.resize(decimals);
  }
  fraction.append(decimals - fraction.size(), '0');
  if (up) {
    // Whole and fraction are joined so that a carry can cross the point. 9.99 at 1 decimal leaves
    // "9" and "9", joined as "99"; both turn to zero, a "1" goes in front, and "100" splits into
    // "10" and "0".
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i >= 0)
      ++all[i];
    else
      all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
  }
  const size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? std::string() : whole.substr(lead);
}

// ---- Format patterns ----

QString namedNumberPattern(QStringView pattern) {
  // Names match in any case, and other patterns pass through unchanged. "Currency" brings its own
  // negative section, which puts the minus before the dollar sign.
  if (pattern.compare(u"Currency", Qt::CaseInsensitive) == 0)
    return QStringLiteral("$#,##0.00;-$#,##0.00");
  if (pattern.compare(u"Fixed", Qt::CaseInsensitive) == 0) return QStringLiteral("0.00");
  if (pattern.compare(u"Standard", Qt::CaseInsensitive) == 0) return QStringLiteral("#,##0.00");
  if (pattern.compare(u"Percent", Qt::CaseInsensitive) == 0) return QStringLiteral("0.00%");
  return pattern.toString();
}

// A semicolon inside quotes or after a backslash does not split. The result has at least one
// section, even for an empty pattern, so sections[0] can be read without a test. The views point
// into the text given, which must outlive them.
QList<QStringView> splitSections(QStringView p) {
  QList<QStringView> out;
  qsizetype start = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < p.size(); ++i) {
    if (p[i] == u'"')
      quoted = !quoted;
    else if (!quoted && p[i] == u'\\')
      ++i;
    else if (!quoted && p[i] == u';') {
      out << p.mid(start, i - start);
      start = i + 1;
    }
  }
  out << p.mid(start);
  return out;
}

// What a section asks for, counted before any output because the digits must be rounded and
// aligned before the first one is written. "#,##0.0#" gives 4 whole placeholders, minWhole 1, 2
// decimals, lastZeroDecimal 1 and grouping.
struct SectionShape {
  int wholePlaceholders = 0;
  int minWhole = 0;
  int decimals = 0;
  int lastZeroDecimal = 0;  // number of fraction places that always show
  bool grouping = false;
  bool percent = false;
};

// Quotes and backslashes must be skipped here just as renderSection skips them; otherwise the
// counted placeholders would not match the ones it fills.
SectionShape shapeOf(QStringView s) {
  SectionShape sh;
  bool afterPoint = false, quoted = false, zeroSeen = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"')
      quoted = true;
    else if (c == u'\\')
      ++i;
    else if (c == u'%')
      sh.percent = true;
    else if (c == u'.' && !afterPoint)
      afterPoint = true;
    else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++sh.decimals;
        if (c == u'0') sh.lastZeroDecimal = sh.decimals;
      } else {
        ++sh.wholePlaceholders;
        if (c == u'0') zeroSeen = true;
        // From the first "0" on, each whole place is compulsory, a later "#" included: "0##" shows
        // at least three digits.
        if (zeroSeen) ++sh.minWhole;
      }
    } else if (c == u',' && !afterPoint) {
      // A separator followed by another whole-part placeholder turns grouping on.
      for (qsizetype j = i + 1; j < s.size() && s[j] != u'.'; ++j)
        if (s[j] == u'0' || s[j] == u'#') {
          sh.grouping = true;
          break;
        }
    }
  }
  return sh;
}

// `n` is taken by value because a percent sign changes its exponent.
QString renderSection(QStringView s, detail::DecimalNumber n, bool withMinus) {
  const SectionShape sh = shapeOf(s);
  // Multiplies by 100 without arithmetic on the digits: 0.25 is "25" with exponent -2, which
  // becomes 25.
  if (sh.percent) n.exponent += 2;
  std::string whole, fraction;
  splitRounded(n, sh.decimals, whole, fraction);
  // Only compulsory places are padded, so 7 under "000" becomes "007", while 0.5 under "#.00" has
  // no whole digit and shows as ".50".
  if (static_cast<int>(whole.size()) < sh.minWhole)
    whole.insert(0, sh.minWhole - whole.size(), '0');
  // Fraction places beyond the last "0" show only up to the last non-zero digit.
  int shownDecimals = sh.decimals;
  while (shownDecimals > sh.lastZeroDecimal && fraction[shownDecimals - 1] == '0') --shownDecimals;

  QString out;
  if (withMinus) out += u'-';
  const int len = static_cast<int>(whole.size());
  int placeholder = 0;  // whole-part placeholders met so far
  int fracIndex = 0;
  bool afterPoint = false, quoted = false;
  // Grouping counts the digits still to come, not where the commas stand in the pattern: a comma
  // follows a digit that has 3, 6, 9 and so on to its right.
  auto emitWholeDigit = [&](int index) {
    out += QChar(whole[index]);
    const int fromRight = len - 1 - index;
    if (sh.grouping && fromRight > 0 && fromRight % 3 == 0) out += u',';
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (quoted) {
      if (c == u'"')
        quoted = false;
      else
        out += c;
      continue;
    }
    if (c == u'"') {
      quoted = true;
    } else if (c == u'\\') {
      // Copies the next character as it stands and steps over it; a backslash at the very end
      // writes nothing.
      if (i + 1 < s.size()) out += s[++i];
    } else if (c == u'.' && !afterPoint) {
      afterPoint = true;
      out += u'.';
    } else if ((c == u'0' || c == u'#') && !afterPoint) {
      // Digits are right-aligned on the placeholders; extra digits go with the first one.
      const int slot = placeholder++;
      // For 1234567 under "#,##0", 7 digits meet 4 placeholders, so the first one has index 3 and
      // writes digits 0 to 2 ahead of its own. For 12 the first two placeholders get negative
      // indexes and write nothing.
      const int digitIndex = len - (sh.wholePlaceholders - slot);
      if (slot == 0)
        for (int k = 0; k < digitIndex; ++k) emitWholeDigit(k);
      if (digitIndex >= 0) emitWholeDigit(digitIndex);
    } else if (c == u'0' || c == u'#') {
      // Hidden places are still counted. The point itself has been written by then, so 5 under
      // "0.##" shows as "5.".
      if (fracIndex < shownDecimals) out += QChar(fraction[fracIndex]);
      ++fracIndex;
    } else if (c == u',') {
      // grouping or scaling mark: no text of its own
    } else {
      out += c;
    }
  }
  return out;
}

QString formatDecimal(const detail::DecimalNumber& value, QStringView pattern) {
  // This string must stay alive until the end, since the sections are views into it.
  const QString named = namedNumberPattern(pattern);
  const QList<QStringView> sections = splitSections(named);
  // The sections stand for positive, negative and zero values in that order; a missing or empty
  // one falls back to the first.
  const bool negative = value.negative && !value.digits.empty();
  const bool zero = value.digits.empty();
  detail::DecimalNumber magnitude = value;
  magnitude.negative = false;
  if (zero && sections.size() >= 3 && !sections[2].isEmpty())
    return renderSection(sections[2], magnitude, false);
  // The negative section gets the magnitude and no automatic minus, so its pattern has to supply
  // any sign.
  if (negative && sections.size() >= 2 && !sections[1].isEmpty())
    return renderSection(sections[1], magnitude, false);
  QString shown = renderSection(sections[0], magnitude, false);
  // The sign waits until the text is known: -0.004 under "0.00" gives "0.00" and stays unsigned.
  if (negative) {
    // A value that rounds to zero shows without sign.
    bool anyNonZero = false;
    for (QChar c : shown)
      if (c >= u'1' && c <= u'9') anyNonZero = true;
    if (anyNonZero) shown.prepend(u'-');
  }
  return shown;
}

// ---- dates ----

struct DateRun {
  QChar letter;
  int count;
};

// Pads but does not cut: a number of three digits keeps all three.
QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

}  // namespace

// ---- Reading numbers ----

double val(QStringView text) {
  const auto d = detail::toDouble(detail::parseValGrammar(text));
  return d ? *d : 0.0;
}

std::optional<double> parseNumber(QStringView text) {
  const auto n = detail::parseNumberGrammar(text);
  if (!n) return std::nullopt;
  return detail::toDouble(*n);
}

bool isNumeric(QStringView text) { return parseNumber(text).has_value(); }

// A variant counts as a number by its type, or by its content when it is text. Booleans count,
// while dates and times do not.
bool isNumeric(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  // Currency is tested before the switch, which lists only Qt's built-in types.
  if (Currency::holds(value)) return true;
  switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    case QMetaType::QString:
      return isNumeric(value.toString());
    case QMetaType::QByteArray:
      return isNumeric(fromWindows1252(value.toByteArray()));
    default:
      return false;
  }
}

// Keeps apart the two failures that parseNumber merges into an empty result: text that is not a
// number is a type mismatch, and a number without a double is an overflow.
double toDouble(QStringView text) {
  const auto n = detail::parseNumberGrammar(text);
  if (!n) throw RuntimeError::typeMismatch();
  const auto d = detail::toDouble(*n);
  if (!d) throw RuntimeError::overflow();
  return *d;
}

double toDouble(const QVariant& value) {
  if (!value.isValid() || value.isNull()) throw RuntimeError::invalidUseOfNull();
  if (Currency::holds(value)) return value.value<Currency>().toDouble();
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
      return toDouble(value.toString());
    case QMetaType::QByteArray:
      return toDouble(fromWindows1252(value.toByteArray()));
    default:
      // The text types are handled above, so only number types reach QVariant's own conversion; a
      // date, for example, ends as a type mismatch.
      if (isNumeric(value)) return value.toDouble();
      throw RuntimeError::typeMismatch();
  }
}

// ---- Reading dates ----

int expandTwoDigitYear(int year) {
  // Only 0 to 99 is expanded, with the break at 30: 29 becomes 2029 and 30 becomes 1930.
  if (year < 0 || year > 99) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

namespace {

struct DateAndTime {
  QDate date;
  QTime time;
};

// The date and time of a text, read without any time zone.
std::optional<DateAndTime> readDateTime(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && (text[b] == u' ' || text[b] == u'\t')) ++b;
  while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) --e;
  const QStringView s = text.mid(b, e - b);
  if (s.isEmpty() || s.size() > 64) return std::nullopt;

  // Reads up to three runs of digits separated by one of `seps`; returns the index after.
  auto readParts = [&](qsizetype i, QStringView seps, int(&parts)[3], int(&lens)[3], int& count) {
    count = 0;
    while (count < 3) {
      int v = 0, len = 0;
      // Reads up to five digits so that a run that is too long is seen and refused below, not
      // split in two; this also keeps `v` far from overflowing.
      while (i < s.size() && isDigit(s[i]) && len < 5) {
        v = v * 10 + (s[i].unicode() - u'0');
        ++len;
        ++i;
      }
      if (len == 0 || len > 4) return qsizetype(-1);
      parts[count] = v;
      lens[count] = len;
      ++count;
      // A separator after the third run is not consumed, so "1/2/2024/5" leaves the index on the
      // last "/" and the caller refuses it. A separator with no digits after it fails on the next
      // turn as an empty run.
      if (i < s.size() && seps.contains(s[i]) && count < 3) {
        ++i;
        continue;
      }
      break;
    }
    return i;
  };

  int dp[3] = {}, dl[3] = {}, dc = 0;
  qsizetype i = readParts(0, u"/-", dp, dl, dc);
  if (i < 0 || dc != 3) return std::nullopt;
  int day, month, year, yearLen;
  // A first run of three or four digits is a year, so "2024-03-05" reads as year, month, day;
  // otherwise the day comes first, and "05/03/24" is 5 March 2024. The separators need not be the
  // same.
  if (dl[0] == 4 || dl[0] == 3) {
    year = dp[0], yearLen = dl[0], month = dp[1], day = dp[2];
    if (dl[1] > 2 || dl[2] > 2) return std::nullopt;
  } else {
    day = dp[0], month = dp[1], year = dp[2], yearLen = dl[2];
    if (dl[0] > 2 || dl[1] > 2) return std::nullopt;
  }
  if (yearLen <= 2) year = expandTwoDigitYear(year);
  // Only a year of one or two digits is expanded, so "05/03/0050" still has year 50 here and is
  // refused.
  if (year < 100) return std::nullopt;
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;

  // A date without a time means midnight.
  QTime time(0, 0, 0);
  if (i < s.size()) {
    if (s[i] != u' ') return std::nullopt;
    while (i < s.size() && s[i] == u' ') ++i;
    int tp[3] = {}, tl[3] = {}, tc = 0;
    i = readParts(i, u":", tp, tl, tc);
    // The time must reach the end of the text and have at least hours and minutes: "10:30" is read
    // as 10:30:00, while "10" and "10:30 pm" fail. An index of -1 from readParts is caught by the
    // same test.
    if (i != s.size() || tc < 2 || tl[0] > 2 || tl[1] > 2 || (tc == 3 && tl[2] > 2))
      return std::nullopt;
    time = QTime(tp[0], tp[1], tc == 3 ? tp[2] : 0);
    if (!time.isValid()) return std::nullopt;
  }
  return DateAndTime{date, time};
}

}  // namespace

std::optional<QDateTime> parseDateTime(QStringView text) {
  const auto dt = readDateTime(text);
  if (!dt) return std::nullopt;
  return wallClock(dt->date, dt->time);
}

// The time is dropped but must still be valid: "05/03/2024 25:00" gives no date.
std::optional<QDate> parseDate(QStringView text) {
  const auto dt = readDateTime(text);
  if (!dt) return std::nullopt;
  return dt->date;
}

bool isDate(QStringView text) { return readDateTime(text).has_value(); }

// Texts are judged by what they hold; a QTime alone or a number is not a date.
bool isDate(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return true;
    case QMetaType::QString:
      return isDate(value.toString());
    case QMetaType::QByteArray:
      return isDate(fromWindows1252(value.toByteArray()));
    default:
      return false;
  }
}

// ---- Texts of values ----

QString formatNumber(double value, QStringView pattern) {
  if (pattern.isEmpty() || pattern.compare(u"General Number", Qt::CaseInsensitive) == 0)
    return numberText(value);
  // These have no digits in decimalOf and would otherwise be formatted as zero.
  if (!std::isfinite(value)) return numberText(value);
  return formatDecimal(decimalOf(value), pattern);
}

// Formats from the raw integer without passing through a double, so large amounts keep their four
// decimals exactly.
QString formatNumber(Currency value, QStringView pattern) {
  if (pattern.isEmpty() || pattern.compare(u"General Number", Qt::CaseInsensitive) == 0)
    return value.toString();
  return formatDecimal(decimalOf(value), pattern);
}

QString formatMoney(Currency value) { return formatNumber(value, kMoneyFormat); }

QString formatMoney(double value) { return formatNumber(value, kMoneyFormat); }

QString formatDate(const QDateTime& value, QStringView pattern) {
  if (!value.isValid()) return QString();
  if (pattern.isEmpty() || pattern.compare(u"General Date", Qt::CaseInsensitive) == 0)
    return dateTimeText(value);
  // Declared outside the branches because `p` may be a view into it for the rest of the function.
  QString named;
  if (pattern.compare(u"Short Date", Qt::CaseInsensitive) == 0)
    named = QStringLiteral("dd/mm/yyyy");
  else if (pattern.compare(u"Long Time", Qt::CaseInsensitive) == 0 ||
           pattern.compare(u"Medium Time", Qt::CaseInsensitive) == 0)
    named = QStringLiteral("hh:nn:ss");
  else if (pattern.compare(u"Short Time", Qt::CaseInsensitive) == 0)
    named = QStringLiteral("hh:nn");
  else if (pattern.compare(u"Long Date", Qt::CaseInsensitive) == 0 ||
           pattern.compare(u"Medium Date", Qt::CaseInsensitive) == 0)
    named = QStringLiteral("dddd, dd \"de\" mmmm \"de\" yyyy");
  const QStringView p = named.isEmpty() ? pattern : QStringView(named);

  const QDate d = value.date();
  const QTime t = value.time();
  QString out;
  // Tells whether the last date or time field was an hour, which decides what "m" means. Literal
  // text leaves it alone: in "hh:mm dd/mm" the first "mm" is minutes, "dd" clears the flag, and
  // the second "mm" is the month.
  bool lastWasHour = false;
  for (qsizetype i = 0; i < p.size();) {
    const QChar c = p[i];
    if (c == u'"') {
      const qsizetype close = p.indexOf(u'"', i + 1);
      // A quote that is not closed takes the rest of the pattern as literal text.
      const qsizetype end = close < 0 ? p.size() : close;
      out += p.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == u'\\') {
      if (i + 1 < p.size()) out += p[i + 1];
      i += 2;
      continue;
    }
    // Letters count in either case, so "Dd" is one run of two.
    const QChar lower = c.toLower();
    qsizetype run = 1;
    while (i + run < p.size() && p[i + run].toLower() == lower) ++run;
    bool token = true;
    switch (lower.unicode()) {
      case u'd':
        if (run == 1)
          out += QString::number(d.day());
        else if (run == 2)
          out += twoDigits(d.day());
        else if (run == 3)
          out += QString::fromUtf16(kWeekdaysShort[d.dayOfWeek() - 1]);
        else if (run == 4)
          out += QString::fromUtf16(kWeekdays[d.dayOfWeek() - 1]);
        else
          out += dateText(d);
        break;
      case u'm': {
        // After an hour, or before seconds, "m" means minutes.
        qsizetype k = i + run;
        while (k < p.size() && !p[k].isLetter()) ++k;
        // Looks past punctuation to the next letter, so "mm:ss" starts with minutes even without
        // an hour. Runs of three or more stay month names wherever they stand.
        const bool beforeSeconds = k < p.size() && p[k].toLower() == u's';
        if (run <= 2 && (lastWasHour || beforeSeconds))
          out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
        else if (run == 1)
          out += QString::number(d.month());
        else if (run == 2)
          out += twoDigits(d.month());
        else if (run == 3)
          out += QString::fromUtf16(kMonthsShort[d.month() - 1]);
        else
          out += QString::fromUtf16(kMonths[d.month() - 1]);
        break;
      }
      case u'y':
      // "a" is a second year letter from two on: "aaaa" gives the four-digit year. A lone "a" is
      // literal text, while a lone "y" is the day of the year.
      case u'a':
        if (run == 2)
          out += twoDigits(d.year() % 100);
        else if (run >= 3)
          out += QString::number(d.year()).rightJustified(4, u'0');
        else if (lower == u'y')
          out += QString::number(d.dayOfYear());
        else
          token = false;
        break;
      case u'h':
        out += run == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
        break;
      case u'n':
        out += run == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
        break;
      case u's':
        out += run == 1 ? QString::number(t.second()) : twoDigits(t.second());
        break;
      default:
        token = false;
    }
    // A field uses up its whole run; a literal moves on by one character, keeps its case and does
    // not touch the hour flag.
    if (token) {
      lastWasHour = lower == u'h';
      i += run;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString formatDate(const QDate& value, QStringView pattern) {
  return formatDate(wallClock(value), pattern);
}

QString formatValue(const QVariant& value, QStringView pattern) {
  if (!value.isValid() || value.isNull()) return QString();
  if (Currency::holds(value)) return formatNumber(value.value<Currency>(), pattern);
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      return formatDate(value.toDate(), pattern);
    case QMetaType::QDateTime:
      return formatDate(value.toDateTime(), pattern);
    case QMetaType::QTime:
      // A time alone is set on 30 December 1899, day zero of OLE Automation dates, so date letters
      // in the pattern show that day.
      return formatDate(wallClock(QDate(1899, 12, 30), value.toTime()), pattern);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString text = displayText(value);
      // Text is tried as a number first, then as a date, and comes back as it was when it is
      // neither.
      if (auto n = parseNumber(text)) return formatNumber(*n, pattern);
      if (auto dt = parseDateTime(text)) return formatDate(*dt, pattern);
      return text;
    }
    default:
      // Booleans pass here as numbers: true with an empty pattern gives "-1", whereas displayText
      // gives a word.
      if (isNumeric(value)) return formatNumber(toDouble(value), pattern);
      return displayText(value);
  }
}

QString dateText(const QDate& date) {
  if (!date.isValid()) return QString();
  return twoDigits(date.day()) + u'/' + twoDigits(date.month()) + u'/' +
         QString::number(date.year()).rightJustified(4, u'0');
}

QString timeText(const QTime& time) {
  if (!time.isValid()) return QString();
  return twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' + twoDigits(time.second());
}

QString dateTimeText(const QDateTime& value) {
  if (!value.isValid()) return QString();
  const QTime t = value.time();
  // Milliseconds are not looked at, so half a second past midnight also shows the date alone.
  const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
  if (midnight) return dateText(value.date());
  return dateText(value.date()) + u' ' + timeText(t);
}

QString numberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-Infinito") : QStringLiteral("Infinito");
  // Must come before the digits are used, because zero has none and digits[0] is read below; it
  // also gives negative zero no sign.
  if (value == 0) return QStringLiteral("0");
  const detail::DecimalNumber n = decimalOf(value);
  const long len = static_cast<long>(n.digits.size());
  // For 1234.5, "12345" with exponent -1, this is -1 + 5 - 1 = 3.
  const long x = n.exponent + len - 1;  // power of ten of the first digit
  QString out;
  if (n.negative) out += u'-';
  // Plain notation covers 0.0001 up to just below 10^15. Beyond that 10^15 shows as "1E+15" and
  // 0.00001234 as "1.234E-05", with at least two exponent digits.
  if (x < -4 || x >= 15) {
    out += QChar(n.digits[0]);
    if (len > 1) {
      out += u'.';
      out += QString::fromLatin1(n.digits.data() + 1, len - 1);
    }
    out += x < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QString::number(x < 0 ? -x : x).rightJustified(2, u'0');
    return out;
  }
  if (x < 0) {
    // 0.05 has x = -2, so one zero goes between the point and the "5".
    out += QStringLiteral("0.") + QString(-x - 1, u'0') + QString::fromLatin1(n.digits.data(), len);
  } else if (x + 1 >= len) {
    // 1200 is held as "12" with x = 3, so 3 + 1 - 2 = 2 zeros are put back.
    out += QString::fromLatin1(n.digits.data(), len) + QString(x + 1 - len, u'0');
  } else {
    out += QString::fromLatin1(n.digits.data(), x + 1) + u'.' +
           QString::fromLatin1(n.digits.data() + x + 1, len - x - 1);
  }
  return out;
}

QString displayText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  if (Currency::holds(value)) return value.value<Currency>().toString();
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float:
      return numberText(value.toDouble());
    case QMetaType::QDate:
      return dateText(value.toDate());
    case QMetaType::QDateTime:
      return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
      return timeText(value.toTime());
    case QMetaType::QString:
      return value.toString();
    case QMetaType::QByteArray:
      return fromWindows1252(value.toByteArray());
    default:
      return value.toString();
  }
}

// ---- Comparing texts ----

int compareText(QStringView a, QStringView b) {
  // Compares character codes without regard to case and not by language rules, so "a" and "á"
  // differ. The next line reduces the result to -1, 0 or 1.
  const int c = a.compare(b, Qt::CaseInsensitive);
  return (c > 0) - (c < 0);
}

bool sameText(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

namespace {

// Whether the pattern element at `pi` matches `c`; `next` receives the index after it.
bool elementMatches(QStringView p, qsizetype pi, QChar c, Qt::CaseSensitivity cs, qsizetype& next) {
  const QChar e = p[pi];
  next = pi + 1;
  if (e == u'?') return true;
  if (e == u'#') return isDigit(c);
  if (e == u'[') {
    const qsizetype close = p.indexOf(u']', pi + 1);
    // Without a closing bracket the "[" falls through and is compared as an ordinary character.
    if (close > pi) {
      next = close + 1;
      qsizetype k = pi + 1;
      bool negate = false;
      // An empty set matches nothing, so "[]" fails for every character and "[!]" accepts any one.
      if (k < close && p[k] == u'!') {
        negate = true;
        ++k;
      }
      const QChar cc = cs == Qt::CaseInsensitive ? c.toCaseFolded() : c;
      bool in = false;
      for (; k < close; ++k) {
        QChar lo = p[k], hi = p[k];
        // A range needs a character on both sides of the hyphen inside the brackets; in "[a-]" the
        // hyphen stands for itself.
        if (k + 2 < close && p[k + 1] == u'-') {
          hi = p[k + 2];
          k += 2;
        }
        // Both ends are folded like the character itself, so "[A-Z]" also accepts "q" when case is
        // ignored.
        if (cs == Qt::CaseInsensitive) {
          lo = lo.toCaseFolded();
          hi = hi.toCaseFolded();
        }
        if (cc >= lo && cc <= hi) in = true;
      }
      return in != negate;
    }
  }
  return cs == Qt::CaseInsensitive ? e.toCaseFolded() == c.toCaseFolded() : e == c;
}

}  // namespace

// Walks text and pattern together and goes back only to the latest "*", since an earlier one
// cannot help once a later one has been reached. This needs no recursion and keeps the work within
// about the product of the two lengths.
bool like(QStringView text, QStringView pattern, Qt::CaseSensitivity cs) {
  qsizetype ti = 0, pi = 0, starPi = -1, starTi = 0;
  while (ti < text.size()) {
    if (pi < pattern.size() && pattern[pi] == u'*') {
      // Remembers the place after the star and where its text begins; at first the star takes no
      // characters.
      starPi = ++pi;
      starTi = ti;
      continue;
    }
    qsizetype next;
    if (pi < pattern.size() && elementMatches(pattern, pi, text[ti], cs, next)) {
      pi = next;
      ++ti;
      continue;
    }
    if (starPi >= 0) {
      // On a mismatch the star takes one more character and matching restarts behind it. For "aab"
      // against "*ab", the second "a" fails against "b", the star takes the first "a", and "ab"
      // then matches.
      pi = starPi;
      ti = ++starTi;
      continue;
    }
    return false;
  }
  while (pi < pattern.size() && pattern[pi] == u'*') ++pi;
  // The text is used up, so the match holds only if nothing but stars was left in the pattern; an
  // empty pattern matches only an empty text.
  return pi == pattern.size();
}

// ---- Names ----

QString monthName(int month) {
  // Out-of-range numbers give an empty text and so do not index outside the table.
  if (month < 1 || month > 12) return QString();
  return QString::fromUtf16(kMonths[month - 1]);
}

QString weekdayName(int dayOfWeek) {
  if (dayOfWeek < 1 || dayOfWeek > 7) return QString();
  return QString::fromUtf16(kWeekdays[dayOfWeek - 1]);
}

// Cuts decimals without rounding: 2.999 at 2 decimals gives "2.99". Working on the 15-digit
// decimal form keeps 0.29 at "0.29", although its binary value lies slightly below.
QString decimalCut(double value, int decimals) {
  if (!std::isfinite(value)) return numberText(value);
  if (value == 0) return QStringLiteral("0");
  const detail::DecimalNumber n = decimalOf(value);
  const long len = static_cast<long>(n.digits.size());
  const long x = n.exponent + len - 1;  // power of ten of the first digit
  QString whole, fraction;
  if (x < 0) {
    fraction = QString(-x - 1, u'0') + QString::fromLatin1(n.digits.data(), len);
    whole = QStringLiteral("0");
  } else if (x + 1 >= len) {
    whole = QString::fromLatin1(n.digits.data(), len) + QString(x + 1 - len, u'0');
  } else {
    whole = QString::fromLatin1(n.digits.data(), x + 1);
    fraction = QString::fromLatin1(n.digits.data() + x + 1, len - x - 1);
  }
  // A negative count is taken as zero. Zeros left at the end by the cut are removed next, so 2.501
  // at 2 decimals shows "2.5".
  fraction.truncate(std::max(decimals, 0));
  while (fraction.endsWith(u'0')) fraction.chop(1);
  QString out;
  // The sign is decided after the cut, so -0.004 at 2 decimals is "0" and not "-0".
  if (n.negative && (whole != u"0" || !fraction.isEmpty())) out += u'-';
  out += whole;
  if (!fraction.isEmpty()) out += u'.' + fraction;
  return out;
}

QString percentageCut(const QString& text, int decimals) {
  const qsizetype point = text.indexOf(u'.') + 1;  // characters up to the point; 0 without one
  // "12.3456" at 2 decimals keeps 3 + 2 characters, "12.34". A shorter fraction comes back whole,
  // with no zeros added.
  return text.left(point + std::max(decimals, 0));
}

}  // namespace q7305
