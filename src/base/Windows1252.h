#pragma once
// Text to Windows-1252 bytes and back, with our own table (Qt without ICU has no
// such codec). Files the program exchanges with other installations and the string
// cipher use this code page.
//
// Decoding maps every byte: the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows does,
// so that any byte sequence survives a round trip. Encoding writes "?" (0x3F) for every
// character the code page cannot hold ("ā", "€" is held as 0x80), one "?" per character
// even when it takes two UTF-16 units.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace q7305 {

// The bytes of `text` in Windows-1252, "?" for characters it cannot hold.
QByteArray toWindows1252(QStringView text);
// The same into `out`, whose storage is reused when it is large enough.
void toWindows1252(QStringView text, QByteArray& out);
// The text of Windows-1252 bytes.
QString fromWindows1252(QByteArrayView bytes);
// The text of Windows-1252 bytes added at the end of `out`.
void appendWindows1252(QString& out, QByteArrayView bytes);
// True when Windows-1252 holds the character (code point).
bool isWindows1252(char32_t codePoint);
// True when every character of `text` is held by Windows-1252.
bool isWindows1252(QStringView text);

}  // namespace q7305
