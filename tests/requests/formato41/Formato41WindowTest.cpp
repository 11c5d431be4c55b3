// The compensation notice window as a user sees it: layout and load, catalogs by profile,
// key filter, field configuration, showing a stored notice, the take-over of an earlier
// notice, read-only profiles, and the validation walk with its pages and focus.

#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "Formato41Fixture.h"
#include "base/Clock.h"
#include "base/ScreenArea.h"
#include "controls/Validators.h"

namespace q7305::test {

using f41t = Formato41Test;

// Runs under two profiles on a new notice. Nothing has been stored or changed yet, so the save,
// restore, print and grid controls start disabled, and the two answers 76 and 77 start at "NO"
// while the type in 56 starts empty.
TEST_P(f41t, NewNoticeLoadsEmptyWithCatalogsAndLimits) {
  auto& f = open();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 41 V3.1.7: "));
  EXPECT_EQ(f.miUltimoCampo, 77);
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.btnRestaurar->isEnabled());
  EXPECT_FALSE(f.btnImprimir->isEnabled());
  EXPECT_FALSE(f.SSOleDBGrid->isEnabled());
  EXPECT_EQ(f.SSOleDBGrid->caption(), f41::kGridCaption);
  EXPECT_EQ(f.comboText(76), QStringLiteral("NO"));
  EXPECT_EQ(f.comboText(77), QStringLiteral("NO"));
  EXPECT_TRUE(f.comboText(56).isEmpty());
  EXPECT_TRUE(f.txtCampos.at(72)->isHidden());
  EXPECT_EQ(f.lblEtiqueta.at(78)->text(),
            QStringLiteral("INDIQUE SI MANIFESTÓ LA AMORTIZACIÓN DE PÉRDIDAS FISCALES: "));
  // Input lengths are the schema's sizes.
  EXPECT_EQ(f.txtCampos.at(7)->maxLength(), 150);
  EXPECT_EQ(f.txtCampos.at(37)->maxLength(), 2);
  EXPECT_EQ(f.txtCampos.at(6)->maxLength(), 13);
  EXPECT_EQ(f.txtCampos.at(40)->maxLength(), 1);
  // Offices upper-cased; a REGISTRO user never sees withdrawn targets.
  CatalogCombo* oficinas = f.SSDBCatalogos.at(1);
  // Each name is compared with its own upper case, so the check does not depend on which offices
  // the catalog holds.
  for (int r = 0; r < oficinas->rows(); ++r)
    EXPECT_EQ(oficinas->cellText(r, 1), oficinas->cellText(r, 1).toUpper());
  CatalogCombo* contra = f.SSDBCatalogos.at(25);
  for (int r = 0; r < contra->rows(); ++r)
    EXPECT_NE(contra->cellText(r, 0), QStringLiteral("IMPAC"));
  // In these combos column 0 carries the key and column 1 the text shown. The grid's drop-down
  // must offer as many rows as the declaration types of combo 29.
  EXPECT_EQ(f.SSDBCatalogos.at(29)->cellText(0, 1), QStringLiteral("NORMAL"));
  EXPECT_EQ(f.SSDBDropDown->rows(), f.SSDBCatalogos.at(29)->rows());
  // Every type offered is a compensation type.
  EXPECT_GT(f.SSDBCatalogos.at(56)->rows(), 0);
  // The keys come back as text, so they are turned into numbers before the comparison with 201.
  for (int r = 0; r < f.SSDBCatalogos.at(56)->rows(); ++r)
    EXPECT_GE(f.SSDBCatalogos.at(56)->cellText(r, 0).toInt(), 201);
  // Tab order: the type goes before its additional datum.
  keys(f.txtCampos.at(9), QStringLiteral("a"));
  // One typed letter is enough to mark the notice as changed, with no need to leave the box.
  EXPECT_TRUE(f.btnGuardar->isEnabled());

