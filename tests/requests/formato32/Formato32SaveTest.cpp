// Validation, annex detection and saving of a refund request.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>

#include "Formato32Fixture.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/ScreenArea.h"
#include "controls/Validators.h"
#include "data/Recordset.h"
#include "support/CaptureRoutes.h"

namespace q7305::test {

using F32Rules = Formato32Test;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// Each case starts from a form that passes every check and breaks one thing, so the message, the
// page and the focus that come back belong to that rule. A rule that depends on several fields has
// its other fields filled by the case itself.
TEST_P(F32Rules, ValidationStopsAtTheFirstFailingFieldWithItsPageAndFocus) {
  struct Case {
    const char* name;
    std::function<void(Formato32Test&)> spoil;
    QString message;
    // Tab expected in front after the refusal: 0 for the first page, 1 for the second.
    int page;
    int focus;  // -1: the focus stays where it was
  };
  const QString periodo = QStringLiteral("B. PERIODO DEL MONTO POR EL QUE SOLICITA LA DEVOLUCIÓN");
  // The dates that matter relative to now come from today(): the audit year is last year and the
  // reversed limit on the period is tomorrow, so these cases hold on whatever day they run. The
  // messages must match to the last character, with double blanks and trailing line breaks
  // included.
  const std::vector<Case> cases{
      {"office", [](auto& t) { t.form->SSDBCatalogos.at(1)->setText(QString()); },
       "El campo ADMINISTRACIÓN LOCAL O CENTRAL es requerido, por favor seleccione una opción de "
       "la lista.",
       0, 1},
      {"short RFC", [](auto& t) { t.type(2, QStringLiteral("GODE561231G")); },
       "El campo RFC es incorrecto, por favor corrija el dato." + kCrLf + kCrLf +
           fg_ValidarRFC(QStringLiteral("GODE561231G")),
       0, 2},
      {"blank street", [](auto& t) { t.type(5, QStringLiteral("   ")); },
       "El campo CALLE es requerido, por favor registre el dato.", 0, 5},
      {"postal code", [](auto& t) { t.type(12, QString()); },
       "El campo CÓDIGO POSTAL es incorrecto, por favor proporcione un dato correcto." + kCrLf +
           kCrLf + "Debe ser a 5 posiciones.",
       0, 12},
      {"e-mail", [](auto& t) { t.type(16, QStringLiteral("a@b")); },
       fg_ValidarCorreo(QStringLiteral("a@b")) + ", por favor corrija el dato.", 0, 16},
      {"CLABE", [](auto& t) { t.type(28, QStringLiteral("01234567890123456")); },
       "El campo NÚMERO DE CUENTA \"CLABE\" es incorrecto, por favor proporcione un dato "
       "correcto." +
           kCrLf + kCrLf +
           "Referencia de la cuenta bancaria a 18 dígitos en la que se depositará la cantidad "
           "solicitada por devolución.",
       0, 28},
      {"audit year", [](auto& t) { t.type(24, QStringLiteral("1989")); },
       "El campo ULTIMO EJERCICIO POR EL QUE PRESENTÓ EL DICTAMEN FISCAL es incorrecto, por favor "
       "corrija el dato.",
       0, 24},
      {"audit year without date", [](auto& t) { t.type(24, QString::number(today().year() - 1)); },
       "La fecha del campo FECHA DE PRESENTACIÓN DEL DICTAMEN DE LOS ESTADOS FINANCIEROS PARA "
       "EFECTOS FISCALES  es requerida, por favor registrela.",
       0, 25},
      {"folio without year", [](auto& t) { t.type(26, QStringLiteral("F1")); },
       "El campo ULTIMO EJERCICIO POR EL QUE PRESENTÓ EL DICTAMEN FISCAL es incorrecto, por favor "
       "corrija el dato.",
       0, 24},
      {"additional datum",
       [](auto& t) {
         // The new type empties the declaration fields, so the declaration type and the operation
         // number are filled again. What remains missing on the first page is the resolution
         // number, box 23, and that is the field the refusal must name.
         t.choose(66, QStringLiteral("104"));
         t.choose(32, QStringLiteral("1"));
         t.type(34, QStringLiteral("12345"));
       },
       "El campo NÚMERO DE RESOLUCIÓN es requerido, por favor registrelo.", 0, 23},
      {"period reversed", [](auto& t) { t.date(31, QStringLiteral("31/12/2019")); },
       "El periodo indicado en el campo " + periodo + " es incorrecto.", 1, 30},
      {"period end tomorrow",
       [](auto& t) { t.date(31, today().addDays(1).toString(QStringLiteral("dd/MM/yyyy"))); },
       "la fecha del campo " + periodo + " debe ser menor o igual a la fecha actual.", 1, 31},
      {"declaration type", [](auto& t) { t.form->SSDBCatalogos.at(32)->setText("OTRA"); },
       "El campo C. TIPO DE DECLARACIÓN EN LA QUE SE MANIFESTÓ EL MONTO QUE SOLICITA EN "
       "DEVOLUCIÓN es requerido, por favor seleccione una opción de la lista.",
       1, 32},
      {"complementary without normal data", [](auto& t) { t.choose(32, QStringLiteral("2")); },
       "La fecha del campo F. FECHA EN QUE SE PRESENTÓ es requerida, por favor registrela.", 1, -1},
      {"complementary without its operation number",
       [](auto& t) {
         // With the date in 35 present, validation gets past the check of the case above and
         // reaches the operation number, box 36.
         t.choose(32, QStringLiteral("2"));
         t.date(35, QStringLiteral("10/01/2021"));
       },
       "El campo G. NÚMERO DE OPERACIÓN ** es requerido, por favor registre el dato.", 1, 36},
      {"amount I", [](auto& t) { t.amount(38, QString()); },
       "El importe del campo I. IMPORTE MANIFESTADO EN LA DECLARACIÓN DEL CAMPO D es requerido, "
       "por favor registre el dato." +
           kCrLf,
       1, 38},
      // An amount beyond the range of money is named as too large, never as missing.
      {"amount I beyond the range",
       [](auto& t) { t.amount(38, QStringLiteral("12345678901234567890")); },
       "El importe del campo I. IMPORTE MANIFESTADO EN LA DECLARACIÓN DEL CAMPO D es demasiado "
       "grande, por favor corrija el dato.",
       1, 38},
      {"K beyond the range",
       [](auto& t) {
         // Each amount is accepted by itself, but K is I - J, and subtracting a negative adds:
         // 900000000000000 + 900000000000000 = 1800000000000000, which is out of range. K is
         // calculated and not typed, so the focus is expected to stay where it was.
         t.amount(38, QStringLiteral("900000000000000"));
         t.amount(39, QStringLiteral("-900000000000000"));
       },
       "El importe del campo K. IMPORTE POR EL QUE SOLICITA DEVOLUCIÓN (I-J) es demasiado grande, "
       "por favor corrija el dato.",
       1, -1},
      {"K zero", [](auto& t) { t.amount(39, QStringLiteral("500.50")); },
       "El importe del campo K. IMPORTE POR EL QUE SOLICITA DEVOLUCIÓN (I-J) debe ser mayor a "
       "cero." +
           kCrLf,
       1, -1},
      {"company representative", [](auto& t) { t.type(2, QStringLiteral("ABC010101AB1")); },
       "El campo RFC (Representante Legal) es requerido, por favor registre el dato.", 1, 43},
      {"company type not listed",
       [](auto& t) {
         // Office 90 makes the company type matter. The text is set directly, without choosing a
         // row, so that the combo shows something that its list does not contain.
         t.choose(1, QStringLiteral("90"));
         t.form->SSDBCatalogos.at(65)->setText(QStringLiteral("OTRA"));
       },
       kCompanyTypeNotListed, 0, 65},
      {"IMMEX", [](auto& t) { t.type(67, QStringLiteral(" ")); }, kImmexRequired, 0, 67},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Focus is part of what is checked, and Qt gives keyboard focus to a widget only in an active
    // window; that is why this test uses openActive and not open.
    auto& f = openActive();
    fillValid();
    c.spoil(*this);
    f.ps_CalcularImporteSolicitado();  // as the save does before validating
    expectRefused(c.message, c.page, c.focus);
    // The next case gets a new window, so a spoiled field or a moved focus cannot leak into it.
    close();
  }
}

// Calls the validation directly, several times on one window, to see what it leaves behind:
// trimmed texts, a question that can be answered either way, and a combo it rewrites.
TEST_P(F32Rules, ValidationSideEffectsAndDoubts) {
  auto& f = open();
  fillValid();
  // Blanks around the text are no error. Validation writes the trimmed text back to the box, which
  // is what the user then sees.
  type(5, QStringLiteral("  REFORMA  "));
  EXPECT_TRUE(f.pf_ValidarDatos());
  for (const auto& m : ui().messages) ADD_FAILURE() << m.text.toStdString();
  EXPECT_EQ(f.txt(5), QStringLiteral("REFORMA"));
  // A doubtful check character asks; Yes goes on, No stops on the RFC.
  type(2, QStringLiteral("GODE561231GRB"));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(f.pf_ValidarDatos());
  // No message came from the first validation, so the single entry here is the question about the
  // RFC.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui().messages[0].text.endsWith(
      QStringLiteral("¿Desea continuar con el RFC pese a esa discrepancia?")));
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(f.pf_ValidarDatos());
  // A locked RFC box is not checked at all.
  f.txtCampos.at(2)->setEnabled(false);
  // The list still holds the questions asked so far; it is emptied so that the check below sees
  // only what the locked box causes.
  ui().messages.clear();
  EXPECT_TRUE(f.pf_ValidarDatos());
  EXPECT_TRUE(ui().messages.empty());
  // IAEA forces its derivation text even when a later rule fails.
  f.txtCampos.at(2)->setEnabled(true);
  // The box is enabled again and would be checked, so it gets back the RFC that passes without a
  // question.
  type(2, QStringLiteral("GODE561231GR8"));
  // Choosing the type empties the declaration fields; the three lines after it fill them again so
  // that they are not what fails.
  choose(66, QStringLiteral("105"));
  choose(32, QStringLiteral("1"));
  date(33, QStringLiteral("15/02/2021"));
  type(34, QStringLiteral("12345"));
  // A different text is put in first, so the value found at the end must have been written by the
  // validation.
  f.SSDBCatalogos.at(29)->setText(QStringLiteral("SALDO A FAVOR"));
  // The later rule that fails: box 67 is required, as the IMMEX case of the first test shows.
  // Validation returns false, yet the text it forced into combo 29 stays.
  type(67, QString());
  EXPECT_FALSE(f.pf_ValidarDatos());
  EXPECT_EQ(f.comboText(29), QStringLiteral("IMPAC POR RECUPERAR DE EJERCICIOS ANTERIORES"));
}

