/*
 * Runs the RFC, CURP, mail and date checks over tables of inputs paired with the exact Spanish
 * text that each must give, so a changed word or line break fails here. Two result styles are
 * covered: some functions return the message itself, empty when the input is good, while others
 * return a bool and write a message argument on failure alone. The date formatter is the
 * exception, as it returns the text and reports a bad date through the recorded user messages. The
 * rows also fix which complaint wins when an input breaks several rules, and the date rows need
 * the clock held at a chosen day.
 */
#include <QDate>

#include "base/Clock.h"
#include "controls/Validators.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class ValidatorsTest : public test::AppTest {};

// fg_ValidarRFC gives this text for 0, 11 and 14 characters alike.
const QString kLen12o13 = QStringLiteral(
    "El número de caracteres es incorrecto. Trece caracteres para personas físicas y doce para "
    "personas morales.");
// fg_ValidadorRFC words the same failure differently, so a length case has two expected texts. A
// longer input such as the one of 14 characters gets this "minimum" wording too.
const QString kLenMinimo =
    QStringLiteral("El número de caracteres es incorrecto y debe contener un mínimo de doce.");

struct RfcCase {
  const char* rfc;
  const char* message;  // for fg_ValidarRFC; "LEN" = the length message
};

// The rows split an RFC from its length: three leading characters for 12 and four for 13, then six
// date digits, two homoclave characters and one check character. ABCD010101a11 thus reads as ABCD,
// 010101, a1 and 1, and its message quotes "a1". A date with a bad month or day gets its own text,
// as 011301 and 010132 do, while 010231 has both in range, does not exist and gets the general
// one.
const RfcCase kRfcCases[] = {
    {"ABC010101AB1", ""},
    {"A&C010101AB1", ""},
    {"ABCD800229XY9", ""},      // person, leap day
    {"ABC000229AB1", ""},       // 2000 is a leap year
    {"ABC010101ABA", ""},       // check character "A"
    {"ABC01010AB1", "LEN"},     // 11
    {"ABCD800229XY9Z", "LEN"},  // 14: refused, not passed unchecked
    {"", "LEN"},
    {"AbC010101AB1",
     "Los primeros tres caracteres parecen incorrectos: AbC\r\nLos caracteres permitidos son: "
     "A...Z y &"},
    {"AÑC010101AB1",
     "Los primeros tres caracteres parecen incorrectos: AÑC\r\nLos caracteres permitidos son: "
     "A...Z y &"},
    {"AB,D800229XY9",
     "Los primeros cuatro caracteres parecen incorrectos: AB,D\r\nLos caracteres permitidos son: "
     "A...Z y &"},
    {"ABC01A101AB1", "La fecha es incorrecta: 01A101"},
    {"ABC 10101AB1", "La fecha es incorrecta:  10101"},
    {"ABC010132AB1", "La dia de la fecha es incorrecto: 010132"},
    {"ABC010100AB1", "La dia de la fecha es incorrecto: 010100"},
    {"ABC011301AB1", "El mes de la fecha es incorrecto: 011301"},
    {"ABC010001AB1", "El mes de la fecha es incorrecto: 010001"},
    {"ABC010231AB1", "La fecha es incorrecta: 010231"},
    {"ABC010229AB1", "La fecha es incorrecta: 010229"},  // 2001 not leap
    {"ABC010101A-1",
     "Los caracteres de la homoclave parecen incorrectos. Los caracteres permitidos son: A...Z y "
     "0...9"},
    {"ABCD010101a11",
     "Los caracteres de la homoclave parecen incorrectos: a1\r\nLos caracteres permitidos son: "
     "A...Z y 0...9"},
    {"ABC010101AB'",
     "El digito verificador (último caracter) parece incorrecto: '\r\nLos caracteres permitidos "
     "son: 0...9 y A"},
    {"ABCD010101ABB",
     "El digito verificador (último caracter) parece incorrecto: B\r\nLos caracteres permitidos "
     "son: 0...9 y A"},
};