  // The profile is set before the window is opened, because the rows of the target catalog depend
  // on it. The window opened above keeps the list of its own profile.
  gsPerfil = QStringLiteral("ADMINISTRACION");
  auto& admin = open();
  bool withdrawn = false;
  // One matching row anywhere is enough, so the check does not depend on the order of the catalog.
  for (int r = 0; r < admin.SSDBCatalogos.at(25)->rows(); ++r)
    withdrawn |= admin.SSDBCatalogos.at(25)->cellText(r, 0) == QStringLiteral("IMPAC");
  EXPECT_TRUE(withdrawn);
}

TEST_P(f41t, KeyFilterByBox) {
  open();
  // Each row gives the box, the keys typed, the text that must remain and a number that is 1 where
  // a refused key counts. Box 16 turns "1x2" into "12" with 1, while the semicolon of "a;b" in box
  // 9 disappears with 0. Box 20 keeps its lower case ("a;B" gives "aB"); box 21 must raise an
  // accented letter too.
  const std::vector<KeyCase> cases{
      {9, "a;b", "AB", 0},    {20, "a;B", "aB", 0},
      {16, "1x2", "12", 1},   {19, "(55)1-2", "(55)1-2", 0},
      {6, "a,&1", "A,&1", 0}, {6, "a.b", "AB", 1},
      {33, "x*", "X", 1},     {37, "0a5", "05", 1},
      {3, "1 2", "12", 1},    {31, "9-9", "99", 1},
      {21, "é", "É", 0},
  };
  expectKeyFilter(cases);
}

// All steps run on one window, so each starts from what the previous one left. That is why values
// are planted before a choice: a field found empty or at "NO" afterwards was reset by the choice
// and was not simply untouched.
TEST_P(f41t, FieldConfiguration) {
  auto& f = open();
  auto& c = f.SSDBCatalogos;
  // Office 90: company type open, airline "NO" and locked.
  c.at(5)->setText(QStringLiteral("SI"));
  // The airline combo holds "SI" at this point, so the "NO" expected below can come only from
  // choosing office 90.
  choose(1, QStringLiteral("90"));
  EXPECT_TRUE(c.at(55)->isEnabled());
  EXPECT_FALSE(c.at(5)->isEnabled());
  EXPECT_EQ(f.comboText(5), QStringLiteral("NO"));
  // Gives the company type a value that office 97 then has to remove.
  choose(55, QStringLiteral("B"));
  // Office 97: airline open with its answer, company type emptied and locked.
  c.at(5)->setText(QStringLiteral("SI"));
  choose(1, QStringLiteral("97"));
  EXPECT_TRUE(c.at(5)->isEnabled());
  EXPECT_EQ(f.comboText(5), QStringLiteral("SI"));
  EXPECT_FALSE(c.at(55)->isEnabled());
  EXPECT_TRUE(f.comboText(55).isEmpty());
  // Any other office: both locked, airline "NO".
  choose(1, QStringLiteral("5"));
  EXPECT_FALSE(c.at(5)->isEnabled());
  EXPECT_FALSE(c.at(55)->isEnabled());
  EXPECT_EQ(f.comboText(5), QStringLiteral("NO"));

  // Kind of notice.
  choose(2, QStringLiteral("COMPLEMENTARIO"));
  EXPECT_TRUE(f.txtCampos.at(3)->isEnabled());
  EXPECT_TRUE(f.txtCampos.at(4)->isEnabled());
  // Both boxes are filled while they are open, so that going back to NORMAL has something to
  // clear.
  type(3, QStringLiteral("2"));
  type(4, QStringLiteral("AB12"));
  choose(2, QStringLiteral("NORMAL"));
  EXPECT_FALSE(f.txtCampos.at(3)->isEnabled());
  EXPECT_FALSE(f.txtCampos.at(4)->isEnabled());
  EXPECT_TRUE(f.txt(3).isEmpty());
  EXPECT_TRUE(f.txt(4).isEmpty());

  // Target with and without a datum.
  choose(25, QStringLiteral("OTRAS"));
  EXPECT_TRUE(f.txtCampos.at(26)->isEnabled());
  type(26, QStringLiteral("DERECHOS"));
  // Choosing the same target again must keep the datum already typed; the change to IVA below is
  // what clears and locks it.
  choose(25, QStringLiteral("OTRAS"));
  EXPECT_EQ(f.txt(26), QStringLiteral("DERECHOS"));
  choose(25, QStringLiteral("IVA"));
  EXPECT_FALSE(f.txtCampos.at(26)->isEnabled());
  EXPECT_TRUE(f.txt(26).isEmpty());

  // Types: caption, notes and the two answers.
  struct TypeCase {
    const char* key;
    const char* caption;
    bool ide, iva, isr, answers;
  };
  // Consecutive rows differ on purpose, as each must also undo the one before: going from 201 to
  // 206 has to hide label 28 and show label 26. 207 alone changes the caption to the acceptance
  // date, and 203 and 209 alone open the two answers.
  const std::vector<TypeCase> types{
      {"207", "c. FECHA DE ACEPTACIÓN:", false, false, false, false},
      {"201", "c. FECHA DE PRESENTACIÓN:", false, true, false, false},
      {"206", "c. FECHA DE PRESENTACIÓN:", true, false, false, false},
      {"203", "c. FECHA DE PRESENTACIÓN:", false, false, true, true},
      {"209", "c. FECHA DE PRESENTACIÓN:", false, false, false, true},
      {"205", "c. FECHA DE PRESENTACIÓN:", false, false, false, false},
  };
  for (const auto& t : types) {
    SCOPED_TRACE(t.key);
    // Both answers are put to "SI" before every choice. "NO" is expected afterwards for all types,
    // including 203 and 209, where the combos stay open for the user.
    c.at(76)->setText(QStringLiteral("SI"));
    c.at(77)->setText(QStringLiteral("SI"));
    choose(56, QString::fromLatin1(t.key));
    EXPECT_EQ(f.lblEtiqueta.at(30)->text(), QString::fromUtf8(t.caption));
    // isHidden() tells the label's own state. isVisible() would also depend on the window being
    // shown and on the page in front.
    EXPECT_EQ(!f.lblEtiqueta.at(26)->isHidden(), t.ide);
    EXPECT_EQ(!f.lblEtiqueta.at(28)->isHidden(), t.iva);
    EXPECT_EQ(!f.lblEtiqueta.at(38)->isHidden(), t.isr);
    EXPECT_EQ(c.at(76)->isEnabled(), t.answers);
    EXPECT_EQ(c.at(77)->isEnabled(), t.answers);
    EXPECT_EQ(f.comboText(76), QStringLiteral("NO"));
    EXPECT_EQ(f.comboText(77), QStringLiteral("NO"));
  }
  // A declaration-type change only marks the notice as changed.
  f.btnGuardar->setEnabled(false);
  choose(29, QStringLiteral("2"));
  EXPECT_TRUE(f.btnGuardar->isEnabled());
}