// Each row gives the inputs of the annex detection and two lists: the boxes that must hold X
// afterwards and the ones that must be empty. A box found in neither list is not checked for that
// row.
TEST_P(F32Rules, DetectionTable) {
  struct Case {
    const char* name;
    const char* office;
    // An empty text means that no company type is chosen; only the rows for office 90 have one.
    const char* company;
    const char* type;
    const char* periodEnd;
    const char* airline;
    const char* losses;
    const char* stimuli;
    std::vector<int> marked;
    std::vector<int> empty;
  };
  // The end of the period separates the annexes of 2007 from those of 2008. In the two IAEA rows
  // it is the only input that differs: 31/12/2007 keeps box 83 and empties 84, and one day later,
  // 01/01/2008, it is the other way round. Rows that change a limit need both sides of it.
  const std::vector<Case> cases{
      {"IVA 97 foreign airline",
       "97",
       "",
       "101",
       "31/12/2020",
       "SI",
       "NO",
       "NO",
       {48, 49, 68, 82, 85},
       {50, 83}},
      {"IVA 96", "96", "", "101", "31/12/2020", "NO", "NO", "NO", {48, 49, 68, 82}, {85}},
      {"ISR 2007",
       "5",
       "",
       "103",
       "31/12/2007",
       "NO",
       "SI",
       "NO",
       {48, 50, 55, 72},
       {71, 81, 73, 82, 85}},
      {"ISR 2008",
       "5",
       "",
       "103",
       "31/12/2008",
       "NO",
       "NO",
       "SI",
       {48, 71, 81, 73},
       {50, 55, 72, 82}},
      {"ISR 90 controlling",
       "90",
       "A",
       "103",
       "31/12/2007",
       "NO",
       "SI",
       "SI",
       {48, 52, 57, 78, 79, 80},
       {75, 76, 77, 82}},
      {"ISR 90 controlled",
       "90",
       "B",
       "103",
       "31/12/2009",
       "NO",
       "SI",
       "NO",
       {48, 74, 56, 75},
       {51, 76, 79, 80, 82}},
      {"IAEA 2007", "5", "", "105", "31/12/2007", "NO", "NO", "NO", {48, 83}, {82, 84, 85}},
      {"IAEA 2008", "5", "", "105", "01/01/2008", "NO", "NO", "NO", {48, 84}, {82, 83, 85}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& f = open();
    choose(1, QString::fromLatin1(c.office));
    // Tests the first character: for "" it is the terminating zero, so the combo is left alone.
    if (*c.company) choose(65, QString::fromLatin1(c.company));
    choose(66, QString::fromLatin1(c.type));
    date(31, QString::fromLatin1(c.periodEnd));
    // These three combos are given their text directly, so each row states SI or NO itself and
    // does not rely on what the window starts with.
    f.SSDBCatalogos.at(19)->setText(QString::fromLatin1(c.airline));
    f.SSDBCatalogos.at(86)->setText(QString::fromLatin1(c.losses));
    f.SSDBCatalogos.at(87)->setText(QString::fromLatin1(c.stimuli));
    // Every mark starts as X. An empty box afterwards can only come from the detection clearing
    // it, so marks left over from an earlier state of the form are covered too.
    for (int p : f32::markColumns()) f.txtCampos.at(p)->setText(QStringLiteral("X"));
    EXPECT_TRUE(f.pf_DetectarAnexos());
    for (int p : c.marked) EXPECT_EQ(f.txt(p), QStringLiteral("X")) << "mark " << p;
    for (int p : c.empty) EXPECT_EQ(f.txt(p), QString()) << "mark " << p;
    close();
  }
  // A type whose rule row lists "0" is refused with the no-annex message; no mark moves.
  auto& f = open();
  choose(1, QStringLiteral("5"));
  choose(66, QStringLiteral("108"));
  // A mark set beforehand shows whether the refusal leaves the boxes alone: it must still be there
  // after the call.
  f.txtCampos.at(48)->setText(QStringLiteral("X"));
  EXPECT_FALSE(f.pf_DetectarAnexos());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("De conformidad con la normatividad vigente, para las solicitudes de "
                           "devolución de OTRAS CONTRIBUCIONES PAGO DE LO INDEBIDO, no es un "
                           "requisito la entrega de archivos electrónicos.\r\n\r\nSi tiene alguna "
                           "duda, por favor acuda a la KEBO que le corresponda y solicite la "
                           "información necesaria."));
  EXPECT_EQ(f.txt(48), QStringLiteral("X"));
}

