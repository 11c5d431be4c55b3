// ANEXO 10D: the window (load on the summary, the six kinds feeding it, validation, store,
// delete, close, reading profiles) and its six retention grids (shapes, row checks by kind,
// the header after each row, the page change).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>

#include "annexes/GridAnnexSupport.h"
#include "annexes/consolidation10/wAnexoHTIRC.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"
#include "grid/GridModel.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using W = wAnexoHTIRC;
using Cells = std::vector<std::pair<int, QVariant>>;

const QString kCerrar = test::kCloseQuestion;
const QString kGuardarFila =
    QStringLiteral("¿Realmente desea que se guarden los datos del registro actual?");
const QString kGuardada = QStringLiteral("Los datos se guardaron correctamente.");
// Indexed by the window's kind constants, so the order must stay MN, ME, CA, CO, MA, MB.
// retention() writes the code at position kind into CVE_TIPO_RETENCION; a swapped pair would file
// rows under the wrong kind.
const char* const kCodes[] = {"MN", "ME", "CA", "CO", "MA", "MB"};

// Each test builds its own rows through these helpers and then loads a window over them. Rows go
// straight to the tables, so a window already loaded shows them only after a requery or a page
// change.
class Anexo10D : public test::AnnexTest {
 protected:
  // A stored header row with the declared amounts (in units) of the kinds given.
  void storedHeader(const std::vector<std::pair<int, int>>& declared = {}) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIRC (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
    // Same order as kCodes, because the kind of each pair is used directly as the index: kind 3
    // (CO) sets DECLARADO_C1. A kind that is not given keeps whatever the bare INSERT left, which
    // the window shows as an empty field.
    static const char* const columns[] = {"DECLARADO_A1", "DECLARADO_A2", "DECLARADO_B",
                                          "DECLARADO_C1", "DECLARADO_C2", "DECLARADO_D"};
    for (const auto& [kind, units] : declared)
      cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIRC SET %1 = ?").arg(columns[kind]),
                   {Currency::fromUnits(units).toVariant()});
  }
  // A stored row of a kind with its year total and creditable tax.
  void retention(int kind, const QString& name, int total, int creditable = 0) {
    // NO_CUENTA is '1' in every row made here, so two rows of one kind need different names: a
    // kind refuses a repeated name and account. CO, MA and MB are summed by the creditable tax,
    // the other three by the year total, hence the two amounts.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTIRC_RETENCIONES (ID_SOLICITUD, "
                       "CVE_TIPO_RETENCION, NOMBRE_BANCO, NO_CUENTA, TOTAL_AÑO, "
                       "IMPUESTO_ACREDITABLE) VALUES (?, ?, ?, '1', ?, ?)"),
        {gsIdSolicitud, QString::fromLatin1(kCodes[kind]), name,
         Currency::fromUnits(total).toVariant(), Currency::fromUnits(creditable).toVariant()});
  }
  // The stored header fields 1 to 33 as texts ("" Null, "-" no row).
  QStringList storedFields() {
    // Fields are read by position from SELECT *, so this depends on the column order of the table.
    // The list starts at 0 while the fields start at 1: field 19 is entry 18. With no row every
    // entry is "-", and eof is tested first so that no field is read then.
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIRC WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    QStringList out;
    for (int i = 1; i <= 33; ++i)
      out << (rs.eof()               ? QStringLiteral("-")
              : rs.field(i).isNull() ? QString()
                                     : Currency::fromVariant(rs.field(i)).toString());
    return out;
  }
  // Both ends are included. The texts come from the window, so comparing them with storedFields()
  // tells a value on screen from a saved one.
  static QStringList shownFields(const W& w, int first, int last) {
    QStringList out;
    for (int i = first; i <= last; ++i) out << w.fieldText(i);
    return out;
  }
  static void fillDeclared(W& w, const QString& text = QStringLiteral("1")) {
    for (int k = 0; k < W::kKinds; ++k) w.setFieldText(W::declaredField(k), text);
  }
};

