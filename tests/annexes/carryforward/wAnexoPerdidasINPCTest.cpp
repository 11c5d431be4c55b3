// ANEXO 8B, 9B and 10B: one window on three tables, driven as a user drives it.

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/carryforward/wAnexoPerdidasINPC.h"
#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"

namespace q7305 {
void registrarAnexos_carryforward();  // the folder's registrar
}

using namespace q7305;
using W = wAnexoPerdidasINPC;
using test::Cells;
using test::withCells;

namespace {

const QString kPregunta =
    QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?");
const QString kGuardado = QStringLiteral("El registro se guardó correctamente.");

// A row as the user types it; "today" is 15/06/2010 in these tests.
Cells filaValida() {
  // Computed columns are left out because the window fills them. The indices give three different
  // factors: 125.4567 / 110.1234 = 1.1392, 130.1 / 125.4567 = 1.037 and 135 / 130.1 = 1.0376. The
  // date is today itself, the latest one accepted, and a profit of 0 is allowed where a loss of 0
  // is not.
  return {{W::EJERCICIO_FISCAL, QStringLiteral("2008")},
          {W::N_OPERACION, QStringLiteral("123456")},
          {W::F_PRESENTACION, QStringLiteral("15/06/2010")},
          {W::A_PERDIDA_FISCAL, QStringLiteral("500")},
          {W::B_UTILIDAD_FISCAL, QStringLiteral("0")},
          {W::C_INPC_MR, QStringLiteral("125.4567")},
          {W::C_INPC_MA, QStringLiteral("110.1234")},
          {W::E_INPC_MR, QStringLiteral("130.1")},
          {W::E_INPC_MA, QStringLiteral("125.4567")},
          {W::G_AMORTIZACION_PFA, QStringLiteral("100")},
          {W::I_INPC_MR, QStringLiteral("135")},
          {W::I_INPC_MA, QStringLiteral("130.1")},
          {W::K_AMORTIZACION_RSA, QStringLiteral("50")}};
}

// Checks the static calculation on its own, without a window or a database, which is why this is a
// plain TEST.
TEST(FactorActualizacion, CutNotRoundedRaisedToOneWholeStaysWhole) {
  struct Case {
    double reciente, antiguo;
    // The factor is compared as text, so the number of decimals and the absence of trailing zeros
    // are checked as well as the value.
    const char* factor;
  };
  // The quotient is the recent index over the old one, kept to four decimals by cutting. A result
  // under 1 becomes 1, as 99 / 100 = 0.99 does, but the last case is so small that it ends as 0
  // and is not raised. Changing the order of the cut and the raise can break one of these rows.
  const Case cases[] = {
      {125.1234, 100, "1.2512"},       // 1.251234: cut, not rounded to 1.2513
      {125.4567, 110.1234, "1.1392"},  // 1.139237...
      {130.1, 125.4567, "1.037"},      // 1.03701...: the cut's trailing zero goes
      {110, 100, "1.1"},               // 1.1000000000000001 in 15 digits: 1.1
      {100, 100, "1"},                 // a whole quotient
      {200, 100, "2"},
      {999.9999, 0.0001, "9999999"},  // whole, all its digits
      {99, 100, "1"},                 // below 1: raised
      {1, 3, "1"},
      {0.0001, 999.9999, "0"},  // below 0.0001: plain decimal, cut to 0, not raised
  };
  for (const Case& c : cases)
    EXPECT_EQ(W::factorActualizacion(c.reciente, c.antiguo), QString::fromLatin1(c.factor))
        << c.reciente << " / " << c.antiguo;
}

// A half goes to the even neighbour: 3 x 1.5 = 4.5 gives 4, while 5 x 1.5 = 7.5 gives 8, and
// negative amounts mirror this. The factor is passed as text so that the product can be worked out
// in exact decimals.
TEST(FactorActualizacion, ProductsRoundHalfToEvenExactly) {
  struct Case {
    qint64 importe;
    const char* factor;
    qint64 esperado;
  };
  // The two exact ties are 1500 x 1.001 = 1501.5, which goes up to 1502, and 3750 x 1.0012 =
  // 3754.5, which goes down to 3754. In binary floating point they fall just off the half, and
  // rounding would give 1501 and 3755.
  const Case cases[] = {
      {3, "1.5", 4},
      {5, "1.5", 8},
      {-3, "1.5", -4},
      {-5, "1.5", -8},
      {500, "1.1392", 570},
      // Exact ties that a double product misses (1501.4999... and 3754.5000...1).
      {1500, "1.001", 1502},
      {3750, "1.0012", 3754},
      {491, "", 0},  // no factor: 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(W::actualizado(Currency::fromUnits(c.importe), QString::fromLatin1(c.factor)),
              Currency::fromUnits(c.esperado))
        << c.importe << " x " << c.factor;
  // The product is 9,223,371,114,512,796,315 units, which still fits a signed 64-bit integer.
  // Detecting only the overflow of that integer would therefore miss the error expected here; the
  // limit is the narrower range of the currency type.
  EXPECT_THROW(W::actualizado(Currency::fromUnits(922'337'203'685LL), QStringLiteral("9999999")),
               RuntimeError);
}

class AnexoPerdidasTest : public test::DatedAnnexTest {
 protected:
  // The default is the 8B table. A test that opens another variant must name its table, or it
  // counts rows the window never wrote.
  int filas(const QString& tabla = QStringLiteral("T_ANEXO_HTISR8B")) { return count(tabla); }
  // Writes straight to the 8B table, past the window's checks, with nothing but the key and the
  // year. A window shows such rows only if it is loaded afterwards.
  void insertar(const QString& id, int ejercicio) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR8B (ID_SOLICITUD, EJERCICIO_FISCAL) "
                                "VALUES (?, ?)"),
                 {id, ejercicio});
  }
};

