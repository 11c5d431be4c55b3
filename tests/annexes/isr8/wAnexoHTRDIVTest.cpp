// ANEXO 8A: the window (load, calculation, validation, store, delete, restore, close) and its
// three retention grids (layouts, row check, the header after each row, the page change).

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "annexes/GridAnnexSupport.h"
#include "annexes/isr8/Anexo8ASupport.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using Cells = std::vector<std::pair<int, QVariant>>;
using R = RetentionGrids;

// Drives one window through its fields, buttons and three grids, then compares what the widgets
// show, which messages ui() recorded and which rows the database holds. Grid k owns fields 3k+1
// (sum of the rows), 3k+2 (declared amount) and 3k+3 (sum minus declared), and its rows carry the
// kind MN, ME or EA. storedHeader and retention put rows in the database without the window
// knowing, so they come before load(), or a requery or page change follows them. Messages pile up
// between actions, so ui().reset() precedes an action whose messages are counted. Scripted answers
// are used in order, and a question left without one takes its default button.
class Anexo8A : public test::Anexo8ATest {};

// Starts with a blank because the tests join it straight to a column caption, including the
// caption's asterisk.
const QString kPide = QStringLiteral(" es requerido, por favor registre el dato.");
const QString kCero =
    QStringLiteral("El impuesto retenido debe ser mayor a cero, por favor corrija el dato.");
const QString kPregunta =
    QStringLiteral("¿ Realmente desea que se guarden los datos del registro actual ?");
// Only a row that was really stored gives this text, so the duplicate-row check below tests for
// its absence.
const QString kActualizado = QStringLiteral("Registro actualizado correctamente.");

using test::foreignRow;

