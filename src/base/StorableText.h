#pragma once
// The characters a stored text may hold: those the request file's code page
// (Windows-1252) carries, less the control characters: below 32 but the tab, DEL, and
// the characters U+0080-U+009F. The code page's own bytes 0x80-0x9F ("€", the curly
// quotation marks, the dashes) are other characters and stay. A capture box drops
// every other character, and "Crear archivo" refuses a stored text holding one, so the
// file never carries a "?" in place of what the taxpayer saw.

#include <QString>
#include <QStringView>

namespace q7305 {

bool isStorableCharacter(char32_t codePoint);
// The UTF-16 index of the first character outside the rule in `text`, or -1. A lone
// surrogate is outside it.
qsizetype firstUnstorableCharacter(QStringView text);
// `text` without the characters outside the rule (a character of two UTF-16 units goes
// whole), but those of `alsoKept`; `dropped`, when given, tells whether any went.
QString withoutUnstorableCharacters(QStringView text, bool* dropped = nullptr,
                                    QStringView alsoKept = {});

// Text that arrives at once (a paste, an input method's commit, a key carrying several
// characters), as a capture box takes it before its window's filter: composed first, so that
// a letter followed by its combining mark (as text copied from some documents carries "é")
// becomes the one character the file carries, then without the characters outside the rule
// but those of `alsoKept` (a mark that composes with nothing goes); `dropped` as above.
QString storableInput(QStringView text, bool* dropped = nullptr, QStringView alsoKept = {});

// `text` with each character outside the rule shown as its code in brackets ("A[257]B"), for
// a message that must show what cannot be shown; `firstCode` and `position`, when given, get
// the first such character's code and its place counted in characters from 1 (0: none).
QString markedUnstorableCharacters(QStringView text, char32_t* firstCode = nullptr,
                                   qsizetype* position = nullptr);

}  // namespace q7305