// No header row is stored here, which is why the six grids are expected disabled, the boxes empty
// and the four buttons off.
TEST_P(Anexo10D, OpensOnTheSummaryWithSixGridsOfTheirShapes) {
  W w;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ANEXO 10D: AAA0101010001200932"));
  auto* outer = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->tabText(0), QStringLiteral("ANEXO 10D - DETERMINACIÓN DEL SALDO A FAVOR DEL "
                                              "ISR Y/O IMPAC. IMPUESTOS RETENIDOS CONSOLIDACIÓN"));
  ASSERT_EQ(w.pages()->count(), 7);
  EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
  // Column counts by kind, hidden columns included. ME and MB are wider because each month takes
  // three columns (amount, rate, product) instead of one.
  const int widths[] = {17, 42, 17, 21, 21, 45};
  for (int k = 0; k < W::kKinds; ++k) {
    EXPECT_EQ(w.pages()->tabText(k), W::pageCaptions()[k]);
    DataGrid* g = w.grid(k)->grid();
    EXPECT_EQ(g->columnCount(), widths[k]) << k;
    // The grid carries its page's caption from the load on.
    EXPECT_EQ(g->caption(), W::pageCaptions()[k]);
    EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(w.isEmpty(W::boxField(k)));
    EXPECT_EQ(w.label(W::boxField(k))->text(), QStringLiteral("SUMA DE RETENCIONES"));
  }
  for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar, w.btnImprimir})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(w.isEmpty(1));  // nothing computed at load

  struct Column {
    int kind, col;
    QString field, caption;
    bool hidden;
  };
  // Samples at the places where the shapes differ. In MB the months start at column 5 with three
  // columns each, so the product of month m, counted from 0, is at 7 + 3m: September (8) gives 31
  // and October 34. ME starts one column earlier, so its December product is at 6 + 33 = 39.
  const Column columns[] = {
      {W::MN, 16, "TOTAL_AÑO", "TOTAL DE LA CUENTA", false},
      {W::ME, 1, "CVE_TIPO_RETENCION", "TIPO DE RENTENCION", true},
      {W::ME, 2, "NOMBRE_BANCO", "DENOMINACIÓN O RAZÓN SOCIAL*", false},
      {W::ME, 39, "TOTAL_DIC", "TOTAL EN M.N.", false},
      {W::ME, 40, "TOTAL_AÑO", "TOTAL DE LA CUENTA", false},
      {W::ME, 41, "F_CAPTURA", "F_CAPTURA", true},
      {W::CO, 2, "NOMBRE_SOCIEDAD", "NOMBRE DE LA SOCIEDAD*", true},
      {W::CO, 18, "PART_CONSOLIDABLE", "% PART. CONSOLIDABLE", false},
      {W::CO, 19, "IMPUESTO_ACREDITABLE", "IMPUESTO ACREDITABLE CONSOLIDACIÓN", false},
      {W::CO, 20, "IMPUESTO_CONTROLADA", "IMPUESTO A CARGO DE LA CONTROLADA", false},
      {W::MA, 20, "IMPUESTO_CONTROLADA", "IMPUESTO A CARGO CONTROLADA", false},
      {W::MB, 2, "NOMBRE_SOCIEDAD", "NOMBRE DE LA SOCIEDAD", true},
      {W::MB, 31, "TOTAL_SEP", "TOTAL EN M.N.", false},
      {W::MB, 34, "TOTAL_OCT", "TOTAL_OCT", false},
      {W::MB, 43, "IMPUESTO_ACREDITABLE", "IMPUESTO ACREDITABLE CONSOLIDACIÓN", false},
      {W::MB, 44, "IMPUESTO_CONTROLADA", "IMPUESTO A CARGO CONTROLADA", false},
  };
  for (const Column& c : columns) {
    const GridColumn& col = w.grid(c.kind)->grid()->column(c.col);
    EXPECT_EQ(col.dataField, c.field) << c.kind << " " << c.col;
    // The caption is left unchecked only for a hidden F_CAPTURA; the other hidden columns still
    // have theirs compared.
    if (!c.hidden || c.field != "F_CAPTURA") EXPECT_EQ(col.caption, c.caption) << c.col;
    EXPECT_EQ(col.hidden, c.hidden) << c.kind << " " << c.col;
  }
  EXPECT_EQ(w.grid(W::MB)->grid()->column(5).group, QStringLiteral("ENERO"));
  EXPECT_EQ(w.grid(W::MB)->grid()->column(3).group, QStringLiteral("RETENEDOR"));
}