// Opens the window twice: w on an empty database, to see the layout and the disabled grids, and v
// after a header and two rows are stored, to tell stored sums from calculated ones.
TEST_P(Anexo8A, LoadsTheLayoutAndShowsTheStoredSumsUntilAFieldIsEntered) {
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 8A: AAA0101010001200932"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPrincipales2"))->text(),
            QStringLiteral("EJERCICIO:"));
  EXPECT_EQ(w.headerValue(2)->text(), gsPeriodo);
  auto* outer = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
  ASSERT_NE(outer, nullptr);
  EXPECT_TRUE(outer->tabText(0).startsWith(QStringLiteral("ANEXO 8A  -   DETERMINACIÓN DEL")));
  EXPECT_EQ(w.pages()->objectName(), QStringLiteral("SSTabDatos"));
  ASSERT_EQ(w.pages()->count(), 3);
  // Index 2 + 3k gives fields 2, 5 and 8, the declared amounts, so each must sit inside the totals
  // panel of its own page.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w.pages()->tabText(k), wAnexoHTRDIV::pageCaptions()[k]);
    EXPECT_EQ(w.grid(k)->grid()->caption(), wAnexoHTRDIV::pageCaptions()[k]);
    EXPECT_TRUE(w.panel(k)->isAncestorOf(w.grid(k)->grid()));
    EXPECT_TRUE(w.totalsPanel(k)->isAncestorOf(w.field(2 + 3 * k)));
    // No header row: nothing to add to the grids yet.
    EXPECT_FALSE(w.grid(k)->grid()->isEnabled());
  }
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  EXPECT_EQ(w.label(8)->text(), QStringLiteral("IMPORTE SEGUN DECLARACIÓN:"));

  // The national layout and the foreign one with its captions as designed.
  DataGrid* mn = w.grid(0)->grid();
  DataGrid* me = w.grid(1)->grid();
  // National: columns 4 to 15 are the months and 16 the year total. Foreign: each month takes
  // three columns from 4 on (amount, rate, product), so March's rate is 4 + 3 x 2 + 1 = 11 and
  // October's product is 4 + 3 x 9 + 2 = 33.
  ASSERT_EQ(mn->columnCount(), 17);
  ASSERT_EQ(me->columnCount(), 42);
  EXPECT_EQ(mn->column(2).caption, QStringLiteral("INSTITUCIÓN BANCARIA*"));
  EXPECT_FALSE(mn->column(3).hidden);
  EXPECT_EQ(mn->column(15).caption, QStringLiteral("DICIEMBRE"));
  EXPECT_EQ(mn->column(16).dataField, QStringLiteral("TOTAL_AÑO"));
  EXPECT_TRUE(mn->column(16).locked);
  EXPECT_EQ(me->column(2).caption, QStringLiteral("NOMBRE*"));
  EXPECT_EQ(me->column(2).group, QStringLiteral("INSTITUCIÓN BANCARIA O EMPRESA"));
  EXPECT_TRUE(me->column(3).hidden);
  EXPECT_EQ(me->column(7).caption, QStringLiteral("RETENIDO "));
  EXPECT_EQ(me->column(11).caption, QStringLiteral("TIPO DE  CAMBIO  "));
  EXPECT_EQ(me->column(11).group, QStringLiteral("MARZO"));
  EXPECT_EQ(me->column(33).caption, QStringLiteral("TOTAL_OCT"));
  EXPECT_EQ(me->column(33).dataField, QStringLiteral("TOTAL_OCT"));
  EXPECT_TRUE(me->column(33).locked);
  EXPECT_EQ(me->column(41).caption, QString());
  EXPECT_EQ(me->column(41).group, QStringLiteral("TOTAL"));

  // Stored sums show as stored; entering a field recomputes them from the rows.
  storedHeader({{QStringLiteral("SUMA_RETENCIONES_MN"), 7},
                {QStringLiteral("IMPORTE_DECLARACION_MN"), 1500},
                {QStringLiteral("DIFERENCIA_MN"), 7}});
  // These rows add up to 1250 while the header holds 7, so the amounts read below show whether the
  // stored sum or a new one is on screen.
  retention(QStringLiteral("MN"), QStringLiteral("BANCO A"), QStringLiteral("1"), 1000);
  retention(QStringLiteral("MN"), QStringLiteral("BANCO B"), QStringLiteral("2"), 250);
  wAnexoHTRDIV v;
  ASSERT_TRUE(v.load());
  // Qt gives keyboard focus only inside an active window; without these two lines the setFocus
  // below would not set off the calculation.
  v.show();
  QApplication::setActiveWindow(&v);
  EXPECT_EQ(v.amount(1), Currency::fromUnits(7));
  EXPECT_EQ(v.grid(0)->rows(), 2);
  EXPECT_TRUE(v.grid(0)->grid()->isEnabled());
  // Focus alone recalculates: 1000 + 250 = 1250, and 1250 - 1500 declared = -250. A kind with no
  // rows gets 0, not an empty field.
  v.field(2)->setFocus();
  EXPECT_EQ(v.amount(1), Currency::fromUnits(1250));
  EXPECT_EQ(v.amount(3), Currency::fromUnits(-250));
  EXPECT_EQ(v.fieldText(7), QStringLiteral("0"));
  // A recalculation is not an edit by the user, so it must leave the save button off.
  EXPECT_FALSE(v.btnGuardar->isEnabled());
}

// A profile that names both roles at once is as read-only here as ANALISIS, although REGISTRO
// alone may edit.
TEST_P(Anexo8A, ReadOnlyProfilesReadTheGridsAndTypeNothing) {
  storedHeader({{QStringLiteral("IMPORTE_DECLARACION_ME"), 10}});
  retention(QStringLiteral("ME"), QStringLiteral("BANCO"), QStringLiteral("01/01/2009"), 40);
  for (const QString& perfil :
       {QStringLiteral("ANALISIS"), QStringLiteral("REGISTRO,ADMINISTRACION")}) {
    gsPerfil = perfil;
    wAnexoHTRDIV w;
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.btnGuardar->isHidden());
    EXPECT_TRUE(w.btnEliminar->isHidden());
    EXPECT_TRUE(w.btnRestaurar->isHidden());
    EXPECT_FALSE(w.btnImprimir->isHidden());
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(w.totalsPanel(k)->isEnabled());
    // The grid stays enabled so its rows can be read and scrolled; only adding and deleting are
    // switched off.
    EXPECT_TRUE(w.grid(1)->grid()->isEnabled());
    EXPECT_EQ(w.grid(1)->rows(), 1);
    EXPECT_FALSE(w.grid(1)->grid()->allowAddNew());
    EXPECT_FALSE(w.grid(1)->grid()->allowDelete());
    // Every profile calculates.
    w.ps_CamposCalculados();
    // 40 retained less 10 declared. The stored header had no difference, so 30 can only come from
    // the calculation.
    EXPECT_EQ(w.amount(6), Currency::fromUnits(30));
  }
}

