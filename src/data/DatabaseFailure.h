#pragma once
// A failure of the database itself, not of what was being stored: its disk full or failing, its
// file damaged, read-only or not to be opened, a table or a column it lacks, a column demanding a
// value the program does not store, a server account without rights on a table. The data layer
// tells each in Spanish first, what happened and what to do, the engine's words after it
// (Connection::errorFrom).

#include <QString>

namespace q7305 {

// Whether a failure's description is one of those, as the data layer told it.
bool isDatabaseFailure(const QString& description);

}  // namespace q7305