TEST_P(f41t, CurpFollowsTheRfcLength) {
  auto& f = open();
  // This RFC has 12 characters, so box 8 must be emptied and locked once the rule has run. The 13
  // characters of GODE561231GR8 open it again.
  type(6, QStringLiteral("ABC010101AB1"));
  type(8, QStringLiteral("XXXX"));
  leave(9);
  EXPECT_FALSE(f.txtCampos.at(8)->isEnabled());
  EXPECT_TRUE(f.txt(8).isEmpty());
  type(6, QStringLiteral("GODE561231GR8"));
  leave(9);
  EXPECT_TRUE(f.txtCampos.at(8)->isEnabled());
}

TEST_P(f41t, StoredNoticeShowsLockedWithItsValues) {
  const QString id = QStringLiteral("GODE561231GR8201001011200041");
  // The row is written directly, with values that make the load work: "si" must be shown as "SI",
  // declaration type 2 as its catalog text, and OTRAS together with its datum. Type 203 resets the
  // answers to "NO" when chosen, so the "SI" in the last column checks that the stored answer is
  // applied after the type.
  cn().execute(
      QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, CVE_UZOT, TIPO_AVISO, "
                     "LINEA_AEREA_EXTRANJERA, RFC, NOMBRE, CVE_TIPODEV, COMPENSO_CONTRA, "
                     "DATO_COMPENSO_CONTRA, EJERCICIO_DEL, TIPO_DECLARACION, ANEXO_HTSS, "
                     "AMORTIZA_PERDIDAS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
      {id, 97, QStringLiteral("NORMAL"), QStringLiteral("si"), QStringLiteral("GODE561231GR8"),
       QStringLiteral("NOMBRE"), 203, QStringLiteral("OTRAS"), QStringLiteral("CUOTAS"),
       QDate(2009, 3, 5), 2, QStringLiteral("X"), QStringLiteral("SI")});
  // The control number is kept in its own table and is joined to the notice by the same
  // identifier.
  cn().execute(QStringLiteral("INSERT INTO T_DATOS_KOR (ID_SOLICITUD, KOR_NOCONTROL) VALUES (?,?)"),
               {id, QStringLiteral("K123")});
  // Set before opening, since the dates are written while the notice loads. Day 5 and month 3
  // differ, so a swapped order would show as 03/05/2009.
  gbFormatoFechaDMA = true;
  auto& f = open(false, id);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Formato 41 V3.1.7: ") + id);
  EXPECT_EQ(f.comboText(5), QStringLiteral("SI"));
  EXPECT_EQ(f.comboColumn(1, 0), QStringLiteral("97"));
  EXPECT_EQ(f.comboColumn(56, 0), QStringLiteral("203"));
  EXPECT_EQ(f.comboText(29), QStringLiteral("COMPLEMENTARIA"));
  EXPECT_EQ(f.comboText(25), QStringLiteral("OTRAS"));
  EXPECT_EQ(f.txt(26), QStringLiteral("CUOTAS"));
  EXPECT_TRUE(f.txtCampos.at(26)->isEnabled());
  EXPECT_EQ(f.dateText(27), QStringLiteral("05/03/2009"));
  EXPECT_EQ(f.txt(38), QStringLiteral("X"));
  // The stored answer survives the type's reset to "NO".
  EXPECT_EQ(f.comboText(76), QStringLiteral("SI"));
  // The office, company type and refund type of a stored notice are locked, as is the RFC checked
  // below, even for a profile that may edit the rest.
  for (int i : {1, 55, 56}) EXPECT_FALSE(f.SSDBCatalogos.at(i)->isEnabled()) << i;
  EXPECT_FALSE(f.txtCampos.at(6)->isEnabled());
  EXPECT_TRUE(f.SSOleDBGrid->isEnabled());
  EXPECT_TRUE(f.btnImprimir->isEnabled());
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_TRUE(f.lblEtiqueta.at(500)->isHidden());  // REGISTRO never sees it

  // Restore brings back the stored values.
  type(7, QStringLiteral("OTRO"));
  EXPECT_TRUE(f.btnRestaurar->isEnabled());
  // Restoring must also end the changed state, so both buttons are disabled again afterwards.
  QTest::mouseClick(f.btnRestaurar, Qt::LeftButton);
  EXPECT_EQ(f.txt(7), QStringLiteral("NOMBRE"));
  EXPECT_FALSE(f.btnGuardar->isEnabled());
  EXPECT_FALSE(f.btnRestaurar->isEnabled());

  // Another profile sees the control number and cannot edit.
  gsPerfil = QStringLiteral("ANALISIS");
  auto& g = open(false, id);
  EXPECT_FALSE(g.lblEtiqueta.at(500)->isHidden());
  EXPECT_EQ(g.lblEtiqueta.at(500)->text(), QStringLiteral("NO. DE CONTROL DEL KOR: K123"));
  EXPECT_TRUE(g.btnGuardar->isHidden());
  EXPECT_TRUE(g.btnRestaurar->isHidden());
  // The front page is locked as a whole through its panel. On the back page the boxes are checked
  // one by one, because answer 76 and the grid must remain usable there.
  EXPECT_FALSE(g.SSPanel[0]->isEnabled());
  EXPECT_FALSE(g.txtCampos.at(32)->isEnabled());
  EXPECT_FALSE(g.txtCampos.at(37)->isEnabled());
  EXPECT_TRUE(g.SSDBCatalogos.at(76)->isEnabled());  // the year declaration stays open
  EXPECT_TRUE(g.SSOleDBGrid->isEnabled());
  // The grid stays enabled so that its rows can be looked at, but it takes no new ones.
  EXPECT_FALSE(g.SSOleDBGrid->allowAddNew());
  EXPECT_TRUE(g.btnImprimir->isEnabled());
  // It closes with the plain question.
  ui().answers = {MsgAnswer::No};
  g.btnCerrar->click();
  ASSERT_FALSE(ui().messages.empty());
  EXPECT_EQ(ui().messages.back().text, QStringLiteral("¿Realmente desea cerrar el módulo?"));

  gsPerfil = QStringLiteral("ADMINISTRACION");
  // Without a row for the notice the label keeps its caption and ends after the colon. The row
  // goes before the window opens, as the number is read on loading.
  cn().execute(QStringLiteral("DELETE FROM T_DATOS_KOR"));
  auto& h = open(false, id);
  EXPECT_EQ(h.lblEtiqueta.at(500)->text(), QStringLiteral("NO. DE CONTROL DEL KOR: "));
}