// One fixture with rows of every kind: each kind feeds its own summary row, in page order.
TEST_P(Anexo10D, TheSixKindsFeedTheSummaryAndARowStoresItsFollowers) {
  storedHeader(
      {{W::MN, 100}, {W::ME, 200}, {W::CA, 300}, {W::CO, 400}, {W::MA, 500}, {W::MB, 600}});
  // 7 differs on purpose from the 115 that the MN rows add up to, so the checks after the load can
  // tell a stored total from a computed one.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIRC SET TOTAL_A1 = ?"),
               {Currency::fromUnits(7).toVariant()});
  // The amounts give differences of both signs, and CO, MA and MB have a year total of 1000 far
  // from their creditable tax, so summing the wrong column would show at once.
  retention(W::MN, "A", 110);
  retention(W::MN, "B", 5);
  retention(W::ME, "A", 190);
  retention(W::CA, "A", 330);
  retention(W::CO, "A", 1000, 410);
  retention(W::MA, "A", 1000, 480);
  retention(W::MB, "A", 1000, 650);
  W w;
  ASSERT_TRUE(w.load());
  // Shown as stored; the boxes mirror the stored sums.
  EXPECT_EQ(w.fieldText(1), QStringLiteral("7"));
  EXPECT_EQ(w.fieldText(W::boxField(W::MN)), QStringLiteral("7"));
  // Field 3 is the difference between fields 1 and 2. It stays empty although 7 and 100 are both
  // there, since loading derives nothing.
  EXPECT_TRUE(w.isEmpty(3));
  EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
  EXPECT_TRUE(w.grid(W::MB)->grid()->isEnabled());

  // Entering a summary field recomputes it all.
  w.show();
  // The recalculation hangs on a focus change, and a widget gets focus only in the active window.
  // Without this line the fields would keep their loaded values.
  QApplication::setActiveWindow(&w);
  w.field(2)->setFocus();
  QApplication::processEvents();
  // Three fields per kind: withheld, declared, difference. MN is 110 + 5 = 115 against 100, so 15;
  // CO takes its creditable 410, not its total of 1000, against 400, so 10.
  EXPECT_EQ(shownFields(w, 1, 18),
            (QStringList{"115", "100", "15", "190", "200", "-10", "330", "300", "30", "410", "400",
                         "10", "480", "500", "-20", "650", "600", "50"}));
  // Subtotals in the same threes. 115 + 190 = 305 for the A kinds, plus 330 of CA is 635; 410 +
  // 480 = 890 for the C kinds, plus 650 of MB is 1540; and 635 + 1540 = 2175 for everything,
  // against 2100 declared.
  EXPECT_EQ(shownFields(w, 19, 33),
            (QStringList{"305", "300", "5", "635", "600", "35", "890", "900", "-10", "1540", "1500",
                         "40", "2175", "2100", "75"}));
  // The six boxes repeat the withheld amount of their own kind, the first field of each group of
  // three.
  EXPECT_EQ(shownFields(w, 34, 39), (QStringList{"115", "190", "330", "410", "480", "650"}));

  // A row stored while a declared amount waits unsaved: the stored declared amount serves,
  // the typed one stays on screen, Guardar stays enabled for it.
  w.setFieldText(2, QStringLiteral("999"));
  w.btnGuardar->setEnabled(true);  // as typing does
  ui().reset();
  ASSERT_TRUE(addRow(w.grid(W::MN)->grid(), {{2, "C"}, {3, "1"}, {4, "1000"}}));
  EXPECT_EQ(texts(), (QStringList{kGuardarFila, kGuardada}));
  // The new 1000 makes MN 1115, and its difference is taken from the stored 100, giving 1015; the
  // typed 999 would have given 116. The subtotals move by the same 1000: 305 to 1305, and 2175 to
  // 3175.
  const QStringList stored = storedFields();
  EXPECT_EQ(stored.mid(0, 3), (QStringList{"1115", "100", "1015"}));
  EXPECT_EQ(stored[18], QStringLiteral("1305"));  // A
  EXPECT_EQ(stored[20], QStringLiteral("1005"));  // A's difference
  EXPECT_EQ(stored[30], QStringLiteral("3175"));  // all withholdings
  EXPECT_EQ(stored[32], QStringLiteral("1075"));
  EXPECT_EQ(w.fieldText(2), QStringLiteral("999"));
  EXPECT_EQ(w.fieldText(W::boxField(W::MN)), QStringLiteral("1115"));
  EXPECT_TRUE(w.btnGuardar->isEnabled());

  // A deleted row stores the followers again.
  DataGrid* mb = w.grid(W::MB)->grid();
  ui().reset();
  // Clearing first makes the selection exactly one row, which the count in the confirmation text
  // depends on.
  mb->clearSelection();
  mb->selectRow(0);
  ASSERT_TRUE(mb->deleteSelected());
  EXPECT_EQ(texts(), (QStringList{"Se eliminará(n) 1 registro(s). ¿Esta seguro?",
                                  "El registro seleccionado se eliminó correctamente."}));
  EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
  // Fields 16 to 18. The deleted row was the only one of MB, so its sum becomes 0, not Null, and
  // the difference is 0 - 600.
  EXPECT_EQ(storedFields().mid(15, 3), (QStringList{"0", "600", "-600"}));
  EXPECT_EQ(w.fieldText(W::boxField(W::MB)), QStringLiteral("0"));
}

