#pragma once
// The control characters below 32 other than the tab: those the office refuses in a text
// of a request file it loads, and those the search box drops from its criterion (CR and LF
// included: the forms' texts lose them before they are stored, and a request file's line
// cannot hold them; PostgreSQL refuses NUL outright, SQLite would store it). A capture box
// also takes a key its window's filter turns into one of them as that key's refusal.
// Narrower than the rule of what a stored text may hold (base/StorableText.h), which the
// capture boxes and "Crear archivo" follow: files written by earlier taxpayer programs may
// carry DEL and the code page's undefined bytes, and they still load.

#include <QString>

namespace q7305 {

bool isRefusedControlCharacter(QChar c);
// The index of the first such character in `text`, or -1.
qsizetype firstRefusedControlCharacter(const QString& text);
// `text` without them.
QString withoutRefusedControlCharacters(QString text);

}  // namespace q7305
