#pragma once
// The runtime's rounding of doubles (Round, Format's rounding, Fix, Int, CInt, CLng). Money
// read from a double (Currency::fromDouble) rounds by the same half-to-even rule.

#include <QtGlobal>

namespace q7305 {

// Round(value, decimals): a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2);
// decimals 0..22, computed by scaling as the runtime does; NaN and infinities come back as given.
double roundHalfEven(double value, int decimals = 0);
// A half goes away from zero (2.5 -> 3): the rounding Format applies to what it shows.
double roundHalfAwayFromZero(double value, int decimals = 0);
// Fix: drops the fraction toward zero (-2.7 -> -2).
double truncateTowardZero(double value);
// Int: the greatest whole number not above the value (-2.1 -> -3).
double floorToWhole(double value);
// CInt: half to even, then a 16-bit integer; overflow beyond -32768..32767.
qint16 toInt16(double value);
// CLng: half to even, then a 32-bit integer; overflow beyond its range.
qint32 toInt32(double value);

}  // namespace q7305