TEST_P(f41t, AStoredNoticeChangesOnlyByARealEdit) {
  open();
  fillValid();
  save();
  // A copy is taken because the global identifier changes with the window: opening a new notice
  // leaves it empty.
  const QString id = gsIdSolicitud;
  ASSERT_FALSE(id.isEmpty());
  open(false, id);
  // Drops whatever the saving left behind, so the last check sees only messages raised by the
  // edits.
  ui().messages.clear();
  // One field of each kind is tried: a text box (7), a date (27) and a combo (2).
  expectOnlyRealEditsMarkAChange({7, 27, 2});
  // The streamed text is evaluated only when the check fails, which means there is at least one
  // message, so front() is not called on an empty list.
  EXPECT_TRUE(ui().messages.empty()) << ui().messages.front().text.toStdString();
}

TEST_P(f41t, TakeOverCopiesTheLatestNoticeButNotTheOfficeFields) {
  auto& f = open();
  fillValid();
  // Office 90 comes first because it is what opens the company type. Both then hold values that
  // the later copy must leave behind.
  choose(1, QStringLiteral("90"));
  choose(55, QStringLiteral("A"));
  type(7, QStringLiteral("NOMBRE VIEJO"));
  type(23, QStringLiteral("99"));
  save();
  const QString first = gsIdSolicitud;
  ASSERT_FALSE(first.isEmpty());

  auto& g = open();
  // Office 5 differs from the stored 90, so the later check can tell a kept office from a copied
  // one.
  choose(1, QStringLiteral("5"));
  type(6, QStringLiteral("GODE561231GR8"));
  ui().messages.clear();
  ui().answers = {MsgAnswer::Yes};
  // Leaving the RFC box starts the search for earlier notices. The name is still empty and the
  // "Yes" is already queued, so the question is asked and answered within this call.
  leave(6);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text,
            QStringLiteral("Existe información registrada que corresponde al contribuyente "
                           "indicado.") +
                kCrLf + kCrLf +
                QStringLiteral("¿Desea utilizar los datos de la última solicitud registrada?"));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar!!!"));
  EXPECT_EQ(g.txt(7), QStringLiteral("NOMBRE VIEJO"));
  EXPECT_EQ(g.comboColumn(56, 0), QStringLiteral("201"));
  EXPECT_EQ(g.comboText(25), QStringLiteral("IVA"));
  EXPECT_EQ(g.txt(37), QStringLiteral("1"));
  EXPECT_EQ(g.comboColumn(1, 0), QStringLiteral("5"));  // not copied
  EXPECT_TRUE(g.comboText(55).isEmpty());               // not copied
  // Taking over data does not turn the window into the earlier notice: it remains a new one with
  // no identifier.
  EXPECT_TRUE(gsIdSolicitud.isEmpty());                 // identifier kept
  EXPECT_TRUE(g.btnGuardar->isEnabled());

  // With a name typed nothing is offered.
  auto& h = open();
  type(6, QStringLiteral("GODE561231GR8"));
  type(7, QStringLiteral("YA ESCRITO"));
  ui().messages.clear();
  // The same RFC has a stored notice, as shown above, so only the typed name can explain the
  // silence.
  leave(6);
  EXPECT_TRUE(ui().messages.empty());
  // An RFC without notices asks nothing.
  type(6, QStringLiteral("XAXX010101000"));
  // The name is emptied again, so that the lack of stored notices is the one reason left for not
  // asking.
  type(7, QString());
  leave(6);
  EXPECT_TRUE(ui().messages.empty());
  (void)h;
}