// Follows one request through its life: the first save inserts a row and locks the key fields,
// Restaurar leaves them locked, and a second save changes that same row without touching its
// capture time.
TEST_P(F32Rules, SaveANewRequestThenUpdateTheSameRow) {
  auto& f = open();
  fillValid();
  // Two kinds of nothing are compared in the stored row below: box 13, LOCALIDAD, typed as blanks,
  // becomes an empty text, while NO_INTERIOR ends up Null.
  type(7, QString());
  type(13, QStringLiteral("  "));
  // One answer is enough for two messages: the first asks for confirmation, the second only
  // announces the result.
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  ASSERT_EQ(ui().messages.size(), 2u) << ui().messages[0].text.toStdString();
  // The second column of the chosen row is the office name that the confirmation shows after its
  // key, as in "5 - name".
  const QString office = f.SSDBCatalogos.at(1)->columnText(1);
  EXPECT_EQ(ui().messages[0].text,
            "Los datos introducidos corresponden a: \r\n\r\nAdministración: 5 - " + office +
                "\r\nTipo devolución: 101 - IVA SALDO A FAVOR.\r\n\r\nPor favor verifique dichos "
                "datos, porque no podrá modificarlos posteriormente.\r\n\r\n¿Realmente desea que "
                "se guarden los datos?");
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  const QString id = gsIdSolicitud;
  // The identifier is the RFC, then 14 digits for day, month, year and time, then 32. At 05:06:07
  // on 4 March 2025 it is GODE561231GR8, 04032025050607 and 32 put together.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^GODE561231GR8\\d{14}32$")).match(id).hasMatch())
      << id.toStdString();
  EXPECT_EQ(ui().messages[1].text,
            "Se registró correctamente la solicitud: \r\n\r\n" + id +
                "\r\n\r\nPuede continuar con la captura de los datos de los anexos "
                "correspondientes.");
  // Key fields locked, buttons reset.
  EXPECT_FALSE(f.txtCampos.at(2)->isEnabled());
  EXPECT_FALSE(f.SSDBCatalogos.at(1)->isEnabled());
  EXPECT_FALSE(f.SSDBCatalogos.at(66)->isEnabled());
  // Nothing is left to save once the row is stored, so Guardar is disabled, and Imprimir is
  // enabled because there is now a request to print.
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_TRUE(f.btnImprimir->isEnabled());

  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM T_SOLICITUD_32"));
  ASSERT_EQ(rs.recordCount(), 1);
  rs.moveFirst();
  EXPECT_EQ(rs.field(QStringLiteral("ID_SOLICITUD")).toString(), id);
  EXPECT_EQ(rs.field(QStringLiteral("CVE_UZOT")).toInt(), 5);
  EXPECT_EQ(rs.field(QStringLiteral("CVE_TIPODEV")).toInt(), 101);
  EXPECT_EQ(rs.field(QStringLiteral("TIPO_DECLARACION")).toInt(), 1);
  // The test never marks an annex itself; the X comes from the detection that runs as part of the
  // save. An annex that does not apply is stored as Null, not as an empty text.
  EXPECT_EQ(rs.field(QStringLiteral("ANEXO_HTSS")).toString(), QStringLiteral("X"));
  EXPECT_TRUE(rs.field(QStringLiteral("ANEXO_HTRADIV")).isNull());
  EXPECT_TRUE(rs.field(QStringLiteral("TIPO_SOCIEDAD")).isNull());
  EXPECT_TRUE(rs.field(QStringLiteral("NO_INTERIOR")).isNull());
  EXPECT_EQ(rs.field(QStringLiteral("LOCALIDAD")).toString(), QString());
  EXPECT_FALSE(rs.field(QStringLiteral("LOCALIDAD")).isNull());
  // The declaration is of type 1, so the amount of a previous normal declaration has no value and
  // its column stays Null.
  EXPECT_TRUE(rs.field(QStringLiteral("MONTO_DECLARADO_NORMAL")).isNull());
  // 500.50 - 200.25 = 300.25, compared as Currency so that the way an engine returns the number
  // does not matter.
  EXPECT_EQ(Currency::fromVariant(rs.field(QStringLiteral("MONTO_SOL_DEV"))),
            Currency::fromText(u"300.25"));
  EXPECT_EQ(rs.field(QStringLiteral("PERIODO_B")).toDate(), QDate(2020, 12, 31));
  // fillValid does not touch these two combos, so NO is what the form stores when the user leaves
  // them alone.
  EXPECT_EQ(rs.field(QStringLiteral("LINEA_AEREA_EXTRANJERA")).toString(), QStringLiteral("NO"));
  EXPECT_EQ(rs.field(QStringLiteral("AMORTIZA_PERDIDAS")).toString(), QStringLiteral("NO"));
  EXPECT_FALSE(rs.field(QStringLiteral("F_CAPTURA")).isNull());
  // Kept for the comparison at the end: the capture time belongs to the first save, and an update
  // must leave it as it was.
  const QVariant captured = rs.field(QStringLiteral("F_CAPTURA"));

  // Restaurar keeps the key fields the user was told are final.
  f.ps_RestaurarDatos();
  EXPECT_FALSE(f.txtCampos.at(2)->isEnabled());
  EXPECT_FALSE(f.SSDBCatalogos.at(1)->isEnabled());

  // A second save updates the same row and asks the bare question.
  type(3, QStringLiteral("OTRO NOMBRE"));
  ui().messages.clear();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  ASSERT_EQ(ui().messages.size(), 2u);
  // The warning that office and type cannot be changed later has no place here: they are already
  // locked, so only the plain question remains.
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿Realmente desea que se guarden los datos?"));
  EXPECT_EQ(gsIdSolicitud, id);
  rs.open(cn(), QStringLiteral("SELECT NOMBRE, F_CAPTURA FROM T_SOLICITUD_32"));
  // Still one row: the second save found the first one by its identifier and did not insert
  // another.
  ASSERT_EQ(rs.recordCount(), 1);
  rs.moveFirst();
  EXPECT_EQ(rs.field(0).toString(), QStringLiteral("OTRO NOMBRE"));
  EXPECT_EQ(rs.field(1), captured);
}

