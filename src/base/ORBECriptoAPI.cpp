#include "base/ORBECriptoAPI.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstring>
#include <exception>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "base/Windows1252.h"

namespace q7305 {

const QString ORBECriptoAPI::kError = QStringLiteral("<<<ERROR>>>");

namespace {

// Error numbers: hexadecimal 80040420 and on, read as signed 32-bit numbers.
constexpr long kErrContexto = -2147220448;
constexpr long kErrGenerador = -2147220447;
constexpr long kErrSemilla = -2147220446;
constexpr long kErrLlave = -2147220445;
constexpr long kErrEncriptar = -2147220444;
constexpr long kErrDecodificar = -2147220442;
constexpr long kErrAlgoritmo = -2147220440;

const char* const kTextoAlgoritmo = "Algoritmo de encriptación especificado invalido.";

constexpr int kKeyBytes = 5;  // a 40-bit key

struct Library {
  bool ready = false;
  EVP_MD* md5 = nullptr;
  EVP_CIPHER* rc2 = nullptr;
  EVP_CIPHER* rc4 = nullptr;
};

// Loaded once and kept for the life of the program.
const Library& library() {
  static const Library lib = [] {
    Library l;
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    if (legacy == nullptr || deflt == nullptr) return l;
    l.md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    l.rc2 = EVP_CIPHER_fetch(nullptr, "RC2-40-CBC", nullptr);
    l.rc4 = EVP_CIPHER_fetch(nullptr, "RC4-40", nullptr);
    l.ready = l.md5 != nullptr && l.rc2 != nullptr && l.rc4 != nullptr;
    return l;
  }();
  return lib;
}

// The key of the last pass phrase and the cipher contexts keyed with it: a request
// file is thousands of lines under one pass phrase, so the digest and the RC2 key
// schedule are made once, not once per line.
struct KeyCache {
  QString phrase;  // as the caller gave it: compared without converting it again
  bool haveKey = false;
  std::array<unsigned char, kKeyBytes> key{};
  EVP_CIPHER_CTX* rc2[2] = {nullptr, nullptr};  // [0] deciphers, [1] enciphers
  bool rc2Keyed[2] = {false, false};
  EVP_CIPHER_CTX* rc4 = nullptr;
  // The bytes going into the cipher and coming out of it, kept between calls so that a
  // file of thousands of lines allocates them once.
  QByteArray in, out;

  KeyCache() {
    rc2[0] = EVP_CIPHER_CTX_new();
    rc2[1] = EVP_CIPHER_CTX_new();
    rc4 = EVP_CIPHER_CTX_new();
  }
  ~KeyCache() {
    EVP_CIPHER_CTX_free(rc2[0]);
    EVP_CIPHER_CTX_free(rc2[1]);
    EVP_CIPHER_CTX_free(rc4);
  }
  KeyCache(const KeyCache&) = delete;
  KeyCache& operator=(const KeyCache&) = delete;
};

KeyCache& keyCache() {
  thread_local KeyCache cache;
  return cache;
}

void showNumberedError(long number, const char* text, const char* title) {
  ui().message(QStringLiteral("Error: ") + QString::number(number) + QStringLiteral("\r\n") +
                   QString::fromUtf8(text),
               QString::fromLatin1(title), MsgIcon::Critical, MsgButtons::Ok);
}

void showEnDeError(long number, const char* text) {
  showNumberedError(number, text, "ORBECriptoAPI.EncriptarDesencriptar");
}

bool validAlgorithm(int iAlgoritmo) {
  return iAlgoritmo == ORBECriptoAPI::kRC2 || iAlgoritmo == ORBECriptoAPI::kRC4;
}

// The value of a hexadecimal digit "0" to "9" or "A" to "F" by its byte; 0x80 marks every
// other byte (lower-case digits included: the files have always been written upper-case).
constexpr std::array<unsigned char, 256> kNibble = [] {
  std::array<unsigned char, 256> t{};
  for (auto& v : t) v = 0x80;
  for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = static_cast<unsigned char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[size_t(c)] = static_cast<unsigned char>(c - 'A' + 10);
  return t;
}();

// The two upper-case digits of every byte value, high digit first.
constexpr std::array<std::array<char, 2>, 256> kHexPair = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = {digits[b >> 4], digits[b & 0x0F]};
  return t;
}();

// Decodes `pairs` digit pairs of `in` into `out` by table, with no branch per digit (real
// lines are varied, so a branch per digit is mispredicted); false when any character is
// not an upper-case hexadecimal digit.
template <typename Char>
bool decodeHexTable(const Char* in, qsizetype pairs, unsigned char* out) {
  unsigned bad = 0;
  for (qsizetype i = 0; i < pairs; ++i) {
    const auto a = static_cast<std::make_unsigned_t<Char>>(in[2 * i]);
    const auto b = static_cast<std::make_unsigned_t<Char>>(in[2 * i + 1]);
    const unsigned hi = kNibble[a & 0xFFu];
    const unsigned lo = kNibble[b & 0xFFu];
    bad |= hi | lo | (unsigned((a | b) > 0xFFu) << 7);
    out[i] = static_cast<unsigned char>((hi << 4) | lo);
  }
  return (bad & 0x80u) == 0;
}

#if defined(__SSE2__)
// Sixteen digits at once: their values, and a mask of the bytes that are digits.
inline __m128i digitValues(__m128i x, __m128i& valid) {
  // x in [lo, lo + n) exactly when x + (0x80 - lo) < -128 + n as a signed byte.
  const __m128i isDigit =
      _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(0x80 - '0'))), _mm_set1_epi8(char(0x80 + 10)));
  const __m128i isLetter =
      _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(0x80 - 'A'))), _mm_set1_epi8(char(0x80 + 6)));
  valid = _mm_or_si128(isDigit, isLetter);
  const __m128i digit = _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('0')), isDigit);
  const __m128i letter = _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('A' - 10)), isLetter);
  return _mm_or_si128(digit, letter);
}

