// ANEXO 2A's worksheet: load, formulas, checks, save, restore, delete, print and close.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/IaIetuFixture.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

using namespace q7305;

namespace {

using test::AnexoHTIA2Test;

// Finds a total box by its object name, mskCampos30 or mskCampos31 in these tests. The result is
// dereferenced at once, so the index has to belong to an existing CurrencyEdit.
QString sumBox(const wAnexoHTIA2& w, int i) {
  return w.findChild<CurrencyEdit*>(QStringLiteral("mskCampos%1").arg(i))->text();
}

TEST_P(AnexoHTIA2Test, NewRequestOpensEmptyWithItsListsAndHeader) {
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // The last two characters of the request id choose the wording: 32 asks for a requested
    // balance, 41 for a compensated amount. The global is set before the window is built and
    // loaded.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 2A: ") + gsIdSolicitud);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPrincipales4"))->text(),
              suffix == u"32" ? QStringLiteral("MONTO DEL SALDO SOLICITADO: ")
                              : QStringLiteral("MONTO COMPENSADO:"));
    EXPECT_EQ(w.headerValue(4)->text(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(w.pages()->currentIndex(), 0);
    for (int i : {8, 10, 14}) EXPECT_EQ(w.fieldText(i), QStringLiteral("0")) << i;
    EXPECT_EQ(sumBox(w, 30), QStringLiteral("0"));
    EXPECT_EQ(sumBox(w, 31), QStringLiteral("0"));
    // The grid stays closed until the header row is stored; the save test shows it opening.
    EXPECT_FALSE(w.grid()->grid()->isEnabled());
    for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar, w.btnImprimir})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(5))->maxLength(), 30);
    EXPECT_EQ(qobject_cast<FilteredLineEdit*>(w.field(18))->maxLength(), 4);
  }
  // Both lists: the catalog in key order, the description in upper case shown, the key kept.
  wAnexoHTIA2 w;
  // The request id still ends in 41 from the last pass of the loop; the catalog checks below do
  // not depend on the format.
  ASSERT_TRUE(w.load());
  auto* combo = qobject_cast<CatalogCombo*>(w.field(3));
  const GridDropDown& list = w.years().SSDDDeclaraciones;
  ASSERT_EQ(combo->rows(), 5);
  ASSERT_EQ(list.rows(), 5);
  // Column 0 holds the key, so keys 1 to 5 must sit in rows 0 to 4 of both the field's list and
  // the grid's list.
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(combo->cellText(r, 0), QString::number(r + 1));
    EXPECT_EQ(list.cell(r, 0), QString::number(r + 1));
  }
  EXPECT_EQ(combo->cellText(4, 1), QStringLiteral("EXTEMPORÁNEA"));
  // The grid's list translates a stored key into its description for display.
  EXPECT_EQ(list.displayText(QStringLiteral("3")),
            QStringLiteral("COMPLEMENTARIA POR CORRECCIÓN FISCAL"));
  // Row 1 is key 2. The field's text is then the description, while the key is what a save writes,
  // as the save test checks.
  combo->setRow(1);
  EXPECT_EQ(w.fieldText(3), QStringLiteral("COMPLEMENTARIA"));
}

TEST_P(AnexoHTIA2Test, OperationNumberAndYearTakeDigitsOnly) {
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  for (int i : {5, 18}) {
    // Clears the beep count, so that each field has to produce its own two beeps.
    ui().reset();
    w.field(i)->setFocus();
    QTest::keyClicks(w.field(i), QStringLiteral("2a0;1-9"));
    EXPECT_EQ(w.fieldText(i), QStringLiteral("2019")) << i;
    EXPECT_EQ(ui().beeps, 2) << i;  // the letter and the dash; ";" is dropped silently
    EXPECT_TRUE(w.btnGuardar->isEnabled());
  }
}

