#pragma once
// The Base64 layer of the first-version request-file codec: the standard alphabet,
// "=" filling the last group, the text broken into lines by CR LF.

#include <QByteArray>

namespace q7305 {

// Whole 3-byte groups become 4 characters; a CR LF follows each group that brings the
// line to `lineLength` characters or more (at least 10). The last, partial group is
// appended after them with its "=" filling and no line break.
QByteArray Base64Codificar(const QByteArray& bytes, int lineLength);

// Skips every character outside the alphabet and "="; each complete group of four
// gives three bytes, less one for each "=" in its fourth and its third place. A text
// of fewer than 4 characters, and characters that do not complete a last group, give
// nothing.
QByteArray Base64Decodificar(const QByteArray& text);

}  // namespace q7305