// Goes through one row's life in the national grid: refused by the check, declined at the
// question, stored, refused as a duplicate, changed and deleted. The steps share one grid, so each
// relies on the rows the former left.
TEST_P(Anexo8A, NationalRowCheck) {
  storedHeader();
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid(0)->grid();
  // Months count from 0, so index 2 is March.
  const int ene = R::amountColumn(RetentionLayout::National, 0);
  const int mar = R::amountColumn(RetentionLayout::National, 2);
  struct Case {
    Cells cells;
    QString message;
  };
  // Each case breaks one rule and leaves the others satisfied, so exactly one message is expected.
  // The amount rule looks at the year's total: months typed as 0 are refused like months left
  // empty.
  const Case refused[] = {
      {{{R::NO_CUENTA, "1"}, {ene, "5"}}, "El campo INSTITUCIÓN BANCARIA*" + kPide},
      {{{R::NOMBRE_BANCO, "BANCO"}, {ene, "5"}}, "El campo NO. DE CUENTA*" + kPide},
      // Blanks and separators are cleaned out before the second test of the name.
      {{{R::NOMBRE_BANCO, "   "}, {R::NO_CUENTA, "1"}, {ene, "5"}},
       "El campo INSTITUCIÓN BANCARIA*" + kPide},
      {{{R::NOMBRE_BANCO, "|;"}, {R::NO_CUENTA, "1"}, {ene, "5"}},
       "El campo INSTITUCIÓN BANCARIA*" + kPide},
      // An account cleaned down to nothing would leave a row that cannot be found again.
      {{{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "  "}, {ene, "5"}},
       "El campo NO. DE CUENTA*" + kPide},
      {{{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "1"}}, kCero},
      {{{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "1"}, {ene, "0"}, {mar, "0"}}, kCero},
  };
  for (const Case& c : refused) {
    ui().reset();
    EXPECT_FALSE(addRow(g, c.cells)) << c.message.toStdString();
    // An ASSERT, because the lines after it index the first message and would read past the end if
    // there were none.
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui().messages[0].title, kAviso);
  }
  EXPECT_EQ(w.grid(0)->rows(), 0);

  // No to the question: nothing stored, the derived columns stay in the row.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  // One past the last stored row is the blank row for adding.
  g->setRow(g->rows());
  for (const auto& [c, v] : Cells{{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "1"}, {ene, "100"}})
    g->setCellValue(c, v);
  // The refused update leaves the row pending, which is why its cells can still be read below and
  // why cancelUpdate has to drop it before the next row is added.
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts(), QStringList{kPregunta});
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
  // The check fills the total and the kind before it asks, so they are there even after a No.
  EXPECT_EQ(g->cellText(R::kNationalTotal), QStringLiteral("100"));
  EXPECT_EQ(g->cellText(R::CVE_TIPO_RETENCION), QStringLiteral("MN"));
  g->cancelUpdate();

  // Stored: cleaned texts, the kind, the year total; the row can be changed and deleted.
  ui().reset();
  ASSERT_TRUE(addRow(
      g, {{R::NOMBRE_BANCO, "BANCO|X"}, {R::NO_CUENTA, " 12;3 "}, {ene, "100"}, {mar, "250"}}))
      << last().toStdString();
  EXPECT_EQ(texts(), (QStringList{kPregunta, kActualizado}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
  // Separators and outer blanks are removed before storing: "BANCO|X" becomes BANCOX and " 12;3 "
  // becomes 123. The duplicate below must therefore be typed in the cleaned form.
  EXPECT_EQ(storedColumn("NOMBRE_BANCO", "MN"), QStringList{"BANCOX"});
  EXPECT_EQ(storedColumn("NO_CUENTA", "MN"), QStringList{"123"});
  EXPECT_EQ(storedColumn("TOTAL_AÑO", "MN"), QStringList{"350"});
  // National rows have no exchange rate; the column stays null instead of becoming 0.
  EXPECT_EQ(storedColumn("TCAMBIO_ENE", "MN"), QStringList{"<null>"});
  ui().reset();
  // The row check knows nothing of duplicates: it passes the row and asks its question, and the
  // refusal only comes when the row is stored, as a second message.
  EXPECT_FALSE(addRow(g, {{R::NOMBRE_BANCO, "BANCOX"}, {R::NO_CUENTA, "123"}, {ene, "1"}}));
  EXPECT_EQ(texts().value(0), kPregunta);  // the same institution and account: refused
  EXPECT_EQ(texts().size(), 2);
  g->setRow(0);
  // Only January changes, and the total is worked out again from all months: 200 + 250 = 450.
  g->setCellValue(ene, QStringLiteral("200"));
  ASSERT_TRUE(g->update()) << last().toStdString();
  EXPECT_EQ(storedColumn("TOTAL_AÑO", "MN"), QStringList{"450"});
  g->clearSelection();
  g->selectRow(0);
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(storedColumn("TOTAL_AÑO", "MN"), QStringList{});
}

// Checks how a foreign row is calculated: each month's amount times its rate gives that month's
// product, and the products' sum is rounded to a whole unit, a half going to the even one. Rows
// that pass stay in the grids, and the later counts and the duplicate depend on them.
TEST_P(Anexo8A, ForeignRowCheck) {
  storedHeader();
  // The hidden account column of a foreign row is filled with the current date, so the clock is
  // fixed to make the stored 05/03/2026 predictable. It has to be in place before any row is
  // added.
  ScopedClock clock(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  struct Case {
    int grid;
    Cells cells;
    QString message;  // empty: stored
    QStringList months;
    QString total;
  };
  // An empty message means the row must be stored; months then lists the products from January on.
  // In the last case 7 x 0 = 0, 0 x 3 = 0 and 2 x 1.5 = 3, so a month without a usable rate adds
  // nothing and does not block the row.
  const Case cases[] = {
      {1, foreignRow("", {{0, "100", "19.5"}}), "El campo NOMBRE*" + kPide, {}, {}},
      {2, foreignRow(" | ", {{0, "100", "19.5"}}), "El campo NOMBRE*" + kPide, {}, {}},
      {1, foreignRow("BANCO", {{0, "100", "0"}, {1, "5", ""}}), kCero, {}, {}},
      // Less than a half rounds to nothing.
      {2, foreignRow("BANCO", {{0, "1", "0.4999"}}), kCero, {}, {}},
      // 1950 + 122.5 = 2072.5 goes to the even 2072; 2073.5 to 2074.
      {1,
       foreignRow("BANCO UNO", {{0, "100", "19.5"}, {1, "10", "12.25"}}),
       "",
       {"1950", "122.5"},
       "2072"},
      {2,
       foreignRow("PAIS", {{0, "100", "19.5"}, {1, "10", "12.35"}}),
       "",
       {"1950", "123.5"},
       "2074"},
      // A lone point or an empty rate counts as 0.
      {1,
       foreignRow("BANCO DOS", {{0, "7", "."}, {1, "", "3"}, {2, "2", "1.5"}}),
       "",
       {"0", "0", "3"},
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells[0].second.toString().toStdString() + " " + c.message.toStdString());
    ui().reset();
    DataGrid* g = w.grid(c.grid)->grid();
    // The result is kept because both outcomes are valid here; a refused row ends its case before
    // the database is read.
    const bool stored = addRow(g, c.cells);
    EXPECT_EQ(stored, c.message.isEmpty()) << last().toStdString();
    if (!stored) {
      EXPECT_EQ(texts(), QStringList{c.message});
      continue;
    }
    const QString kind = c.grid == 1 ? QStringLiteral("ME") : QStringLiteral("EA");
    // Relies on foreignRow placing the institution's name as the first cell.
    const QString name = c.cells[0].second.toString();
    Recordset rs;
    rs.open(cn(),
            "SELECT * FROM T_ANEXO_HTRDIV_RETENCIONES WHERE NOMBRE_BANCO = ? AND "
            "CVE_TIPO_RETENCION = ?",
            {name, kind});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("NO_CUENTA").toString(), QStringLiteral("05/03/2026"));
    const QStringList suffix = retentionMonthSuffixes();
    for (int m = 0; m < c.months.size(); ++m)
      EXPECT_EQ(Currency::fromVariant(rs.field("TOTAL_" + suffix[m])).toString(), c.months[m]);
    // No case fills December, and its product is still stored as 0, not null.
    EXPECT_EQ(Currency::fromVariant(rs.field("TOTAL_DIC")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Currency::fromVariant(rs.field("TOTAL_AÑO")).toString(), c.total);
  }

  // A second row of one institution on one day is the same row: the grid's own message.
  DataGrid* g = w.grid(1)->grid();
  ui().reset();
  // The fixed date gives this row the same account value as the stored BANCO UNO, so name, account
  // and kind all repeat even though the amounts differ.
  EXPECT_FALSE(addRow(g, foreignRow("BANCO UNO", {{0, "1", "1"}})));
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, kPregunta);
  EXPECT_NE(ui().messages[1].text, kActualizado);
  // The 3 belongs to BANCO DOS and the 2072 to BANCO UNO, which was stored first; a third value
  // would mean the duplicate got in.
  EXPECT_EQ(storedColumn("TOTAL_AÑO", "ME"), (QStringList{"3", "2072"}));

  // Rates that are no number, and products beyond money: the check's error box, no row.
  for (const Cells& cells :
       {foreignRow("MALO", {{0, "1", "1.2.3"}}), foreignRow("MALO", {{0, "1", "1A"}}),
        foreignRow("ENORME", {{0, "900000000000000", "100"}})}) {
    ui().reset();
    EXPECT_FALSE(addRow(g, cells));
    ASSERT_EQ(ui().messages.size(), 1u);
    // The title separates an error raised while calculating from an ordinary refusal, which the
    // national check shows under kAviso.
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("BeforeUpdate......"));
  }
  // Still only BANCO UNO and BANCO DOS: none of the failed rows was left behind.
  EXPECT_EQ(w.grid(1)->rows(), 2);
}

