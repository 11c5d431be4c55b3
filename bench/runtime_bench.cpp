// Currency reading, formatting and rounding, and the number/date readers the windows
// call on every keystroke and every grid cell.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <random>
#include <vector>

#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/Windows1252.h"

namespace {

using q7305::Currency;

// Measures small conversions one call at a time. Each benchmark prepares its inputs before the
// timed loop, and those with several inputs cycle through them by masking a counter. Results go
// through DoNotOptimize so that the compiler cannot drop the calls. The random inputs come from
// fixed seeds, which keeps runs of the same build comparable.
QStringList moneyTexts() {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<qint64> dist(-100000000000, 100000000000);
  QStringList out;
  for (int i = 0; i < 1024; ++i) {
    const Currency c = Currency::fromRaw(dist(rng));
    // Odd entries use the money format and even ones the plain text, so parsing is timed over both
    // spellings.
    out << (i % 2 ? q7305::formatMoney(c) : c.toString());
  }
  return out;
}

std::vector<Currency> amounts() {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<qint64> dist(-100000000000, 100000000000);
  std::vector<Currency> out;
  for (int i = 0; i < 1024; ++i) out.push_back(Currency::fromRaw(dist(rng)));
  return out;
}

void BM_CurrencyParse(benchmark::State& state) {
  const QStringList texts = moneyTexts();
  size_t i = 0;
  // The mask works because the list holds 1024 entries, a power of two: i = 1024 wraps to 0.
  // Changing the list size means changing the mask.
  for (auto _ : state) benchmark::DoNotOptimize(Currency::parse(texts[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrencyParse);

void BM_CurrencyFormatMoney(benchmark::State& state) {
  const auto values = amounts();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q7305::formatMoney(values[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrencyFormatMoney);

void BM_CurrencyToString(benchmark::State& state) {
  const auto values = amounts();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(values[i++ & 1023].toString());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrencyToString);

void BM_CurrencyMultiplyRound(benchmark::State& state) {
  const auto values = amounts();
  // The rate is parsed once, outside the loop, so only the multiplication and the rounding are
  // timed.
  const Currency rate = Currency::fromText(u"0.16");
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize((values[i++ & 1023] * rate).round(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrencyMultiplyRound);

void BM_DoubleRoundHalfEven(benchmark::State& state) {
  std::vector<double> values;
  // Multiples of 0.25 are exact in binary, so the halves are true ties: i = 2 gives 1.5 and i = 9
  // gives 4.5, while i = 1 gives 0.75.
  for (int i = 0; i < 1024; ++i) values.push_back(i * 0.5 + 0.25 * (i % 3));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q7305::roundHalfEven(values[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoubleRoundHalfEven);

void BM_CurrencyFromDouble(benchmark::State& state) {
  std::vector<double> values;
  // Products can carry more than four decimals, as i = 1 does with 1234.56789.
  for (int i = 0; i < 1024; ++i) values.push_back(i * 1234.56789);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Currency::fromDouble(values[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurrencyFromDouble);

// The reported time is an average over four kinds of text: a plain number, one with spaces and
// trailing letters, one with an exponent, and one with no digits. The mask 3 matches the four
// entries.
void BM_Val(benchmark::State& state) {
  const QStringList texts = {QStringLiteral("2009"), QStringLiteral("  1615 198th"),
                             QStringLiteral("-12.5e2"), QStringLiteral("abc")};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q7305::val(texts[i++ & 3]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Val);

void BM_IsDate(benchmark::State& state) {
  // 29/02/2009 has the form of a date but names a day that does not exist, since 2009 is not a
  // leap year.
  const QStringList texts = {QStringLiteral("31/12/2009"), QStringLiteral("7/3/09"),
                             QStringLiteral("29/02/2009"), QStringLiteral("no es fecha")};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q7305::isDate(texts[i++ & 3]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsDate);

void BM_Windows1252RoundTrip(benchmark::State& state) {
  const QString text = QStringLiteral("DENOMINACIÓN SOCIAL: COMPAÑÍA ÑANDÚ, S.A. DE C.V. €");
  for (auto _ : state)
    benchmark::DoNotOptimize(q7305::fromWindows1252(q7305::toWindows1252(text)));
  // size() counts UTF-16 units, which equals the encoded bytes here because each character of this
  // text, the euro sign included, takes one byte in Windows-1252.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Windows1252RoundTrip);

}  // namespace

BENCHMARK_MAIN();
