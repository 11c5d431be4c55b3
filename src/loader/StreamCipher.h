#pragma once
// Stream cipher of the first-version request-file codec: three generators with
// RC4's key schedule and output step over permutation tables of their own sizes.
// The first generator's output steers the second, the second's the third, and the
// last cipher byte is fed back into the first (ciphertext feedback).

#include <QByteArray>
#include <array>
#include <cstdint>

namespace q7305 {

class StreamCipher {
 public:
  // The sizes of the three tables and of the two work arrays of the key schedule.
  // They are part of the file format: an envelope can only be read with the values
  // its writer used, so they never change. Multiples of 256 keep the low byte of a
  // table entry uniform.
  static constexpr int kS1 = 512;
  static constexpr int kS2 = 768;
  static constexpr int kS3 = 1024;
  static constexpr int kK1 = 64;
  static constexpr int kK2 = 128;

  // The key schedule: rebuilds the whole state from the pass phrase (at most its
  // first kS1 bytes count) and the second key (at most its first kK2 bytes count; may
  // be empty), then empties `secondKey`. Throws CodecFailure for an empty pass phrase.
  void InicializarLlave(const QByteArray& passPhrase, QByteArray& secondKey);

  // Next key-stream byte for feedback byte `f`; advances the three generators.
  uint8_t SiguienteByteLlave(uint8_t f);
  uint8_t CifrarByte(uint8_t plain);
  uint8_t DescifrarByte(uint8_t cipher);
  void CifrarArreglo(QByteArray& bytes);
  void DescifrarArreglo(QByteArray& bytes);

 private:
  std::array<int16_t, kS1> t1_{};
  std::array<int16_t, kS2> t2_{};
  std::array<int16_t, kS3> t3_{};
  int i1_ = 0, j1_ = 0, i2_ = 0, j2_ = 0, i3_ = 0, j3_ = 0;
  uint8_t feedback_ = 0;
};

}  // namespace q7305
