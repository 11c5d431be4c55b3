/*
 * Holds StreamCipher to fixed key streams, to its own inverse and to the limits of its key tables.
 * The cipher keeps a running state that moves on with the data, so the key schedule must run
 * before each separate pass; the helpers do this with a new object for each call. Later key bytes
 * depend on earlier data, which is why one damaged byte spoils the rest.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include "loader/CodecFailure.h"
#include "loader/StreamCipher.h"

namespace q7305 {
namespace {

// The second key and the data are copies: the key schedule empties the one and the cipher
// overwrites the other.
QByteArray encipher(const QByteArray& key, QByteArray second, QByteArray data) {
  StreamCipher cipher;
  cipher.InicializarLlave(key, second);
  cipher.CifrarArreglo(data);
  return data;
}

QByteArray decipher(const QByteArray& key, QByteArray second, QByteArray data) {
  StreamCipher cipher;
  cipher.InicializarLlave(key, second);
  cipher.DescifrarArreglo(data);
  return data;
}

// Values computed outside this code from the cipher's description with the table
// sizes 512, 768, 1024 and work arrays of 64 and 128 bytes. Files written by this
// program are readable only while these hold.
TEST(StreamCipher, KnownKeyStream) {
  // Enciphering zeros gives the key stream itself; the first byte is made with f = 0.
  EXPECT_EQ(encipher("WQPZ_K8812", {}, QByteArray(16, '\0')).toHex(),
            "6058aa98091988bedafd297ba76d306c");
  EXPECT_EQ(encipher("WQPZ_K8812", "SEGUNDA", "Hola, mundo 1234").toHex(),
            "1df084ab63e8a78cf0645a7e207f6bf6");
  StreamCipher cipher;
  QByteArray none;
  cipher.InicializarLlave("WQPZ_K8812", none);
  // The first key byte asked for directly equals the first byte of the enciphered zeros above.
  EXPECT_EQ(cipher.SiguienteByteLlave(0), 0x60);
}

TEST(StreamCipher, RoundTripsWithAndWithoutSecondKey) {
  QRandomGenerator random(5);
  QByteArray many(5000, Qt::Uninitialized);
  for (char& c : many) c = static_cast<char>(random.bounded(256));
  for (const QByteArray& data : {QByteArray(), QByteArray("A"), many}) {
    for (const QByteArray& second : {QByteArray(), QByteArray("PCM")}) {
      const QByteArray enciphered = encipher("WQPZ_K8812", second, data);
      EXPECT_EQ(enciphered.size(), data.size());
      // A single byte could encipher to itself, so a difference is asked only of longer data.
      if (data.size() > 1) EXPECT_NE(enciphered, data);
      EXPECT_EQ(decipher("WQPZ_K8812", second, enciphered), data);
    }
  }
  // A wrong key raises no error here, it just gives other bytes; noticing it is left to the
  // envelope's checks.
  EXPECT_NE(decipher("WQPZ_K8813", {}, encipher("WQPZ_K8812", {}, many)), many);
}

TEST(StreamCipher, FlippedByteBreaksEverythingAfterIt) {
  const QByteArray plain = QByteArray("Linea de la solicitud;1234.00;").repeated(40);
  QByteArray enciphered = encipher("WQPZ_K8812", {}, plain);
  const int at = 100;
  enciphered[at] = static_cast<char>(enciphered[at] ^ 0x01);
  const QByteArray back = decipher("WQPZ_K8812", {}, enciphered);
  EXPECT_EQ(back.left(at), plain.left(at));
  // The key byte used at this position depends on earlier bytes alone, so only the flipped bit
  // differs.
  EXPECT_EQ(back[at], static_cast<char>(plain[at] ^ 0x01));
  int same = 0;
  for (qsizetype i = at + 1; i < plain.size(); ++i) same += back[i] == plain[i];
  // The text has 1200 bytes, so the limit is 1100 / 32 = 34, while chance gives about 1099 / 256,
  // some four matches.
  EXPECT_LT(same, (plain.size() - at) / 32);  // chance agreement only
}

TEST(StreamCipher, KeyBytesBeyondTheTablesAreNotUsed) {
  const QByteArray data(64, 'x');
  const QByteArray key(StreamCipher::kS1, 'k');
  // Tests the limit from both sides: bytes after position kS1 change nothing, and the last byte
  // before it still counts.
  EXPECT_EQ(encipher(key + "extra", {}, data), encipher(key, {}, data));
  QByteArray other = key;
  other[StreamCipher::kS1 - 1] = 'j';
  EXPECT_NE(encipher(other, {}, data), encipher(key, {}, data));

  const QByteArray second(StreamCipher::kK2, 's');
  EXPECT_EQ(encipher("WQPZ_K8812", second + "more", data), encipher("WQPZ_K8812", second, data));
  QByteArray otherSecond = second;
  otherSecond[StreamCipher::kK2 - 1] = 't';
  EXPECT_NE(encipher("WQPZ_K8812", otherSecond, data), encipher("WQPZ_K8812", second, data));
}

TEST(StreamCipher, KeyScheduleEmptiesTheSecondKeyAndNeedsAPassPhrase) {
  StreamCipher cipher;
  QByteArray second("PCM");
  const QByteArray key("WQPZ_K8812");
  cipher.InicializarLlave(key, second);
  EXPECT_TRUE(second.isEmpty());
  // Only the second key is cleared; the pass phrase stays with the caller.
  EXPECT_EQ(key, "WQPZ_K8812");
  QByteArray none;
  EXPECT_THROW(cipher.InicializarLlave(QByteArray(), none), CodecFailure);
}

}  // namespace
}  // namespace q7305