TEST_P(F32Rules, GuardarClickedOnASmallScreenSaves) {
  // 1024x768 less a task bar: the window is wider than the screen.
  const QRect area(0, 0, 1024, 768 - 40);
  // Must be in place before the window opens, because the window is fitted to the screen area when
  // it is shown.
  const ScopedScreenArea screen(area);
  auto& f = openActive();
  // The frame is measured, not just the inside of the window, so title bar and borders must fit in
  // the 1024 by 728 area as well.
  EXPECT_TRUE(area.contains(f.frameGeometry()));
  fillValid();
  ui().answers = {MsgAnswer::Yes};
  // Clicks at the place where the button appears, so a button that is cut off or covered would not
  // save, which calling the save directly would not reveal.
  clickWhereShown(f.btnGuardar);
  ASSERT_FALSE(gsIdSolicitud.isEmpty());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT RFC FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                        {gsIdSolicitud})
                .toString(),
            QStringLiteral("GODE561231GR8"));
}

TEST_P(F32Rules, StoredRequestShowsLockedWithItsControlNumber) {
  // The row is written by hand and not by a save, so it can hold what a save would not produce,
  // such as "si" in small letters. Most of its columns are Null, and the window has to open with
  // them.
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, CVE_UZOT, RFC, NOMBRE, "
                     "CVE_TIPODEV, LINEA_AEREA_EXTRANJERA, DATO_ORIGEN, ANEXO_HTIVA) "
                     "VALUES (?,?,?,?,?,?,?,?)"),
      {QStringLiteral("ID132"), 96LL, QStringLiteral("GODE561231GR8"), QStringLiteral("GUARDADA"),
       101LL, QStringLiteral("si"), QStringLiteral("J-1"), QStringLiteral("X")});
  // The profile is set before the window opens because the window decides then what to show for
  // it, the control number label included.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  auto& f = open(false, QStringLiteral("ID132"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 32 V3.1.7: ID132"));
  EXPECT_EQ(f.txt(3), QStringLiteral("GUARDADA"));
  // Stored as "si" and shown as "SI": the text is matched to the list without regard to case.
  EXPECT_EQ(f.comboText(19), QStringLiteral("SI"));
  EXPECT_EQ(f.txt(49), QStringLiteral("X"));
  EXPECT_FALSE(f.txtCampos.at(2)->isEnabled());
  EXPECT_FALSE(f.SSDBCatalogos.at(66)->isEnabled());
  EXPECT_TRUE(f.btnImprimir->isEnabled());
  // Loading a row is not an edit, so there is nothing to save yet.
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.lblEtiqueta.at(500)->isHidden());
  EXPECT_EQ(f.lblEtiqueta.at(500)->text(), QStringLiteral("NO. DE CONTROL DEL KOR:"));
  EXPECT_TRUE(f.txtCampos.at(42)->isEnabled());
  EXPECT_EQ(f.lblEtiqueta.at(42)->text(), QStringLiteral("NÚMERO DE JUICIO, AMPARO O SENTENCIA"));
  // Printing previews the form's template narrowed to this request.
  QDir(programDir()).mkpath(QStringLiteral("Reportes"));
  // QFile::copy does not overwrite, so this also requires that no template is in the folder yet.
  // Printing needs the file under Reportes in the program folder.
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/wFormato32.RPT"),
                          programDir() + QStringLiteral("/Reportes/wFormato32.RPT")));
  ui().messages.clear();
  f.btnImprimir->click();
  for (const auto& m : ui().messages) ADD_FAILURE() << m.text.toStdString();
  // The preview is a modal window; the test checks that it was asked for, by name.
  EXPECT_TRUE(ui().modalShown.contains(QStringLiteral("wReporteador")));
}

