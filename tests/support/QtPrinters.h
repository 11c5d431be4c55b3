#pragma once
// Readable test failures for Qt values: googletest finds these by argument lookup.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