// Each case starts from a valid notice and spoils one thing, then expects the walk to stop there
// with the exact message, the page (0 front, 1 back) and the index of the focused field.
TEST_P(f41t, ValidationTableWithPageAndFocus) {
  struct Case {
    const char* name;
    std::function<void(Formato41Test&)> spoil;
    QString message;
    int page;
    int focus;
  };
  const QString periodo = QStringLiteral("a. EJERCICIO FISCAL O PERÍODO:");
  // Worked out from the current day, so the case stays one day in the future whenever the test
  // runs.
  const QString tomorrow = today().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
  const std::vector<Case> cases{
      {"office", [](auto& t) { t.form->SSDBCatalogos.at(1)->setText(QString()); },
       "El campo ADMINISTRACIÓN LOCAL O CENTRAL es requerido, por favor seleccione una opción de "
       "la lista.",
       0, 1},
      {"complementary without control number",
       [](auto& t) {
         // The choice opens boxes 3 and 4. Filling 3 lets the walk go on to 4; the next case
         // leaves 3 empty and must stop there, which fixes the order of the two checks.
         t.choose(2, QStringLiteral("COMPLEMENTARIO"));
         t.type(3, QStringLiteral("1"));
       },
       "El campo NO. DE CONTROL es requerido, por favor registre el dato.", 0, 4},
      {"complementary number while enabled",
       [](auto& t) { t.choose(2, QStringLiteral("COMPLEMENTARIO")); },
       "El campo COMPLEMENTARIO NÚMERO es requerido, por favor registre el dato.", 0, 3},
      {"airline not listed",
       [](auto& t) {
         // Office 97 is the one that opens the airline combo. The text is removed after the
         // choice, since with any other office the combo is locked at "NO".
         t.choose(1, QStringLiteral("97"));
         t.form->SSDBCatalogos.at(5)->setText(QString());
       },
       "El valor del campo INDIQUE SI ES LÍNEA AÉREA EXTRANJERA es incorrecto, por favor "
       "seleccione una opción de la lista.",
       0, 5},
      {"RFC length", [](auto& t) { t.type(6, QStringLiteral("GODE561231G")); },
       "El campo RFC es incorrecto, por favor corrija el dato." + kCrLf + kCrLf +
           fg_ValidarRFC(QStringLiteral("GODE561231G")),
       0, 6},
      {"street of blanks", [](auto& t) { t.type(9, QStringLiteral("   ")); },
       "El campo CALLE es requerido, por favor registre el dato.", 0, 9},
      {"postal code", [](auto& t) { t.type(16, QStringLiteral("0600")); },
       "El campo CÓDIGO POSTAL es incorrecto, por favor proporcione un dato correcto." + kCrLf +
           kCrLf + "Debe ser a 5 posiciones.",
       0, 16},
      {"count empty", [](auto& t) { t.type(37, QString()); },
       "El campo NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE debe ser mayor a cero, por "
       "favor proporcione uno correcto.",
       1, 37},
      {"count of letters", [](auto& t) { t.type(37, QStringLiteral("A1")); },
       "El campo NÚMERO TOTAL DE IMPORTES QUE COMPENSA EN ESTE TRÁMITE debe ser mayor a cero, por "
       "favor proporcione uno correcto.",
       1, 37},
      {"target missing", [](auto& t) { t.form->SSDBCatalogos.at(25)->setText(QString()); },
       "El campo SE COMPENSÓ CONTRA es requerido, por favor seleccione una opción de la lista.", 0,
       25},
      {"target datum", [](auto& t) { t.choose(25, QStringLiteral("OTRAS")); },
       "El campo SE COMPENSÓ CONTRA requiere el dato adicional ESPECIFIQUE LA CONTRIBUCIÓN:, por "
       "favor registrelo.",
       0, 26},
      {"period reversed", [](auto& t) { t.date(28, QStringLiteral("31/12/2019")); },
       "El periodo indicado en el campo " + periodo + " es incorrecto.", 0, 27},
      {"period end tomorrow", [tomorrow](auto& t) { t.date(28, tomorrow); },
       "La fecha del campo " + periodo + " debe ser menor a la fecha actual.", 0, 28},
      {"presentation missing", [](auto& t) { t.date(30, QString()); },
       "La fecha del campo c. FECHA DE PRESENTACIÓN es requerida, por favor registre el dato.", 0,
       30},
      {"declaration type", [](auto& t) { t.form->SSDBCatalogos.at(29)->setText(QString()); },
       "El campo b. TIPO DE DECLARACIÓN es requerido, por favor seleccione una opción de la "
       "lista.",
       0, 29},
      {"company representative", [](auto& t) { t.type(6, QStringLiteral("ABC010101AB1")); },
       "El campo RFC (Representante Legal) es requerido, por favor registre el dato.", 1, 32},
      {"company type at office 90",
       [](auto& t) {
         // The company type is open only for office 90. The text set is not empty but is missing
         // from the list, and must be refused all the same.
         t.choose(1, QStringLiteral("90"));
         t.form->SSDBCatalogos.at(55)->setText(QStringLiteral("OTRA"));
       },
       kCompanyTypeNotListed, 0, 55},
      {"answer 76 empty",
       [](auto& t) {
         // Choosing 203 opens the answer and writes "NO" into it, so it has to be emptied after
         // the choice and not before.
         t.choose(56, QStringLiteral("203"));
         t.form->SSDBCatalogos.at(76)->setText(QString());
       },
       "El valor del campo INDIQUE SI MANIFESTÓ LA AMORTIZACIÓN DE PÉRDIDAS FISCALES  es "
       "incorrecto, por favor seleccione una opción de la lista.",
       1, 76},
      {"IMMEX", [](auto& t) { t.type(57, QStringLiteral(" ")); }, kImmexRequired, 0, 57},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new window, so nothing spoiled earlier carries over. The window must be
    // the active one because Qt gives keyboard focus to widgets of the active window.
    auto& f = openActive();
    fillValid();
    leave(9);
    // The walk must not rely on the key filter: a count of "A1" is refused here although box 37
    // drops letters as they are typed.
    c.spoil(*this);
    expectRefused(c.message, c.page, c.focus);
  }
  // A valid notice passes, with the texts trimmed and the count normalised.
  auto& f = open();
  fillValid(QStringLiteral("05"));
  type(9, QStringLiteral("  REFORMA  "));
  ui().messages.clear();
  // The validation writes the cleaned values back into the boxes: "  REFORMA  " becomes "REFORMA"
  // and "05" becomes "5".
  EXPECT_TRUE(f.pf_ValidarDatos());
  EXPECT_EQ(f.txt(9), QStringLiteral("REFORMA"));
  EXPECT_EQ(f.txt(37), QStringLiteral("5"));
  EXPECT_TRUE(ui().messages.empty());

  // A doubtful check character asks; No stops on the RFC, Yes goes on.
  const QString doubtful = QStringLiteral("GODE561231GRZ");
  const QString why = fg_ValidarRFC(doubtful);
  // These two checks guard the premise: the RFC must be objected to, and with a text lacking
  // "número". If the validator changed, the test stops here instead of failing on the question
  // below.
  ASSERT_FALSE(why.isEmpty());
  ASSERT_FALSE(why.contains(QStringLiteral("número")));
  type(6, doubtful);
  ui().answers = {MsgAnswer::No};
  ui().messages.clear();
  EXPECT_FALSE(f.pf_ValidarDatos());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("El campo RFC es incorrecto.") + kCrLf + kCrLf +
                                       why + kCrLf + kCrLf +
                                       QStringLiteral("¿Desea continuar con el RFC pese a esa "
                                                      "discrepancia?"));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  ui().answers = {MsgAnswer::Yes};
  // The same RFC is still in the box; only the answer differs, and with "Yes" the rest of the walk
  // finds nothing to refuse.
  EXPECT_TRUE(f.pf_ValidarDatos());
}