TEST_P(AnexoHTIA2Test, FormulasGiveGIAndMWithoutFloor) {
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  struct Case {
    int e, f, h, g, i, m;
  };
  const Case cases[] = {
      {1000, 400, 500, 600, 500, 0},     // H the smaller
      {300, 400, 500, -100, -100, 600},  // G negative, no floor at zero
      {900, 400, 500, 500, 500, 0},      // G equal to H
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    w.setAmount(6, Currency::fromUnits(c.e));
    w.setAmount(7, Currency::fromUnits(c.f));
    w.setAmount(9, Currency::fromUnits(c.h));
    w.ps_CamposCalculados();
    EXPECT_EQ(w.amount(8), Currency::fromUnits(c.g)) << c.e;
    EXPECT_EQ(w.amount(10), Currency::fromUnits(c.i)) << c.e;
    EXPECT_EQ(w.amount(14), Currency::fromUnits(c.m)) << c.e;
  }
  // An empty amount counts as zero.
  w.setFieldText(7, QString());
  // The last case left E at 0, so an empty F gives G = 0 - 0 = 0.
  w.ps_CamposCalculados();
  EXPECT_EQ(w.amount(8), Currency::fromUnits(0));
}

TEST_P(AnexoHTIA2Test, ChecksInOrderWithPageAndFocus) {
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  w.show();
  // Keyboard focus is held only by a widget of the active window, so the window is shown and
  // activated before focus is compared.
  QApplication::setActiveWindow(&w);
  const QString campo = QStringLiteral("El campo ");
  const QString corrija = QStringLiteral(", por favor corrija el dato.");
  const QString p1 = QStringLiteral("PERIODO INICIAL DEL EJERCICIO FISCAL");
  const QString p2 = QStringLiteral("PERIODO FINAL DEL EJERCICIO FISCAL");
  const QString c4 = QStringLiteral("C. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN");
  const QString d18 = QStringLiteral("D. EJERCICIO FISCAL AL QUE CORRESPONDE");
  // A case lists only the fields that differ from a valid form, as pairs of field number and text,
  // and then the field that must end up with the focus.
  struct Case {
    std::vector<std::pair<int, QString>> values;
    int focus;  // 0: passes
    QString message;
  };
  // Cases with two bad values pin the order: with 13 and 18 both empty, 13 is reported; with a
  // start after the end and a three-digit 18, the dates are reported first. The limits are
  // inclusive: one same day for start, end and filing passes, and so do 2006 and 2026. The list
  // field wants a description, so the bare key 2 counts as no choice. The cases rely on a current
  // date in 2026, before 16 June.
  const std::vector<Case> cases = {
      // An empty date picker is refused as incorrect, not as required.
      {{{1, QString()}}, 1, campo + p1 + QStringLiteral(" es incorrecto") + corrija},
      {{{4, QStringLiteral("31/02/2010")}},
       4,
       campo + c4 + QStringLiteral(" es incorrecto") + corrija},
      {{{4, QStringLiteral("16/06/2026")}},
       4,
       campo + c4 + QStringLiteral(" no puede ser mayor a la fecha actual") + corrija},
      {{{3, QStringLiteral("2")}},
       3,
       campo + QStringLiteral("B. TIPO DE DECLARACIÓN es requerido, por favor seleccione un dato "
                              "de la lista.")},
      {{{5, QString()}},
       5,
       campo + QStringLiteral("D. NÚMERO DE OPERACIÓN es requerido, por favor registre el dato.")},
      {{{13, QString()}, {18, QString()}},
       13,
       campo + QStringLiteral("L.  IMPORTE O REMANENTE POR EL QUE PROCEDE LA DEVOLUCIÓN O "
                              "COMPENSACIÓN es requerido, por favor registre el dato.")},
      // The rules between fields come after every field's own check.
      {{{1, QStringLiteral("01/01/2010")}, {18, QStringLiteral("123")}},
       1,
       campo + p1 + QStringLiteral(" no puede ser mayor al ") + p2 + corrija},
      {{{4, QStringLiteral("30/12/2009")}},
       4,
       campo + c4 + QStringLiteral(" no puede ser menor al ") + p2 + corrija},
      {{{1, QStringLiteral("31/12/2009")}, {4, QStringLiteral("31/12/2009")}}, 0, QString()},
      // Field 18 at its bounds in 2026.
      {{{18, QStringLiteral("123")}},
       18,
       campo + d18 + QStringLiteral(" debe ser de cuatro digitos") + corrija},
      {{{18, QStringLiteral("0000")}},
       18,
       campo + d18 + QStringLiteral(" debe er mayor a cero") + corrija},
      {{{18, QStringLiteral("2005")}},
       18,
       campo + d18 + QStringLiteral(" debe ser mayor a 2006") + corrija},
      {{{18, QStringLiteral("2006")}}, 0, QString()},
      {{{18, QStringLiteral("2026")}}, 0, QString()},
      {{{18, QStringLiteral("2027")}},
       18,
       campo + d18 + QStringLiteral(" no puede ser mayor al año actual") + corrija},
  };
  for (const Case& c : cases) {
    // One window serves all the cases, so the valid values are put back first; otherwise the bad
    // value of one case would fail the next.
    fillValid(w);
    for (const auto& [i, v] : c.values) w.setFieldText(i, v);
    test::expectValidation(w, c.message, 1, c.focus);
  }
}