// Eight bytes of sixteen digit values (high digit first in each pair).
inline __m128i pairBytes(__m128i v) {
  const __m128i hi = _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 4);
  const __m128i lo = _mm_srli_epi16(v, 8);
  return _mm_packus_epi16(_mm_or_si128(hi, lo), _mm_setzero_si128());
}

// Sixteen characters of `in` as bytes; a character above 0xFF becomes 0xFF, no digit.
inline __m128i sixteen(const char* in) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
}
inline __m128i sixteen(const char16_t* in) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
  // Saturating to 0xFF keeps a wide character from passing for the digit of its low byte.
  const __m128i sign = _mm_set1_epi16(short(0x8000));
  const __m128i aa = _mm_sub_epi16(_mm_min_epi16(_mm_xor_si128(a, sign), _mm_set1_epi16(short(0x80FF))), sign);
  const __m128i bb = _mm_sub_epi16(_mm_min_epi16(_mm_xor_si128(b, sign), _mm_set1_epi16(short(0x80FF))), sign);
  return _mm_packus_epi16(aa, bb);
}
#endif

// The same, sixteen digits at a time where the processor allows.
template <typename Char>
bool decodeHex(const Char* in, qsizetype pairs, unsigned char* out) {
  qsizetype i = 0;
#if defined(__SSE2__)
  int bad = 0;
  for (; i + 8 <= pairs; i += 8) {
    __m128i valid;
    const __m128i v = digitValues(sixteen(in + 2 * i), valid);
    bad |= _mm_movemask_epi8(valid) ^ 0xFFFF;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), pairBytes(v));
  }
  if (bad) return false;
#endif
  return decodeHexTable(in + 2 * i, pairs - i, out + i);
}

}  // namespace

bool initCryptoProviders() { return library().ready; }

QString programFileDescription() { return QStringLiteral("Q7305"); }

ORBECriptoAPI::ORBECriptoAPI() {
  if (!initCryptoProviders()) {
    throw RuntimeError(
        kErrContexto,
        QStringLiteral("No se pudo activar al contexto de las librerias de Seguridad de Windows."),
        QStringLiteral("ORBECriptoAPI.Class_Initialize"));
  }
}

QString ORBECriptoAPI::Encriptar(const QString& sTexto, const QString& sLlave, bool bHex,
                                 int iAlgoritmo) {
  QString llave = sLlave;
  return Encriptar(sTexto, llave, bHex, iAlgoritmo);
}

QString ORBECriptoAPI::Encriptar(const QString& sTexto, QString& sLlave, bool bHex,
                                 int iAlgoritmo) {
  const auto fail = [] {
    return RuntimeError(kErrAlgoritmo, QString::fromUtf8(kTextoAlgoritmo),
                        QStringLiteral("ORBECriptoAPI.Encriptar"));
  };
  if (!validAlgorithm(iAlgoritmo) || sTexto.isEmpty()) throw fail();
  try {
    if (sLlave.isEmpty()) sLlave = programFileDescription();
    KeyCache& cache = keyCache();
    toWindows1252(sTexto, cache.in);
    if (!EncriptarDesencriptar(cache.in, cache.out, sLlave, true, iAlgoritmo)) return kError;
    return bHex ? ConvertirCadenaToHex(cache.out) : fromWindows1252(cache.out);
  } catch (const std::exception&) {
    throw fail();
  }
}

QString ORBECriptoAPI::Desencriptar(const QString& sTexto, const QString& sLlave, bool bHex,
                                    int iAlgoritmo) {
  QString llave = sLlave;
  return Desencriptar(sTexto, llave, bHex, iAlgoritmo);
}

QString ORBECriptoAPI::Desencriptar(const QString& sTexto, QString& sLlave, bool bHex,
                                    int iAlgoritmo) {
  const auto fail = [] {
    ui().message(QStringLiteral("Error: ") + QString::fromUtf8(kTextoAlgoritmo),
                 QStringLiteral("ORBECriptoAPI.Desencriptar"), MsgIcon::Critical, MsgButtons::Ok);
    return kError;
  };
  if (!validAlgorithm(iAlgoritmo) || sTexto.isEmpty()) return fail();
  try {
    if (sLlave.isEmpty()) sLlave = programFileDescription();
    KeyCache& cache = keyCache();
    if (bHex) {
      if (!ConvertirHexToCadena(sTexto, cache.in)) return kError;
    } else {
      toWindows1252(sTexto, cache.in);
    }
    if (!EncriptarDesencriptar(cache.in, cache.out, sLlave, false, iAlgoritmo)) return kError;
    return fromWindows1252(cache.out);
  } catch (const std::exception&) {
    return fail();
  }
}

