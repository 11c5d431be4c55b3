#include "base/Clock.h"

namespace q7305 {

namespace {
ClockSource& source() {
  static ClockSource clock;
  return clock;
}
}  // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void setClock(ClockSource s) { source() = std::move(s); }

ScopedClock::ScopedClock(const QDateTime& fixed) : previous_(source()) {
  source() = [fixed] { return fixed; };
}

ScopedClock::ScopedClock(ClockSource s) : previous_(source()) { source() = std::move(s); }

ScopedClock::~ScopedClock() { source() = std::move(previous_); }

}  // namespace q7305
