/*
 * Builds the Spanish texts a user reads when a request file is refused or a load fails, and trims
 * a text before it is logged. loaderErrorMessage looks at the busy mark first, then at the refusal
 * code, and treats what is left as a run-time failure. The annex label it receives has the form
 * fp_NombreAnexo makes from a table name, and the caller passes it in ready made. The functions
 * keep no state between calls; apart from their arguments they read gsVersion, which is quoted in
 * the refusals about the file's version.
 */
#include "loader/ErroresCarga.h"

#include <QStringList>
#include <utility>

#include "base/ControlCharacters.h"
#include "data/DatabaseFailure.h"
#include "data/DbError.h"
#include "session/Session.h"

namespace q7305 {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString fp_NombreAnexo(const QString& sTabla) {
  QString code = sTabla;
  // The prefix goes together with its "H", so "T_ANEXO_HTIVAA" leaves "TIVAA". This match looks at
  // case and runs before the upper-casing, so only a prefix written in capitals is taken off.
  code.replace(QStringLiteral("T_ANEXO_H"), QString(), Qt::CaseSensitive);
  code = code.toUpper();
  QString result;
  // The first letter chooses between two families of codes. An empty name takes the other branch,
  // passes every test there unchanged and comes back empty, without the word "Anexo".
  if (code.startsWith(u'T')) {
    static const std::pair<const char*, const char*> labels[] = {
        {"TSS", "Anexo A"},    {"TIVA", "Anexo 7"},   {"TIVA1", "Anexo 1"},  {"TIVAA", "Anexo 7A"},
        {"TIVAB", "Anexo 7B"}, {"TRADIV", "Anexo 8"}, {"TRDIV", "Anexo 8A"}, {"TRRC1", "Anexo 9"},
        {"TIRC1", "Anexo 9A"}, {"TRAC", "Anexo 10"},  {"TRC", "Anexo 10C"},  {"TIRC", "Anexo 10D"}};
    // This is the label when the table above has no entry: the code without its "T". The loop
    // compares whole codes, which keeps "TIVA1" from taking the label of "TIVA"; it also means
    // that a code with a suffix, such as "TIVA_DETALLE", finds no entry and goes on as "Anexo
    // IVA_DETALLE".
    result = QStringLiteral("Anexo ") + code.mid(1);
    for (const auto& [key, label] : labels)
      if (code == QLatin1String(key)) result = QString::fromLatin1(label);
  } else {
    // The cash-deposit-tax and flat-tax codes: each test looks at the one before.
    result = code;
    // "IDE16A" becomes "Anexo 11A" here. The new numbers 11 to 14 hold none of the pairs tested
    // further down, so a plain code is changed once. A code with none of the four numbers stays as
    // it is.
    if (result.contains(QStringLiteral("16")))
      result = QStringLiteral("Anexo ") +
               QString(result).replace(QStringLiteral("IDE16"), QStringLiteral("11"));
    if (result.contains(QStringLiteral("17")))
      result = QStringLiteral("Anexo ") +
               QString(result).replace(QStringLiteral("IDE17"), QStringLiteral("12"));
    if (result.contains(QStringLiteral("18")))
      result = QStringLiteral("Anexo ") +
               QString(result).replace(QStringLiteral("IDE18"), QStringLiteral("13"));
    // The last pair has a longer stem than the others: "IETU19" becomes "Anexo 14".
    if (result.contains(QStringLiteral("19")))
      result = QStringLiteral("Anexo ") +
               QString(result).replace(QStringLiteral("IETU19"), QStringLiteral("14"));
  }
  // The suffix is tested after the label is built, since both branches carry it along:
  // "IDE16_DETALLE" arrives here as "Anexo 11_DETALLE" and leaves as "Anexo 11 (Contenido de las
  // mallas)".
  if (result.endsWith(QStringLiteral("_PP")) || result.endsWith(QStringLiteral("_DETALLE")) ||
      result.endsWith(QStringLiteral("_RETENCIONES")) ||
      result.endsWith(QStringLiteral("_SOCIEDADES"))) {
    // Each removal takes out every occurrence, wherever it stands, so a name with two of the
    // suffixes loses both and still gets the note once.
    result.remove(QStringLiteral("_DETALLE"));
    result.remove(QStringLiteral("_RETENCIONES"));
    result.remove(QStringLiteral("_PP"));
    result.remove(QStringLiteral("_SOCIEDADES"));
    result += QStringLiteral(" (Contenido de las mallas)");
  }
  return result;
}

QString busyDatabaseMessage() {
  return QStringLiteral(
             "La base de datos está ocupada en este momento por otro usuario, por lo que no se "
             "guardó nada del archivo.") +
         kCrLf + kCrLf + QStringLiteral("Intente de nuevo en unos momentos.");
}

QString loaderErrorMessage(const LoaderFailure& f, const QString& annexLabel) {
  using namespace codigo;
  // Must stay ahead of the switch: a busy failure may carry any code, and its message stands
  // alone, without label or detail, because the file is not at fault.
  if (f.busy) return busyDatabaseMessage();
  // Each refusal ends the function with its own text. A code outside the list, 0 included, falls
  // through to the run-time message at the end.
  switch (f.code) {
    // The one case that reads versionText; whoever raises code 100 has to fill it, or the line
    // shows no version.
    case kVersionIncorrecta:
      return QStringLiteral("Error: 100. Versión incorrecta del archivo.") + kCrLf + kCrLf +
             QStringLiteral("Versión incorrecta: ") + f.versionText + kCrLf +
             QStringLiteral("Solución: Crear el archivo con la versión: ") + gsVersion;
    case kArchivoVacio:
      return QStringLiteral("Error: 101. Archivo vacio.") + kCrLf + kCrLf +
             QStringLiteral("Causas: El archivo está dañado o el contenido fue alterado.");
    case kEncriptacion:
      return QStringLiteral("Error: 102. Falló la encriptación del archivo.");
    case kDecodificacion:
      return QStringLiteral("Error: 103. Falló la decodificación del archivo encriptado.") + kCrLf +
             kCrLf + f.detail + kCrLf +
             QStringLiteral("Causas: El archivo está dañado o el contenido fue alterado.");
    case kDatoIncorrecto:
      return QStringLiteral("Error: 104. Dato incorrecto.") + kCrLf + kCrLf + f.detail + kCrLf +
             kCrLf +
             QStringLiteral(
                 "Solución: Corregir el dato incorrecto y generar nuevamente el archivo "
                 "encriptado.");
    case kAnexoAbolido:
      return QStringLiteral(
                 "Error: 105. :La versión del archivo es incorrecta y corresponde a los Anexos de "
                 "IDE 18B y 18C, que por disposición oficial dejaron de ser vigentes el 12 de "
                 "Diciembre del 2008.") +
             kCrLf + kCrLf +
             QStringLiteral("El contenido del archivo encriptado debe crearse con la versión ") +
             gsVersion;
    case kFechaIncorrecta:
      return QStringLiteral("Error: 106. Fecha incorrecta.") + kCrLf + kCrLf + f.detail + kCrLf +
             kCrLf +
             QStringLiteral(
                 "Soluciones: Corregir el dato indicado con el formato correcto (DD/MM/AAAA). ") +
             kCrLf +
             QStringLiteral(
                 "Si el número de carácteres para el día, mes o año no son los correctos, se debe "
                 "corregir la CONFIGURACIÓN REGIONAL del equipo donde se creó el archivo, ") +
             QStringLiteral("la cual debe corresponder a la indicada en el manual de instalación.");
    // Here and in the next case the detail stands on the same line as the error number, so it has
    // to read as the headline. Codes 104 and 106 put it in a paragraph of its own under a fixed
    // title.
    case kSolicitudReutilizada:
      return QStringLiteral("Error: 107. ") + f.detail + kCrLf + kCrLf +
             QStringLiteral(
                 "Solución: Crear nuevamente el archivo encriptado, pero antes de hacerlo se debe "
                 "actualizar el ID de la Solicitud.");
    case kClaveAL:
      return QStringLiteral("Error: 108. ") + f.detail + kCrLf + kCrLf +
             QStringLiteral(
                 "Soluciones: a) Presentar la solicitud en la VUNE que le corresponde, y ") +
             kCrLf +
             QStringLiteral(
                 "b) Corregir la Clave de la Administración y presentar nuevamente el trámite en "
                 "esta VUNE.");
    // Among the refusals this is the only one that names the annex, so the label must belong to
    // the table that was being walked.
    case kCaracteresInvalidos:
      return QStringLiteral("Error 109. ") + annexLabel +
             QStringLiteral(" contiene carácteres invalidos.") + kCrLf + kCrLf + f.detail + kCrLf +
             kCrLf +
             QStringLiteral(
                 "Causas: La captura de datos se realizó copiandolos y pegándolos de otro "
                 "archivo.") +
             kCrLf + kCrLf +
             QStringLiteral(
                 "Solución: Realizar la captura de datos directamente en el formulario, a fin de "
                 "evitar los carácteres invalidos que provocan el error.");
    default:
      break;
  }
  // A failed connection, and a failure of the database itself (its disk full, a table missing,
  // an account without rights), are told by their own text: "Error: 9999" would not say that the
  // file is not at fault, nor what to do before the next try.
  const QString head = f.number > 0 ? QStringLiteral("Error: %1 - ").arg(f.number) + f.description
                       : f.number == DbError::kConnectionFailure || isDatabaseFailure(f.description)
                           ? f.description
                           : QStringLiteral("Error: 9999");
  // Label and detail are added without a test for empty text, so either may leave a blank line.
  // With number 7 and description "X" the first line is "Error: 7 - X".
  return head + kCrLf + annexLabel + kCrLf + f.detail;
}

QString cutLoggedMessage(const QString& text, bool databaseFile) {
  // A value quoted in a detail may hold control characters; the log keeps line ends.
  QString message = text;
  // Cleaning comes before measuring, so that dropped characters do not use up the limit: 260
  // characters with 12 of them refused leave 248, which fit a database file uncut.
  message.removeIf(
      [](QChar c) { return isRefusedControlCharacter(c) && c != u'\r' && c != u'\n'; });
  // The limit counts QChar units, not visible characters; one written as a surrogate pair takes
  // two.
  const qsizetype limit = databaseFile ? 250 : 500;
  if (message.size() <= limit) return message;
  qsizetype n = limit;
  // Never split a character written as a surrogate pair.
  if (message.at(n - 1).isHighSurrogate()) --n;
  // The result may be one unit under the limit: with a high surrogate at index 249 and a limit of
  // 250, 249 units are returned.
  return message.left(n);
}

}  // namespace q7305
