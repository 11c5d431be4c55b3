// ANEXO 8C and 9C: one window on two tables, and the stimulus list, driven as a user drives
// them. The catalog holds the starter rows: D, IDT, DIESEL (32 only), CINE (41 only),
// PEAJE (withdrawn) and OTRO, in that order.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "annexes/GridAnnexSupport.h"
#include "annexes/carryforward/ListaEstimulos.h"
#include "annexes/carryforward/wAnexoEstimulos.h"
#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "controls/GroupHeaderView.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "reports/OrbeCrViewer.h"
#include "session/Session.h"

namespace q7305 {
// Declared by hand so that the registry test at the end can call it before it asks
// anexoRegistrado() about the two window names.
void registrarAnexos_carryforward();  // the folder's registrar
}

using namespace q7305;
using W = wAnexoEstimulos;
using test::Cells;
using test::units;

namespace {

// Question and confirmation are compared whole, accents and punctuation included, so a change of
// wording in the window has to be made here too.
const QString kPregunta =
    QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?");
const QString kGuardado = QStringLiteral("El registro se guardó correctamente.");

// A row as the user enters it, without a remainder; "today" is 15/06/2010 in these tests.
Cells filaValida() {
  // The base of nearly all rows below. It passes the checks because the year lies before 2010, the
  // total of 1000 is above zero and the 600 applied does not exceed it; a test changes the cells
  // it cares about through test::withCells().
  return {{W::A_CVEESTIMULO, QStringLiteral("IDT")},
          {W::B_EJERCICIO, QStringLiteral("2008")},
          {W::A_FUNDAMENTO, QStringLiteral("ART. 219 LISR")},
          {W::C_IMPORTET, QStringLiteral("1000")},
          {W::D_IMPORTEA, QStringLiteral("600")}};
}

// The remainder, as far as it is given ("" leaves a cell empty).
Cells conRemanente(const char* periodo, const char* operacion, const char* remanente,
                   const char* aplicado) {
  Cells c = filaValida();
  // Columns and parameters stand in the same order, E to H, so a call reads like the four cells on
  // the screen from left to right.
  const std::pair<int, const char*> grupo[] = {{W::E_RPERIODOA, periodo},
                                               {W::F_RNOPERACION, operacion},
                                               {W::G_RREMANENTE, remanente},
                                               {W::H_RIMPORTEA, aplicado}};
  // An empty text adds no pair, so that cell is never typed. "0" is not empty and does get typed:
  // a zero in G alone starts the remainder and is refused, while four empty texts give a plain row
  // that is stored.
  for (const auto& [col, text] : grupo)
    if (*text) c.push_back({col, QString::fromUtf8(text)});
  return c;
}

// The tests are parametrised, so what they expect has to hold for each parameter that the
// Q7305_DB_ENGINES line at the end supplies.
class AnexoEstimulosTest : public test::DatedAnnexTest {
 protected:
  // Rows of other requests are not counted: after the delete-all below it gives 0 while a plain
  // COUNT(*) still finds one row. Tests on the 9C window must pass that table's name, because the
  // default is the 8C table.
  int filas(const QString& tabla = QStringLiteral("T_ANEXO_HTISR8C")) { return count(tabla); }
  // The three totals under the grid, as shown.
  static std::vector<Currency> totales(W& w) { return test::shownTotals(*w.grid()); }
};

// The last two characters of the request id choose the format, and FORMATOS in the catalog says
// which formats a stimulus belongs to. An id that ends in 33 or 93 matches none and yields an
// empty list.
TEST_P(AnexoEstimulosTest, ListOfTheFormatsStimuliInForceInCatalogOrder) {
  struct Case {
    const char* id;
    QStringList claves;
  };
  // DIESEL and CINE change places between formats 32 and 41, which shows that the filter works
  // both ways. PEAJE is expected in neither, being withdrawn.
  const Case cases[] = {
      {"AAA0101010001200932", {"D", "IDT", "DIESEL", "OTRO"}},
      {"AAA0101010001200941", {"D", "IDT", "CINE", "OTRO"}},
      {"AAA0101010001200933", {}},  // no format of the catalog
      {"AAA010101000120093", {}},   // "93": nor is this one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new list for each id, so entries loaded for the previous one cannot help the next case to
    // pass.
    ListaEstimulos lista;
    // cargar() returns the number of entries it loaded. An unknown format is no special case for
    // the caller: it simply gets 0.
    EXPECT_EQ(lista.cargar(QString::fromLatin1(c.id)), c.claves.size());
    QStringList claves;
    // The keys are read back cell by cell up to rows(), so the returned count, the row count and
    // the contents must all agree.
    for (int r = 0; r < lista.rows(); ++r) claves << lista.cell(r, ListaEstimulos::CLAVE);
    EXPECT_EQ(claves, c.claves);
  }
  // A format named inside a longer text still counts; a withdrawal date hides a stimulus.
  cn().execute(QStringLiteral("DELETE FROM CAT_ESTIMULOS"));
  // Z is inserted before A, so a list sorted by key or by description would fail. B stands between
  // them with a withdrawal date of 01/01/2010, earlier than the tests' today, and must leave no
  // gap: Z becomes row 0 and A row 1.
  cn().execute(QStringLiteral("INSERT INTO CAT_ESTIMULOS (CVE_ESTIMULO, DESCRIPCION, FORMATOS, "
                              "F_BAJA) VALUES ('Z', 'ZETA', '41/32', NULL), ('B', 'BAJA', '32', "
                              "?), ('A', 'ALFA', '32', NULL)"),
               {QDate(2010, 1, 1)});
  ListaEstimulos lista;
  // ALFA belongs to format 32 alone, so this count also relies on the fixture's request id ending
  // in 32. It stops the test on failure because the next lines read rows 0 and 1.
  ASSERT_EQ(lista.cargar(gsIdSolicitud), 2);
  EXPECT_EQ(lista.cell(0, ListaEstimulos::CLAVE), QStringLiteral("Z"));
  EXPECT_EQ(lista.cell(1, ListaEstimulos::DESCRIPCION), QStringLiteral("ALFA"));
  // Two columns; the cell keeps the key and shows the description, three times as wide.
  EXPECT_EQ(lista.columns(), (QStringList{QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")}));
  EXPECT_EQ(lista.displayText(QStringLiteral("A")), QStringLiteral("ALFA"));
  // The width is read before runInitColumns(), because that call changes it. Comparing the ratio
  // keeps the test free of pixel values that depend on the platform: a width of 100 would have to
  // become 300.
  const int ancho = lista.columnWidth(ListaEstimulos::DESCRIPCION);
  lista.runInitColumns();
  EXPECT_EQ(lista.columnWidth(ListaEstimulos::DESCRIPCION), 3 * ancho);
  EXPECT_TRUE(ListaEstimulos::esOtro(QStringLiteral("OTROS ESTÍMULOS FISCALES")));
  // The lower case text is not taken as an "other" stimulus, so callers have to pass the text in
  // capitals, as the catalog writes it.
  EXPECT_FALSE(ListaEstimulos::esOtro(QStringLiteral("otros")));
}

// Tells an unbound grid from an empty one: the table does hold a row for this request, yet the
// window must neither show it nor let it be printed or deleted.
TEST_P(AnexoEstimulosTest, WithoutStimuliInForceTheGridStaysUnbound) {
  // The stored row and the withdrawal of the whole catalog both come before the window is built,
  // so it cannot have loaded a stimulus that was still in force.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR9C (ID_SOLICITUD, A_CVEESTIMULO, "
                              "B_EJERCICIO, D_IMPORTEA) VALUES (?, 'PEAJE', 2007, 5)"),
               {gsIdSolicitud});
  // 31/12/2009 lies before the tests' today, so no stimulus is left for either format.
  cn().execute(QStringLiteral("UPDATE CAT_ESTIMULOS SET F_BAJA = ?"), {QDate(2009, 12, 31)});
  W w(W::Anexo::HTISR9C);
  test::expectNoStimuliInForce(w);
  // The row of the withdrawn stimulus is not shown; nothing can be printed or deleted.
  EXPECT_EQ(w.grid()->rows(), 0);
  // A bound grid over an empty table would report 0 rows as well. The null recordset is what
  // proves that nothing was bound.
  EXPECT_EQ(w.grid()->grid()->recordset(), nullptr);
  EXPECT_TRUE(w.btnGuardar->isHidden());
  EXPECT_TRUE(w.btnRestaurar->isHidden());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  ui().reset();
  // The handler is called directly because a disabled Qt button ignores clicks. It therefore has
  // to check for data by itself and not rely on the button's state.
  w.btnImprimir_Click();
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
  ui().reset();
  w.btnEliminar_Click();
  // Delete-all leaves without question or notice here, unlike printing, which tells the user that
  // there is nothing to print.
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  // The row is still in the table, so the 0 rows seen above come from the missing binding and not
  // from a deletion.
  EXPECT_EQ(filas(QStringLiteral("T_ANEXO_HTISR9C")), 1);
  ui().answers = {MsgAnswer::Yes};
  // True means that the window may close: having no stimuli must not trap the user in it.
  EXPECT_TRUE(w.Form_Unload());
}

TEST_P(AnexoEstimulosTest, StoredRowsCarryTheStimulusAppliedAndTheTotalsFollow) {
  W w(W::Anexo::HTISR8C);
  ASSERT_TRUE(w.load());
  // An empty table shows zeros, not blank totals.
  EXPECT_EQ(totales(w), units(0, 0, 0));
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  ui().reset();
  // The current year passes; a description typed for a stimulus that is no "other" goes.
  ASSERT_TRUE(add(w, test::withCells(conRemanente("0109-1209", "12345", "300", "200"),
                                     {{W::B_EJERCICIO, QStringLiteral("2010")},
                                      {W::A_OTROESTIMULO, QStringLiteral("SE BORRA")},
                                      {W::D_IMPORTEA, QStringLiteral("1000")}})));
  // Exactly the save question and the confirmation are passed on for comparison, which is why the
  // messages are cleared just before the row is added.
  test::expectRowStored(kPregunta, kGuardado);
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // I_ESTIMULOA was not typed; the window worked it out as 1000 + 200.
  EXPECT_EQ(totales(w), units(1000, 200, 1200));
  // An "other" stimulus keeps its cleaned description; no remainder: applied = D.
  ASSERT_TRUE(add(
      w, test::withCells(filaValida(), {{W::A_CVEESTIMULO, QStringLiteral("OTRO")},
                                        {W::A_OTROESTIMULO, QStringLiteral("  CUOTAS|DE;PEAJE ")},
                                        {W::A_FUNDAMENTO, QStringLiteral(" DOF 30/10/2003 ")}})));
  // The second row adds its 600 to the first and the third total and leaves the remainder's total
  // at 200.
  EXPECT_EQ(totales(w), units(1600, 200, 1800));

  Recordset rs;
  // Read through a recordset of its own, so the table is checked and not what the grid holds. The
  // descending year puts the 2010 row before the 2008 row, which makes their positions certain.
  rs.open(cn(),
          QStringLiteral("SELECT * FROM T_ANEXO_HTISR8C WHERE ID_SOLICITUD = ? ORDER BY "
                         "B_EJERCICIO DESC"),
          {gsIdSolicitud});
  ASSERT_FALSE(rs.eof());
  // The W constants serve as grid columns and as field positions of SELECT *. The table's columns
  // must therefore keep the order of the enumeration, or these checks would read the wrong fields.
  auto amount = [&](int c) { return Currency::fromVariant(rs.field(c)); };
  EXPECT_EQ(rs.field(W::A_CVEESTIMULO).toString(), QStringLiteral("IDT"));
  EXPECT_EQ(rs.field(W::B_EJERCICIO).toInt(), 2010);
  // The description typed for IDT is stored as NULL, not as an empty text.
  EXPECT_TRUE(rs.field(W::A_OTROESTIMULO).isNull());
  EXPECT_EQ(rs.field(W::E_RPERIODOA).toString(), QStringLiteral("0109-1209"));
  EXPECT_EQ(rs.field(W::F_RNOPERACION).toString(), QStringLiteral("12345"));
  EXPECT_EQ(amount(W::G_RREMANENTE), Currency::fromUnits(300));
  EXPECT_EQ(amount(W::I_ESTIMULOA), Currency::fromUnits(1200));
  EXPECT_FALSE(rs.field(W::F_CAPTURA).isNull());  // the database's own
  rs.moveNext();
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(W::A_CVEESTIMULO).toString(), QStringLiteral("OTRO"));
  // The blanks at both ends and the two separators are gone, and the parts are joined without a
  // space in their place.
  EXPECT_EQ(rs.field(W::A_OTROESTIMULO).toString(), QStringLiteral("CUOTASDEPEAJE"));
  EXPECT_EQ(rs.field(W::A_FUNDAMENTO).toString(), QStringLiteral("DOF 30/10/2003"));
  EXPECT_TRUE(rs.field(W::H_RIMPORTEA).isNull());
  EXPECT_EQ(amount(W::I_ESTIMULOA), Currency::fromUnits(600));
  // The cell shows the description, keeps the key.
  DataGrid* g = w.grid()->grid();
  // The lookup affects the display alone. Code that compares or stores the concept must use
  // cellText(), since the key OTRO is what the table holds.
  EXPECT_EQ(g->model()->displayText(1, W::A_CVEESTIMULO),
            QStringLiteral("OTROS ESTÍMULOS FISCALES"));
  EXPECT_EQ(g->cellText(1, W::A_CVEESTIMULO), QStringLiteral("OTRO"));

  // The grid's own delete: its question and message, the totals follow, buttons unchanged.
  ASSERT_TRUE(test::deleteOnly(g, 0));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"),
                                  test::kRowDeleted}));
  EXPECT_EQ(totales(w), units(600, 0, 600));
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Delete-all: No keeps the rows, Yes deletes this request's rows only.
  cn().execute(
      QStringLiteral("INSERT INTO T_ANEXO_HTISR8C (ID_SOLICITUD, A_CVEESTIMULO, "
                     "B_EJERCICIO, D_IMPORTEA) VALUES ('OTRA0101010001200932', 'D', "
                     "2007, 5)"));
  // The answer is given here; the second call leaves it out and gets Yes.
  test::clickDeleteAll(w, MsgAnswer::No);
  EXPECT_EQ(filas(), 1);
  test::clickDeleteAll(w);
  EXPECT_EQ(texts(), (QStringList{test::kDeleteAllQuestion,
                                  QStringLiteral("Todos los datos se eliminaron correctamente.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(filas(), 0);
  // Counted without a filter on the request, unlike filas(): the one row left is the other
  // request's.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTISR8C")).toInt(), 1);
  EXPECT_EQ(totales(w), units(0, 0, 0));
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // Back at 0 after answers of both kinds, so whatever raised the depth on the way has lowered it
  // again.
  EXPECT_EQ(ui().busyDepth, 0);
}

// Several rows below break more than one rule on purpose. As each refusal gives a single message,
// the text that appears shows which check runs first.
TEST_P(AnexoEstimulosTest, RowRulesInTheirOrderOneMessageEach) {
  W w(W::Anexo::HTISR9C);
  ASSERT_TRUE(w.load());
  const annex::AnnexGrid& g = *w.grid();
  // Caption and help come from the grid, so these texts follow a change in the column definitions.
  // The other messages spell the caption out and have to be changed by hand.
  auto m1 = [&](int c) {
    return QStringLiteral("El campo ") + g.caption(c) +
           QStringLiteral(" es requerido, por favor proporcione el dato: \r\n\r\n") + g.help(c);
  };
  auto m4 = [&](const char* caption) {
    return QStringLiteral("El campo ") + QString::fromUtf8(caption) +
           QStringLiteral(" debe ser mayor a cero, por favor corrija el dato.");
  };
  const QString m2 = QStringLiteral(
      "El campo EJERCICIO ORIGEN* es incorrecto. El año debe ser de cuatro dígitos, por favor "
      "corrija el dato.");
  const QString m3 = QStringLiteral(
      "El campo EJERCICIO ORIGEN* es incorrecto. El año debe ser menor al año actual, por favor "
      "corrija el dato.");
  // One text for both limits of D. With a total of 1000, an amount of 0 and one of 1001 are each
  // refused with it.
  const QString m5 = QStringLiteral(
      "El campo IMPORTE QUE SE APLICA debe ser mayor a cero y menor o igual al Importe Total, por "
      "favor corrija el dato.");
  const QString m6 = QStringLiteral(
      "El campo PERÍODO DE LA APLICACIÓN ANTERIOR debe tener el formato ####-####, por favor "
      "corrija el dato.");
  // An empty remainder counts as 0 in this comparison. So G empty with H at 50 gives this message
  // and not "required", and G at 0 with H at 200 gives it too, while 0 against 0 passes and leaves
  // G to its own check for zero.
  const QString m7 = QStringLiteral(
      "El campo IMPORTE QUE SE APLICA debe ser menor o igual al Remanente, por favor corrija el "
      "dato.");
  struct Case {
    Cells fila;
    QString mensaje;
  };
  // Blanks and separators are removed before a required cell is judged, so "   " and " ; " count
  // as missing. Text that is no number, such as "abc", reads as zero and falls to the amount
  // check.
  const std::vector<Case> cases = {
      {test::withCells(filaValida(), {{W::A_CVEESTIMULO, QVariant()}}), m1(W::A_CVEESTIMULO)},
      // Required cells in column order, before the amounts are looked at.
      {test::withCells(filaValida(),
                       {{W::A_FUNDAMENTO, QStringLiteral("   ")}, {W::C_IMPORTET, QVariant()}}),
       m1(W::A_FUNDAMENTO)},
      {test::withCells(filaValida(), {{W::D_IMPORTEA, QVariant()}}), m1(W::D_IMPORTEA)},
      // An "other" stimulus without its description, before a wrong year.
      {test::withCells(filaValida(), {{W::A_CVEESTIMULO, QStringLiteral("OTRO")},
                                      {W::A_OTROESTIMULO, QStringLiteral(" ; ")},
                                      {W::B_EJERCICIO, QStringLiteral("203")}}),
       m1(W::A_OTROESTIMULO)},
      {test::withCells(filaValida(), {{W::B_EJERCICIO, QStringLiteral("203")}}), m2},
      {test::withCells(filaValida(), {{W::B_EJERCICIO, QStringLiteral("2011")}}), m3},
      {test::withCells(filaValida(), {{W::C_IMPORTET, QStringLiteral("0")}}), m4("IMPORTE TOTAL")},
      {test::withCells(filaValida(), {{W::C_IMPORTET, QStringLiteral("abc")}}),
       m4("IMPORTE TOTAL")},
      {test::withCells(filaValida(), {{W::D_IMPORTEA, QStringLiteral("0")}}), m5},
      {test::withCells(filaValida(), {{W::D_IMPORTEA, QStringLiteral("1001")}}), m5},
      // The remainder entered from each of its four cells.
      {conRemanente("0109-1209", "", "", ""), m1(W::F_RNOPERACION)},
      {conRemanente("0109-12", "1", "300", "200"), m6},
      {conRemanente("", "12345", "", ""), m1(W::E_RPERIODOA)},
      {conRemanente("", "", "300", "200"), m1(W::E_RPERIODOA)},
      {conRemanente("", "", "0", ""), m4("REMANENTE")},
      {conRemanente("", "", "", "50"), m1(W::E_RPERIODOA)},
      {conRemanente("", "", "", "0"), m4("IMPORTE QUE SE APLICA")},
      // The remainder compared with its applied amount at every cell that passed.
      {conRemanente("0109-1209", "1", "", "50"), m7},
      {conRemanente("0109-1209", "1", "0", "0"), m4("REMANENTE")},
      {conRemanente("0109-1209", "1", "0", "200"), m7},
      {conRemanente("0109-1209", "1", "300", ""), m1(W::H_RIMPORTEA)},
      {conRemanente("0109-1209", "1", "300", "301"), m7},
      {conRemanente("0109-1209", "", "300", "200"), m1(W::F_RNOPERACION)},
  };
  for (const Case& c : cases) {
    // The expected message names the case in a failure, since the rows have no title of their own.
    SCOPED_TRACE(c.mensaje.toStdString());
    ui().reset();
    EXPECT_FALSE(add(w, c.fila));
    // Exactly one message also means that the save question was not reached. The assertion guards
    // the index 0 used below.
    ASSERT_EQ(ui().messages.size(), 1u) << texts().join(" | ").toStdString();
    EXPECT_EQ(ui().messages[0].text, c.mensaje);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Aviso!!!"));
  }
  EXPECT_EQ(filas(QStringLiteral("T_ANEXO_HTISR9C")), 0);
  // A refused row stays in edit with the user's values, cleaned so far.
  DataGrid* dg = w.grid()->grid();
  // typeRow() leaves the row open, so the test can call update() itself and look at the cells
  // after the refusal.
  test::typeRow(dg, test::withCells(filaValida(), {{W::A_FUNDAMENTO, QStringLiteral(" ART|5 ")},
                                                   {W::D_IMPORTEA, QStringLiteral("1001")}}));
  ui().reset();
  EXPECT_FALSE(dg->update());
  EXPECT_TRUE(dg->isEditing());
  // The text was cleaned before the amount was refused, so the user finds ART5 in the cell and not
  // what was typed.
  EXPECT_EQ(dg->cellText(W::A_FUNDAMENTO), QStringLiteral("ART5"));
  EXPECT_EQ(dg->cellText(W::D_IMPORTEA), QStringLiteral("1001"));
  // Corrected, with the remainder applied equal to the remainder: stored.
  dg->setCellValue(W::D_IMPORTEA, QStringLiteral("1000"));
  // conRemanente() also returns the five base cells. Skipping columns before E keeps the corrected
  // amount of 1000, which would otherwise go back to 600.
  for (const auto& [c, v] : conRemanente("0109-1209", "1", "300", "300"))
    if (c >= W::E_RPERIODOA) dg->setCellValue(c, v);
  ui().reset();
  EXPECT_TRUE(dg->update());
  EXPECT_EQ(texts(), (QStringList{kPregunta, kGuardado}));
  EXPECT_EQ(filas(QStringLiteral("T_ANEXO_HTISR9C")), 1);
}

// The key is concept plus year. The save question comes first and the duplicate second, so the
// clash shows up when the row is written and not in the row check.
TEST_P(AnexoEstimulosTest, DuplicateGivesOneMessageAndNoSuccess) {
  W w(W::Anexo::HTISR8C);
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(add(w, filaValida()));
  ui().reset();
  EXPECT_FALSE(add(w, test::withCells(filaValida(), {{W::D_IMPORTEA, QStringLiteral("10")}})));
  EXPECT_EQ(texts(), (QStringList{kPregunta, QStringLiteral("Registro duplicado.\r\nEl campo "
                                                            "EJERCICIO no puede duplicarse.")}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  EXPECT_EQ(ui().messages[1].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(filas(), 1);
  // The 10 of the refused row is not in the totals.
  EXPECT_EQ(totales(w), units(600, 0, 600));
  // The same stimulus in another year, and another stimulus in the same year, are stored.
  ASSERT_TRUE(add(w, test::withCells(filaValida(), {{W::B_EJERCICIO, QStringLiteral("2007")}})));
  ASSERT_TRUE(add(w, test::withCells(filaValida(), {{W::A_CVEESTIMULO, QStringLiteral("D")}})));
  // IDT 2008, IDT 2007 and D 2008: each differs from the others in at least one part of the key.
  EXPECT_EQ(filas(), 3);
}

// Covers what happens while a cell is edited, before the row check runs: the filter on single
// keys, the masks and the same filter on pasted text.
TEST_P(AnexoEstimulosTest, KeysHelpAndPasteAsTheUserTypes) {
  W w(W::Anexo::HTISR8C);
  ASSERT_TRUE(w.load());
  w.show();
  DataGrid* g = w.grid()->grid();
  const test::CellTyping typing{g, W::A_OTROESTIMULO};
  // Entering a cell shows its help.
  typing.enter(W::E_RPERIODOA);
  EXPECT_EQ(g->toolTip(),
            QStringLiteral("Péríodo en el que se aplica el estímulo parcialmente(MMAA-MMAA)."));
  // CONCEPTO takes no key at all.
  typing.enter(W::A_CVEESTIMULO);
  ui().reset();
  for (int key : {int('a'), int('7')}) {
    // keyPress() takes the key by reference and sets it to 0 to swallow it, so each round needs a
    // variable of its own.
    int k = key;
    g->keyPress(k);
    EXPECT_EQ(k, 0);
  }
  EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Seleccione una opción de la lista.")));
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(ui().beeps, 2);
  // Amounts take digits only; the mask supplies the period's dash.
  ui().reset();
  // The dash, the point and the letter are refused with one beep each, three in all, and the
  // digits close up to 1250.
  typing.type(W::C_IMPORTET, QStringLiteral("1-2.5a0"));
  EXPECT_EQ(g->cellText(W::C_IMPORTET), QStringLiteral("1250"));
  EXPECT_EQ(ui().beeps, 3);
  // Nine digits for eight places: the ninth is dropped and the cell keeps 0109-1209.
  typing.type(W::E_RPERIODOA, QStringLiteral("010912099"));
  EXPECT_EQ(g->cellText(W::E_RPERIODOA), QStringLiteral("0109-1209"));
  // Upper case in the texts; "'" refused; pasted text passes the same filter.
  typing.type(W::A_FUNDAMENTO, QStringLiteral("art'. 5"));
  EXPECT_EQ(g->cellText(W::A_FUNDAMENTO), QStringLiteral("ART. 5"));
  // The 9 is typed and the rest pasted behind it. Dash, letter, bar, space, semicolon and line end
  // fall out, which leaves 9 followed by 12345.
  typing.paste(W::F_RNOPERACION, QStringLiteral("9"), QStringLiteral("12-3a|4 5;\r\n"),
               W::A_OTROESTIMULO);
  EXPECT_EQ(g->cellText(W::F_RNOPERACION), QStringLiteral("912345"));
  // ESTÍMULO APLICADO cannot be typed into.
  EXPECT_FALSE(g->model()->flags(g->model()->index(g->rows(), W::I_ESTIMULOA)) &
               Qt::ItemIsEditable);
  // Drops the half-typed row, so none is left in edit when the window goes.
  g->cancelUpdate();
}

TEST_P(AnexoEstimulosTest, ReadOnlyProfileOnlyLooksAndClosingAsksOnce) {
  // Stored by SQL because the read-only profile cannot add it. The third amount is 500 + 300, as
  // the window itself would have computed it.
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR8C (ID_SOLICITUD, A_CVEESTIMULO, "
                              "B_EJERCICIO, D_IMPORTEA, H_RIMPORTEA, I_ESTIMULOA) VALUES (?, "
                              "'IDT', 2007, ?, ?, ?)"),
               {gsIdSolicitud, Currency::fromUnits(500).toVariant(),
                Currency::fromUnits(300).toVariant(), Currency::fromUnits(800).toVariant()});
  {
    // The inner block destroys this window before the profile changes, so the two profiles never
    // share one.
    W w(W::Anexo::HTISR8C);
    ASSERT_TRUE(w.load());
    test::expectCloseAsks(w);
  }
  // Set before the second window is built, so the whole of its setup sees the read-only profile.
  gsPerfil = QStringLiteral("SUPERVISION");
  W w(W::Anexo::HTISR8C);
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnEliminar->isHidden());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_EQ(totales(w), units(500, 300, 800));  // computed for every profile
  DataGrid* g = w.grid()->grid();
  EXPECT_FALSE(g->allowAddNew());
  EXPECT_FALSE(g->allowUpdate());
  EXPECT_FALSE(g->allowDelete());
  // Row 0 is the stored row, so this covers existing cells, while allowAddNew() covers new ones.
  EXPECT_FALSE(g->model()->flags(g->model()->index(0, W::C_IMPORTET)) & Qt::ItemIsEditable);
  EXPECT_FALSE(g->deleteSelected());
  EXPECT_EQ(filas(), 1);
  ui().reset();
  // No answer was prepared, and the window stays open. The single text shows that closing asks
  // once.
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(texts(), QStringList{QStringLiteral("¿Realmente desea cerrar el módulo?")});
}

TEST_P(AnexoEstimulosTest, TwoDeclarationsOfOneWindow) {
  const QString malla = QStringLiteral("INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS");
  const QString nota =
      QStringLiteral("* Debe ser única la combinación: Concepto +  Ejercicio Origen");
  struct Case {
    W::Anexo anexo;
    const char* tabla;
    test::GridWindowLook look;
  };
  // Both windows share the grid title and the note on the unique key. Name, title prefix, table
  // and the third text differ, the last being empty for 8C.
  const Case cases[] = {
      {W::Anexo::HTISR8C,
       "T_ANEXO_HTISR8C",
       {QStringLiteral("wAnexoHTISR8C"), QStringLiteral("ANEXO 8C: "), QString(), malla, nota,
        true}},
      {W::Anexo::HTISR9C,
       "T_ANEXO_HTISR9C",
       {QStringLiteral("wAnexoHTISR9C"), QStringLiteral("ANEXO 9C: "),
        QStringLiteral("ANEXO 9C  -  INTEGRACIÓN DE ESTÍMULOS FISCALES APLICADOS. CONTROLADA"),
        malla, nota, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabla);
    // The window belongs to the loop body and is gone before the next one opens.
    const std::unique_ptr<W> w = test::openShowing<W>(c.anexo, c.look);
    ASSERT_TRUE(w != nullptr);
    DataGrid* g = w->grid()->grid();
    ASSERT_EQ(g->columnCount(), 13);
    EXPECT_TRUE(g->view()->isColumnHidden(W::ID_SOLICITUD));
    EXPECT_TRUE(g->view()->isColumnHidden(W::F_CAPTURA));
    // The remainder's band over its four columns; the others under bands without caption.
    auto* header = qobject_cast<GroupHeaderView*>(g->view()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    // bandOf() accepts any column of a band and returns its first and last; groups() is keyed by
    // the first column alone.
    EXPECT_EQ(header->bandOf(W::G_RREMANENTE),
              std::make_pair(int(W::E_RPERIODOA), int(W::H_RIMPORTEA)));
    EXPECT_EQ(header->groups().value(W::E_RPERIODOA),
              QStringLiteral("EN CASO DE REMANENTE EN APLICACIÓN DEL ESTÍMULO"));
    EXPECT_EQ(header->bandOf(W::C_IMPORTET),
              std::make_pair(int(W::A_CVEESTIMULO), int(W::D_IMPORTEA)));
    EXPECT_EQ(header->bandOf(W::I_ESTIMULOA),
              std::make_pair(int(W::I_ESTIMULOA), int(W::I_ESTIMULOA)));
    EXPECT_TRUE(header->groups().value(W::I_ESTIMULOA).isEmpty());
    // Runs over the eleven visible columns, from the concept up to the one before F_CAPTURA.
    // Exactly one of them, the computed total, may be locked.
    for (int col = W::A_CVEESTIMULO; col < W::F_CAPTURA; ++col) {
      EXPECT_FALSE(g->column(col).helpText.isEmpty()) << col;
      EXPECT_EQ(g->column(col).locked, col == W::I_ESTIMULOA) << col;
    }
    EXPECT_EQ(g->column(W::I_ESTIMULOA).backColor, annex::infoBackground());
    // Compares addresses: the column must use the list that the window itself holds, so both have
    // the same entries.
    EXPECT_EQ(g->column(W::A_CVEESTIMULO).dropDown, &w->estimulos());
    EXPECT_EQ(g->column(W::E_RPERIODOA).mask, QStringLiteral("####-####"));
    EXPECT_EQ(g->column(W::B_EJERCICIO).mask, QStringLiteral("####"));
    EXPECT_EQ(g->column(W::A_OTROESTIMULO).maxLength, 150);  // the column's size
    EXPECT_EQ(g->column(W::C_IMPORTET).numberFormat, QStringLiteral("CURRENCY"));
    EXPECT_EQ(w->findChild<CurrencyEdit*>(QStringLiteral("mskCampos2"))->isReadOnly(), true);
    // Each stores in its own table.
    ASSERT_TRUE(add(*w, filaValida()));
    EXPECT_EQ(filas(QString::fromLatin1(c.tabla)), 1);
  }
}

TEST_P(AnexoEstimulosTest, RegistryAndReportTemplates) {
  // Has to run before the two lookups, which ask for what it registers.
  registrarAnexos_carryforward();
  for (const char* v : {"wAnexoHTISR8C", "wAnexoHTISR9C"})
    EXPECT_TRUE(anexoRegistrado(QString::fromLatin1(v))) << v;

  // Four rounds: each window with each of the two formats.
  for (const QString& anexo : {QStringLiteral("8C"), QStringLiteral("9C")}) {
    for (const QString& suffix : {QStringLiteral("32"), QStringLiteral("41")}) {
      // The id must change before the insert and the report, since the row is stored under it and
      // its ending carries the format.
      gsIdSolicitud = QStringLiteral("AAA01010100012009") + suffix;
      // A table name cannot be a bound parameter, so it is joined into the text, while the id and
      // the amounts are bound.
      cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTISR") + anexo +
                       QStringLiteral(" (ID_SOLICITUD, A_CVEESTIMULO, B_EJERCICIO, A_FUNDAMENTO, "
                                      "C_IMPORTET, D_IMPORTEA, E_RPERIODOA, I_ESTIMULOA) VALUES "
                                      "(?, 'OTRO', 2008, 'ART. 5', ?, ?, '0109-1209', ?)"),
                   {gsIdSolicitud, Currency::fromUnits(1000).toVariant(),
                    Currency::fromUnits(600).toVariant(), Currency::fromUnits(600).toVariant()});
      test::expectReportOpens(QStringLiteral("wAnexoHTISR") + anexo);
    }
  }
}

// Supplies the parameters for the TEST_P bodies above; a new test in this class is covered without
// further entry.
Q7305_DB_ENGINES(AnexoEstimulosTest);

}  // namespace
