#include "base/ORBECriptoAPI.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstring>
#include <exception>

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
  QByteArray phrase;
  bool haveKey = false;
  std::array<unsigned char, kKeyBytes> key{};
  EVP_CIPHER_CTX* rc2[2] = {nullptr, nullptr};  // [0] deciphers, [1] enciphers
  bool rc2Keyed[2] = {false, false};
  EVP_CIPHER_CTX* rc4 = nullptr;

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

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;  // lower-case digits are refused, as the files have always been written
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
    QByteArray data = toWindows1252(sTexto);
    if (!EncriptarDesencriptar(data, sLlave, true, iAlgoritmo)) return kError;
    return bHex ? ConvertirCadenaToHex(data) : fromWindows1252(data);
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
    QByteArray data;
    if (bHex) {
      if (!ConvertirHexToCadena(sTexto, data)) return kError;
    } else {
      data = toWindows1252(sTexto);
    }
    if (!EncriptarDesencriptar(data, sLlave, false, iAlgoritmo)) return kError;
    return fromWindows1252(data);
  } catch (const std::exception&) {
    return fail();
  }
}

bool ORBECriptoAPI::DesencriptarLineaHex(QByteArrayView hex, const QString& sLlave,
                                         QByteArray& plain) {
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  plain.resize(hex.size() / 2);
  char* out = plain.data();
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const int hi = hexValue(char16_t(static_cast<unsigned char>(hex[2 * i])));
    const int lo = hexValue(char16_t(static_cast<unsigned char>(hex[2 * i + 1])));
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<char>((hi << 4) | lo);
  }
  try {
    return EncriptarDesencriptar(plain, sLlave.isEmpty() ? programFileDescription() : sLlave, false,
                                 kRC2);
  } catch (const std::exception&) {
    return false;
  }
}

bool ORBECriptoAPI::EncriptarDesencriptar(QByteArray& data, const QString& sLlave, bool bEncriptar,
                                          int iAlgoritmo) {
  const Library& lib = library();
  KeyCache& cache = keyCache();
  const QByteArray phrase = toWindows1252(sLlave);

  if (!cache.haveKey || cache.phrase != phrase) {
    cache.haveKey = false;
    cache.rc2Keyed[0] = cache.rc2Keyed[1] = false;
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
    cache.phrase = phrase;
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

  QByteArray out(data.size() + 8, Qt::Uninitialized);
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
  data = std::move(out);
  return true;
}

QString ORBECriptoAPI::ConvertirCadenaToHex(const QByteArray& data) {
  QString hex(data.size() * 2, Qt::Uninitialized);
  QChar* out = hex.data();
  for (const char c : data) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = QLatin1Char(kHexDigits[b >> 4]);
    *out++ = QLatin1Char(kHexDigits[b & 0x0F]);
  }
  return hex;
}

bool ORBECriptoAPI::ConvertirHexToCadena(const QString& hex, QByteArray& data) {
  const auto refuse = [] {
    showNumberedError(kErrDecodificar, "Falló la decodificación del archivo encriptado.",
                      "ORBECriptoAPI.ConvertirHexToCadena");
    return false;
  };
  if (hex.size() % 2 != 0) return refuse();
  data.resize(hex.size() / 2);
  const QChar* in = hex.constData();
  for (qsizetype i = 0; i < data.size(); ++i) {
    const int hi = hexValue(in[2 * i].unicode());
    const int lo = hexValue(in[2 * i + 1].unicode());
    if (hi < 0 || lo < 0) return refuse();
    data[i] = static_cast<char>((hi << 4) | lo);
  }
  return true;
}

}  // namespace q7305