TEST_P(Anexo10D, RowChecksAndDerivationsByGrid) {
  // Grids take new rows only once a header is stored; without it every case below would be stopped
  // before its row check.
  storedHeader();
  W w;
  ASSERT_TRUE(w.load());
  struct Row {
    int kind;
    Cells cells;
    QString refusal;  // "" stored
    std::vector<std::pair<int, QString>> derived;
  };
  const QString cero = QStringLiteral(
      "El monto total de la retención debe ser mayor a cero, por favor corrija el dato.");
  const QString part = QStringLiteral("El campo % PART. CONSOLIDABLE");
  const QString pide = QStringLiteral(" es requerido, por favor registre el dato.");
  // The cases run in order in one window and stored rows stay, so accounts change within a kind to
  // avoid duplicates. Amounts round to whole units: 1001 at 60 % is 600.6, stored as 601, and
  // 13500 at 12.123456 % is about 1636.67, stored as 1637. A tax borne of "0" passes in MA, while
  // one left out in CO is refused.
  const Row rows[] = {
      {W::MN, {{2, "A"}, {3, "1"}, {4, "100"}, {6, "200"}}, "", {{16, "300"}}},
      {W::MN, {{2, "  "}, {3, "1"}, {4, "1"}}, "El campo NOMBRE DEL RETENEDOR*" + pide, {}},
      {W::CA, {{2, "A"}, {3, "1"}, {4, "0"}}, cero, {}},
      {W::CA, {{2, "A"}, {3, " "}, {4, "5"}}, "El campo NO. DE CUENTA*" + pide, {}},
      // Halves to the even unit; the zero test before the rounding.
      {W::ME, {{2, "X"}, {3, "1"}, {4, "10"}, {5, "10.25"}}, "", {{6, "102.5"}, {40, "102"}}},
      {W::ME, {{2, "X"}, {3, "2"}, {4, "10"}, {5, "10.35"}}, "", {{40, "104"}}},
      {W::ME, {{2, "X"}, {3, "3"}, {4, "1"}, {5, "0.4"}}, "", {{40, "0"}}},
      {W::ME,
       {{2, "X"}, {3, "4"}, {4, "0"}, {5, "17.5"}},
       "El monto total de la retención debe ser mayor a cero, por favor corrija el(los) dato(s).",
       {}},
      {W::CO,
       {{3, "R"}, {4, "1"}, {5, "1001"}, {18, "60"}, {20, "5"}},
       "",
       {{17, "1001"}, {19, "601"}}},
      {W::CO,
       {{3, "R"}, {4, "2"}, {5, "10"}, {18, "100.0001"}, {20, "5"}},
       part + " no puede ser mayor a 100, por favor corrijalo.",
       {}},
      // The participation before the tax borne.
      {W::CO,
       {{3, "R"}, {4, "2"}, {5, "10"}, {18, "0"}},
       part + " debe ser mayor a cero, por favor corrijalo.",
       {}},
      {W::CO,
       {{3, "R"}, {4, "2"}, {5, "10"}, {18, "50"}},
       "El campo IMPUESTO A CARGO DE LA CONTROLADA" + pide,
       {}},
      {W::MA, {{3, "R"}, {4, "1"}, {5, "7"}, {18, "100"}, {20, "0"}}, "", {{17, "7"}, {19, "7"}}},
      {W::MA, {{3, "R"}, {4, "2"}, {18, "50"}, {20, "0"}}, cero, {}},
      {W::MB,
       {{3, "R"}, {4, "1"}, {5, "1000"}, {6, "13.5"}, {42, "12.12345678"}, {44, "1"}},
       "",
       {{7, "13500"}, {41, "13500"}, {43, "1637"}}},
      {W::MB, {{3, "R"}, {4, "2"}, {42, "50"}, {44, "1"}}, cero, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(kCodes[r.kind]) + " " + r.refusal.toStdString());
    DataGrid* g = w.grid(r.kind)->grid();
    const bool stored = test::storeTyped(g, r.cells);
    if (r.refusal.isEmpty()) {
      ASSERT_TRUE(stored) << texts().join(u'|').toStdString();
      test::expectRowStored(kGuardarFila, kGuardada, QStringLiteral("Aviso!!!"));
      // The row just stored is the last one, so the derived cells are read there.
      for (const auto& [c, t] : r.derived) EXPECT_EQ(g->cellText(g->rows() - 1, c), t) << c;
      // The hidden NOMBRE_SOCIEDAD must stay unfilled by the grid. A Null and an empty text both
      // pass, because QString compares them as equal.
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_SOCIEDAD FROM T_ANEXO_HTIRC_RETENCIONES "
                                           "WHERE CVE_TIPO_RETENCION = ? AND NO_CUENTA = '1'"),
                            {QString::fromLatin1(kCodes[r.kind])})
                    .toString(),
                QString());
    } else {
      EXPECT_FALSE(stored);
      // A refusal keeps the row in edit with what was typed. The cancel at the end of this branch
      // is needed, or the next case would start on a half-entered row.
      EXPECT_TRUE(g->isEditing());
      EXPECT_EQ(texts(), QStringList{r.refusal});
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      g->cancelUpdate();
    }
  }
  // 12.12345678 was typed: the participation is cut to six decimals. Rounding would have given
  // 12.123457.
  EXPECT_DOUBLE_EQ(cn().scalar(QStringLiteral("SELECT PART_CONSOLIDABLE FROM "
                                              "T_ANEXO_HTIRC_RETENCIONES WHERE "
                                              "CVE_TIPO_RETENCION = 'MB'"))
                       .toDouble(),
                   12.123456);
  // The summary sums the creditable tax of the controlled companies' kinds.
  EXPECT_EQ(storedFields().mid(9, 1), QStringList{"601"});
  // Field 16 is MB's withheld amount: the creditable 1637, not the row's total of 13500.
  EXPECT_EQ(storedFields()[15], QStringLiteral("1637"));

  // Pasted text in an amount or a participation is a run-time failure of the check; a
  // duplicate within a kind gets the grid's own message only. Each leaves the row in edit.
  struct Bad {
    int kind;
    Cells cells;
    bool runTime;
  };
  // The last case repeats the name and account of the first MN row stored above, so it relies on
  // that row still being there.
  const Bad bad[] = {{W::MN, {{2, "D"}, {3, "4"}, {4, "12X"}}, true},
                     {W::CO, {{3, "D"}, {4, "4"}, {5, "1"}, {18, "1.2.3"}, {20, "1"}}, true},
                     {W::ME, {{2, "D"}, {3, "4"}, {4, "1"}, {5, "1A"}}, true},
                     {W::MN, {{2, "A"}, {3, "1"}, {4, "5"}}, false}};
  for (const Bad& b : bad) {
    DataGrid* g = w.grid(b.kind)->grid();
    ui().reset();
    // The row index equal to rows() is the new-row line. The cells are then set by code, which
    // skips the key filter and so lets "12X" reach the check, as pasting does.
    g->setRow(g->rows());
    for (const auto& [c, v] : b.cells) g->setCellValue(c, v);
    EXPECT_FALSE(g->update());
    EXPECT_TRUE(g->isEditing());
    EXPECT_FALSE(texts().contains(kGuardada));
    if (b.runTime) {
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("ps_BeforeUpdate......"));
    }
    g->cancelUpdate();
  }
}