// The handler changes the key code it is given: 0 means the key is dropped, any other value goes
// through. Amount columns (4, 37) refuse the decimal point and rate columns (5, 38) accept it.
// Backspace (8) and Escape (27) pass, while Enter (13) is dropped in the name.
TEST_P(Anexo8A, KeysOfTheGrids) {
  storedHeader();
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  struct Case {
    int grid, col, key, expected;
  };
  const Case cases[] = {
      {0, R::NOMBRE_BANCO, 'a', 'A'},
      {0, R::NOMBRE_BANCO, '\'', '\''},
      {0, 4, '.', 0},
      {0, 4, '7', '7'},
      {1, 4, '.', 0},
      {1, 5, '.', '.'},
      {2, 38, '.', '.'},
      {2, 37, 'x', 0},
      {1, R::NOMBRE_BANCO, ';', 0},
      {1, R::NOMBRE_BANCO, 13, 0},
      {1, 5, 8, 8},
      {2, 5, 27, 27},
  };
  for (const Case& c : cases) {
    DataGrid* g = w.grid(c.grid)->grid();
    // The filter depends on the current column, so the column is set before the key is sent.
    g->setCol(c.col);
    // A copy, because raiseKeyPress writes its answer into its argument and the cases are const.
    int key = c.key;
    w.grid(c.grid)->grid()->raiseKeyPress(key);
    EXPECT_EQ(key, c.expected) << c.grid << " " << c.col << " " << c.key;
  }
}

