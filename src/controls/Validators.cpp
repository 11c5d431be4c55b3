/*
 * Checks typed text by position and character class and words the refusal in Spanish. Both RFC
 * functions share rfcMessage and differ in their length message and in how they hand the result
 * back. Each check stops at the first rule that fails, so the order of the tests decides which
 * message the user sees, and later tests rely on the lengths and digits that earlier ones
 * established. Only fg_FormatearFecha shows a message itself; the others leave that to the caller.
 */
#include "controls/Validators.h"

#include <QDate>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "base/UiServices.h"

namespace q7305 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Upper case only: RFC and CURP text in lower case is refused, not converted.
bool isLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// An empty text passes, so callers settle the length separately.
bool allOf(QStringView s, bool (*test)(QChar)) {
  for (QChar c : s)
    if (!test(c)) return false;
  return true;
}
bool isRfcLetter(QChar c) { return isLetter(c) || c == u'&'; }
bool isHomoclave(QChar c) { return isLetter(c) || isDigit(c); }
bool isCheckCharacter(QChar c) { return isDigit(c) || c == u'A'; }
bool isMailCharacter(QChar c) {
  return isLetter(c) || (c >= u'a' && c <= u'z') || isDigit(c) || c == u'_' || c == u'.' ||
         c == u'-' || c == u'@';
}

// The first failing rule of a 12- or 13-character RFC, or an empty text.
QString rfcMessage(const QString& rfc, const QString& lengthMessage) {
  const qsizetype n = rfc.size();
  if (n != 12 && n != 13) return lengthMessage;
  const bool person = n == 13;
  // The layout is 4 letters (3 when the length is 12), 6 date digits as YYMMDD, 2 homoclave
  // characters and 1 check character: 4 + 6 + 2 + 1 = 13.
  const qsizetype letters = person ? 4 : 3;

  const QString head = rfc.left(letters);
  if (!allOf(head, isRfcLetter)) {
    return (person ? QStringLiteral("Los primeros cuatro caracteres parecen incorrectos: ")
                   : QStringLiteral("Los primeros tres caracteres parecen incorrectos: ")) +
           head + kCrLf + QStringLiteral("Los caracteres permitidos son: A...Z y &");
  }

  const QString date = rfc.mid(letters, 6);
  if (!allOf(date, isDigit)) return QStringLiteral("La fecha es incorrecta: ") + date;
  const int year = date.left(2).toInt();
  const int month = date.mid(2, 2).toInt();
  const int day = date.mid(4, 2).toInt();
  // The day is tested before the month, so "851340" is reported for its day 40 and not for its
  // month 13.
  if (day == 0 || day > 31) return QStringLiteral("La dia de la fecha es incorrecto: ") + date;
  if (month == 0 || month > 12) return QStringLiteral("El mes de la fecha es incorrecto: ") + date;
  // Catches days that the ranges above let through: "850230" has day 30 and month 2, but no year
  // has a 30 February.
  if (!QDate(expandTwoDigitYear(year), month, day).isValid())
    return QStringLiteral("La fecha es incorrecta: ") + date;

  const QString homoclave = rfc.mid(letters + 6, 2);
  if (!allOf(homoclave, isHomoclave)) {
    if (!person) {
      return QStringLiteral(
          "Los caracteres de la homoclave parecen incorrectos. Los caracteres permitidos son: "
          "A...Z y 0...9");
    }
    return QStringLiteral("Los caracteres de la homoclave parecen incorrectos: ") + homoclave +
           kCrLf + QStringLiteral("Los caracteres permitidos son: A...Z y 0...9");
  }

  const QChar check = rfc.back();
  // Only the kind of character is tested here; no check digit is computed from the rest.
  if (!isCheckCharacter(check)) {
    return QStringLiteral("El digito verificador (último caracter) parece incorrecto: ") + check +
           kCrLf + QStringLiteral("Los caracteres permitidos son: 0...9 y A");
  }
  return {};
}

// The size test comes first because the indexing after it needs all ten characters. Only the shape
// is checked, so "99/99/9999" passes.
bool isFullDateText(QStringView s) {
  return s.size() == 10 && isDigit(s[0]) && isDigit(s[1]) && s[2] == u'/' && isDigit(s[3]) &&
         isDigit(s[4]) && s[5] == u'/' && allOf(s.mid(6), isDigit);
}

}  // namespace

// Neither RFC check can fail at run time (text tests only), so they trap nothing.
QString fg_ValidarRFC(const QString& sRfc) {
  // The fixed wording inside rfcMessage never uses "número", which is what lets callers recognise
  // this length text.
  return rfcMessage(sRfc, QStringLiteral("El número de caracteres es incorrecto. Trece caracteres "
                                         "para personas físicas y doce para personas morales."));
}

bool fg_ValidadorRFC(const QString& sRfc, QString& sMensaje) {
  const QString message = rfcMessage(
      sRfc,
      QStringLiteral("El número de caracteres es incorrecto y debe contener un mínimo de doce."));
  if (message.isEmpty()) return true;
  // Written only on failure, so a text the caller already holds survives a successful check.
  sMensaje = message;
  return false;
}

