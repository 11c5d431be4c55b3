// Saving a compensation notice, its compensated amounts grid (limits, key filter, row
// checks, store and delete), the annex detection after each change, the income-tax
// correction and the close checks of a "REGISTRO" user.

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <atomic>

#include "Formato41Fixture.h"
#include "annexes/OtherClerk.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "base/ScreenArea.h"
#include "grid/GridDropDown.h"
#include "reports/wReporteador.h"
#include "support/CaptureRoutes.h"
#include "support/FreeAtEveryBox.h"
#include "support/WholePesosCases.h"

namespace q7305::test {

using f41s = Formato41Test;

namespace {
const QString kGrid = f41::kGridCaption;
// This caption is written out here, whereas the grid's comes from the form's own constant: a
// changed grid caption is followed by the tests, a changed caption of field 37 makes them fail.
const QString kCampo37 = QStringLiteral("NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE");
}  // namespace

TEST_P(f41s, FirstSaveStoresTheRowAndSaysTheGridDiffers) {
  auto& f = open();
  fillValid();
  // Box 11 is NO_INTERIOR. fillValid() leaves it alone, as it does LOCALIDAD, so the two show the
  // difference in the stored row: a box with blanks typed in gives an empty text, an untouched one
  // gives Null.
  type(11, QStringLiteral("   "));  // blanks: an empty text, not Null
  ui().messages.clear();
  save();
  // The notice declares one amount and its grid has no rows, so a second message follows the
  // question. The save itself is already done by then, as the stored row below shows.
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Los datos introducidos corresponden a: ") + kCrLf + kCrLf +
                QStringLiteral("Administración: 5 - OFICINA DE SERVICIOS AL CONTRIBUYENTE 05") +
                kCrLf + QStringLiteral("Tipo de compensación: 201 - IVA SALDO A FAVOR.") + kCrLf +
                kCrLf +
                QStringLiteral("Por favor verifique dichos datos, porque no podrá modificarlos "
                               "posteriormente.") +
                kCrLf + kCrLf + QStringLiteral("¿Realmente desea que se guarden los datos?"));
  EXPECT_EQ(ui().messages[1].text, QStringLiteral("Existe una diferencia entre el ") + kCampo37 +
                                       QStringLiteral(" y el número de registros en la malla ") +
                                       kGrid + QStringLiteral(".") + kCrLf + kCrLf +
                                       QStringLiteral("Por favor verifique los datos."));
  // The difference can only be settled in the grid, so the window turns to the grid's page.
  EXPECT_EQ(f.SSTab->tab(), 1);
  ASSERT_TRUE(gsIdSolicitud.startsWith(QStringLiteral("GODE561231GR8")));
  EXPECT_TRUE(gsIdSolicitud.endsWith(QStringLiteral("41")));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 41 V3.1.7: "));  // caption stays as loaded
  // The row as stored.
  EXPECT_EQ(stored(QStringLiteral("CVE_UZOT")).toInt(), 5);
  EXPECT_EQ(stored(QStringLiteral("CVE_TIPODEV")).toInt(), 201);
  EXPECT_EQ(stored(QStringLiteral("COMPENSO_CONTRA")).toString(), QStringLiteral("IVA"));
  EXPECT_EQ(stored(QStringLiteral("N_IMPORTES_COMPENSADOS")).toString(), QStringLiteral("1"));
  EXPECT_TRUE(stored(QStringLiteral("TIPO_SOCIEDAD")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("LOCALIDAD")).isNull());
  EXPECT_EQ(stored(QStringLiteral("NO_INTERIOR")).toString(), QString());
  // Both checks are needed, because a Null read as a string is also empty; only isNull() tells the
  // two apart.
  EXPECT_FALSE(stored(QStringLiteral("NO_INTERIOR")).isNull());
  EXPECT_FALSE(stored(QStringLiteral("F_CAPTURA")).isNull());
  EXPECT_EQ(stored(QStringLiteral("ANEXO_HTSS")).toString(), QStringLiteral("X"));
  EXPECT_TRUE(stored(QStringLiteral("ANEXO_HTIVA1")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("ANEXO_HTIVAB")).isNull());  // 7B only at office 97
  // Locks and buttons.
  EXPECT_FALSE(f.txtCampos.at(6)->isEnabled());
  // The question of the first save warned that office and type cannot be changed later, and this
  // lock keeps that promise. The RFC is locked too, as the identifier begins with it.
  EXPECT_FALSE(f.SSDBCatalogos.at(1)->isEnabled());
  EXPECT_FALSE(f.SSDBCatalogos.at(56)->isEnabled());
  EXPECT_TRUE(f.SSOleDBGrid->isEnabled());
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.btnRestaurar->isEnabled());
  EXPECT_TRUE(f.btnImprimir->isEnabled());

  // A second save updates in place, with the short question, and keeps the identifier.
  const QString id = gsIdSolicitud;
  // Changing the name marks the notice as changed again. The long question is not repeated,
  // because the office and type it asks about are now locked; the single row counted at the end
  // rules out a second insert.
  type(7, QStringLiteral("OTRO NOMBRE"));
  ui().messages.clear();
  save();
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿Realmente desea que se guarden los datos?"));
  EXPECT_EQ(gsIdSolicitud, id);
  EXPECT_EQ(stored(QStringLiteral("NOMBRE")).toString(), QStringLiteral("OTRO NOMBRE"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 1);
}

TEST_P(f41s, GuardarClickedOnASmallScreenSaves) {
  // 1024x768 less a task bar: the window is smaller than its content, which scrolls.
  const QRect area(0, 0, 1024, 768 - 40);
  // The area is set before the window opens, since the window chooses its size from it. 768 - 40
  // leaves a height of 728.
  const ScopedScreenArea screen(area);
  auto& f = openActive();
  EXPECT_TRUE(area.contains(f.frameGeometry()));
  fillValid();
  ui().answers.push_back(MsgAnswer::Yes);
  // The click goes to the place where the button appears, because click() would work even on a
  // button scrolled out of reach and would hide the very problem this test looks for.
  clickWhereShown(f.btnGuardar);
  ASSERT_FALSE(gsIdSolicitud.isEmpty());
  EXPECT_EQ(stored(QStringLiteral("RFC")).toString(), QStringLiteral("GODE561231GR8"));
}

TEST_P(f41s, AWithdrawnTargetSurvivesASaveByRegistro) {
  gsPerfil = QStringLiteral("ADMINISTRACION");
  open();
  fillValid();
  // REGISTRO does not find IMPAC in its list, so the notice is first stored under ADMINISTRACION.
  // The choice replaces the IVA that fillValid() put in.
  choose(25, QStringLiteral("IMPAC"));
  save();
  const QString id = gsIdSolicitud;
  ASSERT_EQ(stored(QStringLiteral("COMPENSO_CONTRA")).toString(), QStringLiteral("IMPAC"));
  gsPerfil = QStringLiteral("REGISTRO");
  auto& f = open(false, id);
  EXPECT_EQ(f.comboText(25), QStringLiteral("IMPAC"));  // not in the list, shown as itself
  // The edit touches another field, so that the save has something to store while the target stays
  // as loaded. A stored value missing from the list is kept, unlike a text typed by the user that
  // is no entry of the list.
  type(7, QStringLiteral("NUEVO NOMBRE"));
  save();
  EXPECT_EQ(stored(QStringLiteral("NOMBRE")).toString(), QStringLiteral("NUEVO NOMBRE"));
  EXPECT_EQ(stored(QStringLiteral("COMPENSO_CONTRA")).toString(), QStringLiteral("IMPAC"));
}