// Storing or deleting a row writes new sums and differences to the stored header using the stored
// declared amounts, while the screen goes on using what the user has typed. The two may differ
// until the header is saved.
TEST_P(Anexo8A, EveryRowRewritesTheStoredSumsAndLeavesPendingEditsUnsaved) {
  storedHeader({{QStringLiteral("IMPORTE_DECLARACION_MN"), 1500},
                {QStringLiteral("IMPORTE_DECLARACION_EA"), 100}});
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  w.setAmount(5, Currency::fromUnits(999));  // typed, not saved
  w.btnGuardar->setEnabled(true);            // as typing does
  DataGrid* mn = w.grid(0)->grid();
  ASSERT_TRUE(addRow(mn, {{R::NOMBRE_BANCO, "A"}, {R::NO_CUENTA, "1"}, {4, "1000"}}));
  ASSERT_TRUE(addRow(mn, {{R::NOMBRE_BANCO, "B"}, {R::NO_CUENTA, "2"}, {15, "250"}}));
  ASSERT_TRUE(addRow(w.grid(2)->grid(), foreignRow("PAIS", {{0, "250", "2"}})));
  // Fields 1 to 9 in order. MN: 1000 + 250 = 1250, less 1500 is -250. EA: 250 x 2 = 500, less 100
  // is 400. Field 5 stays empty in the database and its difference 0, because the 999 typed above
  // must not be saved along with a row.
  EXPECT_EQ(storedFields(),
            (QStringList{"1250", "1500", "-250", "0", "", "0", "500", "100", "400"}));
  EXPECT_EQ(w.amount(5), Currency::fromUnits(999));
  EXPECT_EQ(w.amount(6), Currency::fromUnits(-999));  // the screen counts its own edit
  // The typed 999 is still waiting to be saved, so storing rows must not switch the button off.
  EXPECT_TRUE(w.btnGuardar->isEnabled());
  EXPECT_EQ(last(), kActualizado);

  // Switched off by hand so the check after the deletion can show that deleting rows does not
  // switch it on.
  w.btnGuardar->setEnabled(false);
  ui().reset();
  test::selectRows(mn, {0, 1});
  ASSERT_TRUE(mn->deleteSelected());
  // One question and one closing message cover the whole selection, not one pair per row.
  EXPECT_EQ(texts(), (QStringList{"Se eliminarán 2 registro(s). ¿ Esta seguro ?",
                                  "El registro seleccionado se eliminó correctamente."}));
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Critical);
  // Only the MN sums change: 0 - 1500 = -1500. The EA figures stay as the earlier row left them.
  EXPECT_EQ(storedFields(), (QStringList{"0", "1500", "-1500", "0", "", "0", "500", "100", "400"}));
  EXPECT_EQ(w.amount(5), Currency::fromUnits(999));
  EXPECT_FALSE(w.btnGuardar->isEnabled());

  // No answered to the deletion keeps the row.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  DataGrid* ea = w.grid(2)->grid();
  ea->clearSelection();
  ea->selectRow(0);
  EXPECT_FALSE(ea->deleteSelected());
  EXPECT_EQ(w.grid(2)->rows(), 1);
}