TEST_P(Anexo10D, KeysByGridAndColumn) {
  storedHeader();
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  struct Case {
    int kind, col;
    QString typed, shown;
    int beeps;
  };
  // Each case holds the keys typed, the text left in the editor and the beeps. "1.5" in an amount
  // leaves "15" with one beep for the point, whereas the ";" in the account is dropped silently.
  const Case cases[] = {
      {W::MN, 4, "1.5", "15", 1},       // amounts: digits
      {W::CA, 3, "ab;1", "AB1", 0},     // the account: any key but ";", upper case
      {W::ME, 5, "1.5", "1.5", 0},      // a rate takes a point
      {W::CO, 18, "12.5X", "12.5", 1},  // the participation: digits and a point
      {W::MA, 20, "1a", "1A", 0},       // the tax borne: any key
      {W::MB, 5, "7.", "7", 1},        {W::MB, 6, "13.5", "13.5", 0},
      {W::MB, 42, "60.5", "60.5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kCodes[c.kind]) + " " + std::to_string(c.col));
    // The grid's page must be in front, since the search below accepts only an editor that is
    // visible.
    w.pages()->setCurrentIndex(c.kind);
    DataGrid* g = w.grid(c.kind)->grid();
    g->view()->setCurrentIndex(g->model()->index(g->rows(), c.col));
    ui().reset();
    // The first key goes to the view, which opens the editor with it; the remaining keys must go
    // to that editor. Both pass through the filter, so both count towards the beeps.
    QTest::keyClicks(g->view(), c.typed.left(1));
    QLineEdit* editor = nullptr;
    // The viewport may still hold hidden editors, so the visible one is picked.
    for (QLineEdit* e : g->view()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, c.typed.mid(1));
    EXPECT_EQ(editor->text(), c.shown);
    EXPECT_EQ(ui().beeps, c.beeps);
    g->cancelUpdate();
  }
}

TEST_P(Anexo10D, ValidationStoreAndDeleteMessages) {
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::setActiveWindow(&w);
  // The first empty declared amount in row order; zero is an amount.
  const std::vector<int> cases[] = {{17}, {5, 14}, {2, 17}, {11, 8}};
  // The numbers are the declared fields left empty. {11, 8} lists them backwards to show that the
  // order of the fields decides: 8 is reported.
  for (const std::vector<int>& empty : cases) {
    fillDeclared(w, QStringLiteral("0"));
    for (int i : empty) w.setFieldText(i, QString());
    // Starting on another page makes the return to the summary something the window has to do
    // itself.
    w.pages()->setCurrentIndex(0);
    ui().reset();
    w.btnGuardar_Click();
    const int first = *std::min_element(empty.begin(), empty.end());
    EXPECT_EQ(texts(), QStringList{"El campo " + w.label(first)->text() +
                                   QStringLiteral(" es requerido, por favor registre el dato.")});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
    EXPECT_EQ(QApplication::focusWidget(), w.field(first)) << first;
    EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  }
  // The caption ends in a blank, and the message joins it unchanged, so the text for this field
  // has two blanks before "es requerido".
  EXPECT_EQ(w.label(8)->text(), QStringLiteral("B. ISR, RETENIDO EN EL EXTRANJERO CONVERTIDO A "
                                               "MONEDA NACIONAL, CONTROLADORA "));

  const QString lista =
      QStringLiteral("Datos registrados, puede continuar con la captura de datos de: \r\n");
  const QStringList& p = W::pageCaptions();
  struct Store {
    std::vector<int> kinds;  // rows stored elsewhere before the save
    QString message;
    int page;
  };
  // Rows add up from one case to the next. With none, all six captions are listed and page 0
  // opens; with MN, CA and MB present, ME, CO and MA remain and the first of them, page 1, opens;
  // with all six the closing message appears and the summary stays.
  const Store stores[] = {
      {{}, lista + QStringList(p.mid(0, 6)).join("\r\n"), 0},
      {{W::MN, W::CA, W::MB}, lista + p[1] + "\r\n" + p[3] + "\r\n" + p[4], 1},
      {{W::ME, W::CO, W::MA},
       "Datos registrados.\r\n\r\nPuede continuar con la captura de los datos de los otros "
       "anexos correspondientes.",
       W::kResumen},
  };
  for (const Store& s : stores) {
    for (int k : s.kinds) retention(k, "R", 10, 3);
    // The rows were inserted behind the window's back, so each grid must reread before the save
    // decides which kinds are still empty.
    for (int k = 0; k < W::kKinds; ++k) w.grid(k)->grid()->requery();
    fillDeclared(w, QStringLiteral("0"));
    w.pages()->setCurrentIndex(W::kResumen);
    ui().reset();
    w.btnGuardar_Click();
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0], QStringLiteral("¿Realmente desea que se guarden los datos?"));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
    EXPECT_EQ(texts()[1], s.message);
    EXPECT_EQ(w.pages()->currentIndex(), s.page);
    for (int k = 0; k < W::kKinds; ++k) EXPECT_TRUE(w.grid(k)->grid()->isEnabled());
  }
  // One MN row of 10 against a declared 0 leaves a difference of 10.
  EXPECT_EQ(storedFields().mid(0, 3), (QStringList{"10", "0", "10"}));
  EXPECT_EQ(storedFields()[9], QStringLiteral("3"));  // CO by its creditable tax
  EXPECT_FALSE(w.btnGuardar->isEnabled());

  // Eliminar: the header row and the rows of every kind go; the summary is shown empty.
  w.pages()->setCurrentIndex(2);
  ui().reset();
  w.btnEliminar_Click();
  EXPECT_EQ(texts(), (QStringList{"¿ Realmente desea eliminar todos los datos registrados ?",
                                  "Se eliminaron correctamente todos los datos."}));
  EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);
  EXPECT_EQ(storedFields()[0], QStringLiteral("-"));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  // Counted without a filter on the kind, so a single leftover row of one kind would fail it.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIRC_RETENCIONES")).toInt(),
            0);
  for (int k = 0; k < W::kKinds; ++k) {
    EXPECT_TRUE(w.isEmpty(W::declaredField(k)));
    EXPECT_FALSE(w.grid(k)->grid()->isEnabled());
  }
}

