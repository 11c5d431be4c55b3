#include "base/Windows1252.h"

#include <array>

namespace q7305 {

namespace {

// Bytes 0x80..0x9F; the undefined ones map to the control character of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Byte for a code point, or 0 when the code page cannot hold it (0 itself is handled apart).
unsigned char byteFor(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

bool isWindows1252(char32_t cp) { return cp == 0 || byteFor(cp) != 0; }

bool isWindows1252(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isSurrogate()) return false;
    if (!isWindows1252(c.unicode())) return false;
  }
  return true;
}

namespace {

// The characters from `from` on, one at a time (the characters the plain copy cannot take).
qsizetype toWindows1252Slow(QStringView text, qsizetype from, char* out) {
  qsizetype n = from;
  for (qsizetype i = from; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out[n++] = static_cast<char>(u);
      continue;
    }
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    const unsigned char b = QChar::isSurrogate(u) ? 0 : byteFor(u);
    out[n++] = b ? static_cast<char>(b) : '?';
  }
  return n;
}

}  // namespace

void toWindows1252(QStringView text, QByteArray& out) {
  out.resize(text.size());
  char* d = out.data();
  const char16_t* s = text.utf16();
  const qsizetype size = text.size();
  // Plain copy while every character is ASCII or Latin-1 above 0x9F (nearly every text);
  // checked a block at a time so that the loop has no branch per character.
  qsizetype i = 0;
  constexpr qsizetype kBlock = 32;
  for (; i + kBlock <= size; i += kBlock) {
    unsigned bad = 0;
    for (qsizetype k = 0; k < kBlock; ++k) {
      const char16_t u = s[i + k];
      bad |= unsigned(u >= 0x80 && u < 0xA0) | unsigned(u > 0xFF);
      d[i + k] = static_cast<char>(u);
    }
    if (bad) break;
  }
  if (i + kBlock > size) {
    unsigned bad = 0;
    for (qsizetype k = i; k < size; ++k) {
      const char16_t u = s[k];
      bad |= unsigned(u >= 0x80 && u < 0xA0) | unsigned(u > 0xFF);
      d[k] = static_cast<char>(u);
    }
    if (!bad) return;
  }
  out.truncate(toWindows1252Slow(text, i, d));
}

QByteArray toWindows1252(QStringView text) {
  QByteArray out;
  toWindows1252(text, out);
  return out;
}

QString fromWindows1252(QByteArrayView bytes) {
  QString out;
  appendWindows1252(out, bytes);
  return out;
}

void appendWindows1252(QString& out, QByteArrayView bytes) {
  const qsizetype at = out.size();
  // Latin-1 first (Qt's own vectorised copy); then the bytes 0x80..0x9F, where the code
  // page differs from Latin-1, are put right: rare, so the branch is nearly never taken.
  out.append(QLatin1StringView(bytes.data(), bytes.size()));
  QChar* d = out.data() + at;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b - 0x80u < 0x20u) [[unlikely]]
      d[i] = QChar(kHigh[b - 0x80]);
  }
}

}  // namespace q7305
