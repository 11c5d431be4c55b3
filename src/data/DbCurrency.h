#pragma once
// The one place where the data layer meets the currency type: a currency value travels
// in a QVariant as the currency type, and in the database as exact ten-thousandths.

#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace q7305::dbcurrency {

// A QVariant holding the Currency (common/Currency.h) of of `units` ten-thousandths.
QVariant toVariant(qint64 units);
// The ten-thousandths of a QVariant that holds a Currency; nullopt otherwise.
std::optional<qint64> unitsOf(const QVariant& v);
// Exact ten-thousandths from any number or decimal text ("1234.5", "-0.0001", 12, 0.1);
// nullopt when the value is not a number. Doubles round half away from zero at the
// fourth decimal; texts with more than four decimals round half to even.
std::optional<qint64> unitsFromAny(const QVariant& v);
// Decimal text with four decimals ("-12.3400"), as PostgreSQL reads it.
QString toDecimalText(qint64 units);
// Ten-thousandths of a decimal text; nullopt when it is not one, or money cannot hold it.
std::optional<qint64> fromDecimalText(QStringView text);

}  // namespace q7305::dbcurrency