TEST_P(f41s, PrintingPreviewsTheStoredNoticeOnly) {
  auto& f = open();
  // Imprimir is off until a notice is stored, and a disabled button ignores click(), so it is
  // turned on by hand to reach the command's own check.
  f.btnImprimir->setEnabled(true);
  ui().messages.clear();
  f.btnImprimir->click();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  fillValid();
  save();
  ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
  QDir(programDir()).mkpath(QStringLiteral("Reportes"));
  // The report definition is looked for in the Reportes folder beside the program, so it is put
  // there first. QFile::copy() fails when the target exists, hence a program folder without an
  // earlier copy is needed.
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/wFormato41.RPT"),
                          programDir() + QStringLiteral("/Reportes/wFormato41.RPT")));
  QString shown;
  // The preview is modal and would block the test. The handler stands in for the user: it takes
  // the report's text while the window still exists, then closes it with Rejected.
  ui().modalHandlers.push_back([&](QDialog* d) {
    if (auto* w = qobject_cast<wReporteador*>(d)) shown = w->report().plainText();
    return int(QDialog::Rejected);
  });
  ui().messages.clear();
  f.btnImprimir->click();
  // Any message at this point is a fault of the printing, and adding each text to the failure
  // tells which one, where a bare count would not.
  for (const auto& m : ui().messages) ADD_FAILURE() << m.text.toStdString();
  EXPECT_TRUE(ui().modalShown.contains(QStringLiteral("wReporteador")));
  EXPECT_TRUE(shown.contains(QStringLiteral("EMPRESA DE PRUEBA")));
  // The busy state is counted, so each start needs its end; a value other than 0 would mean that
  // the command left the window marked as busy.
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_P(f41s, DeclinedSaveAndNoAnnexRuleStoreNothing) {
  auto& f = open();
  fillValid();
  ui().answers = {MsgAnswer::No};
  ASSERT_TRUE(f.pf_ValidarDatos());
  f.ps_GuardarDatos();
  // The identifier is given only when the notice is stored. It must stay empty after a No, because
  // the other commands take a filled one as the sign of a stored notice.
  EXPECT_TRUE(gsIdSolicitud.isEmpty());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
  // "OTRAS CONTRIBUCIONES" has the list "0": no annexes, nothing stored.
  choose(56, QStringLiteral("208"));
  ui().messages.clear();
  // The save is called without the checks before it. A single message comes, so the annex rule
  // stops the save before the question about saving is asked.
  f.ps_GuardarDatos();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("El impuesto: OTRAS CONTRIBUCIONES, no tiene anexos registrados en la "
                           "matriz de correspondencia.") +
                kCrLf + kCrLf +
                QStringLiteral("Acuda a la KEBO que le corresponda y solicite la información "
                               "necesaria para que pueda presentar su trámite."));
  // The concept is set even though nothing is stored, since the annexes are looked up by it before
  // the save can be refused.
  EXPECT_EQ(gsConceptoCompensacion, QStringLiteral("OTROS"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
}

TEST_P(f41s, DetectionFixedRules) {
  struct Case {
    const char* office;
    const char* type;
    const char* airline;
    bool mark7B;
  };
  const std::vector<Case> cases{{"97", "201", "SI", true},
                                {"97", "201", "NO", false},
                                {"5", "201", "NO", false},
                                {"5", "202", "NO", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.office) + "/" + c.type + "/" + c.airline);
    auto& f = open();
    choose(1, QString::fromLatin1(c.office));
    choose(56, QString::fromLatin1(c.type));
    // The airline combo is open at office 97 and locked elsewhere, so it is set only where a user
    // could set it. Together with type 201, office 97 with SI is the one combination here that
    // expects the 7B mark.
    if (f.SSDBCatalogos.at(5)->isEnabled()) f.SSDBCatalogos.at(5)->setText(c.airline);
    // Both marks are put in beforehand, so that the detection has to remove what does not apply.
    // With empty fields the test could not tell a mark that was cleared from one that was left
    // alone.
    f.setTxt(72, QStringLiteral("X"));
    f.setTxt(75, QStringLiteral("X"));
    ASSERT_TRUE(f.pf_DetectarAnexos());
    EXPECT_EQ(f.txt(75) == QStringLiteral("X"), c.mark7B);
    EXPECT_TRUE(f.txt(72).isEmpty());
    EXPECT_EQ(f.txt(38), QStringLiteral("X"));
  }
}

TEST_P(f41s, GridRefusesRowsUntilTheHeaderIsStoredAndWithinTheCount) {
  auto& f = open();
  DataGrid* g = f.SSOleDBGrid;
  ui().messages.clear();
  // Row number rows() is one past the last stored row, the line for a new one. Starting an edit
  // there is the moment at which the window decides whether an amount may be added.
  EXPECT_FALSE(g->model()->startEdit(g->rows()));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Para poder capturar ") + kGrid +
                                       QStringLiteral(" es necesario que primero guarde los datos "
                                                      "principales."));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);

  fillValid(QStringLiteral("2"));
  save();
  f.show();
  QApplication::setActiveWindow(&f);
  // The new count is typed and not saved, so the refusal shows that the limit is read from the box
  // and not from the stored notice.
  type(37, QStringLiteral("0"));
  ui().messages.clear();
  EXPECT_FALSE(g->model()->startEdit(g->rows()));
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("Para poder capturar ") + kGrid +
                QStringLiteral(" es necesario que el NÚMERO TOTAL DE IMPORTES QUE COMPENSA sea "
                               "mayor a cero."));
  EXPECT_EQ(f.focusWidget(), f.txtCampos.at(37));

  type(37, QStringLiteral("2"));
  ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
  ASSERT_TRUE(addRow("01/01/2021", "31/12/2021", "15/02/2022"));
  EXPECT_EQ(countRows(gsIdSolicitud), 2);
  ui().messages.clear();
  EXPECT_FALSE(g->model()->startEdit(g->rows()));
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("Ya registró el número máximo permitido de importes que compensa."));
  // Lowering the count below the two stored rows must refuse a new one as well, so the comparison
  // is "at least as many rows as declared", not "exactly as many".
  type(37, QStringLiteral("1"));
  EXPECT_FALSE(g->model()->startEdit(g->rows()));
}

TEST_P(f41s, GridKeyFilterAndColumns) {
  auto& f = open();
  DataGrid* g = f.SSOleDBGrid;
  using namespace f41::grid;
  EXPECT_TRUE(g->column(kIdSolicitud).hidden);
  EXPECT_TRUE(g->column(kIdRemanente).hidden);
  EXPECT_TRUE(g->column(kFCaptura).hidden);
  EXPECT_TRUE(g->column(kRemanenteCompensa).locked);
  EXPECT_EQ(g->column(kTipoDec).dropDown, f.SSDBDropDown);
  EXPECT_EQ(g->column(kNoControl).maxLength, 30);
  EXPECT_EQ(g->column(kRemanente).valueList,
            QStringList({QStringLiteral(" "), QStringLiteral("X")}));
  EXPECT_TRUE(g->allowAddNew());
  struct Case {
    int col;
    QChar key;
    int result;
    int beeps;
    bool message;
  };
  // A result of 0 means that the key is swallowed. The semicolon goes without a sound, a wrong
  // character in a number column beeps, and a key on a list column beeps and shows a message. The
  // slash passes in a date column and not in the operation number.
  const std::vector<Case> cases{
      {kNoControl, 'a', 'A', 0, false},   {kNoControl, ';', 0, 0, false},
      {kNoControl, '\'', '\'', 0, false}, {kHistorico, '.', 0, 1, false},
      {kHistorico, '7', '7', 0, false},   {kEjercicioDel, '/', '/', 0, false},
      {kNoFolio, '/', 0, 1, false},       {kRemanente, 'x', 0, 1, true},
      {kTipoDec, '1', 0, 1, true},
  };
  for (const auto& c : cases) {
    g->setCol(c.col);
    ui().beeps = 0;
    ui().messages.clear();
    // keyPress() changes the key through its argument, so the value is kept in a variable and
    // compared afterwards: 'a' comes back as 'A' and a refused key as 0.
    int key = c.key.unicode();
    g->keyPress(key);
    EXPECT_EQ(key, c.result) << "col " << c.col;
    EXPECT_EQ(ui().beeps, c.beeps) << "col " << c.col;
    EXPECT_EQ(!ui().messages.empty(), c.message) << "col " << c.col;
  }
  EXPECT_EQ(ui().messages.back().text, QStringLiteral("Seleccione una opción de la lista."));
  // The list is one and a half cells wide.
  g->column(kTipoDec).width = 200;
  // One and a half times the cell's 200 is 300; the first column of the list takes 80, which
  // leaves 220 for the second when the columns are set up again.
  f.SSDBDropDown->setColumnWidth(0, 80);
  f.SSDBDropDown->initColumns();
  EXPECT_EQ(f.SSDBDropDown->columnWidth(1), 220);

  gsPerfil = QStringLiteral("ANALISIS");
  auto& r = open();
  EXPECT_FALSE(r.SSOleDBGrid->allowAddNew());
  EXPECT_FALSE(r.SSOleDBGrid->allowUpdate());
  EXPECT_FALSE(r.SSOleDBGrid->allowDelete());
}

