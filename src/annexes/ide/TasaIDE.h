#pragma once
// The IDE rate of the request's period, as the cash-deposit annexes (ANEXO 11, 11A, 12, 12A,
// 13, 13A) look it up: without a rate their windows open read-only.

#include <QString>
#include <optional>

namespace q7305::annex {
class AnnexWindow;
}

namespace q7305::ide {

// The year the rate is looked up for: the last four characters of the period, or
// `emptyPeriodYear` for an empty period when the annex gives one.
QString ejercicioTasa(const QString& periodo, std::optional<int> emptyPeriodYear);
// The rate in percent of 'IDE' for that year; none when the year is not four digits or the
// catalog has no row for it.
std::optional<double> tasaIDE(const QString& periodo, std::optional<int> emptyPeriodYear);
// The rate of gsPeriodo for a window's load. Without one: the message naming the year, the
// edit and print buttons hidden and the pages disabled, so the window stays read-only
// (the caller then stops its load).
std::optional<double> cargarTasaIDE(annex::AnnexWindow& w, std::optional<int> emptyPeriodYear);

}  // namespace q7305::ide
