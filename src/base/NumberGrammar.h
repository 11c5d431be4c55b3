#pragma once
// Internal: the two number grammars of the runtime (Val's prefix reading and the numeric
// test's whole-text reading), producing exact decimal digits for Currency and double.

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace q7305::detail {

// value = (negative ? -1 : 1) * digits * 10^exponent; digits holds no leading or
// trailing zeros (empty means zero).
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  long exponent = 0;
  bool overflow = false;  // an &H/&O literal beyond 32 bits
};

// The numeric test's grammar over the whole text; empty when the text is no number.
std::optional<DecimalNumber> parseNumberGrammar(QStringView text);
// Val's grammar: the number the text begins with (zero when none).
DecimalNumber parseValGrammar(QStringView text);
// The nearest double; empty when beyond the range of a double.
std::optional<double> toDouble(const DecimalNumber& n);

}  // namespace q7305::detail