// Entering an amount recalculates K: the amount it already holds is no change.
TEST_P(F32Rules, AStoredRequestChangesOnlyByARealEdit) {
  open();
  fillValid();
  ui().answers = {MsgAnswer::Yes};
  form->ps_GuardarDatos();
  const QString id = gsIdSolicitud;
  ASSERT_FALSE(id.isEmpty());
  // Closed and opened again by its identifier, so that the values the window compares against are
  // the ones it read from the row and not the ones typed before the save.
  close();
  open(false, id);
  ui().messages.clear();
  // One field of each kind: a text box, an amount, a date and a combo.
  expectOnlyRealEditsMarkAChange({3, 38, 30, 29});
  EXPECT_TRUE(ui().messages.empty()) << ui().messages.front().text.toStdString();
}

// Three saves on one window: one declined, one that collides with an existing row, and one that
// succeeds. The first two must leave the window as a new request, or the third would try to update
// a row that is not its own.
TEST_P(F32Rules, DeclinedOrFailedSaveStoresNothingAndKeepsNoIdentifier) {
  auto& f = open();
  fillValid();
  ui().answers = {MsgAnswer::No};
  // Started on the second page to show that the save brings the first one to the front, where the
  // data to be confirmed are.
  f.SSTab->setTab(1);
  f.ps_GuardarDatos();
  EXPECT_EQ(f.SSTab->tab(), 0);
  EXPECT_TRUE(gsIdSolicitud.isEmpty());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 0);
  // Calculation and detection come before the question, so their results stay in the boxes even
  // after No.
  EXPECT_EQ(f.mskCampos.at(40)->amount(), Currency::fromText(u"300.25"));
  EXPECT_EQ(f.txt(48), QStringLiteral("X"));

  // The identifier the save would take already exists (another clerk's request of the same
  // second): the insert is refused as any other user's change is, nothing is kept.
  ScopedClock clock(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
  const QString taken = QStringLiteral("GODE561231GR80403202505060732");
  // Only the key is filled. If the save wrote over this row, NOMBRE would no longer be Null, which
  // is checked below.
  cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD) VALUES (?)"), {taken});
  ui().messages.clear();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("ps_GuardarDatos......"));
  EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Error: 3197\r\n")))
      << ui().messages[1].text.toStdString();
  EXPECT_TRUE(
      cn().scalar(QStringLiteral("SELECT NOMBRE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"),
                  {taken})
          .isNull());
  // The identifier must be dropped after a failed insert. Keeping it would make the window treat
  // the other clerk's request as its own and update it on the next try.
  EXPECT_TRUE(gsIdSolicitud.isEmpty());
  EXPECT_TRUE(f.btnGuardar->isEnabled());
  EXPECT_TRUE(f.txtCampos.at(2)->isEnabled());
  // Later the save goes through as a new row.
  ScopedClock later(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 8)));
  ui().messages.clear();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  EXPECT_EQ(gsIdSolicitud, QStringLiteral("GODE561231GR80403202505060832"));
  // The row put in by hand and the one just saved.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 2);
}

// Another user deleted the stored request meanwhile: the save's box names the failure, no
// success is announced, and the typed values stay for another try.
TEST_P(F32Rules, SaveOfARequestAnotherUserDeletedStoresNothing) {
  auto& f = open();
  fillValid();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  const QString id = gsIdSolicitud;
  ASSERT_FALSE(id.isEmpty());
  // A connection of its own plays the other user, so the deletion does not go through the
  // connection that the window uses.
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {id});

  type(3, QStringLiteral("OTRO NOMBRE"));
  ui().messages.clear();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  ASSERT_EQ(ui().messages.size(), 2u) << ui().messages.back().text.toStdString();
  // The window still knows the request as stored, so it asks the plain question; it learns that
  // the row is gone only when it tries to write.
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿Realmente desea que se guarden los datos?"));
  const MessageCall& box = ui().messages[1];
  EXPECT_EQ(box.title, QStringLiteral("ps_GuardarDatos......"));
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error: 3197\r\n"))) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(QStringLiteral(
      "\r\nEl registro fue modificado o eliminado por otro usuario; no se guardó nada.")))
      << box.text.toStdString();
  EXPECT_EQ(f.txt(3), QStringLiteral("OTRO NOMBRE"));
  EXPECT_TRUE(f.btnGuardar->isEnabled());
  // Unlike a failed insert, a failed update keeps the identifier: the window goes on showing that
  // request and does not turn it into a new one without being told.
  EXPECT_EQ(gsIdSolicitud, id);
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 0);
}

