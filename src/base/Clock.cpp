#include "base/Clock.h"

#include <QFile>
#include <ctime>

namespace q7305 {

namespace {

// Without TZ the C library looks up its zone file again at every local-time conversion
// (a file-system lookup each time: the largest cost of checking the dates of a request
// file). Naming the system's own zone file makes it read once per process; the zone is the
// same one, and a TZ the user has set is left alone.
[[maybe_unused]] const bool gZoneReadOnce = [] {
  const char* systemZone = "/etc/localtime";
  if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QString::fromLatin1(systemZone)))
    return false;
  qputenv("TZ", QByteArray(":") + systemZone);
  tzset();
  return true;
}();

ClockSource& source() {
  static ClockSource clock;
  return clock;
}
}  // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

QDateTime wallClock(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

void setClock(ClockSource s) { source() = std::move(s); }

ScopedClock::ScopedClock(const QDateTime& fixed) : previous_(source()) {
  source() = [fixed] { return fixed; };
}

ScopedClock::ScopedClock(ClockSource s) : previous_(source()) { source() = std::move(s); }

ScopedClock::~ScopedClock() { source() = std::move(previous_); }

}  // namespace q7305