// Tab from Cerrar, the last control, goes round every page once: on a large screen and
// on one where the content scrolls, for a new notice and a stored one.
TEST_P(f41t, TabGoesRoundEveryControlFromCerrar) {
  // The stored notice is made once, before the loop, and opened again for each screen area.
  open();
  fillValid();
  save();
  const QString stored = gsIdSolicitud;
  ASSERT_FALSE(stored.isEmpty());
  for (const QRect& area : {QRect(0, 0, 1280, 1024), QRect(0, 0, 1366, 768 - 40)}) {
    // Declared before the windows are opened, so they are built for this area, and held for one
    // turn of the loop. The second area is 1366 by 728, too low for the whole content.
    const ScopedScreenArea screen(area);
    const std::string where = std::to_string(area.width()) + "x" + std::to_string(area.height());
    openActive();
    expectTabCycle(where + " new", f41::kTipoDevolucion, 23);
    // This window has to be shown explicitly, since Tab moves only between visible controls.
    open(false, stored).show();
    expectTabCycle(where + " stored", f41::kTipoDevolucion, 23);
  }
}

// Parameterised tests need their suite instantiated to run. GoogleTest gathers them at start-up,
// so DrawnLayout, defined further down, is covered by this line too.
Q7305_DB_ENGINES(f41t);

}  // namespace q7305::test