TEST_P(f41s, TypingInTheGridAsAUserWould) {
  using namespace f41::grid;
  auto& f = open();
  fillValid();
  save();
  f.show();
  DataGrid* g = f.SSOleDBGrid;
  g->setCol(kNoControl);
  g->view()->setCurrentIndex(g->model()->index(g->rows(), kNoControl));
  ui().messages.clear();
  // The first key is sent to the view, not to an editor: it has to open the editor, pass the
  // filter and start the new row all at once. The rest goes to the editor, giving A and then BC'.
  QTest::keyClicks(g->view(), QStringLiteral("a"));
  QLineEdit* editor = nullptr;
  // The viewport may hold editors that are no longer shown, so the visible one is taken.
  for (QLineEdit* e : g->view()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("b;c'"));
  EXPECT_EQ(editor->text(), QStringLiteral("ABC'"));
  EXPECT_TRUE(g->isAddingNew());
  EXPECT_TRUE(ui().messages.empty());
  // A list cell takes no text by any road: a commit, a paste or a key carrying several
  // characters stops at the first key the window refuses (its message and its beep once), a
  // key typed with Ctrl+Alt or Ctrl and a keypad key is refused as typed; nothing is chosen.
  const struct {
    int col;
    CaptureRoute route;
    const char* sent;
  } listCases[] = {
      {kRemanente, CaptureRoute::Committed, "X"},   {kTipoDec, CaptureRoute::Committed, "1"},
      {kRemanente, CaptureRoute::Committed, "ABC"}, {kTipoDec, CaptureRoute::Committed, "12"},
      {kRemanente, CaptureRoute::Pasted, "ABC"},    {kTipoDec, CaptureRoute::Pasted, "12"},
      {kRemanente, CaptureRoute::OneKey, "ABC"},    {kTipoDec, CaptureRoute::OneKey, "12"},
      {kRemanente, CaptureRoute::AltGrKeys, "X"},   {kTipoDec, CaptureRoute::CtrlKeypadKeys, "1"},
  };
  for (const auto& c : listCases) {
    SCOPED_TRACE(std::to_string(c.col) + " " + routeName(c.route) + " " + c.sent);
    g->view()->setCurrentIndex(g->model()->index(g->row(), c.col));
    // Messages and beeps left by the previous route are dropped, since each case expects exactly
    // one of each.
    ui().reset();
    sendByRoute(g->view(), c.route, QString::fromLatin1(c.sent));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("Seleccione una opción de la lista."));
    EXPECT_EQ(ui().beeps, 1);
    // Moving to another cell ends any editing, so a text that had slipped in would be committed
    // and found by the next check. That check trims, because the list of the mark column has a
    // single blank as one of its entries.
    g->view()->setCurrentIndex(g->model()->index(g->row(), kNoControl));
    EXPECT_EQ(g->cellText(c.col).trimmed(), QString());
  }
}

// The compensated amounts are typed in whole pesos: a decimal point is refused with a
// message, never joining the cents to the pesos; the operation number keeps its bare beep.
TEST_P(f41s, CompensatedAmountsInWholePesosRefuseTheDecimalPointWithAMessage) {
  using namespace f41::grid;
  auto& f = open();
  fillValid();
  save();
  f.show();
  QApplication::setActiveWindow(&f);
  DataGrid* g = f.SSOleDBGrid;
  for (int col : {kHistorico, kActualizado, kCantidadCompensa})
    EXPECT_TRUE(g->column(col).wholePesos) << col;
  // The operation and control numbers must stay outside the whole-pesos rule, so that a refused
  // character there does not bring up the message about pesos.
  for (int col : {kNoFolio, kNoControl}) EXPECT_FALSE(g->column(col).wholePesos) << col;
  expectWholePesos(gridCell(g, g->rows(), kHistorico));
}