TEST_P(AnexoPerdidasTest, StoredRowCarriesItsFactorsAndAmounts) {
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  ui().reset();
  ASSERT_TRUE(add(w, filaValida()));
  test::expectRowStored(kPregunta, kGuardado);
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  // A second year without the second application's INPCs nor K: I empty, J and L zero.
  ASSERT_TRUE(add(w, withCells(filaValida(), {{W::EJERCICIO_FISCAL, QStringLiteral("2007")},
                                              {W::I_INPC_MR, QVariant()},
                                              {W::I_INPC_MA, QVariant()},
                                              {W::K_AMORTIZACION_RSA, QVariant()}})));

  Recordset rs;
  // Fields are read below by the window's column constants, used as positions in SELECT *. The
  // order of the table's columns and that of the constants must therefore agree. The descending
  // sort puts 2008 first and 2007 second.
  rs.open(cn(),
          QStringLiteral("SELECT * FROM T_ANEXO_HTISR8B WHERE ID_SOLICITUD = ? ORDER BY "
                         "EJERCICIO_FISCAL DESC"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  auto amount = [&](int c) { return Currency::fromVariant(rs.field(c)); };
  EXPECT_EQ(rs.field(W::EJERCICIO_FISCAL).toInt(), 2008);
  EXPECT_EQ(rs.field(W::N_OPERACION).toString(), QStringLiteral("123456"));
  EXPECT_EQ(rs.field(W::F_PRESENTACION).toDate(), QDate(2010, 6, 15));
  EXPECT_DOUBLE_EQ(rs.field(W::C_FACTOR_A).toDouble(), 1.1392);
  EXPECT_EQ(amount(W::D_PERDIDA_FAD), Currency::fromUnits(570));  // 569.6
  EXPECT_DOUBLE_EQ(rs.field(W::E_FACTOR_A).toDouble(), 1.037);
  EXPECT_EQ(amount(W::F_PERDIDA_FAA), Currency::fromUnits(591));    // 570 x 1.037 = 591.09
  EXPECT_EQ(amount(W::H_REMANENTE_PFA), Currency::fromUnits(491));  // 591 - 100
  EXPECT_DOUBLE_EQ(rs.field(W::I_FACTOR_A).toDouble(), 1.0376);
  EXPECT_EQ(amount(W::J_PERDIDA_FAS), Currency::fromUnits(509));  // 491 x 1.0376 = 509.46
  EXPECT_EQ(amount(W::L_REMANENTE_PFA), Currency::fromUnits(459));
  EXPECT_EQ(amount(W::B_UTILIDAD_FISCAL), Currency());  // B = 0 is accepted
  EXPECT_FALSE(rs.field(W::F_CAPTURA).isNull());        // the database's own
  rs.moveNext();
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(W::EJERCICIO_FISCAL).toInt(), 2007);
  // With no second pair of indices the factor stays null, and a product with an empty factor is 0,
  // so J is 0. K keeps its null and counts as nothing in the subtraction, which leaves L at 0 - 0.
  EXPECT_TRUE(rs.field(W::I_FACTOR_A).isNull());
  EXPECT_EQ(amount(W::J_PERDIDA_FAS), Currency());
  EXPECT_TRUE(rs.field(W::K_AMORTIZACION_RSA).isNull());
  EXPECT_EQ(amount(W::L_REMANENTE_PFA), Currency());
}

// Each case spoils a valid row and expects exactly one message. Cases with two faults fix the
// order of the checks: required fields come before the year's digits, the year before the date,
// and a zero loss before a zero index.
TEST_P(AnexoPerdidasTest, ChecksRunInOrderOneMessageEach) {
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  const annex::AnnexGrid& g = *w.grid();
  // The caption and the help are taken from the grid, so the expected text follows a rewording of
  // either one, and only the sentence around them is fixed here.
  auto requerido = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" es requerido, por favor proporcione el dato: \r\n\r\n") + g.help(c);
  };
  auto cero = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" debe ser mayor a cero, por favor corrija el dato: \r\n\r\n") +
           g.help(c);
  };
  const QString fecha = QStringLiteral("El campo FECHA DE PRESENTACIÓN es incorrecto");
  struct Case {
    Cells cambios;
    QString mensaje;
  };
  // Several cases sit right at a limit: with today at 15/06/2010, the year 2010 is refused because
  // it must be earlier than the current one, and 16/06/2010 is refused as one day too late. G is
  // required here, whereas K may be left empty.
  const std::vector<Case> cases = {
      {{{W::N_OPERACION, QVariant()}}, requerido(W::N_OPERACION)},
      // The first failing check wins: a required year before a zero loss.
      {{{W::EJERCICIO_FISCAL, QVariant()}, {W::A_PERDIDA_FISCAL, QStringLiteral("0")}},
       requerido(W::EJERCICIO_FISCAL)},
      {{{W::G_AMORTIZACION_PFA, QVariant()}}, requerido(W::G_AMORTIZACION_PFA)},
      // A three-digit year before an impossible date.
      {{{W::EJERCICIO_FISCAL, QStringLiteral("209")},
        {W::F_PRESENTACION, QStringLiteral("31/02/2009")}},
       QStringLiteral("El campo EJERCICIO* es incorrecto. El año debe ser de cuatro dígitos, por "
                      "favor corrija el dato.")},
      {{{W::EJERCICIO_FISCAL, QStringLiteral("2010")}},
       QStringLiteral("El campo EJERCICIO* es incorrecto, debe ser menor al año actual, por favor "
                      "corrija el dato.")},
      {{{W::F_PRESENTACION, QStringLiteral("31/02/2009")}},
       fecha + QStringLiteral(", por favor corrija el dato: \r\n\r\n") + g.help(W::F_PRESENTACION)},
      {{{W::F_PRESENTACION, QStringLiteral("01/02/09")}},
       fecha + QStringLiteral(". El año de la fecha debe ser de cuatro dígitos, por favor corrija "
                              "el dato.")},
      {{{W::F_PRESENTACION, QStringLiteral("16/06/2010")}},
       fecha + QStringLiteral(", debe ser menor o igual a la fecha actual. por favor corrija el "
                              "dato.")},
      // A zero loss before a zero index.
      {{{W::A_PERDIDA_FISCAL, QStringLiteral("0")}, {W::C_INPC_MA, QStringLiteral("0")}},
       cero(W::A_PERDIDA_FISCAL)},
      {{{W::C_INPC_MA, QStringLiteral("000.0000")}, {W::I_INPC_MR, QStringLiteral("0")}},
       cero(W::C_INPC_MA)},
      {{{W::E_INPC_MR, QStringLiteral("0")}}, cero(W::E_INPC_MR)},
      // A second-application index typed as 0, its pair left empty.
      {{{W::I_INPC_MR, QStringLiteral("0")}, {W::I_INPC_MA, QVariant()}}, cero(W::I_INPC_MR)},
  };
  for (const Case& c : cases) {
    ui().reset();
    EXPECT_FALSE(add(w, withCells(filaValida(), c.cambios)));
    // The count is asserted, not just expected, because the lines below read the first message.
    ASSERT_EQ(ui().messages.size(), 1u) << c.mensaje.toStdString();
    EXPECT_EQ(ui().messages[0].text, c.mensaje);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  }
  EXPECT_EQ(filas(), 0);
  // The expected texts above are built from help(), so an empty help would match itself unnoticed.
  // This compares one of them with fixed words, its first 20 characters.
  EXPECT_EQ(g.help(W::C_INPC_MA).left(20), QStringLiteral("Índice Nacional de P"));
}

