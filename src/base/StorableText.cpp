#include "base/StorableText.h"

#include "base/Windows1252.h"

namespace q7305 {

bool isStorableCharacter(char32_t cp) {
  if (cp < 32) return cp == U'\t';
  if (cp >= 0x7F && cp <= 0x9F) return false;
  return isWindows1252(cp);
}

namespace {

// The code point at `i` and how many UTF-16 units it takes; a lone surrogate reads as
// itself, which the rule refuses.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype& units) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    units = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  units = 1;
  return c.unicode();
}

}  // namespace

qsizetype firstUnstorableCharacter(QStringView text) {
  for (qsizetype i = 0; i < text.size();) {
    qsizetype units = 1;
    if (!isStorableCharacter(codePointAt(text, i, units))) return i;
    i += units;
  }
  return -1;
}

QString withoutUnstorableCharacters(QStringView text, bool* dropped) {
  const qsizetype first = firstUnstorableCharacter(text);
  if (dropped) *dropped = first >= 0;
  if (first < 0) return text.toString();
  QString out;
  out.reserve(text.size());
  out.append(text.first(first));
  for (qsizetype i = first; i < text.size();) {
    qsizetype units = 1;
    if (isStorableCharacter(codePointAt(text, i, units))) out.append(text.sliced(i, units));
    i += units;
  }
  return out;
}

}  // namespace q7305
