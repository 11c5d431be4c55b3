#pragma once
// The exact product of an amount and a decimal factor (an update factor, a percentage),
// rounded half to even to a number of places: no double in between, so every digit of the
// factor counts and a half is a true half.

#include <QStringView>

#include "base/Currency.h"

namespace q7305 {

// amount × factor, rounded half to even to `places` decimals (0..4). The factor is plain
// decimal text: blanks around it, an optional "-", digits and at most one "." ("1.0523",
// "-0.5", "12."), with as many decimals as it has. Any other text raises typeMismatch; a
// product beyond the range of money raises overflow.
Currency decimalProduct(Currency amount, QStringView factor, int places);

// The same for a factor given as a whole count of 10^-factorDecimals (12.5 % of an amount
// is decimalProduct(amount, 125, 3, places)).
Currency decimalProduct(Currency amount, qint64 factor, int factorDecimals, int places);

}  // namespace q7305
