#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <vector>

#include "loader/Huffman.h"

namespace q7305 {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray allValues(int times) {
  QByteArray out;
  for (int t = 0; t < times; ++t)
    for (int v = 0; v < 256; ++v) out.append(static_cast<char>(v));
  return out;
}

QByteArray randomBytes(int size, quint32 seed, int distinct = 256) {
  QRandomGenerator random(seed);
  QByteArray out(size, Qt::Uninitialized);
  for (char& c : out) c = static_cast<char>(random.bounded(distinct));
  return out;
}

// Byte v occurs about twice as often as v+1: a skewed text with long codes.
QByteArray skewedBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray out(size, Qt::Uninitialized);
  for (char& c : out) {
    int v = 0;
    while (v < 255 && random.bounded(2) == 0) ++v;
    c = static_cast<char>(v);
  }
  return out;
}

// Fibonacci counts build the deepest tree the merge rule allows: codes of 1 to 25 bits.
QByteArray fibonacciBytes() {
  QByteArray out;
  qint64 a = 1, b = 1;
  for (int v = 0; v < 26; ++v) {
    out.append(QByteArray(static_cast<int>(a), static_cast<char>(v)));
    const qint64 next = a + b;
    a = b;
    b = next;
  }
  return out;
}

QByteArray decode(const QByteArray& layout, bool* matches = nullptr) {
  bool ok = false;
  QByteArray out = HuffmanDecode(layout, ok);
  if (matches) *matches = ok;
  return out;
}

TEST(Huffman, KnownLayouts) {
  // a, b, c: c gets code 0, a 10 and b 11; pairs, code section 0D, data section 0D.
  EXPECT_EQ(HuffmanEncode("abc").toHex(), "4845330d600300000003006102620263010d0d");
  EXPECT_EQ(HuffmanEncode("aaaa"), hex("4845300d61616161"));
  EXPECT_EQ(HuffmanEncode(QByteArray()), hex("4845300d"));
  // Coding "ab" takes a byte, not more than the input: coded, though longer overall.
  EXPECT_EQ(HuffmanEncode("ab").left(4), "HE3\r");

  const QByteArray all = HuffmanEncode(allValues(3));
  ASSERT_EQ(all.size(), 1547);
  EXPECT_EQ(all.left(4), "HE3\r");
  EXPECT_EQ(all.mid(9, 2), hex("0001"));  // N = 256
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(static_cast<uint8_t>(all[11 + 2 * v]), v);
    EXPECT_EQ(static_cast<uint8_t>(all[12 + 2 * v]), 8);
  }
  // A code never needs more than 8 bits a byte, so only one distinct value is stored.
  EXPECT_EQ(HuffmanEncode(allValues(1)).left(4), "HE3\r");
}

TEST(Huffman, RoundTrips) {
  const std::vector<QByteArray> inputs = {
      "x",
      QByteArray(5000, 'z'),
      QByteArray(5000, '\0'),
      "abc",
      allValues(1),
      allValues(3),
      randomBytes(10000, 1),
      randomBytes(4000, 2, 5),
      skewedBytes(20000, 3),
      fibonacciBytes(),
      QByteArray("El contribuyente solicita la devolución del saldo a favor.\r\n").repeated(40),
  };
  for (const QByteArray& input : inputs) {
    bool matches = false;
    EXPECT_EQ(decode(HuffmanEncode(input), &matches), input) << input.size();
    EXPECT_TRUE(matches);
  }
  // The deep tree really gives long codes.
  const QByteArray fib = HuffmanEncode(fibonacciBytes());
  ASSERT_EQ(fib.left(4), "HE3\r");
  EXPECT_EQ(static_cast<uint8_t>(fib[12]), 25);
}

TEST(Huffman, AlteredChecksumStillRestoresAndSaysSo) {
  QByteArray layout = HuffmanEncode("abcabcabd");
  layout[4] = static_cast<char>(layout[4] ^ 0x40);
  bool matches = true;
  EXPECT_EQ(decode(layout, &matches), "abcabcabd");
  EXPECT_FALSE(matches);
}

TEST(Huffman, WrongMarkFailsWithItsDescription) {
  try {
    decode(hex("4845370d00"));
    FAIL() << "no failure";
  } catch (const CodecFailure& e) {
    EXPECT_EQ(e.source(), "HuffmanDecode()");
    EXPECT_EQ(e.description(), QStringLiteral("El dato no corresponde a una codificación HE3."));
  }
}

TEST(Huffman, MalformedLayoutsFail) {
  const QByteArray abc = HuffmanEncode("abc");
  struct Case {
    const char* name;
    QByteArray layout;
  };
  QByteArray zeroLength = abc;
  zeroLength[14] = 0;  // code length of "b"
  QByteArray negative = abc;
  negative[8] = static_cast<char>(0x80);
  QByteArray manyPairs = abc;
  manyPairs[9] = static_cast<char>(0xFF);
  // Three 255-bit codes of random bits need more than 512 nodes.
  QByteArray bigTree = hex("4845330d0003000000030001ff02ff03ff");
  bigTree.append(randomBytes(96, 7));
  bigTree.append(hex("ff"));
  // Data bits that lead to a missing child: only "a" (code 0) exists, data says 1.
  const QByteArray missingChild = hex("4845330d6101000000010061010001");

  const std::vector<Case> cases = {
      {"empty", QByteArray()},
      {"short", "HE"},
      {"stored without data", hex("4845300d")},
      {"header cut", abc.left(10)},
      {"pairs cut", abc.left(14)},
      {"code section missing", abc.left(17)},
      {"data section missing", abc.left(18)},
      {"code length 0", zeroLength},
      {"negative length", negative},
      {"more pairs than bytes", manyPairs},
      {"tree beyond 512 nodes", bigTree},
      {"missing child", missingChild},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(decode(c.layout), CodecFailure) << c.name;
  }
}

TEST(Huffman, LengthsAreTrustedOnlyAsFarAsTheData) {
  // A length of 2^31-1 over two data bytes: the output stops with the data.
  QByteArray layout = HuffmanEncode("abcabc");
  layout[5] = layout[6] = layout[7] = static_cast<char>(0xFF);
  layout[8] = 0x7F;
  bool matches = true;
  const QByteArray out = decode(layout, &matches);
  EXPECT_TRUE(out.startsWith("abcabc"));
  EXPECT_LE(out.size(), 16);
  // A length of 0 ends decoding with the array as it was.
  QByteArray zero = HuffmanEncode("abc");
  zero[5] = 0;
  EXPECT_EQ(decode(zero), zero);
  // Without the mark the layout is read all the same.
  QByteArray unmarked = HuffmanEncode("abcabc");
  unmarked[0] = 'X';
  EXPECT_EQ(decode(unmarked), "abcabc");
}

TEST(Huffman, EveryCutOfACodedLayoutFailsOrIsShort) {
  const QByteArray input = skewedBytes(300, 11);
  const QByteArray layout = HuffmanEncode(input);
  ASSERT_EQ(layout.left(4), "HE3\r");
  for (qsizetype cut = 0; cut < layout.size(); ++cut) {
    try {
      bool matches = false;
      const QByteArray out = HuffmanDecode(layout.left(cut), matches);
      EXPECT_LT(out.size(), input.size()) << cut;
    } catch (const CodecFailure&) {
    }
  }
}

}  // namespace
}  // namespace q7305
