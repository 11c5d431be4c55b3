/*
 * Drives the validation window from the bytes of a request file to the rows in the database, once
 * for each database engine. A test builds plain lines, enciphers them with fileBytes, writes the
 * file and queues the answers to the message boxes before the window runs, in the order the boxes
 * will come up. It then reads what was shown, what T_ERRORES logged and what the request tables
 * hold. The profile, the office key, the current request and the recorded boxes are shared state,
 * so loops over several cases reset them before each one.
 */
#include <QDate>
#include <iostream>
#include <map>

#include "LoaderFixture.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/Runtime.h"
#include "base/Windows1252.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "loader/OrbeCodificaArchivos.h"
#include "support/FreeAtEveryBox.h"

namespace q7305::test {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Follows the refusal text in the message box but not in the log row. A refused file therefore
// asks one question more, and a test has to queue an answer for it or accept the default.
const QString kReportQuestion =
    QStringLiteral("\r\n\r\n¿Desea generar el reporte con el problema detectado?");

// An unknown tag has no version to name, so the label then stands with nothing after it. The
// version asked for at the end is fixed text here and has to follow the program's current one.
QString msg100(const QString& version) {
  return QStringLiteral("Error: 100. Versión incorrecta del archivo.\r\n\r\nVersión incorrecta: ") +
         version + QStringLiteral("\r\nSolución: Crear el archivo con la versión: 2.6.1");
}
const QString kMsg101 = QStringLiteral(
    "Error: 101. Archivo vacio.\r\n\r\nCausas: El archivo está dañado o el contenido fue "
    "alterado.");
QString msg103(int line) {
  return QStringLiteral(
             "Error: 103. Falló la decodificación del archivo encriptado.\r\n\r\nLinea: %1 --- "
             "\r\nCausas: El archivo está dañado o el contenido fue alterado.")
      .arg(line);
}
// The detail carries the field, its type and the value found; the sentences around it are the same
// for each wrong value.
QString msg104(const QString& detail) {
  return QStringLiteral("Error: 104. Dato incorrecto.\r\n\r\n") + detail +
         QStringLiteral(
             "\r\n\r\nSolución: Corregir el dato incorrecto y generar nuevamente el archivo "
             "encriptado.");
}
QString msg106(const QString& detail) {
  return QStringLiteral("Error: 106. Fecha incorrecta.\r\n\r\n") + detail +
         QStringLiteral(
             "\r\n\r\nSoluciones: Corregir el dato indicado con el formato correcto (DD/MM/AAAA). "
             "\r\nSi el número de carácteres para el día, mes o año no son los correctos, se debe "
             "corregir la CONFIGURACIÓN REGIONAL del equipo donde se creó el archivo, la cual debe "
             "corresponder a la indicada en el manual de instalación.");
}
// This text opens with "Error 109." without the colon the others have, and keeps empty lines after
// the label. The comparisons are exact, so both belong to what is expected.
QString msg109(const QString& label) {
  return QStringLiteral("Error 109. ") + label +
         QStringLiteral(
             " contiene carácteres invalidos.\r\n\r\n\r\n\r\nCausas: La captura de datos se "
             "realizó copiandolos y pegándolos de otro archivo.\r\n\r\nSolución: Realizar la "
             "captura de datos directamente en el formulario, a fin de evitar los carácteres "
             "invalidos que provocan el error.");
}
// A refusal that concerns the whole file has an empty label, and its line break stays: the text
// then has an empty line between the code and the detail.
QString msg9999(const QString& label, const QString& detail) {
  return QStringLiteral("Error: 9999\r\n") + label + kCrLf + detail;
}

class ValidarArchivoTest : public LoaderTest {};

// Owner bits are left out, so a mask that gives no permissions means that nobody but the owner can
// reach the file or folder.
const QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;

// All the cases run against one database and one log. Earlier log rows are not removed, so each
// case compares the row count before and after and reads the last row.
TEST_P(ValidarArchivoTest, EveryRefusalIsLoggedWithItsTextAndStoresNothing) {
  // A catalog that lists office tables: the annex whose row names one cannot be loaded.
  cn().execute(
      "UPDATE CAT_SQL_ANEXOS SET SQL_2 = 'SELECT * FROM T_DATOS_KOR', N_TABLAS = 2 "
      "WHERE ID_ANEXO = 'HTIVAA'");
  // Being listed in the catalog is not enough to make a table loadable: the cases for TBC_USUARIOS
  // and CAT_ALS, both named in this row, expect a refusal.
  cn().execute(
      "INSERT INTO CAT_SQL_ANEXOS (ID_ANEXO, SQL_1, SQL_2, N_TABLAS) VALUES ('OFICINA', "
      "'SELECT * FROM TBC_USUARIOS', 'SELECT * FROM CAT_ALS', 2)");
  const QString annex = QStringLiteral("Anexo _REMANENTES");
  // The same identifier with its last two characters replaced by 41. Each format's table accepts
  // only identifiers with its own ending, and two cases below cross them.
  const QString id41 = kId32.chopped(2) + QStringLiteral("41");
  const QStringList request = requestSection();
  const QStringList valid = request + amountsSection({amountsRow()});
  auto notLoadable = [](const QString& table) {
    return QStringLiteral("La tabla ") + table +
           QStringLiteral(" no puede cargarse desde un archivo.");
  };
  // Gives the file and its refusal together, so the amount that is written and the one quoted in
  // the message cannot drift apart.
  auto amount = [&](const QString& text) {
    return std::pair{fileBytes(request + amountsSection({amountsRow(text)})),
                     msg104(QStringLiteral("Campo: HISTORICO  ---  Tipo Dato: Moneda  ---  Formato "
                                           "valido: $#,###.##\r\nDato contenido en el archivo: ") +
                            text)};
  };
  // Pairs a file that has the given text in NO_CONTROL with the refusal expected for it. The
  // message gives the character's code and its position counted from 1, not the character itself,
  // which could not be read in a message.
  auto control = [&](const QString& text, int code, int position) {
    return std::pair{
        fileBytes(request + amountsSection({kId32 + "|X|" + text + "|01/01/2008|$1.00|7|"})),
        msg104(QStringLiteral("Campo: NO_CONTROL  ---  Tipo Dato: Texto\r\nDato contenido en el "
                              "archivo: carácter de control (código %1) en la posición %2")
                   .arg(code)
                   .arg(position))};
  };
  const QByteArray validBytes = fileBytes(valid);
  // Splitting at the line feed leaves the carriage return on each line. A case that damages a line
  // first has to take that byte off: chopped(2) removes it and one hexadecimal digit, which leaves
  // an odd number of digits.
  QList<QByteArray> lines = validBytes.split('\n');  // "...\r" each, last one empty

  // Replaces one line and gives it back its carriage return; the join restores the line feeds. The
  // other lines stay as they were, so the refusal must name the index given here.
  auto withLine = [&](int index, const QByteArray& line) {
    QList<QByteArray> l = lines;
    l[index] = line + "\r";
    return l.join('\n');
  };
  // 768 bytes that take in each byte value three times, line breaks included. No line of it is a
  // known tag, so it is refused as a wrong version and not as a failed decipherment.
  QByteArray binary;
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 256; ++b) binary += char(b);

