// The grid of years to recover as ANEXO 2A carries it: guards, the row check in its order,
// the header step after a row, delete, duplicate year and key filters.

#include <QPushButton>
#include <QTest>

#include "annexes/ia_ietu/IaIetuFixture.h"
#include "base/KeyFilter.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"

using namespace q7305;

namespace {

using test::AnexoHTIA2Test;
using Y = YearsToRecoverGrid;

// Adds nothing to the fixture; its own name lets these tests be instantiated for the database
// engines separately from the other suites built on the same fixture.
class YearsToRecoverGridTest : public AnexoHTIA2Test {};

// Covers both guards that stop a row from being started: no stored header, and ten years already
// present. Both act when the first cell is set, before update() is called, so no pending row may
// be left behind.
TEST_P(YearsToRecoverGridTest, RowsWaitForTheHeaderAndStopAtTen) {
  {
    // This window lives in its own block so that it is gone before the header is stored. The
    // window after it loads again and finds the header.
    wAnexoHTIA2 w;
    ASSERT_TRUE(w.load());
    DataGrid* g = w.grid()->grid();
    // Rows count from zero, so rows() as an index is the blank line after the last row, and
    // setting a cell there starts a new one.
    g->setRow(g->rows());
    g->setCellValue(Y::A_EJERCICIO, QStringLiteral("2008"));
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(last(), QStringLiteral("Para poder capturar DATOS DE LOS EJERCICIOS A RECUPERAR es "
                                     "necesario que primero guarde los datos principales."));
    EXPECT_EQ(ui().messages.back().icon, MsgIcon::Information);
  }
  storeHeader();
  // The years 2000 to 2008 make nine rows, one short of the limit. The tenth is entered through
  // the grid to show that the limit itself is still accepted.
  for (int year = 2000; year < 2009; ++year) storeYear(year, 10, 10);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_EQ(g->rows(), 9);
  ui().reset();
  EXPECT_TRUE(addRow(g, {{Y::A_EJERCICIO, QStringLiteral("2009")},
                         {Y::B_CVEDEC, QStringLiteral("1")},
                         {Y::C_FECHAPRE, QStringLiteral("30/03/2010")},
                         {Y::D_MONTOH, QStringLiteral("10")},
                         {Y::E_MONTOA, QStringLiteral("10")}}));
  EXPECT_EQ(g->rows(), 10);
  // Clears the store question and its confirmation left by the tenth row; the exact comparison of
  // texts() below would otherwise list them too.
  ui().reset();
  g->setRow(g->rows());
  g->setCellValue(Y::A_EJERCICIO, QStringLiteral("2010"));
  EXPECT_FALSE(g->isEditing());
  EXPECT_EQ(texts(), QStringList{QStringLiteral(
                         "Ya registró el número máximo permitido de ejercicios a recuperar.")});
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 10);
}

