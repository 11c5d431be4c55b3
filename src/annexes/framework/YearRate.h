#pragma once
// The rate of a tax for the year a request's period ends in, from CAT_TASA_IMPUESTO: the
// income-tax and asset-tax annexes show it in captions, the cash-deposit annexes compute
// with it.

#include <QString>
#include <optional>

namespace q7305::annex {

// The year a period ends in: its last four characters when they are four digits 0-9.
std::optional<int> periodYear(const QString& periodo);
// The rate in percent of `tax` ("ISR", "IMPAC", "IDE", ...) for the year `periodo` ends
// in; none when the period ends in no year or the catalog has no row for that year.
// Reads the session's connection (the year is a bound value).
std::optional<double> yearRate(const QString& tax, const QString& periodo);
// A rate as captions show it: its shortest decimal form ("29", "1.8", "1.25").
QString rateText(double rate);

}  // namespace q7305::annex
