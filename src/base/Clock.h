#pragma once
// "Now" for every window: the system's local clock in the program, a fixed or scripted
// clock in tests. Windows never read QDateTime::currentDateTime() directly.

#include <QDate>
#include <QDateTime>
#include <functional>

namespace q7305 {

using ClockSource = std::function<QDateTime()>;

// The current local date and time.
QDateTime now();
// A date and time as a wall clock shows it, held without a time zone: building one makes
// no local-time conversion, and no daylight-saving change of the local zone can shift or
// void it. Dates and times read from texts and from the database are of this kind.
QDateTime wallClock(const QDate& date, const QTime& time = QTime(0, 0));
// The current local date.
QDate today();
// Installs a clock; an empty function restores the system clock.
void setClock(ClockSource source);

// A fixed "now" for the life of the guard, then the clock that was in force before.
class ScopedClock {
 public:
  explicit ScopedClock(const QDateTime& fixed);
  explicit ScopedClock(ClockSource source);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockSource previous_;
};

}  // namespace q7305