  // Taken from the real clock, because the rule compares with the day the test runs; a fixed date
  // would stop being in the future.
  const QString tomorrow = dateText(today().addDays(1));
  // Tags of older versions. The tag decides which pass phrase opens the lines, so fileBytes gets
  // the matching phrase together with the tag.
  const QString tag23 = QStringLiteral("230121B9055C9FE68C532008C127C230");
  const QString tag25 = QStringLiteral("250121M9055A9FE68R532008G127C250");
  const QString tag10 = QString::fromLatin1(OrbeCodificaArchivos::kEncabezadoVersion10);
  // The defaults describe the plain case: a profile that is not asked about older versions, and no
  // box before the refusal. Cases that meet a question first bring their own profile and answers.
  struct Case {
    const char* name;
    QByteArray bytes;
    QString expected;
    QString perfil = QStringLiteral("ANALISIS");
    std::vector<MsgAnswer> answers = {};
  };
  // Each of these texts could pass a loose number conversion: groups of one digit, an exponent,
  // six decimals, no currency sign, one decimal. The column takes only the stated pattern, though
  // four decimals do pass, as ValidFileIsStored shows with $1,234.5678.
  const auto [amountGroups, amountGroupsText] = amount(QStringLiteral("$1,2,3"));
  const auto [amountExponent, amountExponentText] = amount(QStringLiteral("1E10"));
  const auto [amountDecimals, amountDecimalsText] = amount(QStringLiteral("$1.123456"));
  const auto [amountNoSign, amountNoSignText] = amount(QStringLiteral("1,234.50"));
  const auto [amountOneDecimal, amountOneDecimalText] = amount(QStringLiteral("$1.5"));
  // The NUL stands behind "C", so its position is 2; the escape opens its text and is at 1; the
  // carriage return after "C-1" is at 4.
  const auto [nul, nulText] = control(QStringLiteral("C") + QChar(0) + QStringLiteral("1"), 0, 2);
  const auto [escape, escapeText] = control(QStringLiteral("\x1b[2J"), 27, 1);
  const auto [lone, loneText] = control(QStringLiteral("C-1\r"), 13, 4);
  const QString msg105 = QStringLiteral(
      "Error: 105. :La versión del archivo es incorrecta y corresponde a los Anexos de IDE 18B y "
      "18C, que por disposición oficial dejaron de ser vigentes el 12 de Diciembre del "
      "2008.\r\n\r\nEl contenido del archivo encriptado debe crearse con la versión 2.6.1");
  // The tag line and kMaxRequestFileLines more make one line above the limit. The count is
  // expected to refuse the file before the content of its lines is looked at, so 9999 is expected
  // and not 103.
  QByteArray tooLong = currentRequestFileVersion().tag.toLatin1() + "\r\n";
  tooLong += QByteArray("00\r\n").repeated(kMaxRequestFileLines);
  const std::vector<Case> cases = {
      {"too many lines", tooLong,
       msg9999(QString(),
               QStringLiteral("El archivo tiene demasiadas líneas: %1 (el máximo es %2).")
                   .arg(kMaxRequestFileLines + 1)
                   .arg(kMaxRequestFileLines))},
      {"unknown tag", fileBytes(valid, QStringLiteral("XYZ")), msg100(QString())},
      {"binary file", binary, msg100(QString())},
      {"two lines", lines[0] + "\n" + lines[1] + "\n", kMsg101},
      {"empty file", QByteArray(), kMsg101},
      {"first version",
       fileBytes(valid, tag10),
       msg100(QStringLiteral("1.0")),
       QStringLiteral("ADMINISTRACION"),
       {MsgAnswer::Ok}},
      {"older version, profile not admitted",
       fileBytes(valid, tag25, QStringLiteral("WQPZ_K8812_47")), msg100(QStringLiteral("2.5"))},
      {"older version declined",
       fileBytes(valid, tag25, QStringLiteral("WQPZ_K8812_47")),
       msg100(QStringLiteral("2.5")),
       QStringLiteral("ESPECIAL"),
       {MsgAnswer::No}},
      {"odd length", withLine(2, lines[2].chopped(2)), msg103(2)},
      {"lower-case hexadecimal", withLine(3, lines[3].chopped(1).toLower()), msg103(3)},
      {"wrong pass phrase", fileBytes(valid, currentRequestFileVersion().tag, "OTRA"), msg103(1)},
      {"truncated file", validBytes.chopped(8), msg103(6)},
      {"table that cannot be loaded",
       fileBytes(request + QStringList{">>>>> T_DATOS_KOR", "ID_SOLICITUD|UID", kId32 + "|X"}),
       msg9999(QStringLiteral("Anexo _DATOS_KOR"),
               QStringLiteral("La tabla T_DATOS_KOR no puede cargarse desde un archivo."))},
      {"office table listed with an annex",
       fileBytes(request + QStringList{">>>>> T_ANEXO_HTIVAA", "ID_SOLICITUD", kId32}),
       msg9999(QStringLiteral("Anexo 7A"), notLoadable(QStringLiteral("T_ANEXO_HTIVAA")))},
      {"user table listed in the catalog",
       fileBytes(request + QStringList{">>>>> TBC_USUARIOS", "UID|CVE_MODULO", "X|ADMINISTRACION"}),
       msg9999(QStringLiteral("Anexo BC_USUARIOS"), notLoadable(QStringLiteral("TBC_USUARIOS")))},
      {"catalog table listed in the catalog",
       fileBytes(request + QStringList{">>>>> CAT_ALS", "CVE_AL", "99"}),
       msg9999(QStringLiteral("CAT_ALS"), notLoadable(QStringLiteral("CAT_ALS")))},
      {"Formato 41 identifier in the Formato 32 table",
       fileBytes(requestSection({{"ID_SOLICITUD", id41}})),
       msg9999(QStringLiteral("Anexo _SOLICITUD_32"),
               QStringLiteral("La solicitud ") + id41 +
                   QStringLiteral(" no corresponde a la tabla T_SOLICITUD_32."))},
      {"Formato 32 identifier in the Formato 41 table",
       fileBytes(QStringList{">>>>> T_SOLICITUD_41", "ID_SOLICITUD|CVE_UZOT", kId32 + "|15"}),
       msg9999(QStringLiteral("Anexo _SOLICITUD_41"),
               QStringLiteral("La solicitud ") + kId32 +
                   QStringLiteral(" no corresponde a la tabla T_SOLICITUD_41."))},
      {"amount with groups of one digit", amountGroups, amountGroupsText},
      {"amount in exponent form", amountExponent, amountExponentText},
      {"amount with six decimals", amountDecimals, amountDecimalsText},
      {"amount without its sign", amountNoSign, amountNoSignText},
      {"amount with one decimal", amountOneDecimal, amountOneDecimalText},
      {"NUL in a text", nul, nulText},
      {"escape in a text", escape, escapeText},
      {"carriage return in a text", lone, loneText},
      {"request row without its amount", fileBytes(requestSection({{"MONTO_SOL_DEV", ""}})),
       QStringLiteral("Error: 94 - Uso no válido de Null\r\nAnexo _SOLICITUD_32\r\nCampo: "
                      "MONTO_SOL_DEV")},
      {"missing table",
       fileBytes(request + QStringList{">>>>> T_NO_EXISTE", "ID_SOLICITUD", kId32}),
       msg9999(QStringLiteral("Anexo _NO_EXISTE"),
               QStringLiteral("La tabla T_NO_EXISTE no puede cargarse desde un archivo."))},
      {"missing column",
       fileBytes(request +
                 QStringList{">>>>> T_REMANENTES", "ID_SOLICITUD|NO_EXISTE", kId32 + "|1"}),
       msg9999(annex, QStringLiteral("La columna NO_EXISTE no existe en la tabla T_REMANENTES."))},
      {"more values than columns", fileBytes(request + amountsSection({amountsRow() + "|1"})),
       QStringLiteral("Error: 9 - Subíndice fuera del intervalo\r\n") + annex +
           QStringLiteral("\r\nLinea: 6 --- La sección T_REMANENTES tiene 7 columnas y la línea "
                          "8 valores.")},
      {"fewer values than columns",
       fileBytes(request + amountsSection({amountsRow().section(u'|', 0, 4)})),
       QStringLiteral("Error: 9 - Subíndice fuera del intervalo\r\n") + annex +
           QStringLiteral("\r\nLinea: 6 --- La sección T_REMANENTES tiene 7 columnas y la línea "
                          "5 valores.")},
      {"no real date", fileBytes(request + amountsSection({amountsRow("$1.00", "31/02/2009")})),
       msg104(QStringLiteral("Campo: EJERCICIO_DEL  ---  Tipo Dato: Fecha  ---  Formato valido: "
                             "dd/mm/aaaa\r\nDato contenido en el archivo: 31/02/2009"))},
      {"date without its pattern",
       fileBytes(request + amountsSection({amountsRow("$1.00", "1/2/2009")})),
       msg106(QStringLiteral("Campo: EJERCICIO_DEL  ---  Tipo Dato: Fecha  ---  El formato es "
                             "incorrecto. El formato valido es: DD/MM/AAAA\r\nDato contenido: "
                             "1/2/2009"))},
      {"date before 1990", fileBytes(request + amountsSection({amountsRow("$1.00", "31/12/1989")})),
       msg106(QStringLiteral("Campo: EJERCICIO_DEL  ---  Tipo Dato: Fecha  ---  No se aceptan "
                             "fechas anteriores al año 1990.\r\nDato contenido: 31/12/1989"))},
      {"date after today",
       fileBytes(request + amountsSection({amountsRow("$1.00", tomorrow)})),
       msg106(QStringLiteral("Campo: EJERCICIO_DEL  ---  Tipo Dato: Fecha  ---  No se aceptan "
                             "fechas posteriores a la fecha actual.\r\nDato contenido: ") +
              tomorrow)},
      {"identifier of another request after rows of this one",
       fileBytes(request + amountsSection({amountsRow(), amountsRow(),
                                           amountsRow("$1.00", "01/01/2008", "OTRA-32")})),
       msg109(annex)},
      {"amount with letters", fileBytes(request + amountsSection({amountsRow("$12A.00")})),
       msg104(QStringLiteral("Campo: HISTORICO  ---  Tipo Dato: Moneda  ---  Formato valido: "
                             "$#,###.##\r\nDato contenido en el archivo: $12A.00"))},
      {"amount in euros", fileBytes(request + amountsSection({amountsRow("€12.00")})),
       msg104(QStringLiteral("Campo: HISTORICO  ---  Tipo Dato: Moneda  ---  Formato valido: "
                             "$#,###.##\r\nDato contenido en el archivo es incorrecto, porque "
                             "hace referencia al Euro: €12.00"))},
      {"amount in the last column",
       fileBytes(request +
                 QStringList{">>>>> T_REMANENTES", "ID_SOLICITUD|HISTORICO", kId32 + "|diez"}),
       msg104(QStringLiteral("Campo: HISTORICO  ---  Tipo Dato: Moneda  ---  Formato valido: "
                             "$#,###.##\r\nDato contenido en el archivo: diez"))},
      {"identifier of another request",
       fileBytes(request + amountsSection({amountsRow("$1.00", "01/01/2008", "OTRA-32")})),
       msg109(annex)},
      {"empty identifier",
       fileBytes(request + amountsSection({amountsRow("$1.00", "01/01/2008", QString())})),
       msg109(annex)},
      {"identifier in the request section only",
       fileBytes(amountsSection({amountsRow()}) + request),
       msg9999(annex, QStringLiteral("La primera sección del archivo no es la de la solicitud: "
                                     "T_REMANENTES"))},
      {"two request rows", fileBytes(request + QStringList{request[2]}),
       msg9999(QStringLiteral("Anexo _SOLICITUD_32"),
               QStringLiteral("El archivo contiene más de una solicitud."))},
      {"a second request section in other letters",
       fileBytes(request +
                 QStringList{">>>>> t_solicitud_41", "ID_SOLICITUD|CVE_UZOT", kId32 + "|15"}),
       msg9999(QStringLiteral("Anexo _SOLICITUD_41"),
               notLoadable(QStringLiteral("t_solicitud_41")))},
      {"abolished annex in version 2.3",
       fileBytes(request + QStringList{">>>>> T_ANEXO_HIDE18B", "ID_SOLICITUD", kId32}, tag23,
                 QStringLiteral("WQPZ_K8812")),
       msg105,
       QStringLiteral("SUPERVISION"),
       {MsgAnswer::Yes}},
      {"abolished annex in other letters in version 2.3",
       fileBytes(request + QStringList{">>>>> t_Anexo_Hide17", "ID_SOLICITUD", kId32}, tag23,
                 QStringLiteral("WQPZ_K8812")),
       msg105,
       QStringLiteral("SUPERVISION"),
       {MsgAnswer::Yes}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message, since the checks below are the same lines for the
    // whole table.
    SCOPED_TRACE(c.name);
    ui().reset();
    gsPerfil = c.perfil;
    // The log still holds the rows of the cases before, so one more than this is expected.
    const int before = loggedErrors().size();
    std::vector<MsgAnswer> answers = c.answers;
    // A refusal ends with the question about the report. The No comes after the case's own answers
    // because the boxes take them in order.
    answers.push_back(MsgAnswer::No);  // no report
    validate(writeFile(QStringLiteral("Caso.ZPK"), c.bytes), answers);
    const QStringList errors = loggedErrors();
    // An assertion that stops the test: last() on an empty list must not be reached.
    ASSERT_EQ(errors.size(), before + 1);
    EXPECT_EQ(errors.last(), c.expected.left(cutLength())) << errors.last().toStdString();
    ASSERT_FALSE(ui().messages.empty());
    // The log row is cut to its column; the clerk reads the message whole.
    EXPECT_EQ(ui().messages.back().text, c.expected + kReportQuestion)
        << ui().messages.back().text.toStdString();
    // Yes is the first button, so a clerk who just confirms gets the report.
    EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::First);
    expectNothingStored();
  }
  // The log names the file without its folder.
  EXPECT_EQ(cn().scalar("SELECT ID_ARCHIVO FROM T_ERRORES").toString(), QStringLiteral("Caso.ZPK"));
}

