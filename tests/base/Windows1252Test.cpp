/*
 * Checks the conversion between UTF-16 text and Windows-1252 bytes both ways: text within the code
 * page comes back equal, all 256 byte values survive decoding and encoding, and a character with
 * no byte becomes one question mark.
 */
#include <gtest/gtest.h>

#include "base/Windows1252.h"

namespace q7305 {
namespace {

TEST(Windows1252Test, AccentedSpanishTextRoundTrips) {
  const QString text = QStringLiteral("¿Año? ÁÉÍÓÚ áéíóú Ññ Üü ¡Sí! €100 «x» “comillas” – —");
  const QByteArray bytes = toWindows1252(text);
  EXPECT_EQ(bytes.size(), text.size());
  EXPECT_EQ(fromWindows1252(bytes), text);
  EXPECT_EQ(toWindows1252(u"Ñ€"), QByteArray("\xD1\x80"));
  EXPECT_EQ(toWindows1252(u"año"), QByteArray("a\xF1o"));
  EXPECT_TRUE(isWindows1252(text));
}

TEST(Windows1252Test, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
  // Windows-1252 assigns no character to 0x81; it decodes to the control character of the same
  // number, so it can encode back.
  EXPECT_EQ(fromWindows1252(QByteArray("\x81")), QString(QChar(0x81)));
}

TEST(Windows1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(toWindows1252(u"ā"), QByteArray("?"));
  EXPECT_EQ(toWindows1252(u"a\u0100b\u4E2D"), QByteArray("a?b?"));
  EXPECT_EQ(toWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")),
            QByteArray("x?y"));                                       // one ? per emoji
  EXPECT_EQ(toWindows1252(QString(QChar(0xD800))), QByteArray("?"));  // lone surrogate
  // Byte 0x80 already stands for €, so U+0080, unlike U+0081, has no byte.
  EXPECT_EQ(toWindows1252(u"\u0080"), QByteArray("?"));
  EXPECT_FALSE(isWindows1252(u"ā"));
  EXPECT_EQ(toWindows1252(u"\t\r\n"), QByteArray("\t\r\n"));
  EXPECT_EQ(toWindows1252(QString()), QByteArray());
  EXPECT_EQ(fromWindows1252(QByteArray()), QString());
  // The explicit size keeps the zero byte; a plain "\0" literal would give an empty array.
  EXPECT_EQ(toWindows1252(QString(QChar(0))), QByteArray(1, '\0'));
}

}  // namespace
}  // namespace q7305
