/*
 * Turns bytes into Base64 text broken by CR LF, and back. Both directions share one alphabet: the
 * encoder indexes it directly, the decoder looks characters up in a reverse table built from it
 * once. Characters outside the alphabet are skipped in decoding, so line breaks need no removal
 * beforehand.
 */
#include "loader/Base64Lines.h"

#include <array>
#include <cstdint>

namespace q7305 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kFill = 64;  // the value of "="

std::array<int16_t, 256> decodingTable() {
  std::array<int16_t, 256> t;
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int16_t>(i);
  t['='] = kFill;
  return t;
}

}  // namespace

QByteArray Base64Codificar(const QByteArray& bytes, int lineLength) {
  // The length is tested only after whole groups of four, so a line runs to the next multiple of
  // four: 10 gives lines of 12.
  if (lineLength < 10) lineLength = 10;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const qsizetype n = bytes.size();
  QByteArray out;
  out.reserve(n / 3 * 4 + n / 3 * 4 / lineLength * 2 + 8);
  int count = 0;
  qsizetype i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
    out.append(kAlphabet[(v >> 18) & 63]);
    out.append(kAlphabet[(v >> 12) & 63]);
    out.append(kAlphabet[(v >> 6) & 63]);
    out.append(kAlphabet[v & 63]);
    count += 4;
    if (count >= lineLength) {
      out.append("\r\n", 2);
      count = 0;
    }
  }
  if (n - i == 1) {
    const uint32_t v = uint32_t{p[i]} << 16;
    out.append(kAlphabet[(v >> 18) & 63]);
    out.append(kAlphabet[(v >> 12) & 63]);
    out.append("==", 2);
  } else if (n - i == 2) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8);
    out.append(kAlphabet[(v >> 18) & 63]);
    out.append(kAlphabet[(v >> 12) & 63]);
    out.append(kAlphabet[(v >> 6) & 63]);
    out.append('=');
  }
  return out;
}

QByteArray Base64Decodificar(const QByteArray& text) {
  if (text.size() < 4) return {};
  static const std::array<int16_t, 256> table = decodingTable();
  QByteArray out;
  out.reserve(text.size() / 4 * 3);
  std::array<int, 4> v{};
  int k = 0;
  for (char c : text) {
    const int16_t value = table[static_cast<uint8_t>(c)];
    // A skipped character leaves k alone, so a group may span a line break; a last group short of
    // four yields no bytes.
    if (value < 0) continue;
    v[k++] = value;
    if (k < 4) continue;
    k = 0;
    out.append(static_cast<char>(((v[0] << 2) | (v[1] >> 4)) & 0xFF));
    out.append(static_cast<char>(((v[1] << 4) | (v[2] >> 2)) & 0xFF));
    out.append(static_cast<char>(((v[2] << 6) | v[3]) & 0xFF));
    // "TQ==" gives 19, 16, 64, 64: the first byte is 77 ("M"), and the two bytes computed from
    // fill values are dropped.
    if (v[3] == kFill) out.chop(1);
    if (v[2] == kFill) out.chop(1);
  }
  return out;
}

}  // namespace q7305