// The save writes every column and finds the row by the values the window showed or stored,
// compared as the save stores them: another user's change to a column it writes (a
// calculation's input included) refuses it, nothing stored, the boxes the clerk changed as
// typed and the others showing the other user's values, the calculated ones following them;
// the next save, at once, stores what the clerk typed and keeps the rest. A column the save
// never writes, another request, and a text stored with trailing blanks or empty where the row
// held Null (the same once the save trims it) are no conflict; a deleted request empties the
// boxes the clerk did not change and refuses every save.
TEST_P(F32Rules, SaveNeverWritesOverAnotherUsersChange) {
  // What the other user does between the first save and the second. WrittenColumn,
  // CalculationInput and Deleted must cause a refusal; the other three must let the save through.
  enum class Other {
    WrittenColumn,
    UnwrittenColumn,
    CalculationInput,
    AnotherRow,
    SameOnceStored,
    Deleted
  };
  struct Case {
    const char* name;
    Other other;
  };
  const Case cases[] = {{"a column the save writes", Other::WrittenColumn},
                        {"a column it does not write", Other::UnwrittenColumn},
                        {"an input of a calculated column", Other::CalculationInput},
                        {"another request", Other::AnotherRow},
                        {"blanks and an empty text", Other::SameOnceStored},
                        {"deleted the request", Other::Deleted}};
  // Ends in 99, while the identifiers that this form builds end in 32, so the two rows cannot
  // share a key.
  const QString otherId = QStringLiteral("GODE561231GR80403202505060799");
  // A time far in the past, so it cannot be mistaken for a capture time written by a save during
  // the test.
  const QDateTime theirTime(QDate(2001, 2, 3), QTime(4, 5, 6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over: window closed, no current identifier, marked as new, table emptied.
    // The globals must be set before the window opens, or it would open with the request of the
    // previous case.
    close();
    gsIdSolicitud.clear();
    gbNuevaSolicitud = true;
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32"));
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_32 (ID_SOLICITUD, NOMBRE) VALUES (?, ?)"),
                 {otherId, QStringLiteral("OTRA")});
    auto& f = open();
    fillValid();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    const QString id = gsIdSolicitud;
    ASSERT_FALSE(id.isEmpty());
    // Reads a column through the main connection, from the request under test unless another
    // identifier is given. A column name cannot be a bound parameter, so it is put into the
    // statement, while the values are bound.
    const auto stored = [&](const char* column, const QString& which = QString()) {
      return cn().scalar(QStringLiteral("SELECT %1 FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?")
                             .arg(QLatin1String(column)),
                         {which.isEmpty() ? id : which});
    };
    Connection other;
    other.open(gsConexion);
    const auto change = [&](const char* column, const QVariant& value, const QString& which) {
      other.execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET %1 = ? WHERE ID_SOLICITUD = ?")
                        .arg(QLatin1String(column)),
                    {value, which});
    };
    switch (c.other) {
      case Other::WrittenColumn:
        change("NOMBRE", QStringLiteral("AJENA"), id);
        break;
      case Other::UnwrittenColumn:
        change("F_CAPTURA", theirTime, id);
        break;
      case Other::CalculationInput:
        change("MONTO_DEC_F_PRESENTACION", Currency::fromUnits(800).toVariant(), id);
        break;
      case Other::AnotherRow:
        change("NOMBRE", QStringLiteral("AJENA"), otherId);
        break;
      case Other::SameOnceStored:
        // Neither change alters what a save would store: the trailing blanks are trimmed, and an
        // empty text counts the same as Null.
        change("NOMBRE", QStringLiteral("EMPRESA DE PRUEBA   "), id);
        change("NO_INTERIOR", QStringLiteral(""), id);
        break;
      case Other::Deleted:
        other.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {id});
        break;
    }
    const bool refused = c.other == Other::WrittenColumn || c.other == Other::CalculationInput ||
                         c.other == Other::Deleted;
    // The clerk changes the street, a column that none of the other user's changes touches, so
    // both edits can be told apart afterwards.
    type(5, QStringLiteral("OTRA CALLE"));
    ui().messages.clear();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    ASSERT_EQ(ui().messages.size(), 2u);
    if (!refused) {
      EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Se registró correctamente")));
      // The save goes through and, besides storing the street, leaves the other user's work alone:
      // the capture time they set, or the name in the other request.
      EXPECT_EQ(stored("CALLE").toString(), QStringLiteral("OTRA CALLE"));
      if (c.other == Other::UnwrittenColumn) EXPECT_EQ(stored("F_CAPTURA").toDateTime(), theirTime);
      if (c.other == Other::AnotherRow)
        EXPECT_EQ(stored("NOMBRE", otherId).toString(), QStringLiteral("AJENA"));
      continue;
    }
    EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Error: 3197\r\n")))
        << ui().messages[1].text.toStdString();
    EXPECT_EQ(f.txt(5), QStringLiteral("OTRA CALLE"));  // the box as typed
    EXPECT_TRUE(f.btnGuardar->isEnabled());
    if (c.other == Other::Deleted) {
      // The boxes the clerk did not change are emptied; every later save is refused, nothing
      // stored: the request is gone.
      EXPECT_TRUE(f.txt(3).isEmpty());
      // The name is typed again after the refusal emptied it. The test does not fix the number of
      // messages or their text here, since other emptied boxes may stop the save earlier; it
      // requires only that no success is announced.
      type(3, QStringLiteral("EMPRESA DE PRUEBA"));
      ui().messages.clear();
      ui().answers = {MsgAnswer::Yes};
      f.ps_GuardarDatos();
      ASSERT_FALSE(ui().messages.empty());
      for (const MessageCall& m : ui().messages)
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("Se registró correctamente")));
      // Only the other request, inserted at the start of the case, is left; the deleted one must
      // not come back as a new row.
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 1);
      continue;
    }
    // A refused save is refused whole: not even the street, which nobody else changed, may reach
    // the row.
    EXPECT_NE(stored("CALLE").toString(), QStringLiteral("OTRA CALLE"));
    // The other user's values in the boxes the clerk did not change, the amount requested
    // computed from them.
    if (c.other == Other::WrittenColumn) EXPECT_EQ(f.txt(3), QStringLiteral("AJENA"));
    if (c.other == Other::CalculationInput) {
      EXPECT_EQ(f.mskCampos.at(38)->amount(), Currency::fromUnits(800));
      EXPECT_EQ(f.mskCampos.at(40)->amount(), Currency::fromText(u"599.75"));
    }
    // Guardar at once: what the clerk typed is stored, the other user's values stay.
    ui().messages.clear();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Se registró correctamente")))
        << ui().messages[1].text.toStdString();
    EXPECT_EQ(stored("CALLE").toString(), QStringLiteral("OTRA CALLE"));
    if (c.other == Other::WrittenColumn)
      EXPECT_EQ(stored("NOMBRE").toString(), QStringLiteral("AJENA"));
    if (c.other == Other::CalculationInput) {
      // Both the other user's amount and the K that follows from it are in the row; a K still at
      // 300.25 would contradict the stored I.
      EXPECT_EQ(Currency::fromVariant(stored("MONTO_DEC_F_PRESENTACION")),
                Currency::fromUnits(800));
      EXPECT_EQ(Currency::fromVariant(stored("MONTO_SOL_DEV")), Currency::fromText(u"599.75"));
    }
  }
}