TEST_P(Anexo10D, HeaderFirstRestoreAndAPageShownRereadsItsGrid) {
  W w;
  ASSERT_TRUE(w.load());
  w.pages()->setCurrentIndex(W::CO);
  // Enabled by hand, because a window without a stored header leaves its grids disabled.
  w.grid(W::CO)->grid()->setEnabled(true);
  // Starts as false so that the true checked below can come only from the handler.
  bool cancel = false;
  w.grid(W::CO)->beforeInsert(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(texts(), QStringList{"Para que pueda registrar los datos de los Impuestos Retenidos "
                                 "es necesario que capture los datos de la sección RESUMEN y los "
                                 "guarde."});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(w.pages()->currentIndex(), W::kResumen);

  storedHeader();
  W v;
  ASSERT_TRUE(v.load());
  // Stored after the window was loaded, so the grid still has 0 rows; showing its page is what
  // brings the row in.
  retention(W::MB, "R", 10, 4);
  EXPECT_EQ(v.grid(W::MB)->rows(), 0);
  v.pages()->setCurrentIndex(W::MB);
  EXPECT_EQ(v.grid(W::MB)->rows(), 1);

  // Restaurar drops the edits of every grid and shows the stored header.
  v.setFieldText(8, QStringLiteral("77"));
  DataGrid* mb = v.grid(W::MB)->grid();
  // Leaves a changed cell pending in the grid besides the typed header field, so that one
  // Restaurar has both kinds of edit to drop.
  mb->setRow(0);
  mb->setCellValue(3, QStringLiteral("OTRO"));
  v.btnRestaurar_Click();
  EXPECT_TRUE(v.isEmpty(8));
  EXPECT_FALSE(mb->isEditing());
  EXPECT_EQ(mb->cellText(0, 3), QStringLiteral("R"));
}

TEST_P(Anexo10D, ClosingQuestionsByProfileAndEmptyGrids) {
  storedHeader();
  // Every kind but MB gets a row, so MB is the one section that can be reported as empty.
  for (int k : {W::MN, W::ME, W::CA, W::CO, W::MA}) retention(k, "R", 1, 1);
  const QString faltan =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): \r\n") +
      W::pageCaptions()[W::MB] + QStringLiteral("\r\n\r\n") + kCerrar;
  struct Case {
    QString perfil;
    bool full, pending;
    QString asked;
  };
  // Under REGISTRO an empty section is asked about first, whether or not edits are pending; only
  // with all six filled does the pending question appear. The other two profiles get the plain
  // question even with an empty MB or pending edits.
  const Case cases[] = {
      {"REGISTRO", false, true, faltan},
      {"REGISTRO", false, false, faltan},
      {"REGISTRO", true, true, test::kPendingCloseQuestion},
      {"REGISTRO", true, false, kCerrar},
      {"ADMINISTRACION", false, true, kCerrar},
      {"ANALISIS", false, false, kCerrar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil.toStdString());
    // Brings MB back to empty, since an earlier case may have given it a row.
    cn().execute("DELETE FROM T_ANEXO_HTIRC_RETENCIONES WHERE CVE_TIPO_RETENCION = 'MB'");
    if (c.full) retention(W::MB, "R", 1, 1);
    // The profile is a global, set before the window is built and loaded so that it applies from
    // the start.
    gsPerfil = c.perfil;
    W w;
    ASSERT_TRUE(w.load());
    // An enabled Guardar is what the closing question takes as unsaved changes.
    if (c.pending) w.btnGuardar->setEnabled(true);
    test::expectCloseAsks(w, c.asked);
  }
}