TEST_F(ValidatorsTest, RfcCasesInBothResultStyles) {
  for (const RfcCase& c : kRfcCases) {
    const QString rfc = QString::fromUtf8(c.rfc);
    const QString expected = QString::fromUtf8(c.message);
    SCOPED_TRACE(rfc.toStdString());
    // "LEN" is a marker and not a message. It stands for kLen12o13 in one function and for
    // kLenMinimo in the other, so it is replaced before each comparison.
    const bool isLength = expected == u"LEN";
    EXPECT_EQ(fg_ValidarRFC(rfc), isLength ? kLen12o13 : expected);

    // The starting text shows whether the argument was touched: a good RFC must leave "previo" in
    // place, and a refused one must overwrite it.
    QString mensaje = QStringLiteral("previo");
    EXPECT_EQ(fg_ValidadorRFC(rfc, mensaje), expected.isEmpty());
    EXPECT_EQ(mensaje, expected.isEmpty() ? QStringLiteral("previo")
                       : isLength         ? kLenMinimo
                                          : expected);
    // Callers tell the kinds of failure apart by these words.
    EXPECT_EQ(fg_ValidarRFC(rfc).contains(u"número"), isLength);
    // On success mensaje still holds "previo", which lacks the word, so this comparison holds for
    // good and refused rows alike.
    EXPECT_EQ(mensaje.contains(u"verificador"), expected.contains(u"verificador"));
  }
  // Neither function may show a message to the user; reporting is left to the caller, even after
  // all the refused rows above.
  EXPECT_TRUE(ui().messages.empty());
}

// Offsets count from zero: the sex is character 10 and the birthplace characters 11 and 12, so
// ABCD800229HÑFRRN09 is refused for "ÑF". ABC800229HDFRRN09Z has the full 18 characters and
// repeats the first nine of its RFC, yet it does not match: the RFC of a company never fits.
TEST_F(ValidatorsTest, CurpCases) {
  const QString rfc13 = QStringLiteral("ABCD800229XY9");
  const struct {
    const char* curp;
    const char* rfc;
    const char* message;
  } cases[] = {
      {"ABCD800229HDFRRN09", "ABCD800229XY9", ""},
      {"ABCD800229MDFRRN0", "ABCD800229XY9",
       "El número de caracteres es incorrecto. El CURP se compone de 18 caracteres."},
      {"ABCD800229HDFRRN09XX", "ABCD800229XY9", ""},  // longer is not refused
      {"ABC800229HDFRRN09Z", "ABC800229XY9", "El CURP no corresponde al RFC indicado."},
      {"ABCD800229HDFRRN09", "ABCD8002", "El CURP no corresponde al RFC indicado."},
      {"ABCD800229XDFRRN09", "ABCD800229XY9",
       "El caracter indicador del sexo es incorrecto, dice X y debe ser H o M"},
      {"ABCD800229hDFRRN09", "ABCD800229XY9",
       "El caracter indicador del sexo es incorrecto, dice h y debe ser H o M"},
      {"ABCD800229HÑFRRN09", "ABCD800229XY9",
       "Los caracteres indicadores del lugar de nacimiento son incorrectos, dicen ÑF y los "
       "permitidos son A...Z"},
      {"ABCD800229HD'RRN09", "ABCD800229XY9",
       "Los caracteres indicadores del lugar de nacimiento son incorrectos, dicen D' y los "
       "permitidos son A...Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidarCurp(QString::fromUtf8(c.curp), QString::fromUtf8(c.rfc)),
              QString::fromUtf8(c.message))
        << c.curp;
  }
  // A null CURP counts as one of wrong length, and "número" is the word that marks that failure.
  EXPECT_EQ(ValidarCurp(QString(), rfc13).contains(u"número"), true);
}