QString ValidarCurp(const QString& sCurp, const QString& sRfc) {
  // Must stay first: the fixed positions read below exist only in a text this long.
  if (sCurp.size() < 18)
    return QStringLiteral(
        "El número de caracteres es incorrecto. El CURP se compone de 18 caracteres.");
  // Ten characters cover the four letters and six date digits that a 13-character RFC begins with.
  if (sCurp.left(10) != sRfc.left(10))
    return QStringLiteral("El CURP no corresponde al RFC indicado.");
  const QChar sex = sCurp[10];
  if (sex != u'H' && sex != u'M') {
    return QStringLiteral("El caracter indicador del sexo es incorrecto, dice ") + sex +
           QStringLiteral(" y debe ser H o M");
  }
  // Positions 11 and 12, right after the sex at position 10; any two letters pass, as no list of
  // states is consulted.
  const QString state = sCurp.mid(11, 2);
  if (!allOf(state, isLetter)) {
    return QStringLiteral(
               "Los caracteres indicadores del lugar de nacimiento son incorrectos, dicen ") +
           state + QStringLiteral(" y los permitidos son A...Z");
  }
  return {};
}

QString fg_ValidarCorreo(const QString& sCorreo) {
  if (!allOf(sCorreo, isMailCharacter)) {
    return QStringLiteral("La dirección de correo electrónico tiene caracteres invalidos.") +
           kCrLf + QStringLiteral("Únicamente son validos los alfanuméricos y _.-@");
  }
  // An empty address gets through the character test above and is refused here.
  if (sCorreo.size() < 5)
    return QStringLiteral("La longitud de la dirección de correo electrónico es invalida.");
  const qsizetype lastDot = sCorreo.lastIndexOf(u'.');
  const bool ok = lastDot >= 0 && sCorreo.contains(u'@') &&
                  !sCorreo.contains(QStringLiteral("..")) && sCorreo.size() - lastDot - 1 <= 3 &&
                  sCorreo.count(u'@') <= 1;
  if (!ok) return QStringLiteral("La dirección de correo electrónico es incorrecta.");
  return {};
}

bool fg_ValidarFecha(const QString& sFecha, QString& sMensaje, bool bNoFutura) {
  // The clock is read only when the future matters; otherwise the null date passed on is never
  // compared.
  return fg_ValidarFecha(QStringView(sFecha), sMensaje, bNoFutura,
                         bNoFutura ? today() : QDate());
}

bool fg_ValidarFecha(QStringView sFecha, QString& sMensaje, bool bNoFutura, const QDate& hoy) {
  if (!isFullDateText(sFecha)) {
    sMensaje = QStringLiteral("El formato es incorrecto. El formato valido es: DD/MM/AAAA");
    return false;
  }
  // The shape check guarantees digits in these positions, so the conversions cannot fail; QDate
  // takes year, month, day, the reverse of the text.
  const QDate date(sFecha.mid(6, 4).toInt(), sFecha.mid(3, 2).toInt(), sFecha.left(2).toInt());
  if (!date.isValid()) {
    sMensaje = QStringLiteral("Fecha incorrecta.");
    return false;
  }
  if (date.year() < 1990) {
    sMensaje = QStringLiteral("No se aceptan fechas anteriores al año 1990.");
    return false;
  }
  // Today itself is accepted; `hoy` must be a valid date whenever `bNoFutura` is set.
  if (bNoFutura && date > hoy) {
    sMensaje = QStringLiteral("No se aceptan fechas posteriores a la fecha actual.");
    return false;
  }
  return true;
}

QString fg_FormatearFecha(const QString& sFecha) {
  // A text already in full form is returned without asking whether the date exists: "31/02/2020"
  // comes back with no message.
  if (sFecha.isEmpty() || isFullDateText(sFecha)) return sFecha;
  QStringList parts = sFecha.split(u'/');
  bool isDate = parts.size() == 3;
  // The empty-part test is needed because allOf accepts an empty text; it refuses "5//2020".
  for (const QString& part : parts) isDate = isDate && !part.isEmpty() && allOf(part, isDigit);
  if (isDate) {
    int year = parts[2].toInt();
    // The expanded year serves only the validity test and is not written back: "5/3/98" becomes
    // "05/03/98".
    if (parts[2].size() <= 2) year = expandTwoDigitYear(year);
    isDate = QDate(year, parts[1].toInt(), parts[0].toInt()).isValid();
  }
  if (!isDate) {
    ui().message(QStringLiteral("Fecha incorrecta: ") + sFecha, QStringLiteral("Aviso!!!"),
                 MsgIcon::Critical, MsgButtons::Ok);
    // The return value alone does not tell the caller that the text was refused.
    return sFecha;
  }
  for (int i = 0; i < 2; ++i)
    if (parts[i].size() == 1) parts[i].prepend(u'0');
  return parts.join(u'/');
}

}  // namespace q7305