// Another program holds a read on the database file, so the save's COMMIT fails as busy: one
// box, nothing stored, the boxes as typed, and Restaurar and the next save know the row as
// stored (a new request stays new). Once the reader has gone the save goes through.
TEST_P(F32Rules, ASaveWhoseCommitFailsLeavesTheStoredRowKnown) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server's readers do not hold a commit";
  // The two cases differ in what must survive the failure: a stored request keeps its identifier
  // and its old row, a new one must still have neither.
  for (const bool isNew : {false, true}) {
    SCOPED_TRACE(isNew ? "a new request" : "a stored request");
    close();
    gsIdSolicitud.clear();
    gbNuevaSolicitud = true;
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_32"));
    auto& f = open();
    fillValid();
    // Typed explicitly because the checks below look for this street as the last value that was
    // really stored.
    type(5, QStringLiteral("REFORMA"));
    if (!isNew) {
      ui().answers = {MsgAnswer::Yes};
      f.ps_GuardarDatos();
      ASSERT_FALSE(gsIdSolicitud.isEmpty());
    }
    const QString id = gsIdSolicitud;
    type(5, QStringLiteral("OTRA CALLE"));
    Connection reader;
    reader.open(gsConexion);
    // In SQLite a plain BEGIN takes no lock; the SELECT does, and the open transaction holds it
    // until COMMIT. Both statements are needed to keep the save from committing.
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32"));
    ui().messages.clear();
    ui().answers = {MsgAnswer::Yes};
    // The limit starts counting when it is created, so it is set right before the save: after half
    // a second the commit gives up instead of making the test wait longer. It is lifted again
    // straight afterwards.
    cn().limitBusyWait(QDeadlineTimer(500));
    f.ps_GuardarDatos();
    cn().resetBusyWait();
    // Releases the read lock, so that the later save can commit.
    reader.execute(QStringLiteral("COMMIT"));
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Error: 3260\r\n")))
        << ui().messages[1].text.toStdString();
    // For the new request both are empty: the identifier built for the failed insert was not kept.
    EXPECT_EQ(gsIdSolicitud, id);
    EXPECT_EQ(f.txt(5), QStringLiteral("OTRA CALLE"));
    EXPECT_TRUE(f.btnGuardar->isEnabled());
    // Returns the street of every row, so one comparison shows both how many requests exist and
    // what they hold.
    const auto calles = [&] {
      QStringList out;
      Recordset rs;
      rs.open(cn(), QStringLiteral("SELECT CALLE FROM T_SOLICITUD_32"));
      for (; !rs.eof(); rs.moveNext()) out << rs.field(0).toString();
      return out;
    };
    EXPECT_EQ(calles(), isNew ? QStringList() : QStringList{QStringLiteral("REFORMA")});
    if (!isNew) {
      // Restaurar must bring back the street that is in the row, not the one from the save that
      // failed; the new street is then typed again for the next try.
      f.ps_RestaurarDatos();
      EXPECT_EQ(f.txt(5), QStringLiteral("REFORMA"));
      type(5, QStringLiteral("OTRA CALLE"));
    }
    ui().messages.clear();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Se registró correctamente")))
        << ui().messages[1].text.toStdString();
    // One row in both cases: the stored request was updated, the new one inserted once.
    EXPECT_EQ(calles(), QStringList{QStringLiteral("OTRA CALLE")});
  }
}

// A combo whose column stores a catalog key never stores a typed text that is no key of
// its list: the text counts as empty. A combo that stores its text keeps what is typed.
TEST_P(F32Rules, TypedTextOutsideAKeyListIsNeverStored) {
  // The office, the declaration type and the refund type: three combos whose columns hold a
  // catalog key.
  for (const int combo : {1, 32, 66}) {
    SCOPED_TRACE(combo);
    close();
    auto& f = open();
    fillValid();
    // A failed ASSERT inside a helper only leaves the helper; this wrapper ends the test as well,
    // so the save is not judged on a combo that was not prepared.
    ASSERT_NO_FATAL_FAILURE(typeNoKey(combo));
    if (combo == 66) {  // a changed type empties the declaration fields: filled again
      choose(32, QStringLiteral("1"));
      date(33, QStringLiteral("15/02/2021"));
      type(34, QStringLiteral("12345"));
    }
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    // A single message means that validation refused before any question was asked.
    ASSERT_EQ(ui().messages.size(), 1u) << ui().messages.back().text.toStdString();
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("El campo ") + f.caption(combo) +
                  QStringLiteral(" es requerido, por favor seleccione una opción de la lista."));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_32")).toInt(), 0);
  }

  // "A. EL MONTO SOLICITADO EN DEVOLUCIÓN DERIVA DE:" stores a text, typed ones too.
  close();
  auto& f = open();
  fillValid();
  CatalogCombo* deriva = f.SSDBCatalogos.at(29);
  // The old text is removed first and the new one is sent as keystrokes, the way a user would
  // enter something without choosing a row.
  deriva->lineEdit()->clear();
  keys(deriva->lineEdit(), QStringLiteral("PAGO DE LO INDEBIDO"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  f.ps_GuardarDatos();
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT DERIVA_DE FROM T_SOLICITUD_32")).toString(),
            QStringLiteral("PAGO DE LO INDEBIDO"));
}