// Saves the header first with a declared amount missing, then with two grids empty, then with rows
// of all three kinds; the closing message differs in each of the last two.
TEST_P(Anexo8A, ValidationStoreAndItsMessages) {
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  struct Case {
    std::vector<int> filled;
    int field, page;
    QString message;
  };
  const Case cases[] = {
      {{5, 8},
       2,
       0,
       "En los datos de IMPUESTOS RETENIDOS POR BANCOS EN MONEDA NACIONAL, el campo IMPORTE "
       "SEGUN DECLARACIÓN es requerido."},
      {{2, 8},
       5,
       1,
       "En los datos de IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA, el campo IMPORTE "
       "SEGUN DECLARACIÓN es requerido."},
      {{2, 5},
       8,
       2,
       "En los datos de IMPUESTOS RETENIDOS EN EL EXTRANJERO ACREDITABLE (ART. 6 DE LA LISR), el "
       "campo IMPORTE SEGUN DECLARACIÓN es requerido."},
  };
  for (const Case& c : cases) {
    for (int i : {2, 5, 8}) w.setFieldText(i, QString());
    // Zero counts as an amount given; only an empty field is refused.
    for (int i : c.filled) w.setFieldText(i, QStringLiteral("0"));
    // Starts on a page other than the expected one, so the page check proves that the validation
    // moved there.
    w.pages()->setCurrentIndex(c.page == 0 ? 2 : 0);
    ui().reset();
    w.btnGuardar_Click();
    EXPECT_EQ(texts(), QStringList{c.message});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(w.pages()->currentIndex(), c.page);
    EXPECT_EQ(QApplication::focusWidget(), w.field(c.field)) << c.field;
    // storedFields gives "-" when there is no header row, so this shows that the refused save
    // wrote nothing.
    EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  }

  // Stored with grids 1 and 2 empty: their captions listed, the first one's page selected.
  retention(QStringLiteral("MN"), QStringLiteral("BANCO"), QStringLiteral("1"), 40);
  // The row went straight into the database; without a new query the grid would still count as
  // empty and its caption would be listed in the message.
  w.grid(0)->grid()->requery();
  w.pages()->setCurrentIndex(0);
  w.setFieldText(2, QStringLiteral("10"));
  w.setFieldText(5, QStringLiteral("0"));
  w.setFieldText(8, QStringLiteral("0"));
  ui().reset();
  w.btnGuardar_Click();
  EXPECT_EQ(texts(),
            (QStringList{"¿ Realmente desea que se guarden los datos ?",
                         "Datos registrados, puede continuar con la captura de datos de: \r\n"
                         "IMPUESTOS RETENIDOS POR BANCOS EN MONEDA EXTRANJERA\r\n"
                         "IMPUESTOS RETENIDOS EN EL EXTRANJERO, ACREDITABLE (ART. 6 DE LA LEY "
                         "DEL ISR)"}));
  EXPECT_EQ(w.pages()->currentIndex(), 1);
  // 40 retained less 10 declared leaves 30. Kinds with no rows are stored with a sum of 0.
  EXPECT_EQ(storedFields(), (QStringList{"40", "10", "30", "0", "0", "0", "0", "0", "0"}));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // The grids take rows only once a header is stored, so this first save is what enables them.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(w.grid(k)->grid()->isEnabled());

  // With a row of every kind: the standard text.
  retention(QStringLiteral("ME"), QStringLiteral("BANCO"), QStringLiteral("1"), 1);
  retention(QStringLiteral("EA"), QStringLiteral("PAIS"), QStringLiteral("1"), 1);
  for (int k = 1; k < 3; ++k) w.grid(k)->grid()->requery();
  w.setFieldText(8, QStringLiteral("1"));
  ui().reset();
  w.btnGuardar_Click();
  EXPECT_EQ(last(),
            QStringLiteral("Datos registrados.\r\n\r\nPuede continuar con la captura de los "
                           "datos de los otros anexos correspondientes."));
  // ME: 1 - 0 = 1, its declared 0 kept from the save before. EA: 1 - 1 = 0.
  EXPECT_EQ(storedFields(), (QStringList{"40", "10", "30", "1", "0", "1", "1", "1", "0"}));
}