TEST_P(f41s, RowChecksOneMessageEach) {
  using namespace f41::grid;
  struct Case {
    const char* name;
    std::function<void(DataGrid*, int)> spoil;
    QString message;
  };
  const QString del = QStringLiteral("B. PERIODO DEL IMPORTE QUE COMPENSA (DEL)***");
  const QString al = QStringLiteral("B. PERIODO DEL IMPORTE QUE COMPENSA (AL)***");
  const QString tomorrow = today().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
  auto set = [](int col, QString v) {
    // The column and the value are copied into the returned function, which is called long after
    // set() has ended; holding them by reference would leave it with variables that no longer
    // exist.
    return [col, v](DataGrid* g, int row) { g->setCellValue(row, col, v); };
  };
  const std::vector<Case> cases{
      {"control required by X", set(kRemanente, "X"),
       "El campo NO. DE CONTROL** es requerido, por favor proporcione el dato: " + kCrLf + kCrLf +
           "Indicar el número de control asignado por la autoridad. Si el trámite lo presentó por "
           "Internet podrá anotar el número de caso asignado por la autoridad."},
      {"declaration type", set(kTipoDec, ""),
       "El campo C. TIPO DE DECLARACIÓN es requerido, por favor proporcione el dato: " + kCrLf +
           kCrLf + "Tipo de declaración en la cual manifestó el monto que compensa."},
      {"control of nine",
       [](DataGrid* g, int row) {
         // The mark is set along with the number because a control number without it is dropped
         // before its length is looked at. Nine characters is one short of the minimum of ten.
         g->setCellValue(row, kRemanente, QStringLiteral("X"));
         g->setCellValue(row, kNoControl, QStringLiteral("123456789"));
       },
       "El campo NO. DE CONTROL** debe tener mínimo díez caracteres, por favor corrija el "
       "dato."},
      {"bad date", set(kEjercicioDel, "31/02/2009"),
       "El campo " + del + " es incorrecto, por favor corrija el dato." + kCrLf + kCrLf +
           "Fecha incorrecta."},
      {"date in another form", set(kEjercicioAl, "2009-12-31"),
       "El campo " + al + " es incorrecto, por favor corrija el dato." + kCrLf + kCrLf +
           "El formato es incorrecto. El formato valido es: DD/MM/AAAA"},
      {"before 1990", set(kEjercicioDel, "01/01/1989"),
       "El campo " + del + " es incorrecto, por favor corrija el dato." + kCrLf + kCrLf +
           "No se aceptan fechas anteriores al año 1990."},
      {"presentation tomorrow", set(kFPresenta, tomorrow),
       "El campo D. FECHA  DE PRESENTACIÓN es incorrecto, por favor corrija el dato." + kCrLf +
           kCrLf + "No se aceptan fechas posteriores a la fecha actual."},
      {"period reversed", set(kEjercicioDel, "01/06/2009"),
       "El periodo indicado en los campos " + del + " y " + al + " es incorrecto."},
      {"two fiscal years",
       [](DataGrid* g, int row) {
         // Each date is valid and the order is right; only the years differ, as the period then
         // runs from 01/07/2008 to 31/05/2009. A period has to lie within one fiscal year.
         g->setCellValue(row, kEjercicioDel, QStringLiteral("01/07/2008"));
       },
       "El periodo indicado en los campos " + del + " y " + al +
           " es incorrecto, porque combina ejercicios fiscales diferentes, por facvor corrija el "
           "dato."},
      {"presentation on the period end", set(kFPresenta, "31/05/2009"),
       "La fecha de presentación de la declaración debe ser mayor al período del saldo, por favor "
       "corrija el dato."},
      {"historic zero", set(kHistorico, "0"),
       "El valor del campo F. IMPORTE HISTÓRICO debe ser mayor a cero." + kCrLf + kCrLf +
           "Importe histórico que compensa manifestado o remanente."},
      {"updated zero", set(kActualizado, "0"),
       "El valor del campo G. IMPORTE ACTUALIZADO debe ser mayor a cero." + kCrLf + kCrLf +
           "Importe actualizado que compensa manifestado o remanente."},
      {"updated below historic", set(kActualizado, "900"),
       "El valor del campo G. IMPORTE ACTUALIZADO debe ser igual o mayor al valor del campo F. "
       "IMPORTE HISTÓRICO"},
      {"compensated zero", set(kCantidadCompensa, "0"),
       "El valor del campo H. CANTIDAD QUE SE COMPENSA debe ser mayor a cero." + kCrLf + kCrLf +
           "Cantidad que se compensa."},
      {"compensated above updated", set(kCantidadCompensa, "1001"),
       "El valor del campo H. CANTIDAD QUE SE COMPENSA debe ser igual o menor al valor del campo "
       "G. IMPORTE ACTUALIZADO"},
  };
  auto& f = open();
  fillValid(QStringLiteral("5"));
  save();
  DataGrid* g = f.SSOleDBGrid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = g->rows();
    // Nothing is ever stored in this loop, so each case starts on the same new line. The row is
    // filled with good values first and then spoiled in one place, so that the message can have a
    // single cause.
    ASSERT_TRUE(g->model()->startEdit(row));
    // The good values sit right at the limits: the presentation is one day after the period's end
    // and the three amounts are equal. So 31/05/2009, 900 for G and 1001 for H each fail by
    // crossing one limit.
    const std::vector<std::pair<int, QString>> good{{kTipoDec, "1"},
                                                    {kEjercicioDel, "01/01/2009"},
                                                    {kEjercicioAl, "31/05/2009"},
                                                    {kFPresenta, "01/06/2009"},
                                                    {kNoFolio, "1234"},
                                                    {kHistorico, "1000"},
                                                    {kActualizado, "1000"},
                                                    {kCantidadCompensa, "1000"}};
    for (auto& [col, v] : good) g->setCellValue(row, col, v);
    c.spoil(g, row);
    ui().messages.clear();
    EXPECT_FALSE(g->update());
    // Exactly one message, and no question: the checks stop at the first failure and the question
    // about saving comes after all of them.
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text.toStdString(), c.message.toStdString());
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(countRows(gsIdSolicitud), 0);
    // The refused row is still in edit, and it must be given up before the next case can start a
    // new one.
    g->cancelUpdate();
  }

  // A control number without the remaining-balance mark is dropped; G - H is written;
  // declining the question keeps the row in edit with its completed cells.
  const int row = g->rows();
  ASSERT_TRUE(g->model()->startEdit(row));
  // The control number has three characters, which would fail the minimum of ten if it were
  // checked; without the mark it is emptied instead. The blanks around 77 are there to be trimmed
  // before the store.
  const std::vector<std::pair<int, QString>> good{
      {kNoControl, "ABC"},           {kTipoDec, "1"},
      {kEjercicioDel, "01/01/2009"}, {kEjercicioAl, "31/12/2009"},
      {kFPresenta, "01/01/2010"},    {kNoFolio, " 77 "},
      {kHistorico, "1000"},          {kActualizado, "1000"},
      {kCantidadCompensa, "1000"}};
  for (auto& [col, v] : good) g->setCellValue(row, col, v);
  ui().answers = {MsgAnswer::No};
  ui().messages.clear();
  EXPECT_FALSE(g->update());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?"));
  EXPECT_EQ(countRows(gsIdSolicitud), 0);
  EXPECT_EQ(g->cellText(kIdSolicitud), gsIdSolicitud);
  EXPECT_EQ(Currency::fromVariant(g->cellValue(kRemanenteCompensa)), Currency());
  ui().answers = {MsgAnswer::Yes};
  ui().messages.clear();
  // The same row is stored without typing anything again, which shows that the refused attempt
  // left it whole.
  ASSERT_TRUE(g->update());
  EXPECT_EQ(countRows(gsIdSolicitud), 1);
  EXPECT_TRUE(messageTexts().contains(QStringLiteral("El registro se guardó correctamente.")));
  EXPECT_TRUE(cn().scalar(QStringLiteral("SELECT NO_CONTROL FROM T_REMANENTES")).isNull());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NO_FOLIO FROM T_REMANENTES")).toString(),
            QStringLiteral("77"));
  // The earlier save had turned Guardar off; storing an amount turns it on again.
  EXPECT_TRUE(f.btnGuardar->isEnabled());
}

TEST_P(f41s, ARowCheckThatFailsAtRunTimeRefusesTheRowAndKeepsTheWindow) {
  using namespace f41::grid;
  auto& f = open();
  fillValid();
  save();
  f.show();
  DataGrid* g = f.SSOleDBGrid;
  const int row = g->rows();
  ASSERT_TRUE(g->model()->startEdit(row));
  const QString huge = QStringLiteral("12345678901234567890");
  const std::vector<std::pair<int, QString>> cells{{kTipoDec, "1"},
                                                   {kEjercicioDel, "01/01/2011"},
                                                   {kEjercicioAl, "31/12/2011"},
                                                   {kFPresenta, "01/02/2012"},
                                                   {kNoFolio, "1"},
                                                   {kHistorico, "1000"},
                                                   {kActualizado, huge},
                                                   {kCantidadCompensa, "700"}};
  for (auto& [col, v] : cells) g->setCellValue(row, col, v);
  ui().messages.clear();
  // The amount is beyond what money holds: the standard error box, nothing stored, the row
  // still in edit with what the user typed, the window still open.
  EXPECT_FALSE(g->update());
  ASSERT_EQ(ui().messages.size(), 1u);
  // The title names the command that failed and the text starts with the error's number. A plain
  // check would show its own sentence instead, so this tells an error at run time from a refused
  // value.
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("SSOleDBGrid_BeforeUpdate..."));
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: 6\r\n")))
      << ui().messages[0].text.toStdString();
  EXPECT_TRUE(ui().messages[0].text.endsWith(QStringLiteral("Desbordamiento")));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(countRows(gsIdSolicitud), 0);
  EXPECT_TRUE(g->isEditing());
  // The text is compared with what was typed, as a failed conversion must not blank or shorten the
  // cell that the user has to correct.
  EXPECT_EQ(g->cellText(kActualizado), huge);
  EXPECT_EQ(g->cellText(kNoFolio), QStringLiteral("1"));
  EXPECT_TRUE(f.isVisible());

  // Corrected, the same row is stored.
  g->setCellValue(row, kActualizado, QStringLiteral("1200"));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(g->update());
  EXPECT_EQ(countRows(gsIdSolicitud), 1);
}

