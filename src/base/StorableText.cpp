/*
 * Walks a text by code points, so that a surrogate pair is judged and kept or removed as one
 * character, and applies one rule to each. Finding, removing and marking characters share
 * codePointAt() and isStorableCharacter(), so they agree on what is refused; the removing
 * functions can also let extra characters through.
 */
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

// alsoKept is searched by single UTF-16 units, so the bound comes first: without it U+10041 would
// be cut to 0x0041 and pass as "A".
bool kept(char32_t cp, QStringView alsoKept) {
  return isStorableCharacter(cp) || (cp < 0x10000 && alsoKept.contains(QChar(char16_t(cp))));
}

qsizetype firstDropped(QStringView text, QStringView alsoKept) {
  for (qsizetype i = 0; i < text.size();) {
    qsizetype units = 1;
    if (!kept(codePointAt(text, i, units), alsoKept)) return i;
    i += units;
  }
  return -1;
}

}  // namespace

qsizetype firstUnstorableCharacter(QStringView text) { return firstDropped(text, {}); }

QString withoutUnstorableCharacters(QStringView text, bool* dropped, QStringView alsoKept) {
  // A text with nothing to drop is returned as it is; otherwise the part before `first` is copied
  // whole and checking resumes there.
  const qsizetype first = firstDropped(text, alsoKept);
  if (dropped) *dropped = first >= 0;
  if (first < 0) return text.toString();
  QString out;
  out.reserve(text.size());
  out.append(text.first(first));
  for (qsizetype i = first; i < text.size();) {
    qsizetype units = 1;
    if (kept(codePointAt(text, i, units), alsoKept)) out.append(text.sliced(i, units));
    i += units;
  }
  return out;
}

QString storableInput(QStringView text, bool* dropped, QStringView alsoKept) {
  return withoutUnstorableCharacters(text.toString().normalized(QString::NormalizationForm_C),
                                     dropped, alsoKept);
}

QString markedUnstorableCharacters(QStringView text, char32_t* firstCode, qsizetype* position) {
  if (firstCode) *firstCode = 0;
  if (position) *position = 0;
  QString out;
  out.reserve(text.size());
  bool found = false;
  // n counts characters while i counts UTF-16 units: after one surrogate pair, the next character
  // has i = 2 but n = 2 counted from 1.
  for (qsizetype i = 0, n = 1; i < text.size(); ++n) {
    qsizetype units = 1;
    const char32_t cp = codePointAt(text, i, units);
    if (isStorableCharacter(cp)) {
      out.append(text.sliced(i, units));
    } else {
      out += QStringLiteral("[%1]").arg(uint(cp));
      if (!found) {
        found = true;
        if (firstCode) *firstCode = cp;
        if (position) *position = n;
      }
    }
    i += units;
  }
  return out;
}

}  // namespace q7305