TEST_P(ValidarArchivoTest, AskingComesBeforeRefusingAnOlderOrFirstVersion) {
  const QStringList plain = requestSection();
  // ESPECIAL is a profile that may go on with version 2.5, so it gets a question; the No turns
  // into the refusal that follows.
  gsPerfil = QStringLiteral("ESPECIAL");
  validate(
      writeFile("V25.ZPK", fileBytes(plain, "250121M9055A9FE68R532008G127C250", "WQPZ_K8812_47")),
      {MsgAnswer::No});
  // Checked before the first box is read, as indexing an empty vector is undefined.
  ASSERT_GE(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El archivo se creó con la versión 2.5\r\n\r\n¿Desea continuar con la "
                           "validación del archivo?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);

  // Clears the recorded boxes, so index 0 below is the first box of the second file.
  ui().reset();
  validate(writeFile("V10.ZPK",
                     fileBytes(plain, OrbeCodificaArchivos::kEncabezadoVersion10, "WQPZ_K8812")));
  ASSERT_GE(ui().messages.size(), 1u);
  // Validation offers no choice for version 1.0: the box only informs and the file is refused.
  // ps_CargarArchivo, called directly, does ask, as FirstVersionFileThroughTheLoad shows.
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("El archivo se creó con la versión 1.0"));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
}

TEST_P(ValidarArchivoTest, LongMessagesAreCutBeforeTheyAreLogged) {
  // No answer is queued, so the report question takes its default and the report is really opened;
  // it needs the reports in place.
  installReports();
  // Two million characters in a field of at most 30. The message quotes the value whole, which
  // makes the text far longer than the log column.
  const QString huge(2 * 1024 * 1024, u'A');
  validate(writeRequestFile(
      QStringLiteral("Grande.ZPK"),
      requestSection() + amountsSection({kId32 + "|X|" + huge + "|01/01/2008|$1.00|7|"})));
  const QStringList errors = loggedErrors();
  ASSERT_EQ(errors.size(), 1);
  // Exactly the column's length, which shows that the text was cut and not dropped or shortened
  // further.
  EXPECT_EQ(errors[0].size(), cutLength());
  EXPECT_TRUE(errors[0].startsWith(
      QStringLiteral("Error: 104. Dato incorrecto.\r\n\r\nCampo: NO_CONTROL  ---  Tipo Dato: "
                     "Texto  ---  Longitud máxima: 30\r\nDato contenido en el archivo: AAAA")));
  // The notice question defaults to Yes: the error notice is previewed.
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wReporteador")});
  expectNothingStored();
}

TEST_P(ValidarArchivoTest, OfficeKeyRuleByProfile) {
  // Switches the comparison of office keys on; the cases below depend on it.
  gbValidarClaveAL = true;
  // asked tells whether a box offers to pass over the error; refused tells whether the file ends
  // up logged as 108.
  struct Case {
    qint16 userKey;
    const char* fileKey;
    const char* perfil;
    std::vector<MsgAnswer> answers;
    bool asked;
    bool refused;
  };
  // Equal keys pass without a box. Keys that differ are refused at once for ANALISIS and ESPECIAL,
  // while SUPERVISION and ADMINISTRACION may decide: Yes goes on to the summary, No refuses. A
  // user with key 91 takes a file with key 95 as his own, but not one with key 40.
  const std::vector<Case> cases = {
      {15, "15", "ANALISIS", {}, false, false},
      {15, "16", "ANALISIS", {}, false, true},
      {15, "16", "SUPERVISION", {MsgAnswer::Yes}, true, false},
      {15, "16", "SUPERVISION", {MsgAnswer::No}, true, true},
      {15, "16", "ESPECIAL", {}, false, true},
      {91, "95", "ANALISIS", {}, false, false},
      {91, "40", "ADMINISTRACION", {MsgAnswer::No}, true, true},
      {91, "40", "ANALISIS", {}, false, true},
  };
  const QString detail16 = QStringLiteral(
      "El contribuyente es competencia de otra VUNE.\r\n\r\nClave de la Administración "
      "contenida en el archivo: 16");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.perfil) + " " + c.fileKey + " " + std::to_string(c.userKey));
    ui().reset();
    // The user's side of the comparison; the file's side is the CVE_UZOT value written into the
    // request row.
    giClaveAL = c.userKey;
    gsPerfil = QString::fromLatin1(c.perfil);
    const int before = loggedErrors().size();
    std::vector<MsgAnswer> answers = c.answers;
    // Put behind the case's own answers: the last box asks whether to store an accepted file or to
    // report a refused one, and No ends both without effect.
    answers.push_back(MsgAnswer::No);  // summary or report question
    validate(writeRequestFile("Clave.ZPK", requestSection({{"CVE_UZOT", c.fileKey}})), answers);
    // Recognised by its closing question, because the detail in front of it changes with the key
    // in the file.
    const bool askedFirst = ui().messages[0].text.endsWith(QStringLiteral(
        "\r\n\r\n¿Desea omitir el error indicado y continuar con la validación del archivo?"));
    EXPECT_EQ(askedFirst, c.asked);
    if (c.asked) {
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      // The default is the second button, so confirming without reading does not pass over the
      // error.
      EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
      if (QLatin1String(c.fileKey) == QLatin1String("16"))
        EXPECT_TRUE(ui().messages[0].text.startsWith(detail16));
    }
    // An error the user chose to pass over leaves no log row.
    EXPECT_EQ(loggedErrors().size(), before + (c.refused ? 1 : 0));
    if (c.refused)
      EXPECT_TRUE(loggedErrors().last().startsWith(
          QStringLiteral("Error: 108. El contribuyente es competencia de otra VUNE.")));
    else
      EXPECT_TRUE(ui().messages.back().text.startsWith(
          QStringLiteral("El contenido del archivo es valido.")));
    // Holds for the accepted files too, since the question about storing was answered No.
    expectNothingStored();
  }
}

