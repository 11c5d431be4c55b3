#include <gtest/gtest.h>

#include "base/StorableText.h"

namespace q7305 {
namespace {

TEST(StorableTextTest, TheCodePagesCharactersStayAndTheRestGo) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct Case {
    QString in;
    QString out;
  };
  const Case cases[] = {
      {QStringLiteral("Ññ Áü ¿¡ € “x” ‘y’ – — … µ\tA"),
       QStringLiteral("Ññ Áü ¿¡ € “x” ‘y’ – — … µ\tA")},
      {QStringLiteral("A\u007FB\u0085C\u0080D\u009FE"), QStringLiteral("ABCDE")},
      {QStringLiteral("A\x01\r\nB"), QStringLiteral("AB")},
      {QStringLiteral("JUAN\u200BPEREZ\u200C\u00AD"), QStringLiteral("JUANPEREZ\u00AD")},
      {QStringLiteral("āłΜ") + emoji + QStringLiteral("x"), QStringLiteral("x")},
      {QString(QChar(0xD800)) + QStringLiteral("a") + QString(QChar(0xDC00)), QStringLiteral("a")},
  };
  for (const Case& c : cases) {
    bool dropped = false;
    EXPECT_EQ(withoutUnstorableCharacters(c.in, &dropped), c.out) << c.in.toStdString();
    EXPECT_EQ(dropped, c.in != c.out) << c.in.toStdString();
    EXPECT_EQ(firstUnstorableCharacter(c.in) < 0, c.in == c.out) << c.in.toStdString();
  }
  EXPECT_EQ(firstUnstorableCharacter(QStringLiteral("ab") + emoji), 2);
  EXPECT_TRUE(isStorableCharacter(0x20AC));  // €
  EXPECT_FALSE(isStorableCharacter(0x1F600));
  EXPECT_FALSE(isStorableCharacter(0));

  // A message shows each such character by its code; the place counts an emoji as one.
  char32_t code = 0;
  qsizetype position = 0;
  EXPECT_EQ(markedUnstorableCharacters(emoji + QStringLiteral("ñā\u0085"), &code, &position),
            QStringLiteral("[128512]ñ[257][133]"));
  EXPECT_EQ(code, 0x1F600u);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(markedUnstorableCharacters(u"ñ€", &code, &position), QStringLiteral("ñ€"));
  EXPECT_EQ(position, 0);
}

// Text arriving at once is composed before the rule is applied: a letter and its combining
// mark become the letter the code page carries; a mark with nothing to compose with, or a
// composition the code page lacks, goes; what the caller keeps besides (line breaks) stays.
TEST(StorableTextTest, TextArrivingAtOnceIsComposedThenFiltered) {
  struct Case {
    QString in;
    QString out;
    bool dropped;
  };
  const Case cases[] = {
      {QStringLiteral("Jose\u0301 N\u0303u\u0303"), QStringLiteral("José Ñ"), true},
      {QStringLiteral("Jose\u0301 N\u0303"), QStringLiteral("José Ñ"), false},
      {QStringLiteral("a\u0304x\u0301"), QStringLiteral("x"), true},
      {QStringLiteral("\u0301A\r\nB\x01"), QStringLiteral("A\r\nB"), true},
      {QStringLiteral("\uFB01n"), QStringLiteral("n"), true},  // no compatibility folding
      {QStringLiteral("ÁÉÍÓÚ €"), QStringLiteral("ÁÉÍÓÚ €"), false},
  };
  for (const Case& c : cases) {
    bool dropped = !c.dropped;
    EXPECT_EQ(storableInput(c.in, &dropped, u"\r\n"), c.out) << c.in.toStdString();
    EXPECT_EQ(dropped, c.dropped) << c.in.toStdString();
  }
  EXPECT_EQ(storableInput(u"A\r\nB"), QStringLiteral("AB"));
}

}  // namespace
}  // namespace q7305