// REGISTRO with an empty grid gets one question naming it; with rows in all grids it gets the
// warning about unsaved changes and then, after a Yes, the plain question. The other profiles get
// only the plain one, whatever the grids hold.
TEST_P(Anexo8A, ClosingQuestionsByProfileAndEmptyGrids) {
  storedHeader();
  const QString cerrar = QStringLiteral("¿Realmente desea cerrar el módulo?");
  const QString faltan = QStringLiteral("No ha capturado datos de: \r\n") +
                         wAnexoHTRDIV::pageCaptions()[2] + QStringLiteral("\r\n\r\n") + cerrar;
  const QString perder =
      QStringLiteral("Todos los cambios realizados se perderan si no los ha guardado.\r\n\r\n") +
      cerrar;
  // MN and ME always have a row here, so only the EA caption can appear among the missing ones.
  retention(QStringLiteral("MN"), QStringLiteral("BANCO"), QStringLiteral("1"), 1);
  retention(QStringLiteral("ME"), QStringLiteral("BANCO"), QStringLiteral("1"), 1);
  struct Case {
    QString perfil;
    bool full;
    std::vector<MsgAnswer> answers;
    QStringList asked;
    bool closes;
  };
  // Answers run out on purpose in some cases to show the defaults: the missing-data question
  // closes when left unanswered, the plain one keeps the window open.
  const Case cases[] = {
      {"REGISTRO", false, {}, {faltan}, true},
      {"REGISTRO", false, {MsgAnswer::No}, {faltan}, false},
      {"REGISTRO", true, {MsgAnswer::Yes, MsgAnswer::Yes}, {perder, cerrar}, true},
      {"REGISTRO", true, {MsgAnswer::Yes}, {perder, cerrar}, false},  // the second defaults No
      {"REGISTRO", true, {MsgAnswer::No}, {perder}, false},
      {"ADMINISTRACION", false, {MsgAnswer::Yes}, {cerrar}, true},
      {"ANALISIS", true, {}, {cerrar}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil.toStdString() + (c.full ? " full" : " empty"));
    if (c.full) {
      // Deleting first keeps the setup the same for repeated cases; a second identical EA row
      // would clash with the one already stored.
      cn().execute("DELETE FROM T_ANEXO_HTRDIV_RETENCIONES WHERE CVE_TIPO_RETENCION = 'EA'");
      retention(QStringLiteral("EA"), QStringLiteral("PAIS"), QStringLiteral("1"), 1);
    } else {
      cn().execute("DELETE FROM T_ANEXO_HTRDIV_RETENCIONES WHERE CVE_TIPO_RETENCION = 'EA'");
    }
    gsPerfil = c.perfil;
    // A new window per case, created after the profile and the rows are set, because load() is
    // where it picks them up.
    wAnexoHTRDIV w;
    ASSERT_TRUE(w.load());
    ui().reset();
    ui().answers = c.answers;
    EXPECT_EQ(w.Form_Unload(), c.closes);
    EXPECT_EQ(texts(), c.asked);
    if (c.asked[0] != cerrar) {
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar"));
      EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::First);
    }
    if (c.asked.back() == cerrar) EXPECT_EQ(ui().messages.back().defaultButton, MsgDefault::Second);
  }
}

