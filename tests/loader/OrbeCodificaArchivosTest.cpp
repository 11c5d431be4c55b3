/*
 * Exercises the text codec both from outside, through CodificaTexto and DecodificaTexto, and from
 * beneath, by building the enciphered bytes by hand with HuffmanEncode, StreamCipher and
 * Base64Codificar so that one layer at a time can be damaged. An envelope is two marker lines, a
 * base64 body broken by CR LF, and a trailer line. Outcomes are read as a text together with
 * gi_ValorError: 102 and 103 for the envelope's own lines, 104 for its content. The helpers make a
 * new codec for each call, because a code left by a failure stays in the object and blocks later
 * decoding.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "base/Windows1252.h"
#include "loader/Base64Lines.h"
#include "loader/CodecFailure.h"
#include "loader/Huffman.h"
#include "loader/OrbeCodificaArchivos.h"
#include "loader/StreamCipher.h"

namespace q7305 {
namespace {

const QString kKey = QStringLiteral("WQPZ_K8812");
const QString kTag10 = QString::fromLatin1(OrbeCodificaArchivos::kEncabezadoVersion10);
const QString kTag20 = QString::fromLatin1(OrbeCodificaArchivos::kEncabezadoVersion20);
const QString kTrailer = QString::fromLatin1(OrbeCodificaArchivos::kPie);
const QString kCrLf = QStringLiteral("\r\n");

// The second key goes in empty, so the envelope is made under the pass phrase alone and decode can
// open it. With header false the result is the bare body, without marker lines or trailer.
QString encode(const QString& text, bool header = true, const QString& key = kKey) {
  OrbeCodificaArchivos codec;
  QString second;
  return codec.CodificaTexto(text, key, second, header);
}

// The code travels with the text because neither tells the whole outcome: a checksum mismatch
// gives 104 together with a readable text.
struct Decoded {
  QString text;
  int code;
};

// The envelope is taken by value since DecodificaTexto trims the string it is given.
Decoded decode(QString envelope, bool header = true, const QString& key = kKey) {
  OrbeCodificaArchivos codec;
  const QString text = codec.DecodificaTexto(envelope, key, header);
  return {text, codec.gi_ValorError};
}

// The plain bytes under the cipher, built by hand: a prefix of n bytes, the data, the
// two check bytes.
QByteArray plainBytes(const QByteArray& compressed, int n = 40) {
  // The first byte holds the prefix length, itself included, so the data starts at index n. The
  // rest of the prefix is i * 7 cut to a byte: with n = 40, byte 38 is 266, kept as 10, and byte
  // 39 is 273, kept as 17.
  QByteArray plain(1, static_cast<char>(n));
  for (int i = 1; i < n; ++i) plain.append(static_cast<char>(i * 7));
  plain.append(compressed);
  // The check bytes repeat the last two of the prefix, 10 and 17 for n = 40. Both indexes lie
  // inside the prefix, so the bytes appended meanwhile do not move them.
  plain.append(plain[n - 2]);
  plain.append(plain[n - 1]);
  return plain;
}

QString envelopeOf(QByteArray plain, const QString& key = kKey) {
  // The plain bytes are a copy because the cipher works in place, and the empty second key needs a
  // variable because the key schedule takes it by reference and clears it.
  StreamCipher cipher;
  QByteArray none;
  cipher.InicializarLlave(key.toLatin1(), none);
  cipher.CifrarArreglo(plain);
  return kTag10 + kCrLf + kTag20 + kCrLf +
         QString::fromLatin1(Base64Codificar(plain, OrbeCodificaArchivos::kLongitudLinea)) + kCrLf +
         kTrailer;
}

// Takes each of the 256 byte values once, so NUL, the control characters and the upper half of
// Windows-1252 all go through the codec.
QString allCharacters() {
  QByteArray bytes;
  for (int v = 0; v < 256; ++v) bytes.append(static_cast<char>(v));
  return fromWindows1252(bytes);
}

QString manyKilobytes() {
  // The fixed seed gives the same text on each run, so a failure can be repeated.
  QRandomGenerator random(3);
  QString text;
  const QStringList words = {QStringLiteral("DEVOLUCIÓN"), QStringLiteral("AÑO"),
                             QStringLiteral("1,234.00"),   QStringLiteral(">>>>>T_SOLICITUD_32"),
                             QStringLiteral(";"),          QStringLiteral("\r\n"),
                             QStringLiteral("€")};
  while (text.size() < 40000) text += words[random.bounded(words.size())];
  return text;
}

TEST(OrbeCodificaArchivos, RoundTrips) {
  // "A" and the run of Z hold one distinct symbol, the smallest alphabet a Huffman code can have,
  // and allCharacters holds the largest. The empty text is not here: its envelope gives 104, as
  // BadContentGives104 expects.
  const QStringList texts = {QStringLiteral("A"), QString(3000, u'Z'), allCharacters(),
                             allCharacters().repeated(5), manyKilobytes()};
  for (const QString& text : texts) {
    const Decoded withHeader = decode(encode(text));
    EXPECT_EQ(withHeader.code, 0);
    EXPECT_EQ(withHeader.text, text) << text.left(20).toStdString();
    const Decoded bare = decode(encode(text, false), false);
    EXPECT_EQ(bare.code, 0);
    EXPECT_EQ(bare.text, text);
  }
  // A random prefix: two envelopes of one text differ, and both decode.
  const QString a = encode(QStringLiteral("Formato 32"));
  const QString b = encode(QStringLiteral("Formato 32"));
  EXPECT_NE(a, b);
  EXPECT_EQ(decode(b).text, QStringLiteral("Formato 32"));
}

TEST(OrbeCodificaArchivos, EnvelopeLines) {
  const QString envelope = encode(manyKilobytes().left(3000));
  const QStringList lines = envelope.split(kCrLf);
  // Two markers, at least two body lines and the trailer; the indexes used below rely on it.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines.first(), kTag10);
  EXPECT_EQ(lines[1], kTag20);
  EXPECT_EQ(lines.last(), kTrailer);
  EXPECT_FALSE(envelope.endsWith(kCrLf));
  // The line before the trailer is left out: it holds the remainder, so it may be shorter. A full
  // line of 60 characters carries 45 bytes.
  for (qsizetype i = 2; i < lines.size() - 2; ++i) EXPECT_EQ(lines[i].size(), 60) << i;
  EXPECT_LE(lines[lines.size() - 2].size(), 60);

  // 45 bytes fill one line exactly: the groups end with CR LF, the rest follows it.
  EXPECT_EQ(Base64Codificar(QByteArray(45, 'a'), 60), QByteArray(45, 'a').toBase64() + "\r\n");
  // Three bytes fill the group YWJj and the fourth is padded to ZA==. The line is not full, so no
  // CR LF follows.
  EXPECT_EQ(Base64Codificar("abcd", 60), "YWJjZA==");
  // The first 60 characters hold 45 bytes, so mid(60) starts at the line break and shows the 46th
  // byte alone.
  EXPECT_EQ(Base64Codificar(QByteArray(46, 'a'), 60).mid(60), "\r\nYQ==");
  // A width of 4 is raised, and groups of four are not split: nine bytes stand on one line of 12
  // characters.
  EXPECT_EQ(Base64Codificar(QByteArray(9, 'a'), 4), "YWFhYWFhYWFh\r\n");  // at least 10
  // Line breaks and blanks are skipped before the groups of four are formed.
  EXPECT_EQ(Base64Decodificar("YW\r\nJj ZA=="), "abcd");
  EXPECT_EQ(Base64Decodificar("YWJjZA="), "abc");  // an incomplete last group is ignored
  // Three characters make no group, so no byte comes out; an envelope with such a body gives 104
  // for that reason.
  EXPECT_EQ(Base64Decodificar("YWJ"), "");

  // When the body fills its last line exactly, an empty line stands before the trailer,
  // and the envelope still decodes.
  bool seen = false;
  // The body ends on a full line only when its byte count is a multiple of 45. The prefix is
  // random, so the test tries many texts until one falls there.
  for (int attempt = 0; attempt < 2000 && !seen; ++attempt) {
    const QString text = QStringLiteral("Solicitud %1").arg(attempt);
    const QString e = encode(text);
    if (!e.endsWith(kCrLf + kCrLf + kTrailer)) continue;
    seen = true;
    EXPECT_EQ(decode(e).text, text);
  }
  // Without this the test would pass even if the case had not come up.
  EXPECT_TRUE(seen);
}

TEST(OrbeCodificaArchivos, HeaderAndTrailerChecks) {
  const QString body = encode(QStringLiteral("texto"), false);
  const QString good = encode(QStringLiteral("texto"));
  struct Case {
    const char* name;
    QString envelope;
    int code;
  };
  // 102 stands for a wrong first line, a missing or differently cased trailer, or nothing between
  // the markers and the trailer; 103 for a wrong second line. One body character is enough to pass
  // those checks, and the failure then moves on to the content as 104. The extra 2 taken off for
  // the missing trailer is its CR LF.
  const std::vector<Case> cases = {
      {"blanks around", QStringLiteral(" \t\r\n") + good + QStringLiteral("\r\n \t"), 0},
      {"lower-case trailer", good.left(good.size() - kTrailer.size()) + kTrailer.toLower(), 102},
      {"missing trailer", good.left(good.size() - kTrailer.size() - 2), 102},
      {"only the marker lines", kTag10 + kCrLf + kTag20 + kCrLf + kTrailer, 102},
      {"marker lines and one character", kTag10 + kCrLf + kTag20 + kCrLf + "A" + kCrLf + kTrailer,
       104},
      {"other first line", QStringLiteral("X") + good.mid(1), 102},
      {"other second line", kTag10 + kCrLf + kTag10.left(32) + kCrLf + body + kCrLf + kTrailer,
       103},
      {"no header lines", body, 102},
      {"empty", QString(), 102},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.envelope);
    EXPECT_EQ(d.code, c.code) << c.name;
    // For these cases the text is empty exactly when there is a code.
    EXPECT_EQ(d.text.isEmpty(), c.code != 0) << c.name;
  }

  // The caller's text comes back trimmed.
  OrbeCodificaArchivos codec;
  QString padded = QStringLiteral("\r\n  ") + good + QStringLiteral("\t");
  EXPECT_EQ(codec.DecodificaTexto(padded, kKey, true), QStringLiteral("texto"));
  EXPECT_EQ(padded, good);
}

TEST(OrbeCodificaArchivos, AFailedObjectKeepsItsCode) {
  OrbeCodificaArchivos codec;
  const QString good = encode(QStringLiteral("texto"));
  QString wrongSecond =
      kTag10 + kCrLf + kTag10.left(32) + kCrLf + encode("x", false) + kCrLf + kTrailer;
  EXPECT_TRUE(codec.DecodificaTexto(wrongSecond, kKey, true).isEmpty());
  EXPECT_EQ(codec.gi_ValorError, 103);
  QString again = good;
  // The envelope is good, yet the object still carries 103 from the call before and gives no text.
  EXPECT_TRUE(codec.DecodificaTexto(again, kKey, true).isEmpty());
  EXPECT_EQ(codec.gi_ValorError, 103);
}

TEST(OrbeCodificaArchivos, BadContentGives104) {
  const QByteArray compressed = HuffmanEncode("contenido del archivo");
  // The undamaged hand-built envelope must decode first; otherwise a mistake in plainBytes would
  // give 104 in the cases below for the wrong reason.
  ASSERT_EQ(decode(envelopeOf(plainBytes(compressed))).text,
            QStringLiteral("contenido del archivo"));

  QByteArray wrongCheck = plainBytes(compressed);
  // One flipped bit turns the last check byte from 17 into 16, which no longer equals byte 39 of
  // the prefix.
  wrongCheck[wrongCheck.size() - 1] = static_cast<char>(wrongCheck[wrongCheck.size() - 1] ^ 1);
  QByteArray wrongSecondCheck = plainBytes(compressed);
  wrongSecondCheck[wrongSecondCheck.size() - 2] =
      static_cast<char>(wrongSecondCheck[wrongSecondCheck.size() - 2] ^ 1);
  QByteArray prefixOne = plainBytes(compressed, 40);
  // A prefix of one byte has no second-to-last byte to compare with.
  prefixOne[0] = 1;
  QByteArray prefixTooLong = plainBytes(compressed, 40);
  // This length leaves one byte after the prefix, too few for the two check bytes.
  prefixTooLong[0] = static_cast<char>(prefixTooLong.size() - 1);
  QByteArray wrongMark = compressed;
  wrongMark[2] = '7';
  const QString good = encode(manyKilobytes().left(2000));
  QString flipped = good;
  // The character always changes and stays within the base64 alphabet, so the damage reaches the
  // cipher.
  flipped[200] = flipped[200] == u'A' ? u'B' : u'A';
  // Takes off the trailer, its CR LF and 30 characters of body, then puts the trailer back, so the
  // line checks pass and the content fails.
  const QString truncatedBody =
      good.left(good.size() - kTrailer.size() - 2 - 30) + kCrLf + kTrailer;

  struct Case {
    const char* name;
    QString envelope;
    QString key;
  };
  // An empty pass phrase gives 104 when decoding, while encoding under one throws CodecFailure. An
  // empty text can be encoded, but its envelope is refused here.
  const std::vector<Case> cases = {
      {"wrong pass phrase", good, QStringLiteral("WQPZ_K8813")},
      {"empty pass phrase", good, QString()},
      {"last check byte", envelopeOf(wrongCheck), kKey},
      {"second-to-last check byte", envelopeOf(wrongSecondCheck), kKey},
      {"prefix length 1", envelopeOf(prefixOne), kKey},
      {"prefix longer than the data", envelopeOf(prefixTooLong), kKey},
      {"wrong compression mark", envelopeOf(plainBytes(wrongMark)), kKey},
      {"empty compressed part", encode(QString()), kKey},
      {"flipped body character", flipped, kKey},
      {"truncated body", truncatedBody, kKey},
      {"body of three characters", kTag10 + kCrLf + kTag20 + kCrLf + "QUJ" + kCrLf + kTrailer,
       kKey},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.envelope, true, c.key);
    EXPECT_EQ(d.code, 104) << c.name;
    EXPECT_TRUE(d.text.isEmpty()) << c.name;
  }

  // A checksum that does not match gives the text all the same, with 104.
  QByteArray badSum = compressed;
  // Byte 4 belongs to the checksum, not to the coded data, so the text can still be rebuilt. A
  // caller has to look at the code even when it gets a text.
  badSum[4] = static_cast<char>(badSum[4] ^ 0x10);
  const Decoded d = decode(envelopeOf(plainBytes(badSum)));
  EXPECT_EQ(d.code, 104);
  EXPECT_EQ(d.text, QStringLiteral("contenido del archivo"));
}

TEST(OrbeCodificaArchivos, KeysAndMessages) {
  OrbeCodificaArchivos codec;
  QString second = QStringLiteral("PCM");
  const QString envelope = codec.CodificaTexto(QStringLiteral("texto"), kKey, second, true);
  // The codec clears the caller's second key once it has been used.
  EXPECT_TRUE(second.isEmpty());
  EXPECT_TRUE(codec.gs_DescripcionError.isEmpty());
  // The reader never has the second key.
  EXPECT_EQ(decode(envelope).code, 104);

  QString none;
  EXPECT_THROW(codec.CodificaTexto(QStringLiteral("texto"), QString(), none, true), CodecFailure);

  // A code standing in the object when encoding starts is turned into the description.
  codec.gi_ValorError = 12;
  QString empty;
  codec.CodificaTexto(QStringLiteral("x"), kKey, empty, false);
  EXPECT_EQ(codec.gs_DescripcionError, QStringLiteral("Archivo dañado:  (Error 12)"));
  // The description already holds a text, so the later code 7 does not replace the first one.
  codec.gi_ValorError = 7;
  codec.CodificaTexto(QStringLiteral("x"), kKey, empty, false);
  EXPECT_EQ(codec.gs_DescripcionError, QStringLiteral("Archivo dañado:  (Error 12)"));
}

}  // namespace
}  // namespace q7305