TEST_P(ValidarArchivoTest, ValidFileIsStoredInOneTransactionWithItsTextAndControlNumberRow) {
  installReports();
  // Three amount rows: one with four decimals, one negative, and one with nothing but its
  // identifier, whose six bars leave six empty values. The annex section has a capture date left
  // empty as well.
  const QStringList plain =
      requestSection() +
      amountsSection({amountsRow("$1,234.5678", "01/01/2008"),
                      amountsRow("-$2,000.00", "15/06/2008"), kId32 + "||||||"}) +
      QStringList{">>>>> T_ANEXO_HTIVAA", "ID_SOLICITUD|F_CAPTURA", kId32 + "|"};
  // Kept in a variable because the stored text is compared with these very bytes further down.
  const QByteArray bytes = fileBytes(plain);
  const QString path = writeFile("Solicitud.ZPK", bytes);
  int shown = 0;
  // Stands in place of the control-number window and counts its openings. It runs in the middle of
  // ps_ValidarArchivo, so its checks see the database as that window would.
  setRegistroFolioKOR([&] {
    ++shown;
    EXPECT_EQ(gsIdSolicitud, kId32);
    // Committed before the control-number window, which reads on its own connection.
    Connection other;
    // A second connection sees only committed rows, so these counts prove that the transaction had
    // ended.
    other.open(gsConexion);
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T_DATOS_KOR").toLongLong(), 1);
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T_REMANENTES").toLongLong(), 3);
  });

  ui().answers = {MsgAnswer::Yes};
  // The window is made here instead of through validate because its labels are read afterwards and
  // the same window is used for a second run.
  wValidarArchivo w;
  w.txtArchivo->setText(path);
  w.ps_ValidarArchivo();

  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El contenido del archivo es valido.\r\n\r\nTipo de Solicitud: "
                           "DEVOLUCIÓN\r\nRFC: AAA010101AAA\r\nNombre: CONTRIBUYENTE AÑO "
                           "ÉXITO\r\nClave Impuesto: 101   Período: 01/01/2009 - 31/12/2009\r\n"
                           "Importe solicitado: $1,234.50\r\n\r\n¿Desea que el contenido del "
                           "archivo se guarde en la Base de Datos?"));
  // Storing is the second button's opposite: the default is No, so a plain confirmation does not
  // write to the database.
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Se registró correctamente el contenido del archivo seleccionado."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(shown, 1);
  // The report opens without being asked for, once the file is stored.
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wReporteador")});
  EXPECT_EQ(w.lblDatos[1]->text(), QStringLiteral("15"));
  EXPECT_EQ(w.lblEtiqueta[6]->text(), QStringLiteral("Importe solicitado:"));
  EXPECT_EQ(gsIdSolicitud, kId32);
  // The pass phrase that belongs to the file's version stays in the global after the load.
  EXPECT_EQ(gsLlaveArchivo, QStringLiteral("WQPZ_K8812_583"));

  Recordset rq;
  rq.open(cn(),
          "SELECT ID_SOLICITUD, CVE_UZOT, NOMBRE, PERIODO_B, MONTO_SOL_DEV, CVE_TIPODEV, "
          "CURP, F_CAPTURA FROM T_SOLICITUD_32");
  ASSERT_EQ(rq.recordCount(), 1);
  EXPECT_EQ(rq.field(0).toString(), kId32);
  EXPECT_EQ(rq.field(1).toLongLong(), 15);
  EXPECT_EQ(rq.field(2).toString(), QStringLiteral("CONTRIBUYENTE AÑO ÉXITO"));
  EXPECT_EQ(rq.field(3).toDate(), QDate(2009, 12, 31));
  // Currency counts ten-thousandths, so $1,234.50 is 12'345'000 in raw form.
  EXPECT_EQ(rq.field(4).value<Currency>(), Currency::fromRaw(12'345'000));
  EXPECT_EQ(rq.field(5).toLongLong(), 101);
  // A value left empty in the file is stored as Null, not as an empty text.
  EXPECT_TRUE(rq.field(6).isNull());
  EXPECT_NE(rq.field(7).toDateTime().date(), QDate(2010, 2, 1));  // the database's own

  Recordset am;
  // The rows are read in the order of their numbers, which is expected to be the order they have
  // in the file; the checks below go by position.
  am.open(cn(),
          "SELECT HISTORICO, EJERCICIO_DEL, NO_CONTROL, ID_REMANENTE FROM T_REMANENTES "
          "ORDER BY ID_REMANENTE");
  ASSERT_EQ(am.recordCount(), 3);
  // $1,234.5678 keeps its four decimals: 12'345'678 ten-thousandths, without rounding to cents.
  EXPECT_EQ(am.field(0).value<Currency>(), Currency::fromRaw(12'345'678));
  EXPECT_EQ(am.field(1).toDate(), QDate(2008, 1, 1));
  EXPECT_NE(am.field(3).toLongLong(), 7);
  am.moveNext();
  // The minus stands before the currency sign: -$2,000.00 becomes -20'000'000.
  EXPECT_EQ(am.field(0).value<Currency>(), Currency::fromRaw(-20'000'000));
  // Read day first; taken month first, 15/06/2008 would be no date.
  EXPECT_EQ(am.field(1).toDate(), QDate(2008, 6, 15));
  am.moveNext();
  // The row that had only its identifier is stored too, with Null in the amount, the date and the
  // text.
  EXPECT_TRUE(am.field(0).isNull());
  EXPECT_TRUE(am.field(1).isNull());
  EXPECT_TRUE(am.field(2).isNull());
  EXPECT_EQ(count("T_ANEXO_HTIVAA"), 1);

  // The text row is filed under the request's identifier, not under the file's name, and holds the
  // enciphered bytes as they were on disk.
  EXPECT_EQ(cn().scalar("SELECT ID_ARCHIVO FROM T_ARCHIVOS").toString(), kId32);
  EXPECT_EQ(cn().scalar("SELECT CONTENIDO FROM T_ARCHIVOS").toString(), QString::fromLatin1(bytes));
  Recordset kor;
  kor.open(cn(), "SELECT ID_SOLICITUD, KOR_NOCONTROL, UID FROM T_DATOS_KOR");
  ASSERT_EQ(kor.recordCount(), 1);
  EXPECT_EQ(kor.field(0).toString(), kId32);
  // The control number is still missing: the row is made with the load, and the number is entered
  // later in its own window.
  EXPECT_TRUE(kor.field(1).isNull());
  EXPECT_EQ(kor.field(2).toString(), QStringLiteral("OPERADOR"));
  EXPECT_TRUE(loggedErrors().isEmpty());

  // The same file again: already stored, with its labels and its control number.
  cn().execute("UPDATE T_DATOS_KOR SET KOR_NOCONTROL = '1509000001'");
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // The path is still in the window's box, so this is the same file a second time.
  w.ps_ValidarArchivo();
  const QStringList errors = loggedErrors();
  ASSERT_EQ(errors.size(), 1);
  // The database sets the reception date itself, so the expected text has to take it from the
  // stored row.
  const QString received = q7305::displayText(cn().scalar("SELECT F_CAPTURA FROM T_SOLICITUD_32"));
  const QString whole =
      QStringLiteral(
          "Error: 107. Reutilizaron una solicitud aceptada con anterioridad por el "
          "DGR.\r\n\r\nSolicitud: ") +
      kId32 + QStringLiteral("\r\nFecha de recepción: ") + received +
      QStringLiteral(
          "\r\nNúmero de control: 1509000001\r\n\r\nSolución: Crear nuevamente el "
          "archivo encriptado, pero antes de hacerlo se debe actualizar el ID de la "
          "Solicitud.");
  EXPECT_EQ(errors[0], whole.left(cutLength()));
  // Stored cut on the database file, shown whole, "Solución" sentence included.
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_EQ(ui().messages[0].text, whole + kReportQuestion);
  // The labels are filled although the file is refused, so the clerk sees which request it is.
  EXPECT_EQ(w.lblDatos[4]->text(), QStringLiteral("IVA SALDO A FAVOR"));
  EXPECT_EQ(w.lblDatos[5]->text(), QStringLiteral("1-2009 AL 12-2009"));
  // The counts of the first load: the second run added nothing.
  EXPECT_EQ(count("T_SOLICITUD_32"), 1);
  EXPECT_EQ(count("T_REMANENTES"), 3);
}