TEST_P(f41s, NoAmountIsStoredForANoticeDeletedMeanwhile) {
  using namespace f41::grid;
  auto& f = open();
  fillValid(QStringLiteral("2"));
  save();
  ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
  // Another user deletes the notice while the window is open.
  cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41 WHERE ID_SOLICITUD = ?"),
               {gsIdSolicitud});
  ui().messages.clear();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  EXPECT_FALSE(addRow("01/01/2021", "31/12/2021", "15/02/2022"));
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("No es posible guardar los datos, porque la solicitud ") +
                gsIdSolicitud +
                QStringLiteral(" ya no existe en la base de datos.\r\n\r\nPor favor cierre la "
                               "ventana."));
  // The count is 0 and not 1: the amount stored at the start went with its notice. A 1 here would
  // mean that the new amount was stored without a notice to belong to.
  EXPECT_EQ(countRows(gsIdSolicitud), 0);
  EXPECT_TRUE(f.SSOleDBGrid->isEditing());
  // A refusal must also end the transaction it began; one left open would keep its locks and hold
  // up the other users.
  EXPECT_FALSE(cn().inTransaction());
}

// Another program adds a column to the notices' table and another clerk renames the notice while
// the window shows it: the save is refused once as another user's change (nothing stored, the
// telephone as typed, the other clerk's name shown), and the next Guardar stores the telephone
// over the notice as read again, with its columns as they are now, keeping the name.
TEST_P(f41s, AGuardarAfterAnotherProgramsColumnAndAnotherClerksChangeStoresAtTheNextOne) {
  auto& f = open();
  fillValid();
  save();
  // The changes come through a second connection, so to the window's own connection they are the
  // work of somebody else.
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral(R"(ALTER TABLE "T_SOLICITUD_41" ADD COLUMN "OTRA" VARCHAR(10))"));
  other.execute(QStringLiteral("UPDATE T_SOLICITUD_41 SET NOMBRE = 'AJENA' WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud});
  type(19, QStringLiteral("5555-9999"));
  ui().messages.clear();
  save();
  // The failure has to be told once. The filter picks the error box out of the messages, since the
  // question about saving is among them too.
  EXPECT_EQ(messageTexts().filter(QStringLiteral("Error: ")).size(), 1)
      << messageTexts().join(u'|').toStdString();
  EXPECT_TRUE(
      messageTexts().last().startsWith(QStringLiteral("Error: 3197\r\n")) &&
      messageTexts().last().endsWith(QStringLiteral(
          "\r\nEl registro fue modificado o eliminado por otro usuario; no se guardó nada.")))
      << messageTexts().last().toStdString();
  EXPECT_EQ(stored(QStringLiteral("TELEFONO")).toString(), QStringLiteral("5555-1234"));
  // After the refusal the window mixes two sources: the field the user changed keeps the typed
  // text, and the fields left alone show the row as it is now in the database.
  EXPECT_EQ(f.txt(19), QStringLiteral("5555-9999"));
  EXPECT_EQ(f.txt(7), QStringLiteral("AJENA"));
  // The next Guardar stores, and so does the one after it.
  for (const char* telefono : {"5555-9999", "5555-0000"}) {
    SCOPED_TRACE(telefono);
    type(19, QString::fromLatin1(telefono));
    ui().messages.clear();
    save();
    EXPECT_TRUE(messageTexts().filter(QStringLiteral("Error: ")).isEmpty())
        << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("TELEFONO")).toString(), QString::fromLatin1(telefono));
    EXPECT_EQ(stored(QStringLiteral("NOMBRE")).toString(), QStringLiteral("AJENA"));
  }
}

// On the server, another clerk's unit holding the notice's row past the wait: a row store is
// refused in one box that names the clerk's command (the grid's row store), nothing stored.
TEST_P(f41s, ARowStorePastTheWaitNamesItsCommand) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  auto& f = open();
  fillValid(QStringLiteral("2"));
  save();
  ui().messages.clear();
  // The function given runs while the other user holds the notice's row, so the store inside it
  // has to wait and give up. What comes back is a problem on the other user's side, empty when all
  // went well.
  const QString failure = test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud, [&] {
    EXPECT_FALSE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
  });
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(ui().messages.size(), 2u);  // the row's question and the one box
  test::expectWaitNamesTheCommand(QStringLiteral("SSOleDBGrid_BeforeUpdate"));
  EXPECT_EQ(countRows(gsIdSolicitud), 0);
  EXPECT_TRUE(f.SSOleDBGrid->isEditing());
}

// I = G - H with G at least H: a row whose G another user changed meanwhile is refused (one
// box, nothing stored, H as typed and G as now stored shown); the next store checks and
// stores the row as shown.
TEST_P(f41s, ARowStoredOverAnotherUsersAmountsKeepsIAsGMinusH) {
  using namespace f41::grid;
  auto& f = open();
  fillValid();
  save();
  ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));  // G 1,200, H 700, I 500
  const auto amount = [&](const char* column) {
    // A column name cannot be bound as a parameter, so it is put into the text of the query, while
    // the identifier is bound. A Null amount counts as zero.
    return Currency::fromVariantOrZero(
        cn().scalar(QStringLiteral("SELECT %1 FROM T_REMANENTES WHERE ID_SOLICITUD = ?")
                        .arg(QLatin1String(column)),
                    {gsIdSolicitud}));
  };
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("UPDATE T_REMANENTES SET ACTUALIZADO = ?, REMANENTE_COMPENSA = ? "
                               "WHERE ID_SOLICITUD = ?"),
                {Currency::fromText(u"1500").toVariant(), Currency::fromText(u"800").toVariant(),
                 gsIdSolicitud});
  DataGrid* g = f.SSOleDBGrid;
  ui().messages.clear();
  g->setRow(0);
  // The window still has G as 1,200, so storing now would give I = 1,200 - 600 = 600 beside a
  // stored G of 1,500. The refusal prevents that pair.
  g->setCellValue(0, kCantidadCompensa, QStringLiteral("600"));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g->update());
  EXPECT_EQ(messageTexts().filter(QStringLiteral("otro usuario; no se guardó nada.")).size(), 1)
      << messageTexts().join(u'|').toStdString();
  EXPECT_FALSE(cn().inTransaction());
  EXPECT_EQ(amount("CANTIDAD_COMPENSA"), Currency::fromText(u"700"));
  EXPECT_EQ(amount("REMANENTE_COMPENSA"), Currency::fromText(u"800"));
  EXPECT_TRUE(g->isEditing());
  EXPECT_EQ(g->cellText(0, kCantidadCompensa), QStringLiteral("600"));
  EXPECT_EQ(Currency::fromVariantOrZero(g->cellValue(0, kActualizado)),
            Currency::fromText(u"1500"));
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(g->update()) << messageTexts().join(u'|').toStdString();
  EXPECT_EQ(amount("ACTUALIZADO"), Currency::fromText(u"1500"));
  EXPECT_EQ(amount("CANTIDAD_COMPENSA"), Currency::fromText(u"600"));
  // The second try works with the G read again: 1,500 - 600 = 900. Without the new reading it
  // would be refused once more or store a wrong balance.
  EXPECT_EQ(amount("REMANENTE_COMPENSA"), Currency::fromText(u"900"));
}

