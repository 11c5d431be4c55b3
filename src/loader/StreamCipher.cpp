/*
 * Derives the state of three chained generators from a pass phrase and an optional second key,
 * then XORs data with their combined output. The key schedule must run before each message, since
 * every byte processed advances the tables, the indices and the feedback. Encryption and
 * decryption share that state, so one object cannot interleave the two directions.
 */
#include "loader/StreamCipher.h"

#include <utility>

#include "loader/CodecFailure.h"

namespace q7305 {

namespace {

template <size_t N>
void fillIdentity(std::array<int16_t, N>& t) {
  for (size_t x = 0; x < N; ++x) t[x] = static_cast<int16_t>(x);
}

// One output step of a generator: advances (i, j) with `steer` and returns the low
// byte of the selected entry.
template <size_t N>
uint8_t step(std::array<int16_t, N>& t, int& i, int& j, uint8_t steer) {
  constexpr int n = static_cast<int>(N);
  i = (i + 1) % n;
  j = (t[i] + j + steer) % n;
  std::swap(t[i], t[j]);
  // Entries can exceed a byte: 700 leaves as 188.
  return static_cast<uint8_t>(t[(t[i] + t[j]) % n] & 0xFF);
}

}  // namespace

void StreamCipher::InicializarLlave(const QByteArray& passPhrase, QByteArray& secondKey) {
  if (passPhrase.isEmpty())
    throw CodecFailure(QStringLiteral("InicializarLlave()"),
                       QStringLiteral("No es posible continuar sin la llave."));
  const auto* p = reinterpret_cast<const uint8_t*>(passPhrase.constData());
  // Shorter phrases repeat: with three bytes, x = 3 reads p[0] again.
  const int plen = static_cast<int>(std::min<qsizetype>(passPhrase.size(), kS1));
  std::array<uint8_t, kK1> w1{};
  std::array<uint8_t, kK2> w2{};
  int j = 0;  // carried through the three tables

  fillIdentity(t1_);
  i1_ = j1_ = 0;
  for (int x = 0; x < kS1; ++x) {
    j = (t1_[x] + j + p[x % plen]) % kS1;
    std::swap(t1_[x], t1_[j]);
  }
  // Folds the mixed table into the next key: each byte of w1 XORs eight entries, w1[0] taking 0,
  // 64, up to 448.
  for (int x = 0; x < kS1; ++x) w1[x % kK1] ^= static_cast<uint8_t>(t1_[x] & 0xFF);

  fillIdentity(t2_);
  i2_ = j2_ = 0;
  for (int x = 0; x < kS2; ++x) {
    j = (t2_[x] + j + w1[x % kK1]) % kS2;
    std::swap(t2_[x], t2_[j]);
  }
  for (int x = 0; x < kS2; ++x) w2[x % kK2] ^= static_cast<uint8_t>(t2_[x] & 0xFF);

  // Only the third table depends on the second key; the test also avoids a modulo by zero.
  if (!secondKey.isEmpty()) {
    const auto* q = reinterpret_cast<const uint8_t*>(secondKey.constData());
    const qsizetype qlen = secondKey.size();
    for (int x = 0; x < kK2; ++x) w2[x] ^= q[x % qlen];
  }

  fillIdentity(t3_);
  for (int x = 0; x < kS3; ++x) {
    j = (t3_[x] + j + w2[x % kK2]) % kS3;
    std::swap(t3_[x], t3_[j]);
  }
  i3_ = j3_ = 0;
  feedback_ = 0;
  // The caller's key is consumed, so another schedule needs it supplied again.
  secondKey.fill('\0');
  secondKey.clear();
}

uint8_t StreamCipher::SiguienteByteLlave(uint8_t f) {
  const uint8_t k1 = step(t1_, i1_, j1_, f);
  const uint8_t k2 = step(t2_, i2_, j2_, k1);
  const uint8_t k3 = step(t3_, i3_, j3_, k2);
  // The sum wraps at 256: 200 + 100 + 50 gives 94.
  return static_cast<uint8_t>(k1 + k2 + k3);
}

uint8_t StreamCipher::CifrarByte(uint8_t plain) {
  const uint8_t c = plain ^ SiguienteByteLlave(feedback_);
  feedback_ = c;
  return c;
}

uint8_t StreamCipher::DescifrarByte(uint8_t cipher) {
  const uint8_t k = SiguienteByteLlave(feedback_);
  // Both directions feed back the cipher byte, which keeps their key streams equal.
  feedback_ = cipher;
  return cipher ^ k;
}

void StreamCipher::CifrarArreglo(QByteArray& bytes) {
  for (char& c : bytes) c = static_cast<char>(CifrarByte(static_cast<uint8_t>(c)));
}

// Feedback carries over between calls, so data split into consecutive pieces decrypts as one array
// would.
void StreamCipher::DescifrarArreglo(QByteArray& bytes) {
  for (char& c : bytes) c = static_cast<char>(DescifrarByte(static_cast<uint8_t>(c)));
}

}  // namespace q7305
