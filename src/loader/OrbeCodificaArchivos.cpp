/*
 * Turns a text into an enciphered, printable block and back. Coding compresses the text, puts a
 * random prefix before it and two repeated bytes after it, enciphers the whole, writes it as
 * Base64 and, if asked, frames it with two header lines and a footer; decoding undoes these steps
 * in reverse. The methods share cipher_, which must be given its key before each use, and
 * gi_ValorError, which keeps a failure until something resets it. CodificaTexto also refreshes the
 * error description, while DecodificaTexto leaves just the number.
 */
#include "loader/OrbeCodificaArchivos.h"

#include <QRandomGenerator>
#include <exception>

#include "base/Windows1252.h"
#include "loader/Base64Lines.h"
#include "loader/CodecFailure.h"
#include "loader/Huffman.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The 2 is for CR LF: the one that ends each header line and, for the footer, the one before it.
qsizetype lengthL1() { return qstrlen(OrbeCodificaArchivos::kEncabezadoVersion10) + 2; }
qsizetype lengthL2() { return qstrlen(OrbeCodificaArchivos::kEncabezadoVersion20) + 2; }
qsizetype lengthLT() { return qstrlen(OrbeCodificaArchivos::kPie) + 2; }

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// Trims just the four characters isBlank knows, from both ends; a no-break space stays. A text of
// blanks alone gives an empty one.
QString OrbeCodificaArchivos::QuitarBlancos(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QString OrbeCodificaArchivos::CodificaTexto(const QString& TextIn, const QString& KeyString,
                                            QString& PCMstring, bool ab_EncabezadoPie) {
  const QByteArray compressed = HuffmanEncode(toWindows1252(TextIn));
  // The prefix re-keys the cipher with random keys, so it comes before the real key.
  const QByteArray prefix = GenerarPrefijo();

  // With a prefix of 40 bytes and 100 compressed bytes the plain array has 142: the prefix, the
  // data, and bytes 38 and 39 again at places 140 and 141. The repeated pair is what lets the
  // decoder recognise a proper result.
  QByteArray plain = prefix;
  plain.append(compressed);
  plain.append(prefix[prefix.size() - 2]);
  plain.append(prefix[prefix.size() - 1]);

  QByteArray secondKey = toWindows1252(PCMstring);
  cipher_.InicializarLlave(toWindows1252(KeyString), secondKey);
  // The second key is emptied in the caller's own string, so a caller that needs it again must
  // keep a copy.
  PCMstring.clear();
  cipher_.CifrarArreglo(plain);

  const QString body = QString::fromLatin1(Base64Codificar(plain, kLongitudLinea));
  QString result;
  if (ab_EncabezadoPie) {
    result = QString::fromLatin1(kEncabezadoVersion10) + kCrLf +
             QString::fromLatin1(kEncabezadoVersion20) + kCrLf + body + kCrLf +
             QString::fromLatin1(kPie);
  } else {
    result = body;
  }
  // The text follows whatever number stands in gi_ValorError, including one left by an earlier
  // call.
  AsignarMensajeError();
  return result;
}

QString OrbeCodificaArchivos::DecodificaTexto(QString& TextIn, const QString& as_LLave,
                                              bool ab_EncabezadoPie) {
  QString body;
  if (ab_EncabezadoPie) {
    // The check also trims TextIn in place; the offsets below hold only for the trimmed text, and
    // the caller sees the change.
    if (!ValidarEncabezado(TextIn)) return {};
    const qsizetype start = lengthL1() + lengthL2();
    // ValidarEncabezado has made sure of at least one character between header and footer, so this
    // length is never below 1.
    body = TextIn.mid(start, TextIn.size() - start - lengthLT());
  } else {
    body = TextIn;
  }
  try {
    // Characters outside Latin-1 become "?", which the Base64 layer skips.
    QByteArray bytes = Base64Decodificar(body.toLatin1());
    QByteArray noSecondKey;
    cipher_.InicializarLlave(toWindows1252(as_LLave), noSecondKey);
    cipher_.DescifrarArreglo(bytes);

    const qsizetype size = bytes.size();
    if (size == 0) throw CodecFailure(QStringLiteral("DecodificaTexto()"), QString());
    // The first byte gives the prefix length and is read unsigned, since it may be above 127. The
    // range tests must come before the comparisons: n below 2 would index before the array, and n
    // above size - 2 would leave no room for the repeated pair. A wrong key will most likely be
    // caught here.
    const int n = static_cast<uint8_t>(bytes[0]);
    if (n < 2 || n > size - 2 || bytes[size - 1] != bytes[n - 1] || bytes[size - 2] != bytes[n - 2])
      throw CodecFailure(QStringLiteral("DecodificaTexto()"), QString());

    bool checksumMatches = true;
    // Cuts off prefix and repeated pair: for 142 bytes and n = 40, the 100 bytes from place 40 on.
    const QByteArray text = HuffmanDecode(bytes.mid(n, size - 2 - n), checksumMatches);
    // The text is returned in spite of the mismatch, so a nonempty result is no proof of success;
    // gi_ValorError has to be looked at too.
    if (!checksumMatches) gi_ValorError = kErrorDecodificacion;
    return fromWindows1252(text);
  } catch (const std::exception&) {
    // Whichever layer failed, the caller gets the same number and an empty text; the source and
    // description of the exception are dropped.
    gi_ValorError = kErrorDecodificacion;
    return {};
  }
}

bool OrbeCodificaArchivos::ValidarEncabezado(QString& text) {
  text = QuitarBlancos(text);
  const qsizetype l1 = lengthL1();
  const qsizetype l2 = lengthL2();
  const qsizetype lt = lengthLT();
  // The added 1 asks for a body of at least one character. Passing this test also keeps header and
  // footer from overlapping in the comparisons below.
  if (text.size() < l1 + l2 + lt + 1) {
    gi_ValorError = kErrorEncabezado;
    return false;
  }
  const QString first = QString::fromLatin1(kEncabezadoVersion10) + kCrLf;
  const QString second = QString::fromLatin1(kEncabezadoVersion20) + kCrLf;
  const QString last = kCrLf + QString::fromLatin1(kPie);
  // The outer lines are compared before the second one, so that a file framed properly but with
  // another second line gets an error number of its own. The comparison is exact, case and line
  // ends included.
  if (QStringView(text).left(l1) != first || QStringView(text).right(lt) != last) {
    gi_ValorError = kErrorEncabezado;
    return false;
  }
  if (QStringView(text).mid(l1, l2) != second) {
    gi_ValorError = kErrorSegundaLinea;
    return false;
  }
  // A failure left by an earlier call on the same object still counts.
  return gi_ValorError == 0;
}

QByteArray OrbeCodificaArchivos::GenerarPrefijo() {
  QRandomGenerator* random = QRandomGenerator::global();
  // Gives 32 to 255, so the length fits the single byte that opens the prefix.
  const int n = static_cast<int>(random->bounded(224)) + 32;
  QByteArray chars(n - 1, Qt::Uninitialized);
  for (char& c : chars) c = static_cast<char>(random->bounded(256));
  // Every third round deciphers and the others encipher, each under a fresh random key. The
  // decoder takes n as the length of the whole prefix, so the rounds have to leave chars at n - 1
  // bytes.
  for (int round = 1; round <= 16; ++round) {
    QByteArray key(16, Qt::Uninitialized);
    for (char& c : key) c = static_cast<char>(random->bounded(256));
    QByteArray noSecondKey;
    cipher_.InicializarLlave(key, noSecondKey);
    if (round % 3 != 0)
      cipher_.CifrarArreglo(chars);
    else
      cipher_.DescifrarArreglo(chars);
  }
  QByteArray prefix(1, static_cast<char>(n));
  prefix.append(chars);
  return prefix;
}

void OrbeCodificaArchivos::AsignarMensajeError() {
  const int code = gi_ValorError;
  const QString number = QString::number(code);
  // A number without a case leaves the earlier description in place; only 0 clears it.
  switch (code) {
    case 0:
      gs_DescripcionError.clear();
      break;
    case 1:
      gs_DescripcionError = QStringLiteral("No es posible continuar sin texto(Error 1)");
      break;
    case 2:
      gs_DescripcionError = QStringLiteral("No es posible continuar sin la llave (Error 2)");
      break;
    case 3:
      gs_DescripcionError = QStringLiteral("La llave es demasiado pequeña (Error 3)");
      break;
    case 4:
      gs_DescripcionError = QStringLiteral("El archivo no se encuentra (Error 4)");
      break;
    case 5:
      gs_DescripcionError = QStringLiteral("El código de compresión es erroneo (Error 5)");
      break;
    case 6:
      gs_DescripcionError = QStringLiteral("No es posible procesar archivos vacios (Error 6)");
      break;
    case 10:
      gs_DescripcionError =
          QStringLiteral("Crypto versión desconocida/contiene errores (Error 10)");
      break;
    // Two numbers share one text, here and in the next pair, so the number is put in to tell them
    // apart.
    case 11:
    case 21:
      gs_DescripcionError =
          QStringLiteral("La decodificación ha sido cancelada por el usuario (Error ") + number +
          QStringLiteral(")");
      break;
    case 12:
    case 22:
      // The text operations leave the file name empty.
      gs_DescripcionError = QStringLiteral("Archivo dañado: ") + QStringLiteral(" (Error ") +
                            number + QStringLiteral(")");
      break;
    case 20:
      gs_DescripcionError =
          QStringLiteral("Crypto file version unknown/contains errors (Error 20)");
      break;
    case 23:
      gs_DescripcionError = QStringLiteral("Falló la decodificación del archivo (Error 23)");
      break;
    case 30:
      gs_DescripcionError =
          QStringLiteral("El Encabezado y Pie del archivo contienen errores (Error 30)");
      break;
    case 33:
      gs_DescripcionError = QStringLiteral("Falló la decodificación del texto (Error 33)");
      break;
    case 40:
      gs_DescripcionError = QStringLiteral("Falló la extracción de datos de la imagen (Error 40)");
      break;
    default:
      break;
  }
}

}  // namespace q7305
