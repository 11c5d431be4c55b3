/*
 * Fixes the exact results of the conversion helpers for numbers, dates, money and text, mainly
 * through tables of input and expected output. Each loop compares a row with the helper's answer
 * and names the row in the failure message. Several helpers treat the same input differently on
 * purpose of their contract: val takes a leading number where isNumeric wants the whole text, and
 * number formatting rounds ties away from zero where the integer conversions round them to even.
 * The clock case replaces the current time and relies on scope exit to restore it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Clock.h"
#include "base/Runtime.h"

namespace q7305 {
namespace {

// Reads up to the terminating null, so an expected text cannot contain one.
QString s(const char16_t* t) { return QString::fromUtf16(t); }

TEST(RuntimeTest, RoundingTable) {
  struct Case {
    double in;
    int decimals;
    double even, away;
  };
  // The two modes differ only on exact ties: -2.5 gives -2 to even and -3 away from zero, while
  // 3.5 gives 4 in both. 1.25 is exact in binary and so a true tie at one decimal, giving 1.2 and
  // 1.3.
  const Case cases[] = {
      {0.5, 0, 0, 1},           {1.5, 0, 2, 2},       {2.5, 0, 2, 3},       {3.5, 0, 4, 4},
      {-2.5, 0, -2, -3},        {-3.5, 0, -4, -4},    {2.4999, 0, 2, 2},    {2.5001, 0, 3, 3},
      {1251.25, 0, 1251, 1251}, {264.5, 0, 264, 265}, {265.5, 0, 266, 266}, {102.5, 0, 102, 103},
      {1.25, 1, 1.2, 1.3},      {1.35, 1, 1.4, 1.4},  {0, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.in);
    EXPECT_DOUBLE_EQ(roundHalfEven(k.in, k.decimals), k.even);
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(k.in, k.decimals), k.away);
  }
  // Truncating and flooring part ways below zero: -2.7 truncates up to -2, while -2.1 floors down
  // to -3.
  EXPECT_DOUBLE_EQ(truncateTowardZero(-2.7), -2);
  EXPECT_DOUBLE_EQ(truncateTowardZero(2.7), 2);
  EXPECT_DOUBLE_EQ(floorToWhole(-2.1), -3);
  EXPECT_DOUBLE_EQ(floorToWhole(2.9), 2);
  EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
  EXPECT_THROW(roundHalfEven(1, -1), RuntimeError);
  // Rounding to even comes before the range check. So -32768.5 becomes -32768 and fits, while
  // 32767.5 becomes 32768 and throws.
  EXPECT_EQ(toInt16(2.5), 2);
  EXPECT_EQ(toInt16(32767.4), 32767);
  EXPECT_EQ(toInt16(-32768.5), -32768);
  EXPECT_THROW(toInt16(32767.5), RuntimeError);
  EXPECT_THROW(toInt16(std::nan("")), RuntimeError);
  EXPECT_EQ(toInt32(-2.5), -2);
  EXPECT_THROW(toInt32(3e9), RuntimeError);
}

TEST(RuntimeTest, ValTable) {
  struct Case {
    const char16_t* text;
    double value;
  };
  // Blanks, tabs and line feeds are skipped even between digits, so "  1615 198th Street" reads as
  // 1615198; a carriage return ends the number. An exponent without digits is ignored, an
  // overflowing one gives 0, and &HFFFF is taken as a signed 16-bit value, -1.
  const Case cases[] = {
      {u"", 0},        {u"abc", 0},      {u"05", 5},        {u"  1615 198th Street", 1615198},
      {u"2457", 2457}, {u"24 57", 2457}, {u"2\t4\n5", 245}, {u"1.5.3", 1.5},
      {u"-.5", -0.5},  {u"+3x", 3},      {u"1,234", 1},     {u"$5", 0},
      {u"1e3", 1000},  {u"1D2", 100},    {u"1e", 1},        {u"1e+", 1},
      {u"&HFFFF", -1}, {u"&H10", 16},    {u"&O17", 15},     {u"12/31/2009", 12},
      {u"1\r5", 1},    {u"1e999", 0},    {u"Ñ5", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(s(k.text).toStdString());
    EXPECT_DOUBLE_EQ(val(k.text), k.value);
  }
  // A very long fraction must still parse, to one ninth at double precision.
  EXPECT_DOUBLE_EQ(val(QString(200000, u'1').prepend(u"0.")), 0.11111111111111111);
}

TEST(RuntimeTest, NumericTestTable) {
  struct Case {
    const char16_t* text;
    bool numeric;
    double value;
  };
  // The whole text must form one number: "12a" fails here though val would read 12. Parentheses or
  // a trailing minus make the value negative, commas after a digit are dropped wherever they
  // stand, and overflow is refused instead of giving 0.
  const Case cases[] = {
      {u"0", true, 0},
      {u" 12 ", true, 12},
      {u"\t12\r\n", true, 12},
      {u"-1,234.50", true, -1234.5},
      {u"$1,234.50", true, 1234.5},
      {u"$-5", true, -5},
      {u"-$5", true, -5},
      {u"(5)", true, -5},
      {u"5-", true, -5},
      {u"1,2,3", true, 123},
      {u".5", true, 0.5},
      {u"5.", true, 5},
      {u"1E3", true, 1000},
      {u"&H1F", true, 31},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"-", false, 0},
      {u".", false, 0},
      {u",5", false, 0},
      {u"1.2.3", false, 0},
      {u"12a", false, 0},
      {u"€5", false, 0},
      {u"5 5", false, 0},
      {u"1E999", false, 0},
      {u"$", false, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(s(k.text).toStdString());
    EXPECT_EQ(isNumeric(QStringView(k.text)), k.numeric);
    if (k.numeric) EXPECT_DOUBLE_EQ(toDouble(QStringView(k.text)), k.value);
  }
  EXPECT_THROW(toDouble(QStringView(u"x")), RuntimeError);
  // For variants the type counts: an empty one and a date are not numeric, a Currency is.
  EXPECT_FALSE(isNumeric(QVariant()));
  EXPECT_TRUE(isNumeric(QVariant(3)));
  EXPECT_TRUE(isNumeric(Currency::fromUnits(3).toVariant()));
  EXPECT_FALSE(isNumeric(QVariant(QDate(2009, 1, 1))));
  EXPECT_TRUE(isNumeric(QStringLiteral("12")));
}

TEST(RuntimeTest, DateTestReadsDayMonthYear) {
  struct Case {
    const char16_t* text;
    QDate date;
  };
  // An invalid QDate marks text that must be refused. Two-digit years turn at 30: 29 means 2029
  // and 30 means 1930. Day and month are never swapped to rescue a date, so 12/31/2009 fails, and
  // a time may follow the date only if it is itself valid.
  const Case cases[] = {
      {u"31/12/2009", QDate(2009, 12, 31)},
      {u"7/3/2009", QDate(2009, 3, 7)},
      {u"7/3/09", QDate(2009, 3, 7)},
      {u"01/01/29", QDate(2029, 1, 1)},
      {u"01/01/30", QDate(1930, 1, 1)},
      {u"29/02/00", QDate(2000, 2, 29)},
      {u"29/02/2004", QDate(2004, 2, 29)},
      {u"31-12-2009", QDate(2009, 12, 31)},
      {u"2009-12-31", QDate(2009, 12, 31)},
      {u" 31/12/2009 ", QDate(2009, 12, 31)},
      {u"31/12/2009 13:45", QDate(2009, 12, 31)},
      {u"31/12/2009 13:45:10", QDate(2009, 12, 31)},
      {u"", QDate()},
      {u"12/31/2009", QDate()},
      {u"29/02/2009", QDate()},
      {u"29/02/1900", QDate()},
      {u"00/01/2009", QDate()},
      {u"31/12", QDate()},
      {u"31/12/2009/1", QDate()},
      {u"31/12/20091", QDate()},
      {u"3l/12/2009", QDate()},
      {u"31/12/2009 25:00", QDate()},
      {u"31/12/2009x", QDate()},
      {u"13:45", QDate()},
      {u"31 dic 2009", QDate()},
      {u"31/12/0099", QDate()},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(s(k.text).toStdString());
    EXPECT_EQ(isDate(QStringView(k.text)), k.date.isValid());
    // The result is dereferenced only for rows that hold a date; a refused text has none to read.
    if (k.date.isValid()) EXPECT_EQ(*parseDate(k.text), k.date);
  }
  EXPECT_EQ(parseDateTime(u"31/12/2009 13:45:10")->time(), QTime(13, 45, 10));
  EXPECT_TRUE(isDate(QVariant(QDate(2009, 1, 1))));
  EXPECT_FALSE(isDate(QVariant()));
  EXPECT_FALSE(isDate(QVariant(5)));
  EXPECT_FALSE(isDate(QString(100000, u'1')));
}

TEST(RuntimeTest, FormatsMoneyAndNumbers) {
  struct Case {
    double value;
    const char16_t* pattern;
    const char16_t* text;
  };
  // Sections split by semicolons serve positive, negative and zero values, and a negative section
  // supplies its own sign: -5 gives "(5)". With one section the minus is put in front, unless the
  // value rounds to zero, as -0.001 does. 1.555 is stored slightly below that decimal in binary,
  // yet must give 1.56.
  const Case cases[] = {
      {1234.5, u"$##,##0.00", u"$1,234.50"},
      {0, u"$##,##0.00", u"$0.00"},
      {0.005, u"$##,##0.00", u"$0.01"},
      {-1234.5, u"$##,##0.00", u"-$1,234.50"},
      {1234567.891, u"$##,##0.00", u"$1,234,567.89"},
      {-0.001, u"$##,##0.00", u"$0.00"},
      {1234.5, u"$#,##0;-$#,##0", u"$1,235"},
      {-1234.5, u"$#,##0;-$#,##0", u"-$1,235"},
      {2.5, u"0", u"3"},
      {0.5, u"#.##", u".5"},
      {1.5, u"0.0#", u"1.5"},
      {1.555, u"0.0#", u"1.56"},
      {0.25, u"0%", u"25%"},
      {123456, u"###-###", u"123-456"},
      {5, u"0;(0);\"cero\"", u"5"},
      {0, u"0;(0);\"cero\"", u"cero"},
      {-5, u"0;(0);\"cero\"", u"(5)"},
      {1e15, u"#,##0", u"1,000,000,000,000,000"},
      {1234.5, u"Currency", u"$1,234.50"},
      {-1234.5, u"Standard", u"-1,234.50"},
      {1234.5, u"", u"1234.5"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(s(k.pattern).toStdString());
    EXPECT_EQ(formatNumber(k.value, k.pattern), s(k.text)) << k.value;
  }
  // Near this limit doubles lie 0.125 apart, so passing the amount through one would lose the .58;
  // Currency has to be formatted from its exact value.
  EXPECT_EQ(formatMoney(Currency::fromText(u"922337203685477.5807")),
            s(u"$922,337,203,685,477.58"));
  EXPECT_EQ(formatMoney(Currency::min()), s(u"-$922,337,203,685,477.58"));
  EXPECT_EQ(formatNumber(Currency::fromText(u"0.125"), u"0.00"), s(u"0.13"));
  // Text that reads as a number is formatted, other text comes back unchanged, and an empty
  // variant gives empty text.
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("1234.5")), kMoneyFormat), s(u"$1,234.50"));
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("abc")), kMoneyFormat), s(u"abc"));
  EXPECT_EQ(formatValue(QVariant(), kMoneyFormat), QString());
}

TEST(RuntimeTest, FormatsDatesAndTimesWithoutTheMachineLocale) {
  const QDateTime t(QDate(2009, 3, 7), QTime(14, 5, 9));
  EXPECT_EQ(formatDate(t, kDateFormat), s(u"07/03/2009"));
  EXPECT_EQ(formatDate(t, u"dd/mm/yyyy"), s(u"07/03/2009"));
  EXPECT_EQ(formatDate(t, u"d/m/yy"), s(u"7/3/09"));
  EXPECT_EQ(formatDate(t, kTimeFormat), s(u"14:05:09"));
  // "mm" means minutes after the hour but the month in a date pattern, so the same letters give 05
  // here and 03 above.
  EXPECT_EQ(formatDate(t, u"hh:mm:ss"), s(u"14:05:09"));
  EXPECT_EQ(formatDate(t, u"dddd d \"de\" mmmm"), s(u"sábado 7 de marzo"));
  EXPECT_EQ(formatDate(t, u"ddmmyyyyhhnnss"), s(u"07032009140509"));
  EXPECT_EQ(formatDate(QDateTime(), kDateFormat), QString());
  EXPECT_EQ(dateTimeText(t), s(u"07/03/2009 14:05:09"));
  // A time of exactly midnight is left out of the text.
  EXPECT_EQ(dateTimeText(QDateTime(QDate(2009, 3, 7), QTime(0, 0))), s(u"07/03/2009"));
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("7/3/2009")), kDateFormat), s(u"07/03/2009"));
}

TEST(RuntimeTest, DefaultTextForms) {
  EXPECT_EQ(displayText(QVariant()), QString());
  EXPECT_EQ(displayText(QVariant(QMetaType::fromType<QDate>())), QString());
  EXPECT_EQ(displayText(QVariant(0.1)), s(u"0.1"));
  // The sum is really 0.30000000000000004; text keeps 15 significant digits, which gives 0.3. For
  // the same reason 1e15, with 16 digits, switches to exponent form below.
  EXPECT_EQ(displayText(QVariant(0.1 + 0.2)), s(u"0.3"));
  EXPECT_EQ(displayText(QVariant(-1234.5)), s(u"-1234.5"));
  EXPECT_EQ(displayText(QVariant(1e15)), s(u"1E+15"));
  EXPECT_EQ(displayText(QVariant(123456789012345.0)), s(u"123456789012345"));
  EXPECT_EQ(displayText(QVariant(0.0001)), s(u"0.0001"));
  EXPECT_EQ(displayText(QVariant(0.000015)), s(u"1.5E-05"));
  EXPECT_EQ(displayText(QVariant(qlonglong(-7))), s(u"-7"));
  EXPECT_EQ(displayText(QVariant(true)), s(u"Verdadero"));
  EXPECT_EQ(displayText(QVariant(QDate(2009, 12, 31))), s(u"31/12/2009"));
  EXPECT_EQ(displayText(Currency::fromText(u"1250.50").toVariant()), s(u"1250.5"));
}

TEST(RuntimeTest, ComparesTextsAndPatterns) {
  EXPECT_TRUE(sameText(u"Registro", u"REGISTRO"));
  EXPECT_TRUE(sameText(u"año", u"AÑO"));
  EXPECT_FALSE(sameText(u"REGISTRO", u"REGISTR"));
  // Case is ignored in the ordering too: by character code "a" would come after "B".
  EXPECT_EQ(compareText(u"a", u"B"), -1);
  EXPECT_EQ(compareText(u"b", u"A"), 1);
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool match;
  };
  // In a pattern # stands for one digit, ? for one character, * for any run including none, and
  // brackets for a set, which ! inverts. Case matters unless the caller asks otherwise.
  const Case cases[] = {
      {u"07/03/2009", u"##/##/####", true},
      {u"7/03/2009", u"##/##/####", false},
      {u"0199-1299", u"####-####", true},
      {u"$5€", u"*€*", true},
      {u"$5", u"*€*", false},
      {u"T_SOLICITUD_32", u"T_SOLICITUD_*", true},
      {u"T_ANEXO_1", u"T_SOLICITUD_*", false},
      {u"ABC", u"A?C", true},
      {u"AXC", u"A[!X]C", false},
      {u"ABC", u"[A-C]*", true},
      {u"", u"*", true},
      {u"", u"", true},
      {u"abc", u"ABC", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(s(k.text).toStdString() + " like " + s(k.pattern).toStdString());
    EXPECT_EQ(like(k.text, k.pattern), k.match);
  }
  EXPECT_TRUE(like(u"abc", u"ABC", Qt::CaseInsensitive));
  // Twenty stars before a letter that never occurs make a matcher that retries every split run
  // practically forever, so this guards the running time as well as the result.
  EXPECT_FALSE(like(QString(5000, u'a'), QString(20, u'*') + QStringLiteral("b")));
}

TEST(RuntimeTest, ClockCanBeFixed) {
  const QDateTime fixed(QDate(2010, 6, 15), QTime(9, 30));
  {
    // The fixed time lasts until the closing brace, after which today() must differ from it again.
    ScopedClock clock(fixed);
    EXPECT_EQ(now(), fixed);
    EXPECT_EQ(today(), QDate(2010, 6, 15));
  }
  EXPECT_NE(today(), QDate(2010, 6, 15));
}

TEST(RuntimeTest, MonthNames) {
  EXPECT_EQ(monthName(1), s(u"enero"));
  EXPECT_EQ(monthName(9), s(u"septiembre"));
  // Months count from 1, and a number outside the year gives empty text instead of an error.
  EXPECT_EQ(monthName(13), QString());
  EXPECT_EQ(weekdayName(3), s(u"miércoles"));
}

TEST(RuntimeTest, DecimalCutTable) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Digits past the limit are dropped: 1.99999 at four decimals gives 1.9999. Trailing zeros go
  // afterwards, and a negative value cut to nothing loses its minus sign, so -0.001 at two
  // decimals gives "0".
  const Case cases[] = {
      {125.1234 / 100, 4, "1.2512"},  // cut, never rounded up
      {1.99999, 4, "1.9999"},
      {100.0 / 100, 4, "1"},  // a whole quotient stays whole
      {12345.0 / 1, 4, "12345"},
      {0.99, 4, "0.99"},
      {1.5, 4, "1.5"},
      {1.50009, 4, "1.5"},  // trailing zeros go after the cut
      {2.0 / 3, 6, "0.666666"},
      {0.00001234, 4, "0"},  // below 0.0001: plain form, cut
      {0.00001234, 8, "0.00001234"},
      {123456789.123456789, 4, "123456789.1234"},
      {-1.23456, 2, "-1.23"},
      {-0.001, 2, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decimalCut(c.value, c.decimals), QString::fromLatin1(c.text))
        << c.value << " " << c.decimals;
}

TEST(RuntimeTest, PercentageCutTable) {
  struct Case {
    const char* text;
    int decimals;
    const char* cut;
  };
  // This cut works on characters, not on a value: it keeps the given number of them after the
  // point, or from the start when there is no point. So "1234567" becomes "123456", a different
  // magnitude, and "5." keeps its point.
  const Case cases[] = {
      {"12.3456789", 6, "12.345678"},  // cut after the sixth decimal, never rounded up
      {"0.9999999", 6, "0.999999"},
      {"12.345", 6, "12.345"},  // fewer decimals: unchanged
      {"100", 6, "100"},
      {"1234567", 6, "123456"},  // without a point only the first six characters stay
      {".", 6, "."},             // a lone point
      {".12345678", 6, ".123456"},
      {"5.", 6, "5."},
      {"", 6, ""},
      {"1.23456", 4, "1.2345"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(percentageCut(QString::fromLatin1(c.text), c.decimals), QString::fromLatin1(c.cut))
        << c.text;
}

}  // namespace
}  // namespace q7305