namespace {
const QString kCountReached =
    QStringLiteral("Ya registró el número máximo permitido de importes que compensa.");

// Another clerk's amount for `id`, stored on `own` as a row store writes it.
void storeOthersAmount(Connection& own, const QString& id) {
  // The figures satisfy I = G - H, 1,200 - 700 = 500, as this insert passes none of the grid's
  // checks. Its operation number differs from the 778899 that the tests type, so the two users'
  // rows can be told apart.
  own.execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, EJERCICIO_DEL, EJERCICIO_AL, "
                             "TIPO_DEC, F_PRESENTA, NO_FOLIO, HISTORICO, ACTUALIZADO, "
                             "CANTIDAD_COMPENSA, REMANENTE_COMPENSA) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, QDate(2019, 1, 1), QDate(2019, 12, 31), QStringLiteral("1"), QDate(2020, 2, 15),
               QStringLiteral("445566"), Currency::fromText(u"1000").toVariant(),
               Currency::fromText(u"1200").toVariant(), Currency::fromText(u"700").toVariant(),
               Currency::fromText(u"500").toVariant()});
}

// The open editor of the grid's current cell, else null.
QLineEdit* gridEditor(DataGrid* g) {
  for (QLineEdit* e : g->view()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// A row typed on the new-row line as a clerk types it (the first key starts the row), its
// list and date cells put in, H typed last, then left for the row above; the row checks'
// question answered Yes.
void typeNewAmountAndLeave(DataGrid* g) {
  using namespace f41::grid;
  g->view()->setFocus();
  const int row = g->rows();
  const auto typeIn = [&](int col, const QString& first, const QString& rest) -> QLineEdit* {
    // Making the cell current first matters, as the view opens its editor on the current cell. The
    // first key then opens it and the others go to the editor; a null result means that no editor
    // came up.
    g->view()->setCurrentIndex(g->model()->index(row, col));
    QTest::keyClicks(g->view(), first);
    QLineEdit* editor = gridEditor(g);
    if (editor) QTest::keyClicks(editor, rest);
    return editor;
  };
  ASSERT_NE(typeIn(kNoFolio, QStringLiteral("7"), QStringLiteral("78899")), nullptr);
  ASSERT_TRUE(g->isAddingNew());
  g->setCellValue(row, kTipoDec, QStringLiteral("1"));
  g->setCellValue(row, kEjercicioDel, QStringLiteral("01/01/2021"));
  g->setCellValue(row, kEjercicioAl, QStringLiteral("31/12/2021"));
  g->setCellValue(row, kFPresenta, QStringLiteral("15/02/2022"));
  g->setCellValue(row, kHistorico, QStringLiteral("1000"));
  g->setCellValue(row, kActualizado, QStringLiteral("1200"));
  // H is typed last so that an editor is still open when the row is left: one key then has to
  // commit the cell and store the row, as happens to a user.
  QLineEdit* editor = typeIn(kCantidadCompensa, QStringLiteral("7"), QStringLiteral("00"));
  ASSERT_NE(editor, nullptr);
  scriptedUi()->answers = {MsgAnswer::Yes};
  // The arrow leaves the new line for the row above, and leaving is what starts the store. The
  // grid therefore needs at least one row before this helper is called.
  QTest::keyClick(editor, Qt::Key_Up);
}
}  // namespace

// Another clerk stores an amount after the window read its rows (one shown): a new amount typed
// and left is decided on the amounts as stored, with the number the window shows; past it,
// refused in one box, nothing stored, the rows read again and the typed row kept in edit. An
// edit of a stored amount adds none and stores on a full notice. ADMINISTRACION, whose close
// checks no count, as every profile.
TEST_P(f41s, ANewAmountIsDecidedOnTheAmountsAsStored) {
  using namespace f41::grid;
  struct Case {
    const char* name;
    const char* declared;
    bool edit;  // the stored amount changed instead of a new one typed
    bool refused;
    int stored;
  };
  // The window shows one amount and two are stored. With 2 declared, the count shown would allow
  // another and the stored count refuses it; with 3 declared the new one is the third and fits; an
  // edit leaves the count at two.
  const Case cases[] = {
      {"a new amount past the number", "2", false, true, 2},
      {"a new amount with room left", "3", false, false, 3},
      {"an edit on a full notice", "2", true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts by removing what the last one stored, the
    // amounts before the notices they belong to.
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41"));
    gsPerfil = QStringLiteral("ADMINISTRACION");
    auto& f = open();
    fillValid(QString::fromLatin1(c.declared));
    save();
    f.show();
    QApplication::setActiveWindow(&f);
    DataGrid* g = f.SSOleDBGrid;
    ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
    {
      // The block closes the other connection before the window stores, so the refusal comes from
      // the amounts it left behind and not from a lock it still holds.
      Connection other;
      other.markAsAnotherUsers();
      other.open(gsConexion);
      storeOthersAmount(other, gsIdSolicitud);
    }
    // The window must not have noticed the other amount yet; if it had, the limit would already
    // refuse the row at its first key and the store would not be tested.
    ASSERT_EQ(g->rows(), 1);
    ui().messages.clear();
    if (c.edit) {
      g->view()->setFocus();
      g->view()->setCurrentIndex(g->model()->index(0, kCantidadCompensa));
      QTest::keyClicks(g->view(), QStringLiteral("6"));
      QLineEdit* editor = gridEditor(g);
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, QStringLiteral("00"));
      ui().answers = {MsgAnswer::Yes};
      // Down leaves the only row shown for the new line below it, which commits the cell and
      // stores the edited row.
      QTest::keyClick(editor, Qt::Key_Down);
    } else {
      typeNewAmountAndLeave(g);
    }
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(countRows(gsIdSolicitud), c.stored);
    const QString told =
        c.refused ? kCountReached : QStringLiteral("El registro se guardó correctamente.");
    // The whole list is compared, so the order counts: the question comes first, and the number of
    // amounts is settled only after the user's Yes.
    EXPECT_EQ(messageTexts(),
              QStringList({QStringLiteral("¿Realmente desea que se guarden los datos del registro "
                                          "actual?"),
                           told}));
    EXPECT_EQ(g->isAddingNew(), c.refused);
    if (c.refused) {  // the rows as stored, the typed row kept under them
      EXPECT_EQ(g->rows(), 2);
      EXPECT_EQ(g->cellText(g->rows(), kNoFolio), QStringLiteral("778899"));
    }
    // The notice has two amounts by now, so the query also goes by the operation number to read
    // the edited one and not the other user's.
    if (c.edit)
      EXPECT_EQ(Currency::fromVariantOrZero(
                    cn().scalar(QStringLiteral("SELECT CANTIDAD_COMPENSA FROM T_REMANENTES WHERE "
                                               "ID_SOLICITUD = ? AND NO_FOLIO = ?"),
                                {gsIdSolicitud, QStringLiteral("778899")})),
                Currency::fromText(u"600"));
    g->cancelUpdate();
  }
}

// On the server, two clerks' new amounts at the same instant on a notice with room for one more.
// The other clerk's store holds the notice first and commits its amount only once the window's
// store waits for it; or it keeps the notice first (as every store of the request does) and
// holds it only once the window's store waits, which a store that kept the notice before
// holding it would meet in a deadlock. Either way the window's store counts the other's amount
// and is refused: one stored, one refused, no deadlock.
TEST_P(f41s, TwoNewAmountsAtTheSameInstantOnANoticeWithRoomForOne) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "the file's write lock lets one store in";
  for (const bool keptFirst : {false, true}) {
    SCOPED_TRACE(keptFirst ? "the other kept the notice first" : "the other held it first");
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
    cn().execute(QStringLiteral("DELETE FROM T_SOLICITUD_41"));
    gsPerfil = QStringLiteral("ADMINISTRACION");
    auto& f = open();
    fillValid(QStringLiteral("2"));
    save();
    f.show();
    QApplication::setActiveWindow(&f);
    DataGrid* g = f.SSOleDBGrid;
    ASSERT_TRUE(addRow("01/01/2020", "31/12/2020", "15/02/2021"));
    const QString id = gsIdSolicitud;
    // The server's number for the window's session is read before the other thread starts. The
    // other connection uses it to ask whether that session is waiting for a lock.
    const QVariant window = test::serverSession(cn());
    // These three are written on one thread and read on the other, hence atomic. The -1 in the
    // last stands for "not counted", so an early return of the other user fails the check for 1.
    std::atomic<bool> kept = false;
    std::atomic<bool> stepped = false;
    std::atomic<int> seen = -1;
    test::OtherClerk clerk(
        gsConexion,
        [&](Connection& own) {
          if (keptFirst) {
            keepRequestRow(own, id, test::kOtherClerk);
            kept = true;
            const QDeadlineTimer cap(30000);
            // The other user goes on once the window's store is waiting. The other two conditions
            // are ways out: the store has ended without waiting, or 30 seconds have passed, so a
            // failure cannot hang the test.
            while (!stepped && !test::waitsForALock(own, window) && !cap.hasExpired())
              QThread::msleep(2);
          }
          if (!lockRequestRow(own, id, test::kOtherClerk)) return;
          // The count is taken with the notice held, so no other store can change it before the
          // insert. It finds just the window's first amount, which leaves room for one of the two
          // declared.
          seen = own.scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE "
                                           "ID_SOLICITUD = ?"),
                            {id})
                     .toInt();
          if (seen < 2) storeOthersAmount(own, id);
        },
        [&](Connection& own) { return !keptFirst && !test::waitsForALock(own, window); });
    if (keptFirst) {
      const QDeadlineTimer cap(30000);
      while (!kept && !clerk.ended() && !cap.hasExpired()) QThread::msleep(2);
    } else {
      clerk.waitUntilHolding();
    }
    ui().messages.clear();
    // This call does not return until the store is decided. The store waits for the other user's
    // commit and then counts two amounts, which is the declared number.
    typeNewAmountAndLeave(g);
    // The window's store is over, so the other user must stop looking for it; if the store had not
    // waited at all, this is what lets that thread go on.
    stepped = true;
    // The thread has to end before its failure text and its count are read, as it may still be
    // writing them.
    clerk.join();
    EXPECT_TRUE(clerk.failure.isEmpty()) << clerk.failure.toStdString();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(countRows(id), 2);
    EXPECT_EQ(messageTexts(),
              QStringList({QStringLiteral("¿Realmente desea que se guarden los datos del "
                                          "registro actual?"),
                           kCountReached}));
    EXPECT_EQ(g->rows(), 2);
    EXPECT_TRUE(g->isAddingNew());
    EXPECT_FALSE(cn().inTransaction());
    g->cancelUpdate();
  }
}