// Follows the header's existence from start to end: no header blocks new rows, a stored one lets
// the grids work, and deleting it disables them again.
TEST_P(Anexo8A, GuardPageChangeDeleteAndRestore) {
  wAnexoHTRDIV w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  // A new row while no header is stored: the message, the grid disabled, the focus on the
  // declared amount of its page.
  w.pages()->setCurrentIndex(1);
  // load() leaves the grid disabled without a header, so it is enabled by hand and beforeInsert
  // called directly to reach the guard behind that first barrier.
  w.grid(1)->grid()->setEnabled(true);
  bool cancel = false;
  w.grid(1)->beforeInsert(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(texts(), QStringList{"Para que pueda registrar los datos de las Sociedades es "
                                 "necesario que capture el Monto Retenido que reportó en la "
                                 "declaración  y guarde los datos."});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_FALSE(w.grid(1)->grid()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w.field(5));

  // A page change re-reads the rows of its kind stored elsewhere.
  storedHeader({{QStringLiteral("IMPORTE_DECLARACION_EA"), 3}});
  wAnexoHTRDIV v;
  ASSERT_TRUE(v.load());
  // Added after v was loaded, so the grid still shows 0 rows until the page change reads it again.
  retention(QStringLiteral("EA"), QStringLiteral("PAIS"), QStringLiteral("1"), 9);
  EXPECT_EQ(v.grid(2)->rows(), 0);
  v.pages()->setCurrentIndex(2);
  EXPECT_EQ(v.grid(2)->rows(), 1);

  // Restaurar drops a half-typed amount and a half-edited row.
  v.setFieldText(8, QStringLiteral("77"));
  DataGrid* ea = v.grid(2)->grid();
  ea->setRow(0);
  ea->setCellValue(R::NOMBRE_BANCO, QStringLiteral("OTRO"));
  // Restoring goes back to what is stored: the 77 typed becomes 3 again and the pending name OTRO
  // gives way to PAIS.
  v.btnRestaurar_Click();
  EXPECT_EQ(v.amount(8), Currency::fromUnits(3));
  EXPECT_FALSE(ea->isEditing());
  EXPECT_EQ(ea->cellText(0, R::NOMBRE_BANCO), QStringLiteral("PAIS"));

  // Eliminar takes the header row and every retention row; print then has nothing.
  ui().reset();
  v.btnEliminar_Click();
  EXPECT_EQ(texts(), (QStringList{"¿ Realmente desea eliminar los datos registrados ?",
                                  "Registro eliminado."}));
  EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  EXPECT_EQ(storedColumn("NOMBRE_BANCO", "EA"), QStringList{});
  EXPECT_EQ(v.grid(2)->rows(), 0);
  // With the header gone the grid is closed to new rows again, as after the first load.
  EXPECT_FALSE(v.grid(2)->grid()->isEnabled());
  ui().reset();
  v.btnImprimir_Click();
  EXPECT_EQ(last(), QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
}

// Supplies the parameter values; GoogleTest runs a TEST_P body only for values that an
// instantiation gives it.
Q7305_DB_ENGINES(Anexo8A);

}  // namespace