namespace q7305::test {

// The window drawn as a user sees it: every field inside the window, the annex marks in
// one row under their names, the grid filling the back page. With Q7305_SHOT_DIR set
// (under xvfb-run with QT_QPA_PLATFORM=xcb), both pages are also written as pictures.
TEST_P(f41t, DrawnLayout) {
  // A screen that takes the whole window: on a smaller one its content scrolls.
  const ScopedScreenArea screen(QRect(0, 0, 1280, 1024));
  // The window that gets measured is a stored notice opened again, so its fields hold real values
  // when drawn.
  auto& f = open();
  fillValid(QStringLiteral("2"));
  save();
  ASSERT_FALSE(gsIdSolicitud.isEmpty());
  auto& g = open(false, gsIdSolicitud);
  g.show();
  // Showing and laying out are finished through the event loop; without this, and the same call
  // after each page change, the positions read below could be out of date.
  QApplication::processEvents();
  const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR");
  // rect() starts at 0,0, the same coordinates that mapTo(&g, ...) gives for each box, so the two
  // can be compared directly.
  const QRect window = g.rect();
  for (int page : {0, 1}) {
    g.SSTab->setTab(page);
    QApplication::processEvents();
    for (auto& [i, w] : g.txtCampos) {
      // Boxes of the other page are not visible now and are measured when their page is in front.
      // Boxes hidden on purpose, such as 72, are left out.
      if (w->isHidden() || !w->isVisible()) continue;
      const QRect r(w->mapTo(&g, QPoint(0, 0)), w->size());
      EXPECT_TRUE(window.contains(r)) << "box " << i << " outside the window";
      EXPECT_GT(w->width(), 10) << "box " << i;
    }
    if (!dir.isEmpty()) {
      g.grab().save(dir + QStringLiteral("/wFormato41_%1.png").arg(page));
      QTest::qWait(400);  // let the X server draw the window before the root is read
      // Waits for the external program to end. Its result is not checked, so a machine without it
      // gets no root picture but the test does not fail.
      QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"),
                         dir + QStringLiteral("/root_%1.png").arg(page)});
    }
  }
  // The loop ended on the back page, and the marks are on the front one, which must be laid out
  // again before it is measured.
  g.SSTab->setTab(0);
  QApplication::processEvents();
  const int y = g.txtCampos.at(38)->mapTo(&g, QPoint(0, 0)).y();
  // Box 38 gives the reference height; every mark must have exactly the same one, so a shift of a
  // single pixel fails.
  for (int p : f41::markRowOrder()) EXPECT_EQ(g.txtCampos.at(p)->mapTo(&g, QPoint(0, 0)).y(), y);
  g.SSTab->setTab(1);
  QApplication::processEvents();
  EXPECT_GT(g.SSOleDBGrid->height(), 120);
  (void)f;
}

}  // namespace q7305::test
