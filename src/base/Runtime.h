#pragma once
// The behaviour of the language runtime that the windows' formulas and checks rely on:
// rounding, number reading (Val, the numeric test, CDbl/CInt), date reading (the date
// test, day/month/year), Format-style texts for money and dates, the default text
// form of a value, case-insensitive comparison and pattern matching (Like). Everything
// here is independent of the machine's locale: the program's regional settings are
// fixed (decimal point ".", group separator ",", currency sign "$", dates DD/MM/AAAA,
// 24-hour time, two-digit years 1930-2029). Nothing here shows anything.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <optional>

#include "base/Currency.h"
#include "base/Rounding.h"
#include "base/RuntimeError.h"

namespace q7305 {

// ---- Reading numbers ----

// Val: reads the number a text begins with, ignoring every blank, tab and line feed in it;
// "." is the decimal point, E or D an exponent, &H/&O hexadecimal/octal (16- or 32-bit,
// signed); stops at the first other character; "" or a text without a leading number
// gives 0. Never raises: a number beyond the range of a double reads as 0.
double val(QStringView text);
// The numeric test's reading of a whole text: surrounding blanks, tabs, CR and LF; "$";
// a leading or trailing sign or parentheses for a negative; "," between digits of the
// whole part (anywhere, as the platform accepts it); "." as decimal point; E/D exponent;
// &H/&O. Empty when the text is no number or is beyond the range of a double.
std::optional<double> parseNumber(QStringView text);
// IsNumeric of a text: parseNumber() succeeds ("" and blanks are not numeric).
bool isNumeric(QStringView text);
// IsNumeric of a value: numbers, Currency and Booleans are; Null and dates are not;
// texts as isNumeric(text).
bool isNumeric(const QVariant& value);
inline bool isNumeric(const QString& text) { return isNumeric(QStringView(text)); }
// CDbl of a text: parseNumber(), raising typeMismatch when the text is no number.
double toDouble(QStringView text);
// CDbl of a value: numbers, Currency, Booleans (true is -1), numeric texts; Null raises
// invalidUseOfNull, anything else typeMismatch.
double toDouble(const QVariant& value);
inline double toDouble(const QString& text) { return toDouble(QStringView(text)); }

// ---- Reading dates ----

// The date test's reading: day/month/year with "/" or "-" (one or two digits for day and
// month; a year of one or two digits falls in 1930-2029, of three or four digits is taken
// as written, 100..9999), or year/month/day when the first part has four digits;
// optionally followed by a blank and a 24-hour time h:mm or h:mm:ss. Surrounding blanks
// are allowed. A text that is no real date in that order is not tried in another order
// (12/31/2009 is no date). Month names and bare times are not read. The result is a
// wall-clock reading (wallClock()): no time zone shifts or voids it.
std::optional<QDateTime> parseDateTime(QStringView text);
// The date part of parseDateTime().
std::optional<QDate> parseDate(QStringView text);
// IsDate of a text: parseDateTime() succeeds.
bool isDate(QStringView text);
// IsDate of a value: QDate/QDateTime values are, texts as isDate(text), others are not.
bool isDate(const QVariant& value);
inline bool isDate(const QString& text) { return isDate(QStringView(text)); }
// Two-digit year to four digits in the 1930-2029 window (0..29 -> 2000s, 30..99 -> 1900s).
int expandTwoDigitYear(int year);

// ---- Texts of values ----

// Pattern of amounts with cents shown in the header strips: "$1,234.50".
inline const QString kMoneyFormat = QStringLiteral("$##,##0.00");
// Pattern of whole amounts with a leading minus: "$1,235", "-$1,235".
inline const QString kWholeMoneyFormat = QStringLiteral("$#,##0;-$#,##0");
// Pattern of dates: "31/12/2009".
inline const QString kDateFormat = QStringLiteral("DD/MM/AAAA");
// Pattern of 24-hour times: "13:05:09".
inline const QString kTimeFormat = QStringLiteral("HH:NN:SS");

// Format of a number with a pattern of "0", "#", "," (grouping), ".", "%", literals,
// quoted "text", \x escapes and up to three ";" sections (positive;negative;zero). A
// negative value without a negative section gets a leading "-"; a value that rounds to
// zero shows without sign. Rounds half away from zero on 15 significant digits as the
// runtime does. Named patterns: "Currency", "Fixed", "Standard", "Percent", "General Number".
QString formatNumber(double value, QStringView pattern);
// The same for an amount, exactly (no double in between).
QString formatNumber(Currency value, QStringView pattern);
// "$##,##0.00" of an amount: "$1,234.50", "-$1,234.50".
QString formatMoney(Currency value);
// "$##,##0.00" of a double (gdImporteSaldo is one).
QString formatMoney(double value);
// Format of a date and time with a pattern of day d/dd/ddd/dddd, month m/mm/mmm/mmmm
// (Spanish names), year yy/yyyy or aa/aaaa, hour h/hh (24-hour), minutes n/nn (or m/mm
// right after an hour), seconds s/ss, "/" and ":" as written, quoted literals and \x
// escapes; letters are read in either case. Named: "Short Date", "Long Time", "General Date".
QString formatDate(const QDateTime& value, QStringView pattern);
QString formatDate(const QDate& value, QStringView pattern);
// Format of any value: numbers and Currency by formatNumber, dates by formatDate, numeric
// texts as their number, other texts unchanged, Null as "".
QString formatValue(const QVariant& value, QStringView pattern);
// "31/12/2009".
QString dateText(const QDate& date);
// "13:05:09".
QString timeText(const QTime& time);
// The general date form: the date, and " " and the time when the time is not midnight.
QString dateTimeText(const QDateTime& value);
// CStr of a double: up to 15 significant digits, "." as decimal point, exponent form
// ("1E+15", "1.5E-05") below 0.0001 and from 1E+15 on.
QString numberText(double value);
// The default text form of a value, as CStr and "" & value give it: Null -> "", Booleans
// "Verdadero"/"Falso", numbers by numberText, Currency by Currency::toString, dates by
// dateTimeText, byte arrays read as Windows-1252, texts unchanged.
QString displayText(const QVariant& value);

// ---- Comparing texts ----

// StrComp with text comparison: -1, 0 or 1, ignoring case ("ñ" equals "Ñ"; accents count).
// Order is by character code after case folding, not by Spanish collation.
int compareText(QStringView a, QStringView b);
// True when the texts are equal ignoring case.
bool sameText(QStringView a, QStringView b);
// The Like operator: "?" any one character, "*" any run, "#" one digit, [abc], [a-z] and
// [!abc] classes; case-sensitive unless told otherwise.
bool like(QStringView text, QStringView pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// ---- Names ----

// Spanish month name in lower case for 1..12 ("enero"); empty otherwise.
QString monthName(int month);
// Spanish weekday name in lower case for Qt's 1 (Monday) .. 7 ("lunes").
QString weekdayName(int dayOfWeek);

// The decimal cut of the update factors: `value` written in plain decimal form (at most 15
// significant digits, "." as point, no thousands separators, no trailing zeros, never an
// exponent), then cut, not rounded, after `decimals` decimals. A whole value stays whole.
// Not finite: numberText's form.
QString decimalCut(double value, int decimals);
// The decimal cut of a typed number (a participation percentage): the text up to its first
// "." and at most `decimals` characters after it, cut, never rounded. A text without "."
// keeps only its first `decimals` characters ("1234567" -> "123456"); a lone "." stays ".".
QString percentageCut(const QString& text, int decimals = 6);

}  // namespace q7305
