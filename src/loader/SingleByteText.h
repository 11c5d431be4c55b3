#pragma once
// Texts handled one character per byte through the Windows-1252 character set.

#include <QByteArray>
#include <QString>

namespace q7305::loader {

// A character outside the set becomes "?".
QByteArray toSingleByte(const QString& text);
// Every byte is one character; the five bytes the set leaves undefined keep their code.
QString fromSingleByte(const QByteArray& bytes);

}  // namespace q7305::loader