TEST_P(AnexoPerdidasTest, NoAtTheQuestionKeepsTheComputedCellsUnstored) {
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  // The row is typed but not left, so the cells can still be changed before update() runs the
  // checks.
  test::typeRow(g, filaValida());
  g->setCellValue(W::I_FACTOR_A, QStringLiteral("9.9"));  // an earlier factor goes
  // Half of the second pair is now missing, so no factor can be worked out and the 9.9 planted
  // above must be cleared rather than reused.
  g->setCellValue(W::I_INPC_MR, QVariant());
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // The computed cells are filled in before the question is asked, so a No leaves them visible in
  // a row that is still being edited.
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts(), QStringList{kPregunta});
  EXPECT_TRUE(g->isEditing());
  EXPECT_EQ(g->cellText(W::C_FACTOR_A), QStringLiteral("1.1392"));
  EXPECT_EQ(g->cellText(W::D_PERDIDA_FAD), QStringLiteral("570"));
  EXPECT_EQ(g->cellText(W::E_FACTOR_A), QStringLiteral("1.037"));
  EXPECT_EQ(g->cellText(W::H_REMANENTE_PFA), QStringLiteral("491"));
  EXPECT_EQ(g->cellText(W::I_FACTOR_A), QString());
  EXPECT_EQ(g->cellText(W::J_PERDIDA_FAS), QStringLiteral("0"));
  // J is 0 for lack of a factor while K is still 50, so the remainder goes negative. That is no
  // reason to refuse the row: it is stored further down.
  EXPECT_EQ(g->cellText(W::L_REMANENTE_PFA), QStringLiteral("-50"));  // 0 - K
  EXPECT_EQ(filas(), 0);
  // Leaving the row again runs the whole check; Yes stores it.
  ui().reset();
  // The same pending row is submitted again without retyping anything, which shows that the
  // earlier No did not discard it.
  EXPECT_TRUE(g->update());
  EXPECT_EQ(texts(), (QStringList{kPregunta, kGuardado}));
  EXPECT_EQ(filas(), 1);
}

