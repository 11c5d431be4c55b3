#pragma once
// The one rule for adding up stored amounts, for every total a user sees (the annex
// windows' sum boxes and the printed reports' totals). The amounts are added exactly, in
// 128 bits, over the values as the data layer reads them: the database file's own SUM
// stops with an integer overflow and the server's decimal sum can pass what money holds.
// A sum beyond the range of money is a run-time failure (overflow) whose Spanish
// description names the annex and the field; it is never shown as Null, 0 or a wrong figure.

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

#include "base/Currency.h"
#include "base/RuntimeError.h"

namespace q7305 {

// Ten-thousandths of an amount as the data layer reads it: money, or the exact decimal text
// of a stored amount money cannot hold ("-999999999999999.0000"). Null is not an amount.
__int128 storedTenThousandths(const QVariant& amount);

class MoneySum {
 public:
  // Adds one row's part (ten-thousandths, see storedTenThousandths).
  void add(__int128 tenThousandths) {
    total_ += tenThousandths;
    any_ = true;
  }
  // Adds a stored amount; Null adds nothing (as SQL's SUM).
  void add(const QVariant& amount) {
    if (amount.isValid() && !amount.isNull()) add(storedTenThousandths(amount));
  }
  // The sum, nullopt without any amount; beyond money's range the failure of
  // sumOutOfRange(annex, caption).
  std::optional<Currency> value(const QString& annex, const QString& caption) const;

 private:
  // No number of rows of 64-bit amounts overflows 128 bits.
  __int128 total_ = 0;
  bool any_ = false;
};

// The exact sum of amounts in ten-thousandths, for a rule that compares a sum of amounts
// money may not hold (R + S > Q at the top of the range).
__int128 exactSum(std::initializer_list<Currency> amounts);

// An exact amount of ten-thousandths in money's text form (Currency::toString: "-1234.5"),
// also beyond money's range.
QString exactText(__int128 tenThousandths);

// The failure of a sum beyond money's range ("La suma del campo ... del ANEXO ...").
RuntimeError sumOutOfRange(const QString& annex, const QString& caption, bool negative);

}  // namespace q7305