TEST_P(ValidarArchivoTest, FileReplacedWhileTheQuestionIsOpenIsLoadedAsItNowStands) {
  // The load reuses what the validation deciphered only while the file is the same.
  const QString path =
      writeRequestFile("Cambia.ZPK", requestSection() + amountsSection({amountsRow()}));
  // One amount row more than the validated file. The count of rows then tells which of the two
  // texts was loaded.
  const QByteArray replaced = fileBytes(
      requestSection() + amountsSection({amountsRow(), amountsRow(QStringLiteral("$7.00"))}));
  ui().answers = {MsgAnswer::Yes};
  // The hook runs while the box is open, after the validation and before the load, the one moment
  // when a change of the file matters.
  ui().onMessage = [&](const MessageCall& m) {
    if (m.text.startsWith(QStringLiteral("El contenido del archivo es valido."))) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // f goes out of scope right after this and closes the file, so the new text is complete on
      // disk before the load opens it.
      f.write(replaced);
    }
  };
  wValidarArchivo w;
  w.txtArchivo->setText(path);
  w.ps_ValidarArchivo();
  EXPECT_TRUE(loggedErrors().isEmpty());
  // Two rows come from the new file; data kept from the validation would have given one.
  EXPECT_EQ(count("T_REMANENTES"), 2);
  EXPECT_EQ(cn().scalar("SELECT CONTENIDO FROM T_ARCHIVOS").toString(),
            QString::fromLatin1(replaced));
}

TEST_P(ValidarArchivoTest, StoredRequestIsFoundByItsExactIdentifier) {
  // A stored request whose identifier differs only in case or by a trailing blank is
  // another request on both engines.
  const QString other = kId32.toLower();
  // Differs from the file's identifier only in its letters' case, which a comparison that ignores
  // case would take for a match.
  cn().execute("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_TIPODEV) VALUES (?, 101)", {other});
  cn().execute("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_TIPODEV) VALUES (?, 101)",
               {kId32 + " "});
  // Getting as far as the summary proves that neither look-alike was taken for the request; the No
  // keeps it from being stored, so the next step starts with these two rows alone.
  validate(writeRequestFile("Exacto.ZPK", requestSection()), {MsgAnswer::No});
  EXPECT_TRUE(loggedErrors().isEmpty());
  EXPECT_TRUE(
      ui().messages.back().text.startsWith(QStringLiteral("El contenido del archivo es valido.")));
  // A stored request without a refund type of the catalog is still found.
  cn().execute("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD) VALUES (?)", {kId32});
  validate(writeRequestFile("Exacto.ZPK", requestSection()));
  // Now the exact identifier is there and the file is refused as used before.
  ASSERT_EQ(loggedErrors().size(), 1);
  EXPECT_TRUE(loggedErrors()[0].startsWith(QStringLiteral("Error: 107. Reutilizaron")));
}

TEST_P(ValidarArchivoTest, FailedLoadLeavesNothingBehind) {
  // The file's text row exists already: the load fails after storing every section.
  cn().execute("INSERT INTO T_ARCHIVOS (ID_ARCHIVO, CONTENIDO) VALUES (?, 'x')", {kId32});
  // Yes stores, which leads to the failure; No declines the report about it.
  validate(writeRequestFile("Falla.ZPK", requestSection() + amountsSection({amountsRow()})),
           {MsgAnswer::Yes, MsgAnswer::No});
  // These sections had been written before the failure, so zero rows shows that the rollback took
  // them back with the rest.
  EXPECT_EQ(count("T_SOLICITUD_32"), 0);
  EXPECT_EQ(count("T_REMANENTES"), 0);
  EXPECT_EQ(count("T_DATOS_KOR"), 0);
  // The one row is the one inserted above.
  EXPECT_EQ(count("T_ARCHIVOS"), 1);
  const QStringList errors = loggedErrors();
  ASSERT_EQ(errors.size(), 1);
  // Only the beginning is compared; the text after the number is the database's own message.
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error: 16389 - "))) << errors[0].toStdString();
  // Looks through all the boxes, since a success told before the failure would mislead as much as
  // one told at the end.
  for (const MessageCall& m : ui().messages)
    EXPECT_NE(m.text,
              QStringLiteral("Se registró correctamente el contenido del archivo seleccionado."));
}