// Walks one pending row through its refusals. The required fields come first (A, C, D, E), then
// the year against the clock, the date's format, calendar and upper limit, D above zero, the date
// against the year, and finally E against D.
TEST_P(YearsToRecoverGridTest, RowCheckRefusesInItsOrderThenAsks) {
  storeHeader();
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  g->setRow(g->rows());
  const QString campo = QStringLiteral("El campo ");
  const QString corrija = QStringLiteral(", por favor corrija el dato.");
  const QString fecha = QStringLiteral("C. FECHA DE PRESENTACIÓN");
  // Each step sets one cell of the pending row and names the next refusal.
  struct Step {
    int col;
    QString value;
    QString message;
    // The default title of a refusal; only the two-digit-year step replaces it.
    QString title = QStringLiteral("Aviso!!!");
  };
  // The steps build on each other, so their order matters. The year 2027 and the date 15/05/09 are
  // already wrong when entered, but are reported only once every required cell has a value. A zero
  // in D or E counts as present and is refused later by its own rule.
  const std::vector<Step> steps = {
      {Y::B_CVEDEC, QStringLiteral("1"),
       campo + QStringLiteral("A. EJERCICIO FISCAL* es requerido, por favor registre el dato.")},
      {Y::A_EJERCICIO, QStringLiteral("2027"),
       campo + fecha + QStringLiteral(" es requerido, por favor registre el dato.")},
      {Y::C_FECHAPRE, QStringLiteral("15/05/09"),
       campo + QStringLiteral("D. MONTO HISTÓRICO O REMANENTE POR RECUPERAR es requerido, por "
                              "favor registre el dato.")},
      {Y::D_MONTOH, QStringLiteral("0"),
       campo + QStringLiteral("E. MONTO ACTUALIZADO es requerido, por favor registre el dato.")},
      {Y::E_MONTOA, QStringLiteral("0"),
       campo + QStringLiteral("A. EJERCICIO FISCAL* no puede ser mayor al año actual") + corrija},
      {Y::A_EJERCICIO, QStringLiteral("2026"),
       campo + fecha +
           QStringLiteral(" es incorrecto. El año de la fecha debe ser de cuatro dígitos, por "
                          "favor registre correctamente el dato:\r\n\r\n"),
       QStringLiteral("Verificación de datos de la malla!!!")},
      // A day/month/year text that is no calendar date.
      {Y::C_FECHAPRE, QStringLiteral("31/04/2026"),
       campo + fecha + QStringLiteral(" es incorrecto") + corrija},
      {Y::C_FECHAPRE, QStringLiteral("16/06/2026"),
       campo + fecha + QStringLiteral(" es incorrecto, debe ser menor o igual a la fecha actual.")},
      {Y::C_FECHAPRE, QStringLiteral("15/06/2025"),
       campo +
           QStringLiteral("D. MONTO HISTÓRICO O REMANENTE POR RECUPERAR debe ser mayor a cero") +
           corrija},
      {Y::D_MONTOH, QStringLiteral("100"),
       campo + fecha +
           QStringLiteral(" no puede ser menor al Ejercicio Fiscal indicado, por favor corrija el "
                          "dato.")},
      {Y::A_EJERCICIO, QStringLiteral("2025"),
       campo +
           QStringLiteral("E. MONTO ACTUALIZADO debe ser igual o mayor al campo D. MONTO "
                          "HISTÓRICO O REMANENTE POR RECUPERAR") +
           corrija},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message.toStdString());
    // The cell is set before the reset, so the single message counted below comes from update()
    // alone.
    g->setCellValue(s.col, s.value);
    ui().reset();
    EXPECT_FALSE(g->update());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(last(), s.message);
    EXPECT_EQ(ui().messages[0].title, s.title);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    // The row has to stay in edit after a refusal, because the next step corrects a cell of this
    // same row.
    EXPECT_TRUE(g->isEditing());
  }
  // E equal to D passes every step; No to the question keeps the row in edit.
  g->setCellValue(Y::E_MONTOA, QStringLiteral("100"));
  ui().reset();
  // Queues one answer for the next question. After the later reset nothing is queued, and the
  // default answer lets the store go on.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts(), QStringList{QStringLiteral(
                         "¿ Realmente desea que se guarden los datos del registro actual ?")});
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(g->isEditing());
  // Answering No must leave the table untouched as well as the row in edit.
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 0);
  ui().reset();
  EXPECT_TRUE(g->update());
  EXPECT_EQ(last(), QStringLiteral("Registro guardado correctamente."));
  // Reads the table directly rather than the grid, to prove what was written. The values are the
  // last ones set by the steps: year 2025, date 15/06/2025, and D and E both 100.
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT ID_SOLICITUD, A_EJERCICIO, B_CVEDEC, C_FECHAPRE, D_MONTOH, "
                               "E_MONTOA FROM T_ANEXO_HTIA2_DETALLE"));
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(0).toString(), gsIdSolicitud);
  EXPECT_EQ(rs.field(1).toInt(), 2025);
  EXPECT_EQ(rs.field(2).toString(), QStringLiteral("1"));
  EXPECT_EQ(rs.field(3).toDate(), QDate(2025, 6, 15));
  EXPECT_EQ(Currency::fromVariant(rs.field(4)), Currency::fromUnits(100));
  EXPECT_EQ(Currency::fromVariant(rs.field(5)), Currency::fromUnits(100));
  // The grid shows the type's description; the filing year may equal the row's year.
  EXPECT_EQ(g->model()->data(g->model()->index(0, Y::B_CVEDEC)).toString(),
            QStringLiteral("NORMAL"));
}