bool ORBECriptoAPI::DesencriptarLineaHex(QByteArrayView hex, const QString& sLlave,
                                         QByteArray& plain) {
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  KeyCache& cache = keyCache();
  cache.in.resize(hex.size() / 2);
  if (!decodeHex(hex.data(), cache.in.size(), reinterpret_cast<unsigned char*>(cache.in.data())))
    return false;
  try {
    return EncriptarDesencriptar(cache.in, plain,
                                 sLlave.isEmpty() ? programFileDescription() : sLlave, false, kRC2);
  } catch (const std::exception&) {
    return false;
  }
}

bool ORBECriptoAPI::EncriptarDesencriptar(const QByteArray& data, QByteArray& out,
                                          const QString& sLlave, bool bEncriptar,
                                          int iAlgoritmo) {
  const Library& lib = library();
  KeyCache& cache = keyCache();

  if (!cache.haveKey || cache.phrase != sLlave) {
    cache.haveKey = false;
    cache.rc2Keyed[0] = cache.rc2Keyed[1] = false;
    const QByteArray phrase = toWindows1252(sLlave);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    if (md == nullptr || EVP_DigestInit_ex2(md, lib.md5, nullptr) != 1) {
      EVP_MD_CTX_free(md);
      showEnDeError(kErrGenerador, "No se pudo inicilizar el generador de semillas.");
      return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const bool hashed = EVP_DigestUpdate(md, phrase.constData(), phrase.size()) == 1 &&
                        EVP_DigestFinal_ex(md, digest, &digestLength) == 1 &&
                        digestLength >= kKeyBytes;
    EVP_MD_CTX_free(md);
    if (!hashed) {
      showEnDeError(kErrSemilla, "No se pudo crear la semilla.");
      return false;
    }
    std::memcpy(cache.key.data(), digest, kKeyBytes);
    cache.phrase = sLlave;
    cache.haveKey = true;
  }

  static constexpr unsigned char kZeroIv[8] = {};
  const int enc = bEncriptar ? 1 : 0;
  EVP_CIPHER_CTX* ctx = nullptr;
  if (iAlgoritmo == kRC2) {
    ctx = cache.rc2[enc];
    bool ok;
    if (cache.rc2Keyed[enc]) {
      // Same key: only the chaining starts again from the zero vector.
      ok = EVP_CipherInit_ex2(ctx, nullptr, nullptr, kZeroIv, enc, nullptr) == 1;
    } else {
      ok = ctx != nullptr &&
           EVP_CipherInit_ex2(ctx, lib.rc2, cache.key.data(), kZeroIv, enc, nullptr) == 1;
    }
    cache.rc2Keyed[enc] = ok;
    if (!ok) {
      showEnDeError(kErrLlave, "No se pudo utilizar la llave.");
      return false;
    }
  } else {
    ctx = cache.rc4;
    if (ctx == nullptr ||
        EVP_CipherInit_ex2(ctx, lib.rc4, cache.key.data(), nullptr, enc, nullptr) != 1) {
      showEnDeError(kErrLlave, "No se pudo utilizar la llave.");
      return false;
    }
  }

  // The caller's buffer is reused: it grows only for a longer text than any before.
  out.resize(data.size() + 8);
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int finalWritten = 0;
  const bool done = EVP_CipherUpdate(ctx, outBytes, &written,
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<int>(data.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, outBytes + written, &finalWritten) == 1;
  if (!done) {
    // Deciphering fails quietly: a wrong pass phrase or damaged data, told by the result.
    if (bEncriptar) showEnDeError(kErrEncriptar, "No se pudo encriptar la cadena.");
    return false;
  }
  out.truncate(written + finalWritten);
  return true;
}

QString ORBECriptoAPI::ConvertirCadenaToHex(const QByteArray& data) {
  QString hex(data.size() * 2, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(hex.data());
  const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
  for (qsizetype i = 0; i < data.size(); ++i) {
    const auto& pair = kHexPair[in[i]];
    out[2 * i] = char16_t(pair[0]);
    out[2 * i + 1] = char16_t(pair[1]);
  }
  return hex;
}

bool ORBECriptoAPI::ConvertirHexToCadena(const QString& hex, QByteArray& data) {
  data.resize(hex.size() / 2);
  if (hex.size() % 2 != 0 ||
      !decodeHex(reinterpret_cast<const char16_t*>(hex.utf16()), data.size(), reinterpret_cast<unsigned char*>(data.data()))) {
    showNumberedError(kErrDecodificar, "Falló la decodificación del archivo encriptado.",
                      "ORBECriptoAPI.ConvertirHexToCadena");
    return false;
  }
  return true;
}

}  // namespace q7305