TEST_P(AnexoPerdidasTest, RefusedStoresReportOnceAndKeepTheRow) {
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, filaValida()));
  DataGrid* g = w.grid()->grid();
  // The same year again: the duplicate text alone, no success message.
  ui().reset();
  EXPECT_FALSE(add(w, filaValida()));
  // The question is shown before the duplicate is reported, so the repeated year is noticed at the
  // store and not by the checks on the cells.
  EXPECT_EQ(texts(), (QStringList{kPregunta, QStringLiteral("Registro duplicado.\r\nEl campo "
                                                            "EJERCICIO no puede duplicarse.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  // Any other refusal: the plain box with "Código: ", the row kept for correction.
  ui().reset();
  test::typeRow(g, withCells(filaValida(), {{W::EJERCICIO_FISCAL, QStringLiteral("2007")}}));
  // The value passes the window's own checks and is refused only by the database, which gives two
  // messages: the question and then the error.
  g->setCellValue(W::N_OPERACION, QString(31, u'1'));  // longer than its column
  EXPECT_FALSE(g->update());
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_TRUE(ui().messages[1].text.contains(QStringLiteral("\r\nCódigo: ")))
      << ui().messages[1].text.toStdString();
  EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("Campo: ")));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::None);
  EXPECT_TRUE(g->isEditing());
  // A product beyond the currency range: the error box, the row kept, nothing stored.
  g->setCellValue(W::N_OPERACION, QStringLiteral("1"));
  // The pending row is corrected in place, with the operation number made short again so that only
  // the amount can fail. 999.9999 / 0.0001 gives a factor of 9999999, and 900000000000000 times
  // that is far too large.
  g->setCellValue(W::A_PERDIDA_FISCAL, QStringLiteral("900000000000000"));
  g->setCellValue(W::C_INPC_MR, QStringLiteral("999.9999"));
  g->setCellValue(W::C_INPC_MA, QStringLiteral("000.0001"));
  ui().reset();
  EXPECT_FALSE(g->update());
  // A single message means that the calculation failed before the question was reached, so the
  // user is not asked to confirm a row that has no valid amounts.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("Error: 6")))
      << texts()[0].toStdString();
  EXPECT_TRUE(g->isEditing());
  // Drops the pending row, leaving the one stored at the start of the test.
  g->cancelUpdate();
  EXPECT_EQ(filas(), 1);
}