// Storing or deleting a year must neither save nor discard what is typed in the worksheet above
// the grid. The same two fields are compared on screen and in the table after each operation.
TEST_P(YearsToRecoverGridTest, ARowLeavesPendingWorksheetEditsUnsaved) {
  storeHeader();
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  w.field(5)->setFocus();
  // The stored operation is 777, so one typed 8 gives 7778 on screen while the table keeps 777.
  QTest::keyClicks(w.field(5), QStringLiteral("8"));
  w.setAmount(11, Currency::fromUnits(55));
  ASSERT_TRUE(w.btnGuardar->isEnabled());
  const QStringList pending = {QStringLiteral("7778"), QStringLiteral("55")};
  // A lambda, so that each call reads the fields afresh; field 11 is the amount stored in
  // J_COMPENSACIONES.
  auto screen = [&] { return QStringList{w.fieldText(5), w.fieldText(11)}; };
  auto inDatabase = [&] {
    return QStringList{stored(QStringLiteral("D_NUMERO_OPERACION")),
                       stored(QStringLiteral("J_COMPENSACIONES"))};
  };
  // Taken after the typing and before any grid operation: the stored 777 and 10, to which both
  // later checks must return.
  const QStringList before = inDatabase();

  ui().reset();
  ASSERT_TRUE(addRow(g, {{Y::A_EJERCICIO, QStringLiteral("2008")},
                         {Y::B_CVEDEC, QStringLiteral("2")},
                         {Y::C_FECHAPRE, QStringLiteral("31/03/2009")},
                         {Y::D_MONTOH, QStringLiteral("100")},
                         {Y::E_MONTOA, QStringLiteral("130")}}));
  EXPECT_EQ(texts(),
            (QStringList{
                QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?"),
                QStringLiteral("Registro guardado correctamente.")}));
  EXPECT_EQ(inDatabase(), before);
  EXPECT_EQ(screen(), pending);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // With a single row the totals repeat its amounts, D in the first and E in the second.
  EXPECT_EQ(w.grid()->totals()[0]->text(), QStringLiteral("100"));
  EXPECT_EQ(w.grid()->totals()[1]->text(), QStringLiteral("130"));

  // Starts from an empty selection so that exactly one row is marked, as the "1 registro(s)" in
  // the question requires.
  g->clearSelection();
  g->selectRow(0);
  ui().reset();
  // A refused deletion comes first and must leave the row, since the accepted one below still
  // finds it selected.
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_EQ(last(), QStringLiteral("Se eliminará(n) 1 registro(s). ¿Esta seguro?"));
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("Aviso!!!"));
  ui().reset();
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminará(n) 1 registro(s). ¿Esta seguro?"),
                                  QStringLiteral("El registro seleccionado se eliminó "
                                                 "correctamente.")}));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 0);
  EXPECT_EQ(inDatabase(), before);
  EXPECT_EQ(screen(), pending);
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  // The totals follow a deletion too: 130 goes back to 0 without reloading the window.
  EXPECT_EQ(w.grid()->totals()[1]->text(), QStringLiteral("0"));
}

// The new row passes every row check (5 equals 5, and 2009 is not before 2008), so only the year
// already stored can cause the refusal.
TEST_P(YearsToRecoverGridTest, ADuplicateYearGetsTheGridsOwnMessage) {
  storeHeader();
  storeYear(2008, 100, 120);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  ui().reset();
  EXPECT_FALSE(addRow(w.grid()->grid(), {{Y::A_EJERCICIO, QStringLiteral("2008")},
                                         {Y::B_CVEDEC, QStringLiteral("1")},
                                         {Y::C_FECHAPRE, QStringLiteral("31/03/2009")},
                                         {Y::D_MONTOH, QStringLiteral("5")},
                                         {Y::E_MONTOA, QStringLiteral("5")}}));
  EXPECT_EQ(last(), QStringLiteral("Registro duplicado."));
  EXPECT_EQ(scriptedUi()->messages.back().icon, MsgIcon::Critical);
  EXPECT_EQ(scriptedUi()->messages.back().title, QStringLiteral("Aviso!!!"));
  EXPECT_FALSE(texts().contains(QStringLiteral("Registro guardado correctamente.")));
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 1);
}

// Feeds characters through the grid's key filter, which decides by the current column. Beeps are
// counted apart from the text kept, because some keys are dropped without a sound.
TEST_P(YearsToRecoverGridTest, KeysByColumn) {
  storeHeader();
  storeYear(2008, 100, 120);
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  g->setRow(0);
  struct Case {
    int col;
    QString typed;
    QString kept;
    int beeps;
  };
  // In "12a/.5" the letter, the slash and the point are refused with one beep each, leaving 125.
  // In "$1,000" the sign and the comma give two beeps and leave 1000.
  const Case cases[] = {
      {Y::C_FECHAPRE, QStringLiteral("3/1a2"), QStringLiteral("3/12"), 1},
      {Y::D_MONTOH, QStringLiteral("12a/.5"), QStringLiteral("125"), 3},
      {Y::E_MONTOA, QStringLiteral("$1,000"), QStringLiteral("1000"), 2},
      // Enter and ";" are dropped silently.
      {Y::D_MONTOH, QStringLiteral("1;\r2"), QStringLiteral("12"), 0},
  };
  for (const Case& c : cases) {
    g->setCol(c.col);
    ui().reset();
    EXPECT_EQ(filterText(g->keyPress, c.typed), c.kept) << c.typed.toStdString();
    EXPECT_EQ(ui().beeps, c.beeps) << c.typed.toStdString();
    EXPECT_TRUE(ui().messages.empty());
  }
  // The declaration type comes from the list only: a typed key is refused.
  g->setCol(Y::B_CVEDEC);
  ui().reset();
  // The list column differs from the others in that a refused key also shows a message, not just a
  // beep.
  EXPECT_EQ(filterText(g->keyPress, QStringLiteral("1")), QString());
  EXPECT_EQ(ui().beeps, 1);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Seleccione una opción de la lista.")});
}

Q7305_DB_ENGINES(YearsToRecoverGridTest);

}  // namespace