TEST_P(f41s, AmountsKeepTheirCents) {
  using namespace f41::grid;
  auto& f = open();
  fillValid();
  save();
  DataGrid* g = f.SSOleDBGrid;
  const int row = g->rows();
  ASSERT_TRUE(g->model()->startEdit(row));
  g->setCellValue(row, kTipoDec, QStringLiteral("1"));
  g->setCellValue(row, kEjercicioDel, QStringLiteral("01/01/2011"));
  g->setCellValue(row, kEjercicioAl, QStringLiteral("31/12/2011"));
  g->setCellValue(row, kFPresenta, QStringLiteral("01/02/2012"));
  g->setCellValue(row, kNoFolio, QStringLiteral("1"));
  // The amounts go in as money values, since typing allows whole pesos only. They must satisfy the
  // row checks too: G at 1000.75 is above F at 1000.25, and H is below G.
  g->setCellValue(row, kHistorico, Currency::fromText(u"1000.25").toVariant());
  g->setCellValue(row, kActualizado, Currency::fromText(u"1000.75").toVariant());
  g->setCellValue(row, kCantidadCompensa, Currency::fromText(u"0.50").toVariant());
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(g->update());
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT REMANENTE_COMPENSA, HISTORICO FROM T_REMANENTES"));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(Currency::fromVariant(rs.field(0)), Currency::fromText(u"1000.25"));
  EXPECT_EQ(Currency::fromVariant(rs.field(1)), Currency::fromText(u"1000.25"));
}

TEST_P(f41s, IncomeTaxMarksFollowTheLatestRowAfterStoreAndDelete) {
  auto& f = open();
  fillValid(QStringLiteral("2"));
  choose(56, QStringLiteral("203"));  // ISR
  // This answer adds the 8B mark. It does not depend on the year of the amounts, so it is there
  // even while the notice has no rows and counts as earlier than 2008.
  f.SSDBCatalogos.at(76)->setText(QStringLiteral("SI"));
  save();
  // No rows: a year before 2008, so the "bis" marks are emptied.
  EXPECT_TRUE(f.txt(61).isEmpty());
  EXPECT_EQ(f.txt(40), QStringLiteral("X"));
  EXPECT_EQ(f.txt(62), QStringLiteral("X"));  // 8B from "SI"
  EXPECT_TRUE(f.txt(63).isEmpty());
  ASSERT_TRUE(addRow("01/01/2009", "31/12/2009", "01/02/2010"));
  // A 2009 row: the "bis" annexes, written to the stored row for REGISTRO.
  EXPECT_TRUE(f.txt(40).isEmpty());
  // The screen alone would not prove the change, so the stored row is read as well: storing an
  // amount writes the removed marks without waiting for Guardar.
  EXPECT_TRUE(stored(QStringLiteral("ANEXO_HTIVA")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("ANEXO_HTRADIV")).isNull());
  // The 8bis mark the rule row set is still on screen and reaches the row with a save.
  EXPECT_EQ(f.txt(61), QStringLiteral("X"));
  // After deleting the row, the detection runs again: back to the earlier set.
  f.SSOleDBGrid->setRow(0);
  // The deletion works on the selected rows, not on the current one, so the row is made current
  // and then selected.
  f.SSOleDBGrid->selectRow(0, false);
  ui().answers = {MsgAnswer::Yes};
  ui().messages.clear();
  ASSERT_TRUE(f.SSOleDBGrid->deleteSelected());
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_TRUE(
      messageTexts().contains(QStringLiteral("El registro seleccionado se eliminó correctamente.")))
      << messageTexts().join("|").toStdString();
  EXPECT_EQ(countRows(gsIdSolicitud), 0);
  EXPECT_EQ(f.txt(40), QStringLiteral("X"));
  EXPECT_TRUE(f.txt(61).isEmpty());
  // The mark is back in the stored row too, so deleting an amount writes the notice again just as
  // storing one does.
  EXPECT_EQ(stored(QStringLiteral("ANEXO_HTRADIV")).toString(), QStringLiteral("X"));
  // A declined deletion keeps the rows.
  ASSERT_TRUE(addRow("01/01/2009", "31/12/2009", "01/02/2010"));
  f.SSOleDBGrid->selectRow(0, false);
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(f.SSOleDBGrid->deleteSelected());
  // The question of the deletion comes before anything is removed, so after a No the amount just
  // added is still counted.
  EXPECT_EQ(countRows(gsIdSolicitud), 1);
}

