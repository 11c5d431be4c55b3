// Fuzz target over the first-version codec's readers. The first input byte picks
// what the rest of the input is fed to:
//   0  HuffmanDecode, raw
//   1  DecodificaTexto with header and trailer lines
//   2  DecodificaTexto of a bare Base64 body
//   3  DecodificaTexto of an envelope whose deciphered bytes are the input, so the
//      prefix, check bytes and compressed layout are reached directly
//   4  round trips: compression and the whole envelope must give the input back
//   5  the first-version loader's cutting of a decoded text into sections and rows
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "base/Windows1252.h"
#include "loader/ArchivosPrimeraVersion.h"
#include "loader/Base64Lines.h"
#include "loader/CodecFailure.h"
#include "loader/Huffman.h"
#include "loader/OrbeCodificaArchivos.h"
#include "loader/StreamCipher.h"

namespace {

using q7305::OrbeCodificaArchivos;

const QString kKey = QStringLiteral("WQPZ_K8812");

QString decode(QString text, bool header) {
  OrbeCodificaArchivos codec;
  return codec.DecodificaTexto(text, kKey, header);
}

QString envelopeOf(QByteArray plain) {
  q7305::StreamCipher cipher;
  QByteArray none;
  cipher.InicializarLlave(kKey.toLatin1(), none);
  cipher.CifrarArreglo(plain);
  return QString::fromLatin1(OrbeCodificaArchivos::kEncabezadoVersion10) + QStringLiteral("\r\n") +
         QString::fromLatin1(OrbeCodificaArchivos::kEncabezadoVersion20) + QStringLiteral("\r\n") +
         QString::fromLatin1(q7305::Base64Codificar(plain, OrbeCodificaArchivos::kLongitudLinea)) +
         QStringLiteral("\r\n") + QString::fromLatin1(OrbeCodificaArchivos::kPie);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  switch (data[0] % 6) {
    case 0:
      try {
        bool matches = false;
        q7305::HuffmanDecode(input, matches);
      } catch (const q7305::CodecFailure&) {
      }
      break;
    case 1:
      decode(QString::fromLatin1(input), true);
      break;
    case 2:
      decode(QString::fromLatin1(input), false);
      break;
    case 3:
      decode(envelopeOf(input), true);
      break;
    case 4: {
      if (input.isEmpty()) break;  // the empty text is refused by design
      bool matches = false;
      if (q7305::HuffmanDecode(q7305::HuffmanEncode(input), matches) != input || !matches)
        std::abort();
      const QString text = q7305::fromWindows1252(input);
      OrbeCodificaArchivos codec;
      QString second;
      if (decode(codec.CodificaTexto(text, kKey, second, true), true) != text) std::abort();
      break;
    }
    case 5:
      q7305::splitFirstVersionText(q7305::fromWindows1252(input));
      break;
  }
  return 0;
}
