#pragma once
// Control characters that no stored text carries: NUL and the rest below 32 other than
// the tab (the forms' texts lose CR and LF before they are stored, and a request file's
// line cannot hold them). PostgreSQL refuses NUL outright; SQLite would store it.

#include <QString>

namespace q7305 {

bool isRefusedControlCharacter(QChar c);
// The index of the first such character in `text`, or -1.
qsizetype firstRefusedControlCharacter(const QString& text);
// `text` without them.
QString withoutRefusedControlCharacters(QString text);

}  // namespace q7305