TEST_P(f41s, CloseChecksOfRegistro) {
  auto& f = open();
  fillValid(QStringLiteral("3"));
  save();
  ASSERT_TRUE(addRow("01/01/2009", "31/12/2009", "01/02/2010"));
  ASSERT_TRUE(addRow("01/01/2010", "31/12/2010", "01/02/2011"));
  const QString menor = QStringLiteral("El número de registros en la malla ") + kGrid +
                        QStringLiteral(" es menor al número indicado en el campo ") +
                        QStringLiteral("NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE: 3") +
                        kCrLf + kCrLf +
                        QStringLiteral("Por favor registre los Importes Compensados faltantes.");
  // The window is set to the first page, so that finding page 1 after the refusal shows the window
  // moved to the grid itself.
  f.SSTab->setTab(0);
  ui().messages.clear();
  EXPECT_FALSE(f.closeChecks());
  EXPECT_EQ(ui().messages.back().text, menor);
  EXPECT_EQ(f.SSTab->tab(), 1);
  // Two rows are stored. Declaring three is too many and one too few; two lets the count pass, and
  // only then is the check of the periods reached.
  type(37, QStringLiteral("1"));
  ui().messages.clear();
  EXPECT_FALSE(f.closeChecks());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("El número de registros en la malla ") + kGrid +
                QStringLiteral(" &  es mayor al número indicado en el campo ") +
                QStringLiteral("NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE: 1") + kCrLf +
                kCrLf + QStringLiteral("Por favor elimine los Importes Compensados sobrantes."));
  // Counts agree; an IVA notice with 2009 and 2010 rows mixes periods.
  type(37, QStringLiteral("2"));
  ui().messages.clear();
  EXPECT_FALSE(f.closeChecks());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("En los campos: B. PERIODO DEL IMPORTE QUE COMPENSA, no se permiten "
                           "períodos anteriores a 2010 y posteriores a 2009,") +
                kCrLf +
                QStringLiteral("con la finalidad de que en los Anexos se aplique la tasa del 15% ó "
                               "16% correspondiente.") +
                kCrLf + kCrLf + QStringLiteral("Por favor corrija los datos."));
  // Both start at -1, a value that no count can have, so a function that left them alone could not
  // pass.
  int antes = -1, despues = -1;
  ASSERT_TRUE(f.pf_ObtenerPeriodosCompensados(QStringLiteral("IVA"), antes, despues));
  EXPECT_EQ(antes, 1);
  EXPECT_EQ(despues, 1);
  // The same rows lie wholly after 2007: an income-tax notice passes, corrected.
  ASSERT_TRUE(f.pf_ObtenerPeriodosCompensados(QStringLiteral("ISR"), antes, despues));
  // The same two rows are split by another year. For IVA the border is 2010, so 2009 and 2010 fall
  // on either side; for ISR it is 2008, so both come after it. IDE gives one row before, so it
  // does not follow the ISR border.
  EXPECT_EQ(antes, 0);
  EXPECT_EQ(despues, 2);
  ASSERT_TRUE(f.pf_ObtenerPeriodosCompensados(QStringLiteral("IDE"), antes, despues));
  EXPECT_EQ(antes, 1);
  ui().messages.clear();
  EXPECT_FALSE(f.pf_ObtenerPeriodosCompensados(QStringLiteral(""), antes, despues));
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("No es posible identificar los periodos compensados, porque el tipo "
                           "de concepto es invalido: "));

  // ADMINISTRACION closes with the question only.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  ui().messages.clear();
  EXPECT_TRUE(f.closeChecks());
  EXPECT_TRUE(ui().messages.empty());
  // The profile goes back to REGISTRO because the button has to meet the refusal: the rows still
  // mix 2009 and 2010. One message means that the refusal came and the question about closing did
  // not.
  gsPerfil = QStringLiteral("REGISTRO");
  // Closing through the button: the refusal keeps the window, then the question.
  f.show();
  ui().messages.clear();
  f.btnCerrar->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_P(f41s, CloseChecksOfAnIncomeTaxNoticeAcross2008) {
  auto& f = open();
  fillValid(QStringLiteral("2"));
  choose(56, QStringLiteral("203"));
  save();
  // The two rows lie on either side of 2008, where the set of annexes changes from the plain forms
  // to the "bis" ones. One notice cannot call for both sets.
  ASSERT_TRUE(addRow("01/01/2007", "31/12/2007", "01/02/2008"));
  ASSERT_TRUE(addRow("01/01/2009", "31/12/2009", "01/02/2010"));
  ui().messages.clear();
  EXPECT_FALSE(f.closeChecks());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("En los campos: B. PERIODO DEL IMPORTE QUE COMPENSA, no se permiten "
                           "períodos anteriores a 2008 y posteriores a 2007,") +
                kCrLf +
                QStringLiteral("con la finalidad de determinar correctamente los anexos que "
                               "deberá requisitar (2 ó 2BIS, 8 ó 8BIS, 9 ó 9BIS, 10 ó 10BIS).") +
                kCrLf + kCrLf + QStringLiteral("Por favor corrija los datos."));
  // With the 2007 row gone the close runs the correction and asks the question.
  f.SSOleDBGrid->setRow(0);
  f.SSOleDBGrid->selectRow(0, false);
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(f.SSOleDBGrid->deleteSelected());
  // The count must follow the deletion, or the check of the number of rows would refuse the close
  // before the correction is reached.
  type(37, QStringLiteral("1"));
  // A mark that does not belong to a 2009 amount is put back by hand. Its absence after
  // closeChecks() proves that the close runs the correction itself and does not rely on the one
  // made at the deletion.
  f.setTxt(40, QStringLiteral("X"));
  ui().messages.clear();
  EXPECT_TRUE(f.closeChecks());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_TRUE(f.txt(40).isEmpty());
}

TEST_P(f41s, AssetTaxCorrectionByYear) {
  auto& f = open();
  fillValid(QStringLiteral("1"));
  choose(56, QStringLiteral("205"));  // IAEA
  save();
  EXPECT_EQ(f.txt(73), QStringLiteral("X"));  // no rows: before 2008
  EXPECT_TRUE(f.txt(74).isEmpty());
  // The period begins on the first day of 2008, right at the border, so this also settles that
  // 2008 counts as a later year: mark 73 gives way to mark 74.
  ASSERT_TRUE(addRow("01/01/2008", "31/12/2008", "01/02/2009"));
  EXPECT_TRUE(f.txt(73).isEmpty());
  EXPECT_EQ(f.txt(74), QStringLiteral("X"));
  EXPECT_EQ(stored(QStringLiteral("ANEXO_HTIA2BIS")).toString(), QStringLiteral("X"));
  EXPECT_TRUE(stored(QStringLiteral("ANEXO_HTIA2")).isNull());
}

// A combo whose column stores a catalog key never stores a typed text that is no key of
// its list: the text counts as empty ("TIPO DE COMPENSACIÓN" refuses it as a wrong choice,
// as every answer chosen from a list).
TEST_P(f41s, TypedTextOutsideAKeyListIsNeverStored) {
  const QString choice =
      QStringLiteral(" es requerido, por favor seleccione una opción de la lista.");
  for (const int combo : {1, 25, 29, 56}) {
    SCOPED_TRACE(combo);
    auto& f = open();
    fillValid();
    // A fatal check inside a helper leaves only the helper. This wrapper ends the test as well, so
    // the save is not tried with a combo that did not take the text.
    ASSERT_NO_FATAL_FAILURE(typeNoKey(combo));
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    // The notice is saved only if it passes the checks, as Guardar does. Should the checks let the
    // typed text through, the save would go ahead with its Yes and the count of stored notices
    // would reveal it.
    if (f.pf_ValidarDatos()) f.ps_GuardarDatos();
    ASSERT_FALSE(ui().messages.empty());
    if (combo == 56)
      EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("El valor del campo ") +
                                                   f.caption(combo)))
          << ui().messages[0].text.toStdString();
    else
      EXPECT_EQ(ui().messages[0].text, QStringLiteral("El campo ") + f.caption(combo) + choice);
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_SOLICITUD_41")).toInt(), 0);
  }
}

// The bodies above are parameterized and run only once the suite is instantiated, with the engine
// as the parameter. The tests that need two stores at the same time look at engine() and skip
// themselves where the database is a file.
Q7305_DB_ENGINES(f41s);

}  // namespace q7305::test