TEST_P(AnexoPerdidasTest, KeysHelpAndPasteAsTheUserTypes) {
  W w(W::Anexo::HTISR9B);
  ASSERT_TRUE(w.load());
  w.show();
  DataGrid* g = w.grid()->grid();
  const test::CellTyping typing{g, W::B_UTILIDAD_FISCAL};
  // Entering a cell shows its help.
  typing.enter(W::C_INPC_MR);
  EXPECT_EQ(g->toolTip(), w.grid()->help(W::C_INPC_MR));
  EXPECT_TRUE(g->toolTip().startsWith(QStringLiteral("Índice Nacional de Precios")));
  ui().reset();
  // Of the eight keys, the letter, the hyphen, the comma and the blank are refused with a beep
  // each, which accounts for the four beeps and leaves 2008.
  typing.type(W::EJERCICIO_FISCAL, QStringLiteral("20a-, 08"));
  EXPECT_EQ(g->cellText(W::EJERCICIO_FISCAL), QStringLiteral("2008"));
  EXPECT_EQ(ui().beeps, 4);
  // The mask supplies the point of an index.
  typing.type(W::C_INPC_MR, QStringLiteral("1254567"));
  EXPECT_EQ(g->cellText(W::C_INPC_MR), QStringLiteral("125.4567"));
  // Pasted text passes the same filter, key by key.
  typing.paste(W::N_OPERACION, QStringLiteral("9"), QStringLiteral("12-3a,4 5;\r\n"),
               W::B_UTILIDAD_FISCAL);
  EXPECT_EQ(g->cellText(W::N_OPERACION), QStringLiteral("912345"));
  // Enter and ";" are dropped without a beep; no key is upper-cased into a letter.
  ui().reset();
  for (int key : {int(keys::kEnter), int(';')}) {
    // keyPress overwrites its argument, so it is given a copy and not the loop's own variable.
    int k = key;
    g->keyPress(k);
    EXPECT_EQ(k, 0);
  }
  EXPECT_EQ(ui().beeps, 0);
  // Code 8 is the backspace; it has to pass the filter or the user could not correct a cell.
  int k = 8;
  g->keyPress(k);
  EXPECT_EQ(k, 8);
  // Computed columns cannot be typed into.
  for (int c : {W::C_FACTOR_A, W::D_PERDIDA_FAD, W::E_FACTOR_A, W::F_PERDIDA_FAA,
                W::H_REMANENTE_PFA, W::I_FACTOR_A, W::J_PERDIDA_FAS, W::L_REMANENTE_PFA})
    EXPECT_FALSE(g->model()->flags(g->model()->index(g->rows(), c)) & Qt::ItemIsEditable) << c;
  // Abandons the row that the typing opened, so the test ends without a pending edit.
  g->cancelUpdate();
}

