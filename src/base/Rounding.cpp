/*
 * Rounds doubles to a number of decimals or to a whole number, and narrows them to 16- and 32-bit
 * integers. The decimal versions scale by a power of ten, round the whole number and scale back,
 * while the integer versions round half to even before checking the range.
 */
#include "base/Rounding.h"

#include <cmath>

#include "base/RuntimeError.h"

namespace q7305 {

namespace {

double pow10(int n) {
  double f = 1;
  for (int i = 0; i < n; ++i) f *= 10;
  return f;
}

// Half to even of a double to a whole number, exactly as the value stands.
double halfEvenWhole(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Rounds the magnitude and puts the sign back, so -2.5 becomes 2.5, then 3, then -3.
double halfAwayWhole(double v) {
  const double a = std::fabs(v);
  const double f = std::floor(a);
  const double r = (a - f >= 0.5) ? f + 1 : f;
  return v < 0 ? -r : r;
}

}  // namespace

double roundHalfEven(double value, int decimals) {
  // Up to 22, the power of ten is still exact in a double.
  if (decimals < 0 || decimals > 22) throw RuntimeError::invalidArgument();
  if (!std::isfinite(value)) return value;
  if (decimals == 0) return halfEvenWhole(value);
  const double f = pow10(decimals);
  const double scaled = value * f;
  if (!std::isfinite(scaled)) return value;
  return halfEvenWhole(scaled) / f;
}

double roundHalfAwayFromZero(double value, int decimals) {
  if (decimals < 0 || decimals > 22) throw RuntimeError::invalidArgument();
  if (!std::isfinite(value)) return value;
  if (decimals == 0) return halfAwayWhole(value);
  const double f = pow10(decimals);
  const double scaled = value * f;
  if (!std::isfinite(scaled)) return value;
  return halfAwayWhole(scaled) / f;
}

double truncateTowardZero(double value) { return std::trunc(value); }

double floorToWhole(double value) { return std::floor(value); }

qint16 toInt16(double value) {
  const double r = halfEvenWhole(value);
  // The range is tested after rounding: 32767.4 passes as 32767, but 32767.5 rounds to 32768 and
  // overflows.
  if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) throw RuntimeError::overflow();
  return static_cast<qint16>(r);
}

qint32 toInt32(double value) {
  const double r = halfEvenWhole(value);
  if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) throw RuntimeError::overflow();
  return static_cast<qint32>(r);
}

}  // namespace q7305
