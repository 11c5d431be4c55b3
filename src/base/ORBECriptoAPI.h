#pragma once
// The string cipher of stored passwords and request-file lines: a key made of the
// first 5 bytes of the MD5 digest of the pass phrase (no salt), RC2 with 40 effective
// key bits in CBC mode from a zero vector with PKCS #5 padding (algorithm 1), or RC4
// (algorithm 2). Texts become bytes through Windows-1252, one byte per character.
// Every call starts afresh, so each line of a request file deciphers by itself.
// Byte-identical to the cipher texts already stored in databases and request files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace q7305 {

// Loads OpenSSL's "legacy" provider (RC2, RC4) and its "default" provider once for the
// whole program; true when both are available. The cipher calls it on first use.
bool initCryptoProviders();

// What an empty pass phrase is replaced by: the program's file description.
QString programFileDescription();

class ORBECriptoAPI {
 public:
  // Returned in place of a result when a call fails.
  static const QString kError;  // "<<<ERROR>>>"

  enum Algoritmo { kRC2 = 1, kRC4 = 2 };

  // Throws RuntimeError (-2147220448, "ORBECriptoAPI.Class_Initialize") when the cipher
  // library cannot be made ready.
  ORBECriptoAPI();

  // The cipher text of `sTexto` under the pass phrase `sLlave` (upper-case hexadecimal
  // when `bHex`), or kError. An unknown algorithm or an empty text throws RuntimeError
  // (-2147220440, "ORBECriptoAPI.Encriptar"). An empty pass phrase is replaced by the
  // program's file description, written back into a caller's variable.
  QString Encriptar(const QString& sTexto, QString& sLlave, bool bHex, int iAlgoritmo);
  QString Encriptar(const QString& sTexto, const QString& sLlave, bool bHex, int iAlgoritmo);

  // The plain text of `sTexto` (read from hexadecimal when `bHex`), or kError. An
  // unknown algorithm or an empty text shows the error box and gives kError.
  QString Desencriptar(const QString& sTexto, QString& sLlave, bool bHex, int iAlgoritmo);
  QString Desencriptar(const QString& sTexto, const QString& sLlave, bool bHex, int iAlgoritmo);

  // The plain bytes of one line of upper-case hexadecimal digits (already checked by the
  // caller), deciphered with algorithm 1 under `sLlave` into `plain`; false, with no
  // message, when the line does not decipher. For reading request files line by line
  // without a text per line.
  bool DesencriptarLineaHex(QByteArrayView hex, const QString& sLlave, QByteArray& plain);

 private:
  // Enciphers or deciphers `data` into `out` (whose storage is reused); true when done.
  bool EncriptarDesencriptar(const QByteArray& data, QByteArray& out, const QString& sLlave,
                             bool bEncriptar, int iAlgoritmo);
  static QString ConvertirCadenaToHex(const QByteArray& data);
  // False (after its message box) when the text is not upper-case hexadecimal of even length.
  static bool ConvertirHexToCadena(const QString& hex, QByteArray& data);
};

}  // namespace q7305