TEST_P(AnexoPerdidasTest, DeletingRowsAndButtonStates) {
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  // An empty annex: print refuses, delete-all disables both buttons silently.
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // isHidden() reports that the button itself was hidden; it does not depend on the window being
  // shown, which it never is here.
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  // The handler is called directly although its button is disabled, so it has to check for an
  // empty annex by itself.
  w.btnImprimir_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
  ASSERT_TRUE(add(w, filaValida()));
  ASSERT_TRUE(w.btnEliminar->isEnabled());
  // The grid's own delete of the last row: its question and message, buttons unchanged.
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(test::deleteOnly(g, 0));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"),
                                  test::kRowDeleted}));
  // Deleting through the grid does not refresh the buttons, even when the last row goes. They stay
  // enabled over an empty table until delete-all is pressed, which finds nothing to delete and
  // disables them without asking.
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  ui().reset();
  w.btnEliminar_Click();
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // Each busy state that was opened has been closed again, including on the path that returns
  // early with nothing to delete.
  EXPECT_EQ(ui().busyDepth, 0);

  // Delete-all takes this request's rows only.
  insertar(gsIdSolicitud, 2005);
  insertar(gsIdSolicitud, 2006);
  insertar(QStringLiteral("OTRA0101010001200932"), 2005);
  // A second window is needed because the rows were inserted behind the first one, and the button
  // states follow what load() finds.
  W otra(W::Anexo::HTISR8B);
  ASSERT_TRUE(otra.load());
  EXPECT_TRUE(otra.btnEliminar->isEnabled());
  // No comes first, while there is still something to lose: both rows and the enabled button must
  // survive it.
  test::clickDeleteAll(otra, MsgAnswer::No);
  EXPECT_EQ(filas(), 2);
  EXPECT_TRUE(otra.btnEliminar->isEnabled());
  test::clickDeleteAll(otra);
  EXPECT_EQ(texts(), (QStringList{test::kDeleteAllQuestion,
                                  QStringLiteral("Todos los datos se eliminaron correctamente.")}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_FALSE(otra.btnEliminar->isEnabled());
  EXPECT_FALSE(otra.btnImprimir->isEnabled());
  EXPECT_EQ(filas(), 0);
  // This count ignores the request, so the one row left is the one inserted for the other request.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR8B")).toInt(), 1);
}

TEST_P(AnexoPerdidasTest, ClosingAsksOnlyTheCloseQuestionAndReadOnlyProfilesOnlyLook) {
  {
    W w(W::Anexo::HTISR10B);
    ASSERT_TRUE(w.load());
    test::expectCloseAsks(w);  // the capturing profile, an empty grid: no reminder
  }
  // Gives the read-only window a stored row, so that there is a cell to test for editing and
  // something to print.
  insertar(gsIdSolicitud, 2005);
  gsPerfil = QStringLiteral("CONSULTA");
  W w(W::Anexo::HTISR8B);
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_FALSE(w.btnImprimir->isHidden());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  DataGrid* g = w.grid()->grid();
  EXPECT_FALSE(g->allowAddNew());
  EXPECT_FALSE(g->allowUpdate());
  EXPECT_FALSE(g->allowDelete());
  // The three grid permissions are not enough for this check: the model itself must refuse to edit
  // a cell of a stored row.
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, W::A_PERDIDA_FISCAL)) & Qt::ItemIsEditable);
  // A disabled widget would take no input at all, so the grid stays enabled and only its editing
  // is closed.
  EXPECT_TRUE(g->isEnabled());
  ui().reset();
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
}