TEST_P(ValidarArchivoTest, StoreFailureNamesTheColumnTheDatabaseRefused) {
  // Built by hand and given straight to the store, so that the database and not the validation is
  // the one to refuse the rows.
  ValidatedFile file;
  ValidatedSection section;
  section.table = QStringLiteral("T_ANEXO_HTIVAA");
  // The columns are not in the key's order: RFC_RET stands before ID_SOLICITUD, and NOMBRE_RET is
  // not part of the key. The expected detail lists the key's columns in the key's order, so names
  // and values have to be matched up by column.
  for (const char* name : {"RFC_RET", "ID_SOLICITUD", "NOMBRE_RET", "FECHA_RET"})
    section.columns.push_back(*cn().column(section.table, QString::fromLatin1(name)));
  // The values follow the order of the columns above; the two lists are tied by position alone.
  const QVariantList row = {QStringLiteral("AAA010101AAA"), kId32, QStringLiteral("RETENEDOR"),
                            QDate(2009, 1, 31)};
  struct Case {
    const char* name;
    std::vector<QVariantList> rows;
    QString detail;
  };
  // In the first case the first row goes in and the second one collides with it. In the second
  // case the value is Null, so the detail ends right after its label.
  const std::vector<Case> cases = {
      {"the same key twice: the key's columns and values",
       {row, row},
       QStringLiteral("Entidad: T_ANEXO_HTIVAA  ---   Campo: ID_SOLICITUD, RFC_RET, FECHA_RET  ---  "
                      "Valor del archivo: ") +
           kId32 + QStringLiteral(", AAA010101AAA, 31/01/2009")},
      {"Null where the table wants a value",
       {{QStringLiteral("AAA010101AAA"), QVariant(), QStringLiteral("RETENEDOR"),
         QDate(2009, 1, 31)}},
       QStringLiteral(
           "Entidad: T_ANEXO_HTIVAA  ---   Campo: ID_SOLICITUD  ---  Valor del archivo: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    section.rows = c.rows;
    file.sections = {section};
    QString detail;
    {
      // The store writes inside the caller's transaction and leaves its end to the caller. The
      // rollback comes before the count below, which would otherwise find the first of the two
      // equal rows.
      UnitOfWork tx(cn());
      EXPECT_THROW(storeValidatedFile(cn(), file, &detail), DbError);
      tx.rollback();
    }
    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(count("T_ANEXO_HTIVAA"), 0);
  }
}

TEST_P(ValidarArchivoTest, ExistingControlNumberRowIsKept) {
  // A control-number row from before the load, with its number and another user. The load needs
  // such a row to exist, not a new one.
  cn().execute("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL, UID) VALUES (?, ?, 'ANTES')",
               {kId32, QStringLiteral("1509000007")});
  validate(writeRequestFile("Kor.ZPK", requestSection()), {MsgAnswer::Yes});
  EXPECT_EQ(count("T_SOLICITUD_32"), 1);
  // Still one row with its old number: the load neither adds a second nor clears the first.
  EXPECT_EQ(count("T_DATOS_KOR"), 1);
  EXPECT_EQ(cn().scalar("SELECT KOR_NOCONTROL FROM T_DATOS_KOR").toString(),
            QStringLiteral("1509000007"));
}

TEST_P(ValidarArchivoTest, DecipheredCopyForTheProfilesThatKeepIt) {
  QDir(programDir()).mkdir("otra");
  // The date 1/2/2009 lacks its pattern, so the file is refused after it was deciphered. The copy
  // is expected all the same, which makes it useful for looking into a refused file.
  const QStringList plain = requestSection() + amountsSection({amountsRow("$1.00", "1/2/2009")});
  // The name has two dots: only the last extension is replaced, giving A.B.DEC.
  const QString path = writeFile("otra/A.B.ZPK", fileBytes(plain));
  gsPerfil = QStringLiteral("ADMINISTRACION");
  // A copy an earlier run left readable by everyone becomes its owner's only.
  QDir(programDir()).mkdir("ArchivosDBA");
  writeFile("ArchivosDBA/A.B.DEC", "antes");
  // Opens the old copy to others on purpose. Overwriting a file normally keeps its permissions, so
  // the program has to narrow them itself.
  QFile::setPermissions(programDir() + "/ArchivosDBA/A.B.DEC",
                        QFile::permissions(programDir() + "/ArchivosDBA/A.B.DEC") |
                            QFileDevice::ReadOther | QFileDevice::ReadGroup);
  validate(path);
  QFile copy(programDir() + "/ArchivosDBA/A.B.DEC");
  EXPECT_EQ(copy.permissions() & kOthersAndGroup, QFileDevice::Permissions());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // The copy holds the plain lines with CR LF after each one and does not include the tag line.
  EXPECT_EQ(fromWindows1252(copy.readAll()), plain.join(kCrLf) + kCrLf);
  // The folder "otra" is not part of the logged name.
  EXPECT_EQ(cn().scalar("SELECT ID_ARCHIVO FROM T_ERRORES").toString(), QStringLiteral("A.B.ZPK"));
  copy.close();
  // Removed so that the next check can only find a copy made by the run that follows.
  QFile::remove(copy.fileName());

  gsPerfil = QStringLiteral("ANALISIS");
  validate(path);
  // ANALISIS is not among the profiles that keep a copy.
  EXPECT_FALSE(QFile::exists(copy.fileName()));

  // A folder the copy has to make is its owner's only, as the copy is.
  ASSERT_TRUE(QDir(programDir() + "/ArchivosDBA").removeRecursively());
  // REGISTRO keeps one too, and the program now has to make the folder first.
  gsPerfil = QStringLiteral("REGISTRO");
  validate(path);
  EXPECT_TRUE(QFile::exists(copy.fileName()));
  EXPECT_EQ(QFile::permissions(programDir() + "/ArchivosDBA") & kOthersAndGroup,
            QFileDevice::Permissions());
}

TEST_P(ValidarArchivoTest, OlderVersionWithTheAbolishedPairKeepsEveryValueInItsColumn) {
  // A version 2.0 file: ";" between values, the abolished pair in the request header.
  QStringList plain = requestSection({{"TIPO_SOCIEDAD", "M"}}, u';');
  QStringList header = plain[1].split(u';');
  QStringList row = plain[2].split(u';');
  // The pair belongs right behind ANEXO_HIDE18A. Both inserts use the same index, so the later one
  // comes first: 18C is put in before 18B to end up as 18A, 18B, 18C, and "Y" before "X" so that X
  // falls under 18B and Y under 18C.
  const int at = header.indexOf("ANEXO_HIDE18A") + 1;
  header.insert(at, "ANEXO_HIDE18C");
  header.insert(at, "ANEXO_HIDE18B");
  row.insert(at, "Y");
  row.insert(at, "X");
  plain[1] = header.join(u';');
  plain[2] = row.join(u';');
  // A profile that is asked about older versions and may go on with them.
  gsPerfil = QStringLiteral("SUPERVISION");
  // Older version (validation), store, older version again (load).
  validate(writeFile("V20.ZPK", fileBytes(plain, "9C2121B9055C9FE68C532008C127C555", "WQPZ_K8812")),
           {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes});
  EXPECT_TRUE(loggedErrors().isEmpty());
  // If the pair were taken out of the header and not out of the row, the values behind it would
  // move by two columns. Two known values in other columns show that this did not happen.
  EXPECT_EQ(cn().scalar("SELECT TIPO_SOCIEDAD FROM T_SOLICITUD_32").toString(),
            QStringLiteral("M"));
  EXPECT_EQ(cn().scalar("SELECT CVE_TIPODEV FROM T_SOLICITUD_32").toLongLong(), 101);
}

TEST_P(ValidarArchivoTest, FirstVersionFileThroughTheLoad) {
  const QString path = writeFirstVersionFile();
  installReports();

  // A profile that may not read it.
  {
    // The load is called directly, without a validation before it, so the version check it makes
    // on its own is what refuses the file.
    wValidarArchivo w;
    w.txtArchivo->setText(path);
    w.ps_CargarArchivo();
    ASSERT_EQ(loggedErrors().size(), 1);
    EXPECT_EQ(loggedErrors()[0], msg100(QStringLiteral("1.0")).left(cutLength()));
  }
  ui().reset();
  gsPerfil = QStringLiteral("ESPECIAL");
  int shown = 0;
  setRegistroFolioKOR([&] { ++shown; });
  // The first Yes goes on with the old version, the second one asks for the control-number entry.
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  wValidarArchivo w;
  w.txtArchivo->setText(path);
  w.ps_CargarArchivo();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El archivo se creó con la versión 1.0\r\n\r\n¿Desea continuar con la "
                           "validación del archivo?"));
  // The success message of this load ends in a question, unlike that of a validated file, where
  // the entry window opens by itself.
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Se registró correctamente el contenido del archivo seleccionado."
                           "\r\n\r\n¿Desea registrar el número de control del KOR?"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ui().modalShown, QStringList{QStringLiteral("wReporteador")});
  EXPECT_EQ(cn().scalar("SELECT NOMBRE FROM T_SOLICITUD_32").toString(),
            QStringLiteral("PRIMERA ÑU"));
  // The text row is filed under the identifier read from the file's own request row.
  EXPECT_EQ(cn().scalar("SELECT ID_ARCHIVO FROM T_ARCHIVOS").toString(),
            QStringLiteral("V1-0001-32"));
  EXPECT_EQ(count("T_DATOS_KOR"), 1);
  // The one row is the refusal from the first part; the successful load logged nothing.
  EXPECT_EQ(loggedErrors().size(), 1);

  // Loading it again: the loader's own message once the transaction has ended, 107 logged,
  // nothing more stored.
  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(QStringLiteral("V1-0001-32")));
  ui().answers = {MsgAnswer::Yes};
  w.ps_CargarArchivo();
  ASSERT_GE(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Los datos del archivo indicado no pueden cargarse en la base de "
                           "datos.\r\nCorresponden a la solicitud: V1-0001-32 que ya se "
                           "encuentra registrada."));
  ASSERT_EQ(loggedErrors().size(), 2);
  // The log text has no details of the stored request between the code and the solution, which the
  // refusal by ps_ValidarArchivo does give.
  EXPECT_TRUE(loggedErrors()[1].startsWith(QStringLiteral("Error: 107. \r\n\r\nSolución:")));
  // Still the rows of the first load alone.
  EXPECT_EQ(count("T_SOLICITUD_32"), 1);
  EXPECT_EQ(count("T_ARCHIVOS"), 1);
}