TEST_P(Anexo10D, ReadingProfilesSeeTheStoredSummary) {
  storedHeader({{W::CO, 1}});
  // The stored 3 differs from the 4 of the row below, so a recalculation under this profile would
  // be noticed.
  cn().execute(QStringLiteral("UPDATE T_ANEXO_HTIRC SET TOTAL_C1 = ?"),
               {Currency::fromUnits(3).toVariant()});
  retention(W::CO, "R", 10, 4);
  gsPerfil = QStringLiteral("ANALISIS");
  W w;
  ASSERT_TRUE(w.load());
  // isHidden is true only for a widget hidden explicitly. The window is never shown here, so
  // isVisible would be false for every button and prove nothing.
  for (QPushButton* b : {w.btnGuardar, w.btnRestaurar, w.btnEliminar}) EXPECT_TRUE(b->isHidden());
  // Pages 0 to 3 (MN, ME, CA, CO) keep an enabled panel; MA, MB and the summary have theirs
  // disabled.
  for (int p = 0; p <= W::kResumen; ++p) EXPECT_EQ(w.panel(p)->isEnabled(), p < W::MA) << p;
  EXPECT_TRUE(w.grid(W::CO)->grid()->isEnabled());
  EXPECT_FALSE(w.grid(W::CO)->grid()->allowAddNew());
  // Called directly, the calculation must leave the stored figures alone: field 10 and its box
  // stay at 3 instead of becoming 4.
  w.ps_CamposCalculados();
  EXPECT_EQ(w.fieldText(10), QStringLiteral("3"));
  EXPECT_EQ(w.fieldText(W::boxField(W::CO)), QStringLiteral("3"));
}

