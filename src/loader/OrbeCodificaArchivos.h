#pragma once
// The text codec of first-version request files. CodificaTexto turns a text into a
// printable envelope; DecodificaTexto turns the envelope back into the text. Layers,
// outermost first: header and trailer lines (optional), Base64 in lines of 60
// characters, the stream cipher, a random prefix with two check bytes behind the
// data, the compression.
//
// Plain bytes under the cipher, for a prefix of n bytes (32 to 255):
//   n | n-1 random bytes | compressed text | prefix[n-2] | prefix[n-1]
//
// Texts are handled one character per byte (Windows-1252). The codec keeps no
// pointer state of its own: callers show the hourglass around it.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "loader/StreamCipher.h"

namespace q7305 {

class OrbeCodificaArchivos {
 public:
  // First and second line, and last line, of an envelope with header and trailer.
  static constexpr auto kEncabezadoVersion10 = "DDAEE2975A814728F16C95AE18A379EDC01E981FF0C2933B";
  static constexpr auto kEncabezadoVersion20 = "9C2121B9055C9FE68C532008C127C555";
  static constexpr auto kPie = "235401766387A333F854D313033BF80B063C64F95F804966";
  static constexpr int kLongitudLinea = 60;

  // Codes left in gi_ValorError.
  static constexpr int16_t kErrorEncabezado = 102;    // header, trailer or length
  static constexpr int16_t kErrorSegundaLinea = 103;  // second line is not the 2.0 tag
  static constexpr int16_t kErrorDecodificacion = 104;

  // Message for gi_ValorError, set by CodificaTexto only.
  QString gs_DescripcionError;
  // Code of the last failure; no operation sets it back to 0, so a new object is
  // used for every file.
  int16_t gi_ValorError = 0;

  // The envelope of `TextIn`, with the header and trailer lines when
  // `ab_EncabezadoPie`. `PCMstring` is mixed into the key schedule and comes back
  // empty. Throws CodecFailure for an empty `KeyString`.
  QString CodificaTexto(const QString& TextIn, const QString& KeyString, QString& PCMstring,
                        bool ab_EncabezadoPie);

  // The text of an envelope, or an empty text with gi_ValorError set (102, 103, 104).
  // With `ab_EncabezadoPie`, `TextIn` comes back without its surrounding blanks. A
  // checksum mismatch sets 104 and still returns the restored text. Never throws.
  QString DecodificaTexto(QString& TextIn, const QString& as_LLave, bool ab_EncabezadoPie);

  // `text` without its leading and trailing spaces, tabs, CR and LF.
  static QString QuitarBlancos(const QString& text);

 private:
  bool ValidarEncabezado(QString& text);
  QByteArray GenerarPrefijo();
  void AsignarMensajeError();

  StreamCipher cipher_;
};

}  // namespace q7305