// A first-version file is stored only under its own one request. A file that holds a row of
// another request, that does not open with its request's row or that holds two requests is
// refused as a file of this version is, told and logged with its text and code, nothing of it
// stored in any table, whatever request an earlier command left as the current one.
TEST_P(ValidarArchivoTest, FirstVersionFileIsStoredOnlyUnderItsOwnRequest) {
  installReports();
  gsPerfil = QStringLiteral("ADMINISTRACION");
  const QString own = QStringLiteral("V1-0001-32");
  // start stores this request before each case, so a row aimed at it would have a real request to
  // attach to and could not be stopped by its absence.
  const QString held = QStringLiteral("V1-0009-32");  // a request the office holds
  // A first-version section has its mark without a blank and semicolons between values. Here too
  // the lines are mark, columns, row, which the indexes request[1] and c.lines[2] rely on.
  const QStringList request = {">>>>>T_SOLICITUD_32", "ID_SOLICITUD;RFC;NOMBRE;MONTO_SOL_DEV"};
  const auto requestRow = [](const QString& id) {
    return id + QStringLiteral(";AAA010101AAA;PRIMERA;$1,234.00");
  };
  const QStringList amounts = {">>>>>T_REMANENTES", "ID_SOLICITUD;NO_FOLIO;HISTORICO"};
  const auto amountRow = [](const QString& id) { return id + QStringLiteral(";F-1;$10.50"); };
  const QString amountsLabel = QStringLiteral("Anexo _REMANENTES");
  const QString requestLabel = QStringLiteral("Anexo _SOLICITUD_32");
  const QString own41 = QStringLiteral("V1-0001-41");
  // A request section of the other format, for files that open with Formato 41 and then name
  // Formato 32.
  const QStringList request41 = {">>>>>T_SOLICITUD_41", "ID_SOLICITUD;RFC;NOMBRE",
                                 own41 + QStringLiteral(";AAA010101AAA;PRIMERA")};
  const QString moreThanOne = QStringLiteral("El archivo contiene más de una solicitud.");
  // The rows of every table of the requests and of the office.
  const auto rows = [&] {
    // Counts the tables one by one, so a row that lands in an unexpected table is seen as well.
    // Catalogs and views have other beginnings and are left out.
    std::map<QString, qlonglong> out;
    for (const QString& table : cn().tables())
      if (table.startsWith(QStringLiteral("T_"))) out[table] = count(table);
    return out;
  };
  const auto start = [&](const QString& left) {
    // Each case starts from an empty log and empty request tables with only the held request in
    // place; the fixed totals further down depend on that.
    for (const char* table : {"T_ERRORES", "T_DATOS_KOR", "T_ARCHIVOS", "T_REMANENTES",
                              "T_SOLICITUD_32", "T_SOLICITUD_41"})
      cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    cn().execute("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_TIPODEV) VALUES (?, 101)", {held});
    ui().reset();
    // Leaves an identifier in the global as an earlier command would. A load that trusted it would
    // store a foreign row under it.
    gsIdSolicitud = left;
  };
  const auto expectRefused = [&](const std::map<QString, qlonglong>& before,
                                 const QString& expected) {
    // The whole log is compared, not just its last row, which works because start empties it.
    EXPECT_EQ(loggedErrors(), QStringList{expected.left(cutLength())});
    // Guards against a run without boxes: the comparison then fails with an empty text instead of
    // reading past the end.
    const QString told = ui().messages.empty() ? QString() : ui().messages.back().text;
    EXPECT_EQ(told, expected + kReportQuestion) << told.toStdString();
    std::map<QString, qlonglong> after = rows();
    // Takes the expected log row out of the count, so that a correct refusal leaves no difference
    // in any table.
    --after[QStringLiteral("T_ERRORES")];  // the refusal's log row
    // Collects the names and differences instead of a plain yes or no, so a failure tells which
    // table got rows.
    QStringList changed;
    for (const auto& [table, n] : after)
      if (before.at(table) != n)
        changed << QStringLiteral("%1: %2").arg(table).arg(n - before.at(table));
    EXPECT_EQ(changed, QStringList());
  };

  // An empty expected text means that the file has to be stored under the identifier of its first
  // row.
  struct Case {
    QString name;
    QStringList lines;
    QString left;      // what an earlier command left as the current request
    QString expected;  // the refusal; empty: stored under its own request
  };
  // A table another program made in the database, which a file names as it would an annex.
  cn().execute(
      "CREATE TABLE \"T_OTRO_PROGRAMA\" (\"ID_SOLICITUD\" VARCHAR(30), \"DATO\" VARCHAR(10))");
  // Refused are rows of another request, a second request section even without a row or in other
  // letters, and files that lack the request section, its row or the identifier column. Where held
  // is left as the current request, a file with only held's row must still be refused: the global
  // does not make up for a missing request. The cases with an empty expected text show that
  // amounts in lower case and Formato 41 are loaded.
  std::vector<Case> cases = {
      {"an amount row of a request the office holds",
       request + QStringList{requestRow(own)} + amounts +
           QStringList{amountRow(own), amountRow(held)},
       QString(), msg109(amountsLabel)},
      {"only an amount row, another request left as the current one",
       amounts + QStringList{amountRow(held)}, held,
       msg9999(amountsLabel, QStringLiteral("La primera sección del archivo no es la de la "
                                            "solicitud: T_REMANENTES"))},
      {"two request rows", request + QStringList{requestRow(own), requestRow("V1-0002-32")},
       QString(), msg9999(requestLabel, moreThanOne)},
      {"two request sections",
       request + QStringList{requestRow(own)} + request + QStringList{requestRow("V1-0002-32")},
       QString(), msg9999(requestLabel, moreThanOne)},
      // The table lookups take a name in any letters: so does the one-request rule.
      {"a Formato 41 request section in other letters, under the file's own identifier",
       request + QStringList{requestRow(own)} +
           QStringList{">>>>>t_solicitud_41", "ID_SOLICITUD;RFC;NOMBRE", own + ";AAA010101AAA;X"},
       QString(), msg9999(QStringLiteral("Anexo _SOLICITUD_41"), moreThanOne)},
      {"a Formato 32 request section in other letters, under the file's own identifier",
       request41 + QStringList{">>>>>T_Solicitud_32", request[1], requestRow(own41)}, QString(),
       msg9999(requestLabel, moreThanOne)},
      {"the request section in other letters",
       QStringList{">>>>>t_solicitud_32", request[1], requestRow(own)}, QString(),
       msg9999(requestLabel, QStringLiteral("La primera sección del archivo no es la de la "
                                            "solicitud: t_solicitud_32"))},
      {"a request section in other letters without a row",
       request + QStringList{requestRow(own), ">>>>>t_Solicitud_32", request[1]} + amounts +
           QStringList{amountRow(own)},
       QString(), msg9999(requestLabel, moreThanOne)},
      {"a request section without its row", request + amounts + QStringList{amountRow(held)}, held,
       msg9999(requestLabel,
               QStringLiteral("La sección T_SOLICITUD_32 no tiene el renglón de la solicitud."))},
      {"an amount section without the identifier",
       request + QStringList{requestRow(own)} +
           QStringList{">>>>>T_REMANENTES", "NO_FOLIO;HISTORICO", "F-1;$1"},
       QString(),
       msg9999(amountsLabel,
               QStringLiteral("La sección T_REMANENTES no tiene la columna ID_SOLICITUD."))},
      {"a request row the text's reading cuts off", request + QStringList{requestRow(own) + ";1"},
       held, msg9999(QString(), QString())},
      {"no section, another request left as the current one",
       {"SIN SECCIONES"},
       held,
       msg9999(QString(), QStringLiteral("El archivo no contiene la sección de la solicitud."))},
      {"its own request and amount, another request left as the current one",
       request + QStringList{requestRow(own)} + amounts + QStringList{amountRow(own)}, held,
       QString()},
      {"its own request and an amount section in lower case",
       request + QStringList{requestRow(own), amounts[0].toLower(), amounts[1], amountRow(own)},
       QString(), QString()},
      {"a Formato 41 request and its amount", request41 + amounts + QStringList{amountRow(own41)},
       QString(), QString()},
      {"a table another program made",
       request +
           QStringList{requestRow(own), ">>>>>T_OTRO_PROGRAMA", "ID_SOLICITUD;DATO", own + ";X"},
       QString(),
       msg9999(QStringLiteral("Anexo _OTRO_PROGRAMA"),
               QStringLiteral("La tabla T_OTRO_PROGRAMA no puede cargarse desde un archivo."))},
  };
  // Views of the program that hold ID_SOLICITUD: a server writes some of them through into the
  // request tables, a database file drops what they are given. Each after the request it would add
  // one to, in its own letters and in lower case; the annex marks after their own format's request
  // as well, and a register's list, which no engine writes through.
  const std::vector<std::pair<QString, QStringList>> views = {
      {"SQL_ANEXOS_32", request41 + QStringList{"ID_SOLICITUD;ANEXO_HTSS", own41 + ";X"}},
      {"SQL_ANEXOS_32",
       request + QStringList{requestRow(own), "ID_SOLICITUD;ANEXO_HTSS", own + ";X"}},
      {"SQL_ANEXOS_41",
       request + QStringList{requestRow(own), "ID_SOLICITUD;ANEXO_HTSS", own + ";X"}},
      {"SQL_EXTRAEDATOS_ANEXO1_32",
       request41 + QStringList{"ID_SOLICITUD;RFC;NOMBRE", own41 + ";AAA010101AAA;OTRA"}},
      {"GENERALES_F41", request + QStringList{requestRow(own), "ID_SOLICITUD;RFC", own + ";X"}},
  };
  // The name goes into the message in the letters of the file, so it is filled in for each
  // spelling.
  const QString notLoadable = QStringLiteral("La tabla %1 no puede cargarse desde un archivo.");
  for (const auto& [view, lines] : views)
    for (const QString& table : {view, view.toLower()}) {
      // Works on a copy, as the same lines serve for both spellings of the view's name.
      QStringList file = lines;
      // The last two lines are the view's columns and its row, so the mark is put in front of
      // them, two from the end. In the case's name, mid(5) drops the five marks before the table.
      file.insert(file.size() - 2, QStringLiteral(">>>>>") + table);
      cases.push_back({QStringLiteral("the view %1 after %2").arg(table, lines[0].mid(5)), file,
                       QString(), msg9999(fp_NombreAnexo(table), notLoadable.arg(table))});
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    start(c.left);
    // Counted after start, so the held request is part of the state to compare with.
    const std::map<QString, qlonglong> before = rows();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::No};  // go on with the first version; no report
    wValidarArchivo w;
    w.txtArchivo->setText(writeFirstVersionFile(c.lines));
    // Skips the validation: the rules have to hold in the load by itself.
    w.ps_CargarArchivo();
    if (!c.expected.isEmpty()) {
      expectRefused(before, c.expected);
      continue;
    }
    const QString id = c.lines[2].section(u';', 0, 0);  // the file's request
    EXPECT_TRUE(loggedErrors().isEmpty());
    // The global now names the file's request, whatever had been left in it.
    EXPECT_EQ(gsIdSolicitud, id);
    EXPECT_EQ(
        cn().scalar("SELECT COUNT(*) FROM T_REMANENTES WHERE ID_SOLICITUD = ?", {id}).toLongLong(),
        1);
    EXPECT_EQ(cn().scalar("SELECT ID_ARCHIVO FROM T_ARCHIVOS").toString(), id);
    EXPECT_EQ(cn().scalar("SELECT ID_SOLICITUD FROM T_DATOS_KOR").toString(), id);
    // The held request and the one from the file, in whichever of the two tables its format
    // belongs.
    EXPECT_EQ(count("T_SOLICITUD_32") + count("T_SOLICITUD_41"), 2);
    // One text, one control-number row and one amount; a fourth row would mean that something was
    // stored twice.
    EXPECT_EQ(count("T_ARCHIVOS") + count("T_DATOS_KOR") + count("T_REMANENTES"), 3);
  }

  // A file validated, then replaced by a first-version file while the store's question is open:
  // the load refuses what it now reads, and the validated request keeps nothing of it.
  start(QString());
  const std::map<QString, qlonglong> before = rows();
  // This has to be the path that writeFirstVersionFile writes to, as the hook below replaces the
  // file by calling it.
  const QString path = writeRequestFile("Primera.ZPK", requestSection());
  ui().onMessage = [&](const MessageCall& m) {
    if (m.text.startsWith(QStringLiteral("El contenido del archivo es valido.")))
      writeFirstVersionFile(amounts + QStringList{amountRow(held)});
  };
  // Store; go on with the first version; no report.
  validate(path, {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No});
  // The hook holds references to variables of this test, so it is taken off before they go away.
  ui().onMessage = nullptr;
  // The validated file's request is not stored either: before and after agree in all tables but
  // the log.
  expectRefused(before, msg9999(amountsLabel, QStringLiteral("La primera sección del archivo no "
                                                             "es la de la solicitud: "
                                                             "T_REMANENTES")));
}