// One class serves three annexes, and the constructor argument selects the table and the texts.
// The cases keep the small differences in wording and spacing between the three, so these should
// not be made uniform.
TEST_P(AnexoPerdidasTest, ThreeDeclarationsOfOneWindow) {
  const QString malla = QStringLiteral(
      "DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES");
  struct Case {
    W::Anexo anexo;
    const char* tabla;
    test::GridWindowLook look;
  };
  const Case cases[] = {
      {W::Anexo::HTISR8B,
       "T_ANEXO_HTISR8B",
       {QStringLiteral("wAnexoHTISR8B"), QStringLiteral("ANEXO 8B: "),
        QStringLiteral("ANEXO 8B - DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES DE "
                       "EJERCICIOS ANTERIORES"),
        malla, QStringLiteral("* Debe ser único y menor al año actual."), true}},
      {W::Anexo::HTISR9B,
       "T_ANEXO_HTISR9B",
       {QStringLiteral("wAnexoHTISR9B"), QStringLiteral("ANEXO 9B: "),
        QStringLiteral("ANEXO 9B  -  DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES  DE "
                       "EJERCICIOS ANTERIORES"),
        malla, QStringLiteral("* El ejercicio debe ser único y menor al año actual."), true}},
      {W::Anexo::HTISR10B,
       "T_ANEXO_HTISR10B",
       {QStringLiteral("wAnexoHTISR10B"), QStringLiteral("ANEXO10B: "), QString(),
        QStringLiteral("DETERMINACIÓN DE LA AMORTIZACIÓN DE PÉRDIDAS FISCALES CONSOLIDADAS DE "
                       "EJERCICIOS ANTERIORES"),
        QStringLiteral("* El Ejercicio debe ser único y menor al año actual."), true}},
  };
  for (const Case& c : cases) {
    // Adds the table's name to each failure inside the loop, which would otherwise not tell which
    // variant was open.
    SCOPED_TRACE(c.tabla);
    const std::unique_ptr<W> w = test::openShowing<W>(c.anexo, c.look);
    ASSERT_TRUE(w != nullptr);
    DataGrid* g = w->grid()->grid();
    // The columns: 23, the captions with their blanks, hidden and shaded ones.
    ASSERT_EQ(g->columnCount(), 23);
    EXPECT_EQ(g->column(W::C_FACTOR_A).caption,
              QStringLiteral("C. FACTOR DE ACTUALIZACIÓN (PRIMERA ACTUALIZACION)"));
    EXPECT_EQ(g->column(W::D_PERDIDA_FAD).caption,
              QStringLiteral("D.  PÉRDIDA FISCAL ACTUALIZADA A DICIEMBRE DE CADA AÑO"));
    EXPECT_EQ(g->column(W::I_INPC_MA).caption,
              QStringLiteral("INPC MÁS ANTIGUO  (AÑO DE SEGUNDA APLICACIÓN)"));
    EXPECT_TRUE(g->view()->isColumnHidden(W::ID_SOLICITUD));
    EXPECT_TRUE(g->view()->isColumnHidden(W::F_CAPTURA));
    // Runs from the year to the column before F_CAPTURA, which leaves out the two columns just
    // checked as hidden.
    for (int col = W::EJERCICIO_FISCAL; col < W::F_CAPTURA; ++col) {
      // A locked column is a computed one. The background must be set for exactly these, so a
      // shaded cell tells the user that it cannot be typed into.
      const bool calculada = g->column(col).locked;
      EXPECT_EQ(g->column(col).backColor.isValid(), calculada) << col;
      if (calculada) EXPECT_EQ(g->column(col).backColor, annex::infoBackground());
      EXPECT_FALSE(g->column(col).helpText.isEmpty()) << col;
    }
    // Every caption fits its heading whole, even drawn bold as the current column's.
    QHeaderView* heading = g->view()->horizontalHeader();
    // Bold text is wider and may wrap onto one more line, so measuring with the normal font could
    // pass a caption that is cut off once its column is current. The width is reduced by 8 pixels
    // as a margin, and the height of 10000 leaves the wrapping free, so the result is the height
    // really needed.
    QFont bold = heading->font();
    bold.setBold(true);
    for (int col = W::EJERCICIO_FISCAL; col < W::F_CAPTURA; ++col)
      EXPECT_LE(QFontMetrics(bold)
                    .boundingRect(QRect(0, 0, g->view()->columnWidth(col) - 8, 10000),
                                  Qt::AlignCenter | Qt::TextWordWrap, g->column(col).caption)
                    .height(),
                heading->minimumHeight())
          << col;
    EXPECT_EQ(g->column(W::F_PRESENTACION).mask, QStringLiteral("##/##/####"));
    EXPECT_EQ(g->column(W::I_INPC_MR).mask, QStringLiteral("###.####"));
    // Each stores in its own table.
    ui().reset();
    ASSERT_TRUE(add(*w, filaValida()));
    // The count is taken from the case's own table, so a variant that stored its row in another
    // one would fail here.
    EXPECT_EQ(filas(QString::fromLatin1(c.tabla)), 1);
  }
}

TEST_P(AnexoPerdidasTest, RegistryAndReportTemplates) {
  registrarAnexos_carryforward();
  for (const char* v : {"wAnexoHTISR8B", "wAnexoHTISR9B", "wAnexoHTISR10B"})
    EXPECT_TRUE(anexoRegistrado(QString::fromLatin1(v))) << v;

  // Three tables with two request endings make six reports, each opened with a row of its own.
  for (const QString& tabla : {QStringLiteral("8B"), QStringLiteral("9B"), QStringLiteral("10B")}) {
    for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
      gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
      // A table name cannot be bound as a parameter, so it is joined into the statement while the
      // request, date and amount are bound. Most columns are left out, so the report also has to
      // open with empty fields.
      cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR") + tabla +
                       QStringLiteral(" (ID_SOLICITUD, EJERCICIO_FISCAL, N_OPERACION, "
                                      "F_PRESENTACION, A_PERDIDA_FISCAL, C_FACTOR_A, C_INPC_MR) "
                                      "VALUES (?, 2008, '123', ?, ?, 1.1392, 125.4567)"),
                   {gsIdSolicitud, QDate(2009, 3, 31), Currency::fromUnits(500).toVariant()});
      test::expectReportOpens(QStringLiteral("wAnexoHTISR") + tabla);
    }
  }
}

// Without this line the TEST_P cases above would have no parameters to run with; the two
// FactorActualizacion tests do not depend on it.
Q7305_DB_ENGINES(AnexoPerdidasTest);

}  // namespace