TEST_F(ValidatorsTest, MailCases) {
  const QString invalid = QStringLiteral(
      "La dirección de correo electrónico tiene caracteres invalidos.\r\nÚnicamente son validos "
      "los alfanuméricos y _.-@");
  const QString length =
      QStringLiteral("La longitud de la dirección de correo electrónico es invalida.");
  const QString wrong = QStringLiteral("La dirección de correo electrónico es incorrecta.");
  const struct {
    const char* mail;
    // A reference member is enough here: the named texts outlive the array, and brace
    // initialisation keeps the QString() temporaries alive as long as the array itself.
    const QString& message;
  } cases[] = {
      {"a@b.c", QString()},   {"nombre.apellido_1-x@dominio.com.mx", QString()},
      {"abc@d.", QString()},  // nothing after the last "." is allowed
      {".@a.b", QString()},   // nothing else is checked
      {"a@b.comx", wrong},    {"a@b@c.mx", wrong},
      {"a..b@c.mx", wrong},   {"ab@cdmx", wrong},
      {"abc.mx", wrong},      {"a@b", length},
      {"", length},           {"ñ@b", invalid},
      {"a b@c.mx", invalid},  {"o'neil@c.mx", invalid},
      {"josé@c.mx", invalid},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fg_ValidarCorreo(QString::fromUtf8(c.mail)), c.message) << c.mail;
}

TEST_F(ValidatorsTest, DateCases) {
  const QString format =
      QStringLiteral("El formato es incorrecto. El formato valido es: DD/MM/AAAA");
  const QString bad = QStringLiteral("Fecha incorrecta.");
  const QString before = QStringLiteral("No se aceptan fechas anteriores al año 1990.");
  const QString future = QStringLiteral("No se aceptan fechas posteriores a la fecha actual.");
  const QDate today(2009, 3, 7);
  // The last second of 7 March 2009 tests both sides of the limit: today must still pass, and
  // tomorrow, one second away, must already count as future.
  ScopedClock clock(QDateTime(today, QTime(23, 59, 59)));
  const QString hoy = today.toString(QStringLiteral("dd/MM/yyyy"));
  const QString manana = today.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
  const struct {
    QString date;
    // When true, dates after the clock's day are refused. Tomorrow appears with both values, so
    // the flag alone decides its result.
    bool noFutura;
    QString message;
  } cases[] = {
      {QStringLiteral("29/02/2008"), true, {}},
      {QStringLiteral("01/01/1990"), true, {}},
      {hoy, true, {}},
      {manana, false, {}},
      {manana, true, future},
      {QStringLiteral("1/1/2000"), false, format},
      {QStringLiteral("1/2/2009"), false, format},
      {QStringLiteral("01-01-2000"), false, format},
      {QStringLiteral("01/01/2000 "), false, format},
      {QStringLiteral("'1/01/2000"), false, format},
      {QString(), false, format},
      {QStringLiteral("31/02/2009"), false, bad},
      {QStringLiteral("29/02/2009"), false, bad},
      {QStringLiteral("13/13/2009"), false, bad},
      {QStringLiteral("00/01/2009"), false, bad},
      {QStringLiteral("31/12/1989"), false, before},
  };
  for (const auto& c : cases) {
    QString mensaje = QStringLiteral("previo");
    EXPECT_EQ(fg_ValidarFecha(c.date, mensaje, c.noFutura), c.message.isEmpty())
        << c.date.toStdString();
    EXPECT_EQ(mensaje, c.message.isEmpty() ? QStringLiteral("previo") : c.message)
        << c.date.toStdString();
  }
}

// The year is left as typed: 7/3/09 becomes 07/03/09, with no century added.
TEST_F(ValidatorsTest, FormatDatePadsDayAndMonthOnly) {
  EXPECT_EQ(fg_FormatearFecha(QStringLiteral("7/3/2009")), QStringLiteral("07/03/2009"));
  EXPECT_EQ(fg_FormatearFecha(QStringLiteral("7/3/09")), QStringLiteral("07/03/09"));
  EXPECT_EQ(fg_FormatearFecha(QStringLiteral("17/3/2009")), QStringLiteral("17/03/2009"));
  EXPECT_EQ(fg_FormatearFecha(QStringLiteral("07/03/2009")), QStringLiteral("07/03/2009"));
  EXPECT_EQ(fg_FormatearFecha(QString()), QString());
  // Checked before the bad date below, since recorded messages add up; it shows that padding and
  // the empty text are silent.
  EXPECT_TRUE(ui().messages.empty());
  // 31 February cannot be formatted, so the input comes back unpadded and one critical message is
  // recorded.
  EXPECT_EQ(fg_FormatearFecha(QStringLiteral("31/2/2009")), QStringLiteral("31/2/2009"));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Fecha incorrecta: 31/2/2009"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
}

}  // namespace
}  // namespace q7305