// Another connection holding the database file: the first-version load ends as busy too,
// with the busy message, nothing stored and nothing logged.
TEST_P(ValidarArchivoTest, FirstVersionFileOnABusyDatabaseFileIsToldAsBusy) {
  // Only the database file answers at once that it is taken; on a server this load would wait for
  // the other transaction.
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server waits for its locks";
  const QString path = writeFirstVersionFile();
  gsPerfil = QStringLiteral("ESPECIAL");
  Connection other;
  // Makes the second connection count as another user's, which is who the expected message speaks
  // of.
  other.markAsAnotherUsers();
  other.open(gsConexion);
  // The open transaction keeps hold of the file for the whole load.
  other.beginTransaction();
  ui().answers = {MsgAnswer::Yes};
  wValidarArchivo w;
  w.txtArchivo->setText(path);
  w.ps_CargarArchivo();
  // Given up before the checks, which read the same database file through the program's
  // connection.
  other.rollback();
  // The question about the version and the busy notice; there is no report question, because the
  // file itself was not refused.
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("La base de datos está ocupada en este momento por otro usuario, por lo "
                           "que no se guardó nada del archivo.\r\n\r\nIntente de nuevo en unos "
                           "momentos."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(count("T_SOLICITUD_32"), 0);
  EXPECT_EQ(count("T_ARCHIVOS"), 0);
  // An error row would blame a file that may load well a moment later.
  EXPECT_TRUE(loggedErrors().isEmpty());
}

TEST_P(ValidarArchivoTest, OpenDialogEmptyPathAndExitQuestion) {
  wValidarArchivo w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Validación y carga del contenido del archivo"));
  EXPECT_TRUE(w.txtArchivo->text().isEmpty());
  // The dialog starts in the program folder's SOLICITUDES as it is written on disk, then
  // in the folder the last file was chosen from; no name is typed in for the user.
  ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("Solicitudes")));
  ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("otra")));
  const QString other = programDir() + QStringLiteral("/otra");
  // The answers to three openings of the dialog: a wrong extension, the right one in lower case,
  // and an empty name, which is what a cancelled dialog gives.
  ui().fileNames = {other + QStringLiteral("/Solicitud.txt"),
                    other + QStringLiteral("/Solicitud.zpk"), QString()};
  // Button 0 opens the dialog, 1 validates and 2 leaves.
  w.btnComandos_Click(0);
  // A name with the wrong extension does not reach the text box.
  EXPECT_TRUE(w.txtArchivo->text().isEmpty());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El archivo seleccionado no tiene el formato correcto, por favor "
                           "seleccione uno con extensión ZPK."));
  // The recorded call holds the title, the starting folder and the filter. The folder is spelled
  // "Solicitudes", as made above, and not in capitals.
  EXPECT_EQ(ui().fileDialogCalls[0],
            QStringLiteral("open|Abrir archivo...|") + programDir() +
                QStringLiteral("/Solicitudes|Archivos de Formatos 32 y 41 (*.ZPK)"));
  w.btnComandos_Click(0);
  // The extension is compared without regard to case, so .zpk is taken as it stands.
  EXPECT_EQ(w.txtArchivo->text(), other + QStringLiteral("/Solicitud.zpk"));
  w.btnComandos_Click(0);
  // Cancelling empties the box; the path chosen before is not kept.
  EXPECT_TRUE(w.txtArchivo->text().isEmpty());
  ASSERT_EQ(ui().fileDialogCalls.size(), 3);
  // The third opening starts in the folder of the file accepted before it.
  EXPECT_EQ(ui().fileDialogCalls[2], QStringLiteral("open|Abrir archivo...|") + other +
                                         QStringLiteral("|Archivos de Formatos 32 y 41 (*.ZPK)"));

  ui().reset();
  // Blanks alone count as no path.
  w.txtArchivo->setText("   ");
  w.btnComandos_Click(1);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Se requiere la ruta y nombre del archivo encriptado."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
  // A missing path is told to the user but is not an error of a file, so the log stays empty.
  EXPECT_TRUE(loggedErrors().isEmpty());

  ui().reset();
  // The window has to be visible for the two answers to show a difference: No leaves it open, Yes
  // closes it.
  w.show();
  ui().answers = {MsgAnswer::No};
  w.btnComandos_Click(2);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Desea salir del módulo ?"));
  ui().answers = {MsgAnswer::Yes};
  w.btnComandos_Click(2);
  EXPECT_FALSE(w.isVisible());
}

TEST_P(ValidarArchivoTest, RegisterOpensTheWindowWithItsControlNumberEntry) {
  // Written before the window exists, because the handler below runs while abrirValidarArchivo is
  // still waiting for it.
  const QString path = writeRequestFile("Registro.ZPK", requestSection());
  int shown = 0;
  // Plays the user: it is called with the modal window once that is shown, and its return lets the
  // window end.
  ui().modalHandlers.push_back([&](QDialog* d) {
    auto* w = qobject_cast<wValidarArchivo*>(d);
    EXPECT_NE(w, nullptr);
    // A failed EXPECT does not leave the function, so the null pointer has to be caught here
    // before it is used.
    if (!w) return 0;
    ui().answers = {MsgAnswer::Yes};
    w->txtArchivo->setText(path);
    // Goes through the button, not through ps_ValidarArchivo, so the way from the click to the
    // stored file is covered as well.
    w->btnComandos_Click(1);
    return 0;
  });
  // The callback is given to the window's opener instead of being set beforehand, and it is called
  // once the request is stored.
  abrirValidarArchivo([&] { ++shown; });
  EXPECT_EQ(ui().modalShown.value(0), QStringLiteral("wValidarArchivo"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(count("T_SOLICITUD_32"), 1);
  EXPECT_FALSE(registroFolioKOR());  // only while the window is open
}

Q7305_DB_ENGINES(ValidarArchivoTest);

}  // namespace
}  // namespace q7305::test