// Every road into a text box and a digits box drops what the request file cannot carry, and
// the request stores what the boxes show: each character sent between "x" and "y" (between
// "1" and "2" in the digits box), one save per road.
TEST_P(F32Rules, BoxesStoreOnlyWhatTheFileCarriesOnEveryRoad) {
  // One window serves all the routes, so the first save inserts and the later ones update. That is
  // why there is one row at the end of each round.
  auto& f = open();
  fillValid();
  FilteredLineEdit* nombre = f.txtCampos.at(3);
  FilteredLineEdit* operacion = f.txtCampos.at(34);
  for (const CaptureRoute route : kCaptureRoutes) {
    SCOPED_TRACE(routeName(route));
    nombre->clear();
    operacion->clear();
    // Collects what the text box should show so far. The box is not cleared between characters, so
    // the stored name at the end of a route covers all of them together.
    QString shown;
    for (const CharacterCase& c : characterCases()) {
      SCOPED_TRACE("U+" + QString::number(c.sent.toUcs4().value(0), 16).toStdString());
      sendByRoute(nombre, route, inTextBox(c));
      shown += shownInTextBox(route, c);
      EXPECT_EQ(nombre->text(), shown);
      operacion->clear();  // the cases together pass its 30 characters
      // The digits box must drop whatever lies between the two digits, so 12 is expected for each
      // character.
      sendByRoute(operacion, route, u'1' + c.sent + u'2');
      EXPECT_EQ(operacion->text(), QStringLiteral("12"));
    }
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    f.ps_GuardarDatos();
    ASSERT_EQ(ui().messages.size(), 2u) << ui().messages.back().text.toStdString();
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT NOMBRE, NO_OPERACION FROM T_SOLICITUD_32"));
    ASSERT_EQ(rs.recordCount(), 1);
    rs.moveFirst();
    // Compared with the expected text and not with the box, so a box and a row that were wrong in
    // the same way would still be noticed.
    EXPECT_EQ(rs.field(0).toString(), shown);
    EXPECT_EQ(rs.field(1).toString(), operacion->text());
  }
}

// A composition over a text box takes nothing it does not put back or replace: the text,
// Guardar and the stored value stay unless a commit the box's filter takes ends it.
TEST_P(F32Rules, CompositionsChangeOnlyWhatTheyCommit) {
  open();
  fillValid();
  // fillValid leaves this box empty, and the first entry below needs a text in it.
  type(13, QStringLiteral("SAN ANGEL"));
  ui().answers = {MsgAnswer::Yes};
  form->ps_GuardarDatos();
  const QString id = gsIdSolicitud;
  ASSERT_FALSE(id.isEmpty());
  // Joins a box number with its column and with the texts and callbacks that expectCompositions
  // works with.
  struct Box {
    int field;
    const char* column;
    CompositionBox box;
  };
  const QString stored[] = {QStringLiteral("SAN ANGEL"), QStringLiteral("EMPRESA DE PRUEBA"),
                            QStringLiteral("06000")};
  const std::vector<Box> boxes{
      {13, "LOCALIDAD", {stored[0], QStringLiteral("á"), QStringLiteral("Á"), {}, ";"}},
      {3, "NOMBRE", {stored[1], QStringLiteral("á"), QStringLiteral("Á"), {}, ";"}},
      // Five digits fill the postal code: nothing joins at its end.
      {12, "CODIGO_POSTAL", {stored[2], "01000", "01000", stored[2], QStringLiteral("á")}},
  };
  // Taken by copy because the list is const and the callbacks are filled in here. They refer to
  // this copy and to the select text, so they may be used only within this round of the loop.
  for (Box b : boxes) {
    SCOPED_TRACE(b.column);
    const QString select = QStringLiteral("SELECT %1 FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?")
                               .arg(QLatin1String(b.column));
    // Gives each composition the same start: the column is put back to its stored text before the
    // window opens, so the window loads it unchanged and Guardar is disabled.
    b.box.open = [&]() -> QLineEdit* {
      close();
      cn().execute(QStringLiteral("UPDATE T_SOLICITUD_32 SET %1 = ? WHERE ID_SOLICITUD = ?")
                       .arg(QLatin1String(b.column)),
                   {b.box.stored, id});
      open(false, id);
      form->show();
      // The window must be active before setFocus, since the box has to hold the focus to receive
      // a composition.
      QApplication::setActiveWindow(form.get());
      form->txtCampos.at(b.field)->setFocus();
      return form->txtCampos.at(b.field);
    };
    // Guardar is enabled only after a change, so its state tells whether a composition counted as
    // an edit.
    b.box.changed = [&] { return form->btnGuardar->isEnabled(); };
    // Saves whatever the box holds and returns the column as the database has it, so the check
    // looks at the row and not at the screen.
    b.box.save = [&] {
      ui().reset();
      ui().answers = {MsgAnswer::Yes};
      form->ps_GuardarDatos();
      return cn().scalar(select, {id});
    };
    expectCompositions(b.box);
  }
}

// A TEST_P body runs only for the parameters it is instantiated with; this line supplies them for
// every test above.
Q7305_DB_ENGINES(F32Rules);

}  // namespace q7305::test