// The window drawn as a user sees it: on every page its fields and the labels of the summary
// lie inside the window. With Q7305_SHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb),
// each page is also written as a picture.
TEST_P(Anexo10D, DrawnLayout) {
  storedHeader({{W::MN, 100}, {W::MB, 600}});
  // A row in every kind, so that each grid is drawn with content.
  for (int k = 0; k < W::kKinds; ++k) retention(k, "RETENEDOR " + W::pageCaptions()[k], 10, 4);
  W w;
  ASSERT_TRUE(w.load());
  w.show();
  QApplication::processEvents();
  const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR");
  for (int p = 0; p <= W::kResumen; ++p) {
    w.pages()->setCurrentIndex(p);
    QApplication::processEvents();
    for (int i = 1; i <= 39; ++i) {
      for (QWidget* c : {w.field(i), static_cast<QWidget*>(w.label(i))}) {
        // Some numbers may have no field or label, hence the null test. Widgets on pages not in
        // front are not visible and are measured when their own page comes up.
        if (!c || !c->isVisible()) continue;
        // Position and size are turned into window coordinates, because each widget's own geometry
        // is relative to its parent panel.
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(r)) << "field " << i << " outside the window, page " << p;
      }
    }
    if (!dir.isEmpty()) {
      w.grab().save(dir + QStringLiteral("/wAnexoHTIRC_%1.png").arg(p));
      QTest::qWait(400);  // let the X server draw the window before the root is read
      // Takes the whole X screen with an external program, unlike grab(), which renders the widget
      // itself. The call waits for the program to end and its result is not checked, so a machine
      // without it still passes.
      QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"),
                         dir + QStringLiteral("/root10D_%1.png").arg(p)});
    }
  }
}

// TEST_P bodies run only for the parameters an instantiation supplies; without this line none of
// the tests above would run.
Q7305_DB_ENGINES(Anexo10D);

}  // namespace