TEST_P(AnexoHTIA2Test, SaveStoresKeyAndDatesAndItsMessageFollowsTheGrid) {
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  fillValid(w);
  test::clickSave(w);
  // The question comes first, then the result. The grid has no years yet, so the text asks for
  // them.
  EXPECT_EQ(texts(), (QStringList{test::kSaveDataQuestion,
                                  QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede "
                                                 "continuar con la captura de los DATOS DE LOS "
                                                 "EJERCICIOS A RECUPERAR.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  // The key is stored, not the description shown in the list. The operation number further down
  // keeps its leading zeros, so it is handled as text and not as a number.
  EXPECT_EQ(stored(QStringLiteral("B_TIPO_DECLARACION")), QStringLiteral("2"));
  EXPECT_EQ(stored(QStringLiteral("A_PERIODO_FINAL")), QStringLiteral("31/12/2009"));
  EXPECT_EQ(stored(QStringLiteral("D_NUMERO_OPERACION")), QStringLiteral("00123"));
  EXPECT_EQ(stored(QStringLiteral("G_ISR_EXCEDE_IA")), QStringLiteral("600"));
  EXPECT_EQ(stored(QStringLiteral("I_CANTIDAD_RECUPERAR")), QStringLiteral("500"));
  EXPECT_EQ(stored(QStringLiteral("M_IMPAC_PENDIENTE")), QStringLiteral("0"));
  EXPECT_EQ(stored(QStringLiteral("ART3_D_EJERCICIO")), QStringLiteral("2010"));
  // The stored header row is what opens the grid and Eliminar, while Guardar closes because
  // nothing is pending.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());

  // With rows, the message sends the user on to the other annexes.
  storeYear(2008, 100, 120);
  // The year was written straight to the database, so the grid has to read again before the window
  // can count it.
  w.grid()->grid()->requery();
  w.setAmount(11, Currency::fromUnits(11));
  // Starts from the second page to show that a save with rows in the grid leaves the page as it
  // is.
  w.pages()->setCurrentIndex(1);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(last(), QStringLiteral("Datos registrados correctamente.\r\n\r\nPuede continuar con "
                                   "la captura de datos de los otros anexos correspondientes."));
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  EXPECT_EQ(stored(QStringLiteral("J_COMPENSACIONES")), QStringLiteral("11"));

  // A failed check stores nothing and keeps what was typed.
  w.setFieldText(18, QStringLiteral("2027"));
  // A valid change next to the invalid year: it must not reach the table either.
  w.setAmount(11, Currency::fromUnits(99));
  ui().reset();
  w.btnGuardar_Click();
  // One message means the check refused before the save question was asked. The table keeps 11
  // while the box keeps the typed 99.
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(stored(QStringLiteral("J_COMPENSACIONES")), QStringLiteral("11"));
  EXPECT_EQ(w.fieldText(11), QStringLiteral("99"));
}

TEST_P(AnexoHTIA2Test, StoredRowShowsItsDescriptionOrAMissingKeyItself) {
  storeHeader();
  storeYear(2007, 100, 150);
  storeYear(2008, 200, 260);
  {
    // The first window lives in its own block, so it is gone before the stored key is changed
    // below.
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.fieldText(3), QStringLiteral("COMPLEMENTARIA"));
    EXPECT_EQ(w.fieldText(1), QStringLiteral("01/01/2009"));
    EXPECT_EQ(w.fieldText(5), QStringLiteral("777"));
    EXPECT_EQ(w.fieldText(8), QStringLiteral("1000"));  // recomputed from E
    // The boxes add up the stored years: 100 + 200 = 300 and 150 + 260 = 410.
    EXPECT_EQ(sumBox(w, 30), QStringLiteral("300"));
    EXPECT_EQ(sumBox(w, 31), QStringLiteral("410"));
    // Filling the fields from the stored row must not count as an edit, so Guardar and Restaurar
    // stay closed after a load.
    EXPECT_FALSE(w.btnGuardar->isEnabled());
    EXPECT_FALSE(w.btnRestaurar->isEnabled());
    EXPECT_TRUE(w.btnEliminar->isEnabled());
    EXPECT_TRUE(w.btnImprimir->isEnabled());
    EXPECT_TRUE(w.grid()->grid()->isEnabled());
  }
  // Key 9 is not among the catalog's keys 1 to 5, so there is no description to show and the key
  // itself appears.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIA2 SET B_TIPO_DECLARACION = '9'"));
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.fieldText(3), QStringLiteral("9"));
}

TEST_P(AnexoHTIA2Test, RestoreDropsEditsAndThePendingGridRow) {
  storeHeader();
  storeYear(2008, 100, 120);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  w.field(5)->setFocus();
  // The typed digit lands after the stored 777.
  QTest::keyClicks(w.field(5), QStringLiteral("9"));
  EXPECT_EQ(w.fieldText(5), QStringLiteral("7779"));
  g->setRow(0);
  // Setting the cell leaves the row in editing without writing it, so two kinds of pending change
  // exist when Restaurar runs: a field and a grid row.
  g->setCellValue(YearsToRecoverGrid::D_MONTOH, QStringLiteral("5"));
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  EXPECT_TRUE(g->isEditing());
  w.btnRestaurar_Click();
  // The grid's edit must be dropped, not written: the cell goes back to the stored 100.
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(g->cellText(0, YearsToRecoverGrid::D_MONTOH), QStringLiteral("100"));
  EXPECT_EQ(w.fieldText(5), QStringLiteral("777"));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
}

TEST_P(AnexoHTIA2Test, DeleteTakesTheYearsAlongAndLeavesGuardarEnabled) {
  storeHeader();
  storeYear(2007, 100, 150);
  storeYear(2008, 200, 260);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  // Answering No must leave the header row in place; only the second call deletes.
  test::clickDeleteAll(w, MsgAnswer::No);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2")), 1);
  test::clickDeleteAll(w);
  EXPECT_EQ(texts(),
            (QStringList{QStringLiteral("¿ Realmente desea eliminar los datos registrados ?"),
                         QStringLiteral("Registro eliminado.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2")), 0);
  // The detail rows are deleted together with their header, so no year is left without one.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 0);
  EXPECT_EQ(w.fieldText(5), QString());
  EXPECT_EQ(sumBox(w, 30), QStringLiteral("0"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  // Guardar enabled: closing asks about pending changes.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // Form_Unload returns whether the window may close, so No gives false. The enabled Guardar is
  // read as a pending change even though the form is blank.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_TRUE(last().startsWith(QStringLiteral("Existen cambios que están pendientes de guardar")));
}

TEST_P(AnexoHTIA2Test, CloseQuestionsByProfile) {
  storeHeader();
  const QString plain = QStringLiteral("¿Realmente desea cerrar el módulo?");
  const QString pending = QStringLiteral(
      "Existen cambios que están pendientes de guardar, si no los guarda se "
      "perderán.\r\n\r\n¿Realmente desea cerrar el módulo?");
  const QString missing = QStringLiteral(
      "No ha capturado datos en la(s) siguiente(s) sección(es): DATOS DE LOS "
      "EJERCICIOS A RECUPERAR\r\n\r\nSi no registra los datos respectivos, los "
      "campos calculados serán incorrectos.\r\n¿Realmente desea cerrar el módulo?");
  // Pending edits come before the missing section: the grid is empty in the first two cases too,
  // yet they get the pending text. CONSULTA cannot enter years, so it gets the plain question.
  struct Case {
    QString profile;
    bool edit;  // a field typed
    QString question;
  };
  const Case cases[] = {
      {QStringLiteral("REGISTRO"), true, pending},
      {QStringLiteral("ADMINISTRACION"), true, pending},
      {QStringLiteral("ADMINISTRACION"), false, missing},
      {QStringLiteral("CONSULTA"), false, plain},
  };
  for (const Case& c : cases) {
    // The profile is set before the window is built, so that each case loads under its own.
    gsPerfil = c.profile;
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    if (c.edit) w.btnGuardar->setEnabled(true);  // as typing does
    // Starts on the second page, so that a move to the grid's page, 0, can be seen.
    w.pages()->setCurrentIndex(1);
    ui().reset();
    ui().answers = {MsgAnswer::No};
    EXPECT_FALSE(w.Form_Unload()) << c.profile.toStdString();
    EXPECT_EQ(last(), c.question);
    EXPECT_EQ(ui().messages.back().title, QStringLiteral("Confirmar..."));
    EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
    // No to the missing-section warning shows the grid's page.
    EXPECT_EQ(w.pages()->currentIndex(), c.question == missing ? 0 : 1);
  }
  gsPerfil = QStringLiteral("REGISTRO");
  // With one year stored and nothing edited, neither warning applies, and Yes lets the window
  // close.
  storeYear(2008, 1, 1);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(w.Form_Unload());
  EXPECT_EQ(last(), plain);
}

TEST_P(AnexoHTIA2Test, OtherProfilesOnlyLook) {
  storeHeader();
  storeYear(2008, 100, 120);
  gsPerfil = QStringLiteral("CONSULTA");
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  // The window is not shown in this test, so isVisible would be false for every button; isHidden
  // is true only for those hidden on purpose.
  for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar})
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  EXPECT_FALSE(w.panel(1)->isEnabled());
  // The grid's panel stays enabled so the rows can be browsed; the grid's own three permissions,
  // checked next, keep them from being changed.
  EXPECT_TRUE(w.panel(0)->isEnabled());
  DataGrid* g = w.grid()->grid();
  EXPECT_FALSE(g->allowAddNew());
  EXPECT_FALSE(g->allowUpdate());
  EXPECT_FALSE(g->allowDelete());
  // The worksheet still shows its formulas over the stored amounts.
  EXPECT_EQ(w.fieldText(8), QStringLiteral("1000"));
}

TEST_P(AnexoHTIA2Test, PrintNeedsARowAndOpensTheTemplateOfTheFormat) {
  {
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    // The handler is called directly because the button is disabled without a stored row and would
    // ignore a click.
    w.btnImprimir_Click();
    EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  }
  // No template in the program folder: the message names the one the format asks for.
  for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
    // The id is changed before storeHeader, so that the header is stored for the request the
    // window then loads.
    gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
    storeHeader();
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    ui().reset();
    w.btnImprimir_Click();
    EXPECT_TRUE(last().startsWith(QStringLiteral("No existe el reporte: ")))
        << last().toStdString();
    // Only the start and the end of the path are compared, since the program folder depends on
    // where the tests run.
    EXPECT_TRUE(
        last().endsWith(QStringLiteral("/Reportes/wAnexoHTIA2_") + suffix + QStringLiteral(".RPT")))
        << last().toStdString();
  }
}

// TEST_P bodies run only for the parameters they are instantiated with; without this line none of
// the tests above would run.
Q7305_DB_ENGINES(AnexoHTIA2Test);

}  // namespace
