// The monthly retention grids as a header annex declares them: the variations an annex
// chooses (a trimmed account test, a generated account, an unrounded year total), the one
// point of a rate cell, the header's sums per kind, the grids without rows; and a header
// annex with its grids on its pages, re-read on a page change.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/RetentionGrid.h"
#include "base/Clock.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "session/Session.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using R = RetentionGrids;
using Cells = std::vector<std::pair<int, QVariant>>;

// The position of each caption is the page number a kind names in its .page, so the order here
// must match the kinds below: page 0 holds the national grid and page 1 the foreign one.
const QStringList kPaginas{QStringLiteral("NACIONALES"), QStringLiteral("EXTRANJERAS")};

// Each window calls this twice, once for its AnnexDef and once for its RetentionGrids. Both copies
// hold the same counter through the pointer, so whichever one fills an account moves the same
// numbering on. The counter must live as long as the definitions do.
RetentionDef retentionDef(int* stamps) {
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_RET_DET");
  // No layout is set for AA, and the tests read it through the national columns. TypedTrimmed
  // means the account is typed by the user and a value of blanks counts as missing. declaredField
  // ties the kind to header field 1, SUMA A.
  r.kinds.push_back({.code = QStringLiteral("AA"),
                     .caption = QStringLiteral("REJILLA NACIONAL"),
                     .page = 0,
                     .nameCaption = QStringLiteral("Retenedor*"),
                     .accountCaption = QStringLiteral("Cuenta*"),
                     .account = RetentionAccount::TypedTrimmed,
                     .declaredField = 1});
  // The account of BB is not typed: the filler hands out N/A-1, N/A-2 and so on, raising the
  // counter before it is used, and the column stays hidden. The year total is left unrounded here
  // because roundedYearTotal is not set.
  r.kinds.push_back({.code = QStringLiteral("BB"),
                     .layout = RetentionLayout::Foreign,
                     .caption = QStringLiteral("REJILLA EXTRANJERA"),
                     .page = 1,
                     .nameCaption = QStringLiteral("PAÍS*"),
                     .accountCaption = QStringLiteral("CUENTA"),
                     .nameGroup = QStringLiteral("RETENEDOR"),
                     .account = RetentionAccount::Filled,
                     .accountFiller = [stamps] { return QStringLiteral("N/A-%1").arg(++*stamps); },
                     .declaredField = 2});
  r.headerFirst = {QStringLiteral("Primero los datos."), 64, kAviso};
  return r;
}

AnnexDef retentionAnnex(int* stamps) {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoRetenciones");
  d.designCaption = QStringLiteral("Anexo Ret");
  d.table = QStringLiteral("T_ANEXO_RET");
  d.pages = kPaginas;
  d.tabCaption = QStringLiteral("ANEXO RET - RETENCIONES");
  // AHeaderAnnexRereadsTheGridOfThePageShown depends on this switch: rows inserted behind the
  // window show up once their page is opened.
  d.requeryOnPageChange = true;
  // The field indexes are those that calculate() passes to setAmount and that the kinds name in
  // declaredField. The user types neither field: both are calculated from the grids.
  d.fields = {
      {.index = 1, .caption = QStringLiteral("SUMA A:"), .calculated = true, .followsGrids = true},
      {.index = 2,
       .caption = QStringLiteral("SUMA B:"),
       .page = 1,
       .calculated = true,
       .followsGrids = true}};
  // The kind index k also becomes the grid index, so w.grid(0) is AA and w.grid(1) is BB.
  // grids.sum() uses the same numbering.
  const RetentionDef r = retentionDef(stamps);
  for (int k = 0; k < 2; ++k) d.grids.push_back(retentionGridDef(r, k));
  return d;
}

class wAnexoRetenciones : public AnnexWindow {
 public:
  // The base class is built before the members, so at that point only the address of stamps may be
  // taken, not its value. The counter gets its 0 afterwards, before the filler first runs for a
  // stored row.
  wAnexoRetenciones() : AnnexWindow(retentionAnnex(&stamps)), grids(retentionDef(&stamps)) {
    grids.attach(*this);
  }
  // Declared ahead of grids so that it is set before the grids' definition receives its address.
  int stamps = 0;
  RetentionGrids grids;

 protected:
  // Copies the sum of each kind to its header field. The kinds count from 0 and the fields from 1,
  // so kind 0 feeds field 1.
  void calculate() override {
    setAmount(1, grids.sum(0));
    setAmount(2, grids.sum(1));
  }
};

class RetentionGridTest : public test::AnnexTest {
 protected:
  // The base SetUp goes first, since the statements below need its connection. The header table
  // has one row per request, and the detail table holds the rows of every kind side by side.
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_RET\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL PRIMARY KEY, "
        "\"SUMA_A\" CURRENCY, \"SUMA_B\" CURRENCY, \"F_CAPTURA\" DATE)"));
    QString ddl = QStringLiteral(
        "CREATE TABLE \"T_ANEXO_RET_DET\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, "
        "\"CVE_TIPO_RETENCION\" VARCHAR(2), \"NOMBRE_SOCIEDAD\" VARCHAR(40), "
        "\"NOMBRE_BANCO\" VARCHAR(40), \"NO_CUENTA\" "
        "VARCHAR(20), ");
    // Adds one currency column per prefix and month, such as MONTO_ENE, TCAMBIO_ENE and TOTAL_ENE.
    // National rows use only one amount per month, but the table has to serve the foreign layout
    // too.
    for (const QString& prefix : {"MONTO_", "TCAMBIO_", "TOTAL_"})
      for (const QString& m : retentionMonthSuffixes())
        ddl += QStringLiteral("\"%1%2\" CURRENCY, ").arg(prefix, m);
    // The unique key takes in the kind, the bank name and the account. Tests that store several
    // rows under one name therefore give each its own account, while the same name and account may
    // occur again under another kind.
    ddl += QStringLiteral(
        "\"TOTAL_AÑO\" CURRENCY, \"PART_NOCONSOLIDABLE\" FLOAT, \"IMPUESTO_ACREDITABLE\" "
        "CURRENCY, \"PART_CONSOLIDABLE\" FLOAT, \"IMPUESTO_CONTROLADA\" CURRENCY, "
        "\"F_CAPTURA\" DATETIME, UNIQUE (\"ID_SOLICITUD\", "
        "\"CVE_TIPO_RETENCION\", \"NOMBRE_BANCO\", \"NO_CUENTA\"))");
    cn().execute(ddl);
    // Comes after both CREATE TABLE statements, so that table layouts remembered from before do
    // not hide the new ones.
    cn().invalidateSchemaCache();
  }
  // Stores the request with its key alone. Both sums stay null, and storedSums() reads them as 0
  // until a calculation is stored.
  void storeHeader() {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_RET (ID_SOLICITUD) VALUES (?)"),
                 {gsIdSolicitud});
  }
  // Writes a detail row straight to the database, so an open window does not know of it until it
  // re-reads. The account is fixed at 'X', so under the unique key two rows of one kind need
  // different names.
  void insert(const QString& kind, const QString& name, int total) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_RET_DET (ID_SOLICITUD, CVE_TIPO_RETENCION, "
                                "NOMBRE_BANCO, NO_CUENTA, TOTAL_AÑO) VALUES (?, ?, ?, 'X', ?)"),
                 {gsIdSolicitud, kind, name, Currency::fromUnits(total).toVariant()});
  }
  // Reads what is stored rather than what the window shows, with null taken as 0. There is no
  // WHERE, so it counts on the single header row that storeHeader() inserts.
  QStringList storedSums() {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT SUMA_A, SUMA_B FROM T_ANEXO_RET"));
    return {Currency::fromVariantOrZero(rs.field(0)).toString(),
            Currency::fromVariantOrZero(rs.field(1)).toString()};
  }
};

TEST_P(RetentionGridTest, TheVariationsAnAnnexChooses) {
  storeHeader();
  wAnexoRetenciones w;
  ASSERT_TRUE(w.load());
  DataGrid* aa = w.grid(0)->grid();
  DataGrid* bb = w.grid(1)->grid();
  // nameGroup covers the account column as well as the name, even though that column is hidden
  // when the account is filled by the program.
  EXPECT_EQ(bb->column(R::NO_CUENTA).group, QStringLiteral("RETENEDOR"));
  EXPECT_TRUE(bb->column(R::NO_CUENTA).hidden);
  // No rows are stored yet, so both kinds are listed, in the order in which they were declared.
  EXPECT_EQ(w.grids.emptyCaptions(), (QStringList{QStringLiteral("REJILLA NACIONAL"),
                                                  QStringLiteral("REJILLA EXTRANJERA")}));
  // The tail shared by the three refusals. The front part carries the column's caption in upper
  // case: Retenedor* becomes RETENEDOR*.
  const QString pide = QStringLiteral(" es requerido, por favor registre el dato.");
  // The trimmed test refuses a name or an account of blanks, naming the column, upper case.
  struct Case {
    Cells cells;
    QString message;
  };
  // An account of separators passes that test, and is refused once cleaned out: a row is
  // told apart by its account.
  const Case refused[] = {
      {{{R::NOMBRE_BANCO, "  "}, {R::NO_CUENTA, "1"}, {4, "5"}}, "El campo RETENEDOR*" + pide},
      {{{R::NOMBRE_BANCO, "B"}, {R::NO_CUENTA, "  "}, {4, "5"}}, "El campo CUENTA*" + pide},
      {{{R::NOMBRE_BANCO, "B"}, {R::NO_CUENTA, "|"}, {4, "5"}}, "El campo CUENTA*" + pide},
  };
  // Each case leaves exactly one thing wrong, and the amount 5 keeps the year total above zero, so
  // the one message expected can come only from the name or the account.
  for (const Case& c : refused) {
    ui().reset();
    EXPECT_FALSE(addRow(aa, c.cells));
    EXPECT_EQ(texts(), QStringList{c.message});
  }
  // The blank and the separator are cleaned out of the account before it is stored, leaving 1.
  // Columns 4 and 15 are the first and last month, so the year total is 5 + 2 = 7, which shows
  // that the sum reaches both ends.
  ASSERT_TRUE(addRow(aa, {{R::NOMBRE_BANCO, "B"}, {R::NO_CUENTA, " 1|"}, {4, "5"}, {15, "2"}}));
  EXPECT_EQ(aa->cellText(0, R::NO_CUENTA), QStringLiteral("1"));
  EXPECT_EQ(aa->cellText(0, R::kNationalTotal), QStringLiteral("7"));

  // The foreign year total kept unrounded; a fresh account on every store; Guardar as the
  // header left it after a row and after a deletion (the step stored what they changed).
  w.btnGuardar->setEnabled(false);
  // Each month total is amount times rate: 10 x 20.5 = 205 and 3 x 19.75 = 59.25. Together they
  // give 264.25, which a rounded total would have lost.
  ASSERT_TRUE(addRow(bb, {{R::NOMBRE_BANCO, "PAIS"},
                          {R::amountColumn(RetentionLayout::Foreign, 0), "10"},
                          {R::rateColumn(0), "20.5"},
                          {R::amountColumn(RetentionLayout::Foreign, 1), "3"},
                          {R::rateColumn(1), "19.75"}}));
  EXPECT_EQ(bb->cellText(0, R::monthTotalColumn(1)), QStringLiteral("59.25"));
  EXPECT_EQ(bb->cellText(0, R::kForeignTotal), QStringLiteral("264.25"));
  EXPECT_EQ(bb->cellText(0, R::NO_CUENTA), QStringLiteral("N/A-2"));  // one per pass
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // Storing the row also stored the header: SUMA_A still holds the 7 of the national row and
  // SUMA_B takes the unrounded foreign total, with no click on Guardar.
  EXPECT_EQ(storedSums(), (QStringList{QStringLiteral("7"), QStringLiteral("264.25")}));
  // Editing an existing row runs the filler twice more, so the account goes from N/A-2 to N/A-4.
  // With the first rate at 20 the total becomes 200 + 59.25 = 259.25.
  bb->setRow(0);
  bb->setCellValue(R::rateColumn(0), QStringLiteral("20"));
  ASSERT_TRUE(bb->update());
  EXPECT_EQ(bb->cellText(0, R::NO_CUENTA), QStringLiteral("N/A-4"));
  EXPECT_EQ(w.grids.sum(1), Currency::parse(u"259.25").value());
  EXPECT_TRUE(w.grids.emptyCaptions().isEmpty());
  // Disabled again, so that the check after the deletion would notice if the deletion enabled it.
  w.btnGuardar->setEnabled(false);
  aa->clearSelection();
  aa->selectRow(0);
  ASSERT_TRUE(aa->deleteSelected());
  EXPECT_FALSE(w.btnGuardar->isEnabled());
  // The deleted row was the only national one, so the stored SUMA_A falls from 7 to 0 while the
  // foreign sum is untouched.
  EXPECT_EQ(storedSums(), (QStringList{QStringLiteral("0"), QStringLiteral("259.25")}));
  EXPECT_EQ(w.grids.emptyKinds(), std::vector<int>{0});

  // After Guardar: the grids without rows listed and the first one's page shown; with rows
  // in every grid, the window's own stored message.
  w.pages()->setCurrentIndex(1);
  ui().reset();
  // Called directly, without a click on Guardar. Page 1 was opened first, so the return to page 0
  // can be put down to this call alone.
  w.grids.storedMessage(w);
  EXPECT_EQ(texts(), QStringList{"Datos registrados, puede continuar con la captura de datos "
                                 "de: \r\nREJILLA NACIONAL"});
  EXPECT_EQ(w.pages()->currentIndex(), 0);
  // Fills the one empty grid, which leaves storedMessage with nothing to list. It then has to show
  // the window's own text and leave the page at 1.
  ASSERT_TRUE(addRow(aa, {{R::NOMBRE_BANCO, "C"}, {R::NO_CUENTA, "2"}, {4, "1"}}));
  w.pages()->setCurrentIndex(1);
  ui().reset();
  w.grids.storedMessage(w);
  EXPECT_EQ(texts(), QStringList{w.def().texts.saved.text});
  EXPECT_EQ(w.pages()->currentIndex(), 1);
}

TEST_P(RetentionGridTest, ARateTakesOnePoint) {
  storeHeader();
  wAnexoRetenciones w;
  ASSERT_TRUE(w.load());
  // The window must be shown and page 1 opened: the cell editor is looked for by isVisible(),
  // which is false for a widget whose parents are hidden.
  w.show();
  w.pages()->setCurrentIndex(1);
  DataGrid* bb = w.grid(1)->grid();
  // The same keys go first to a rate cell and then to an amount cell, to show that only the rate
  // accepts a point.
  for (int col : {R::rateColumn(0), R::amountColumn(RetentionLayout::Foreign, 0)}) {
    // Row rows() lies one past the last stored row, which is the line where a new row is typed.
    bb->view()->setCurrentIndex(bb->model()->index(bb->rows(), col));
    // The first key opens the editor and is kept as its first character, which is why the texts
    // expected below begin with 1.
    QTest::keyClicks(bb->view(), QStringLiteral("1"));
    // The viewport may hold more than one line edit, so the visible one is taken as the open
    // editor.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : bb->view()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    // Reset after the editor has opened, so that only the beeps caused by the keys that follow are
    // counted.
    ui().reset();
    QTest::keyClicks(editor, QStringLiteral("9.5.2"));
    // The rate keeps the first point and refuses the second, giving 19.52 and one beep. The amount
    // refuses both, giving 1952 and two beeps.
    EXPECT_EQ(editor->text(),
              col == R::rateColumn(0) ? QStringLiteral("19.52") : QStringLiteral("1952"));
    EXPECT_EQ(ui().beeps, col == R::rateColumn(0) ? 1 : 2);
    // A point over the selection that held the only one is taken.
    if (col == R::rateColumn(0)) {
      // Position 2 of 19.52 is the point itself. Typing a point replaces it, so the text still has
      // one point and the key must not be refused.
      editor->setSelection(2, 1);
      QTest::keyClicks(editor, QStringLiteral("."));
      EXPECT_EQ(editor->text(), QStringLiteral("19.52"));
    }
    // Drops the half-typed row, so that the next column starts from a fresh new row.
    bb->cancelUpdate();
  }
}

TEST_P(RetentionGridTest, AHeaderAnnexRereadsTheGridOfThePageShown) {
  storeHeader();
  wAnexoRetenciones w;
  ASSERT_TRUE(w.load());
  // The window has two nested tab widgets: the outer one carries tabCaption, and the one returned
  // by pages() sits inside it with the captions of kPaginas.
  auto* outer = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->tabText(0), QStringLiteral("ANEXO RET - RETENCIONES"));
  EXPECT_TRUE(outer->isAncestorOf(w.pages()));
  // One row for each kind goes in behind the open window, so a grid that shows its row must have
  // been re-read.
  insert(QStringLiteral("BB"), QStringLiteral("PAIS"), 5);
  insert(QStringLiteral("AA"), QStringLiteral("BANCO"), 6);
  EXPECT_EQ(w.grid(1)->rows(), 0);
  w.pages()->setCurrentIndex(1);
  EXPECT_EQ(w.grid(1)->rows(), 1);
  EXPECT_EQ(w.grid(0)->rows(), 0);  // the other page's grid is not re-read
  // The grid takes its page's caption.
  EXPECT_EQ(w.grid(1)->grid()->caption(), QStringLiteral("EXTRANJERAS"));
  // A row in edit when its page comes back keeps what was typed.
  DataGrid* bb = w.grid(1)->grid();
  // Puts the only foreign row in edit with an unsaved name. The second row inserted next gives a
  // later re-read something to find.
  bb->setRow(0);
  bb->setCellValue(R::NOMBRE_BANCO, QStringLiteral("OTRO"));
  insert(QStringLiteral("BB"), QStringLiteral("SEGUNDO"), 1);
  w.pages()->setCurrentIndex(0);
  EXPECT_EQ(w.grid(0)->rows(), 1);
  // Coming back while the row is in edit must not re-read the grid, since that would throw away
  // the typed OTRO.
  w.pages()->setCurrentIndex(1);
  EXPECT_TRUE(bb->isEditing());
  EXPECT_EQ(bb->cellText(R::NOMBRE_BANCO), QStringLiteral("OTRO"));
  // With the edit cancelled nothing holds the grid back, so leaving the page and returning now
  // brings in SEGUNDO as the second row.
  bb->cancelUpdate();
  w.pages()->setCurrentIndex(0);
  w.pages()->setCurrentIndex(1);
  EXPECT_EQ(w.grid(1)->rows(), 2);
  // Neither the page changes nor the skipped re-read may tell or ask the user anything.
  EXPECT_TRUE(ui().messages.empty());
}

// One participation kind on one page: its grid's sum is the creditable tax.
RetentionDef participationDef() {
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_RET_DET");
  // zeroTotalText is the message for a year total of 0. The captions carry the formula on screen:
  // A is the year total, B the percentage, and A x B the creditable tax.
  r.kinds.push_back({.code = QStringLiteral("CC"),
                     .caption = QStringLiteral("REJILLA PARTICIPACION"),
                     .page = 0,
                     .nameCaption = QStringLiteral("Retenedor*"),
                     .accountCaption = QStringLiteral("Cuenta*"),
                     .declaredField = 1,
                     .totalCaption = QStringLiteral("A. Suma"),
                     .zeroTotalText = QStringLiteral("Sin impuesto."),
                     .participation = true,
                     .participationCaption = QStringLiteral("B. % Part"),
                     .creditableCaption = QStringLiteral("(A x B) Acreditable")});
  return r;
}

class wAnexoParticipacion : public AnnexWindow {
 public:
  // Static because it runs as the argument of the base constructor, when no member of the window
  // exists yet.
  static AnnexDef definition() {
    AnnexDef d;
    d.windowName = QStringLiteral("wAnexoParticipacion");
    d.designCaption = QStringLiteral("Anexo Part");
    d.table = QStringLiteral("T_ANEXO_RET");
    d.pages = {QStringLiteral("PARTICIPACION")};
    d.fields = {{.index = 1,
                 .caption = QStringLiteral("SUMA A:"),
                 .calculated = true,
                 .followsGrids = true}};
    // The grid definition and the RetentionGrids member are each built from their own call of
    // participationDef(). The two must agree, since columns and sums are found through both.
    d.grids.push_back(retentionGridDef(participationDef(), 0));
    return d;
  }
  wAnexoParticipacion() : AnnexWindow(definition()), grids(participationDef()) {
    grids.attach(*this);
  }
  RetentionGrids grids;

 protected:
  void calculate() override { setAmount(1, grids.sum(0)); }
};

TEST_P(RetentionGridTest, AParticipationKindCutsTheNumberAndGivesTheCreditableTax) {
  storeHeader();
  wAnexoParticipacion w;
  ASSERT_TRUE(w.load());
  DataGrid* cc = w.grid(0)->grid();
  const int part = R::participationColumn(RetentionLayout::National);
  const int acred = R::creditableColumn(RetentionLayout::National);
  // The year total is followed by the participation and the creditable tax, and the hidden
  // F_CAPTURA closes the row as column 19.
  EXPECT_EQ(cc->columnCount(), 20);
  EXPECT_EQ(cc->column(R::kNationalTotal).caption, QStringLiteral("A. Suma"));
  EXPECT_TRUE(cc->column(19).hidden);
  EXPECT_EQ(cc->column(19).dataField, QStringLiteral("F_CAPTURA"));

  // Refused rows stay in edit; the sum shows 0 until the participation passed its first two
  // tests, and the sum already after them.
  struct Refusal {
    QString participation;
    int january;
    QString message;
    // What the year total cell shows after the refusal. It tells how far the checks got, because
    // the total is worked out between the early and the late participation tests.
    QString sumShown;
  };
  const QString campo = QStringLiteral("El campo B. % PART");
  const Refusal refused[] = {
      {"  ", 10, campo + " es requerido, por favor registre el dato.", "0"},
      {"ABC", 10, campo + " debe ser mayor a cero, por favor corrija el dato.", "0"},
      {"0", 10, campo + " debe ser mayor a cero, por favor corrija el dato.", "0"},
      {"100.5", 10, campo + " no puede ser mayor a 100, por favor corrijalo.", "10"},
      {"-5", 10, campo + " debe ser mayor a cero, por favor corrijalo.", "10"},
      // Cut after six decimals it is 0.
      {"0.0000001", 10, campo + " debe ser mayor a cero, por favor corrijalo.", "10"},
      {"10", 0, "Sin impuesto.", "0"},
  };
  // The -5 passes the early test for zero and is caught by the later one, which is why its text
  // ends in corrijalo, not in corrija el dato. In the last case the participation is fine and the
  // zero total refuses the row.
  for (const Refusal& c : refused) {
    ui().reset();
    // Starts each case on the new-row line. The row is not stored and is cancelled at the end, so
    // the cases do not affect one another.
    cc->setRow(cc->rows());
    cc->setCellValue(R::NOMBRE_BANCO, QStringLiteral("R"));
    cc->setCellValue(R::NO_CUENTA, QStringLiteral("1"));
    cc->setCellValue(R::FIRST_MONTH, c.january);
    cc->setCellValue(part, c.participation);
    EXPECT_FALSE(cc->update()) << c.participation.toStdString();
    EXPECT_TRUE(cc->isEditing());
    EXPECT_EQ(texts(), QStringList{c.message}) << c.participation.toStdString();
    EXPECT_EQ(cc->cellText(R::kNationalTotal), c.sumShown) << c.participation.toStdString();
    cc->cancelUpdate();
  }

  // A x B / 100 on the cut percentage, a half to the even unit.
  struct Row {
    QString account;
    int january, march;
    QString participation;
    // The percentage as it must stand in the database, cut after six decimals, not as it was
    // typed.
    double stored;
    QString creditable;
  };
  // In the first row 12.3456789 is cut to 12.345678, where rounding would give 12.345679. The tax
  // is then 1000 x 12.345678 / 100 = 123.45678, stored as 123. The last row gives 3 x 1.2 / 100 =
  // 0.036, stored as 0.
  const Row rows[] = {
      {"1", 400, 600, "12.3456789", 12.345678, "123"},
      {"2", 5, 0, "50", 50, "2"},          // 2.5
      {"3", 3, 4, "50", 50, "4"},          // 3.5
      {"4", 1000, 0, "100", 100, "1000"},  // 100 passes
      {"5", 1, 2, "1.2.3", 1.2, "0"},      // the number the text begins with
  };
  Currency expected;
  for (const Row& r : rows) {
    ui().reset();
    // January and March are FIRST_MONTH and FIRST_MONTH + 2. The month between stays empty and
    // must count as nothing in the total.
    ASSERT_TRUE(addRow(cc, {{R::NOMBRE_BANCO, "R"},
                            {R::NO_CUENTA, r.account},
                            {R::FIRST_MONTH, r.january},
                            {R::FIRST_MONTH + 2, r.march},
                            {part, r.participation}}))
        << texts().join(u'|').toStdString();
    const int row = cc->rows() - 1;
    EXPECT_EQ(cc->cellText(row, R::kNationalTotal), QString::number(r.january + r.march));
    EXPECT_EQ(cc->cellText(row, acred), r.creditable) << r.participation.toStdString();
    expected += Currency::parse(r.creditable).value();
    // Finding the row by account alone works because each case uses an account of its own and no
    // other kind has rows in this test.
    const QVariant stored = cn().scalar(
        QStringLiteral("SELECT PART_NOCONSOLIDABLE FROM T_ANEXO_RET_DET WHERE NO_CUENTA = ?"),
        {r.account});
    EXPECT_DOUBLE_EQ(stored.toDouble(), r.stored);
  }
  // The header sums the creditable tax.
  EXPECT_EQ(w.grids.sum(0), expected);
  EXPECT_EQ(storedSums().front(), expected.toString());
  // With a row in the only grid there is no empty page to go to, which is reported as -1.
  EXPECT_EQ(w.grids.firstEmptyPage(), -1);
}

// Two foreign kinds of the controlled-company shape: one with its F_CAPTURA after the year
// total; one with a hidden company column, the participation tested first, the tax borne by
// the controlled company and no F_CAPTURA. Both test the year total before rounding it.
RetentionDef controlledDef() {
  RetentionDef r;
  r.table = QStringLiteral("T_ANEXO_RET_DET");
  // EE has no participation, so its sum is the year total itself. That total is tested for zero
  // before it is rounded, and the capture date stands right behind it.
  r.kinds.push_back({.code = QStringLiteral("EE"),
                     .layout = RetentionLayout::Foreign,
                     .caption = QStringLiteral("EXTRANJERA"),
                     .nameCaption = QStringLiteral("Retenedor*"),
                     .accountCaption = QStringLiteral("Cuenta*"),
                     .nameGroup = QStringLiteral("RET"),
                     .account = RetentionAccount::TypedTrimmed,
                     .roundedYearTotal = true,
                     .zeroTotalText = QStringLiteral("Cero E."),
                     .zeroTestBeforeRounding = true,
                     .capture = CapturePlace::AfterTotal,
                     .foreignTotalCaption = QStringLiteral("Total")});
  // companyCaption adds a column ahead of the name, which moves every later column one place to
  // the right. Columns of this kind must therefore be asked for with the kind, not with the layout
  // alone.
  r.kinds.push_back({.code = QStringLiteral("FF"),
                     .layout = RetentionLayout::Foreign,
                     .caption = QStringLiteral("CONTROLADAS"),
                     .nameCaption = QStringLiteral("Retenedor*"),
                     .accountCaption = QStringLiteral("Cuenta*"),
                     .nameGroup = QStringLiteral("RET"),
                     .account = RetentionAccount::TypedTrimmed,
                     .roundedYearTotal = true,
                     .zeroTotalText = QStringLiteral("Cero F."),
                     .participation = true,
                     .participationCaption = QStringLiteral("% Part"),
                     .creditableCaption = QStringLiteral("Acreditable"),
                     .participationField = QStringLiteral("PART_CONSOLIDABLE"),
                     .participationKeys = QStringLiteral("0123456789."),
                     .companyCaption = QStringLiteral("Sociedad"),
                     .taxBorneCaption = QStringLiteral("Impuesto a cargo"),
                     .participationRangeFirst = true,
                     .zeroTestBeforeRounding = true,
                     .capture = CapturePlace::None,
                     .tailGroup = QStringLiteral(""),
                     .foreignTotalCaption = QStringLiteral("Total")});
  // The label appears in the title of a run-time failure with three more points behind it, which
  // is why the refusals below expect six.
  r.rowCheckLabel = QStringLiteral("ps_BeforeUpdate...");
  return r;
}

class wAnexoControladas : public AnnexWindow {
 public:
  static AnnexDef definition() {
    AnnexDef d;
    d.windowName = QStringLiteral("wAnexoControladas");
    d.designCaption = QStringLiteral("Anexo Controladas");
    d.table = QStringLiteral("T_ANEXO_RET");
    // No pages are declared, so neither the fields nor the grids name one.
    d.fields = {
        {.index = 1, .caption = QStringLiteral("A:"), .calculated = true, .followsGrids = true},
        {.index = 2, .caption = QStringLiteral("B:"), .calculated = true, .followsGrids = true}};
    for (int k = 0; k < 2; ++k) d.grids.push_back(retentionGridDef(controlledDef(), k));
    return d;
  }
  wAnexoControladas() : AnnexWindow(definition()), grids(controlledDef()) { grids.attach(*this); }
  RetentionGrids grids;

 protected:
  void calculate() override {
    setAmount(1, grids.sum(0));
    setAmount(2, grids.sum(1));
  }
};

TEST_P(RetentionGridTest, TheControlledCompanyShape) {
  storeHeader();
  wAnexoControladas w;
  ASSERT_TRUE(w.load());
  // Taken from the window's own definition, so that the column helpers work on the same kinds as
  // the grids under test.
  const std::vector<RetentionKind>& kinds = w.grids.def().kinds;
  DataGrid* ee = w.grid(0)->grid();
  DataGrid* ff = w.grid(1)->grid();
  // Four leading columns, twelve months of three columns each, the total and F_CAPTURA make 42. FF
  // has a company column more, and participation, creditable tax and tax borne in place of
  // F_CAPTURA: 5 + 36 + 4 = 45.
  ASSERT_EQ(ee->columnCount(), 42);
  ASSERT_EQ(ff->columnCount(), 45);
  EXPECT_EQ(ee->column(40).dataField, QStringLiteral("TOTAL_AÑO"));
  EXPECT_EQ(ee->column(40).caption, QStringLiteral("Total"));
  EXPECT_EQ(ee->column(40).group, QStringLiteral("TOTAL"));
  EXPECT_EQ(ee->column(41).dataField, QStringLiteral("F_CAPTURA"));
  EXPECT_TRUE(ee->column(41).hidden);
  const QString fields[] = {"NOMBRE_SOCIEDAD", "NOMBRE_BANCO", "NO_CUENTA",
                            "MONTO_ENE",       "TCAMBIO_ENE",  "TOTAL_ENE"};
  for (int c = 2; c < 8; ++c) EXPECT_EQ(ff->column(c).dataField, fields[c - 2]);
  EXPECT_TRUE(ff->column(2).hidden);
  EXPECT_EQ(ff->column(2).group, QStringLiteral("RET"));
  const QString tail[] = {"TOTAL_AÑO", "PART_CONSOLIDABLE", "IMPUESTO_ACREDITABLE",
                          "IMPUESTO_CONTROLADA"};
  for (int c = 41; c < 45; ++c) {
    EXPECT_EQ(ff->column(c).dataField, tail[c - 41]);
    EXPECT_EQ(ff->column(c).group, QString());
  }
  // With the company column the months begin at column 5. The rate of the twelfth month is 5 + 3 x
  // 11 + 1 = 39, and the total follows the last month at 41.
  EXPECT_EQ(R::totalColumn(kinds[1]), 41);
  EXPECT_EQ(R::taxBorneColumn(kinds[1]), 44);
  EXPECT_EQ(R::rateColumn(kinds[1], 11), 39);

  // Refused in this order: the participation's range as typed, then the tax borne (named as
  // its caption stands), then the zero total of the kind; a text that is no number is a
  // run-time failure. Every refused row stays in edit.
  const int part = R::participationColumn(kinds[1]);
  const int borne = R::taxBorneColumn(kinds[1]);
  struct Refusal {
    QString participation, borne;
    int amount;
    QString message;
  };
  const QString campo = QStringLiteral("El campo % PART");
  // The first two cases also leave the tax borne empty, yet the message is about the range, which
  // proves the order. An empty participation counts as zero. The text 1.2.3, read as 1.2 by the
  // participation kind above, is a failure here.
  const Refusal refused[] = {
      {"100.0001", "", 10, campo + " no puede ser mayor a 100, por favor corrijalo."},
      {"0", "", 10, campo + " debe ser mayor a cero, por favor corrijalo."},
      {"", "5", 10, campo + " debe ser mayor a cero, por favor corrijalo."},
      {"-5", "5", 10, campo + " debe ser mayor a cero, por favor corrijalo."},
      {"50", " ", 10, "El campo Impuesto a cargo es requerido, por favor registre el dato."},
      {"50", "5", 0, "Cero F."},
      {"1.2.3", "5", 10, "ps_BeforeUpdate......"},
      {"50", "CINCO", 10, "ps_BeforeUpdate......"},
  };
  for (const Refusal& c : refused) {
    ui().reset();
    ff->setRow(ff->rows());
    ff->setCellValue(R::nameColumn(kinds[1]), QStringLiteral("R"));
    ff->setCellValue(R::accountColumn(kinds[1]), QStringLiteral("1"));
    ff->setCellValue(R::amountColumn(kinds[1], 0), c.amount);
    ff->setCellValue(R::rateColumn(kinds[1], 0), 1);
    ff->setCellValue(part, c.participation);
    ff->setCellValue(borne, c.borne);
    EXPECT_FALSE(ff->update()) << c.message.toStdString();
    EXPECT_TRUE(ff->isEditing());
    ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString();
    const MessageCall& m = ui().messages[0];
    // A run-time failure is recognised by its title, since its text depends on the error. Ordinary
    // refusals are compared by their text.
    EXPECT_EQ(c.message.startsWith("ps_") ? m.title : m.text, c.message);
    ff->cancelUpdate();
  }
  // Each kind its own zero-total text.
  ui().reset();
  // No amount is typed, so the year total is 0 and the row is refused with the text of EE, not
  // that of FF.
  EXPECT_FALSE(addRow(ee, {{R::NOMBRE_BANCO, "R"}, {R::NO_CUENTA, "1"}}));
  EXPECT_EQ(texts(), QStringList{"Cero E."});

  // Derived columns: month totals exact, the zero test before the rounding (0.4 passes and is
  // stored 0), the year total a half to the even unit, the creditable tax from the rounded
  // total and the participation cut after six decimals; the company column never filled.
  struct Row {
    QString account, amount, rate, participation;
    QString total, creditable;
    double stored;
  };
  // Row 2 gives 1 x 0.4 = 0.4, above zero when tested and 0 once rounded. Row 3 rounds 2.5 to 2
  // and row 4 rounds 3.5 to 4. Row 5 takes 60 % of 1001, which is 600.6, and stores 601.
  const Row rows[] = {
      {"1", "1000", "13.5", "60", "13500", "8100", 60},
      {"2", "1", "0.4", "50", "0", "0", 50},
      {"3", "5", "0.5", "100", "2", "2", 100},
      {"4", "7", "0.5", "12.12345678", "4", "0", 12.123456},
      {"5", "1001", "1", "60", "1001", "601", 60},
  };
  // Several ways of typing the same 9, one per row, so the stored tax must come out as 9 whatever
  // the format.
  const QString borneTyped[] = {"9", "$9.00", "9", "9.0", "9"};
  Currency expected;
  for (const Row& r : rows) {
    ui().reset();
    // The position of r in the table picks its borneTyped entry, so the two arrays must keep the
    // same length and order. Amount and rate go to month 3, counted from 0.
    ASSERT_TRUE(addRow(ff, {{R::nameColumn(kinds[1]), "R"},
                            {R::accountColumn(kinds[1]), r.account},
                            {R::amountColumn(kinds[1], 3), r.amount},
                            {R::rateColumn(kinds[1], 3), r.rate},
                            {part, r.participation},
                            {borne, borneTyped[&r - rows]}}))
        << texts().join(u'|').toStdString();
    const int row = ff->rows() - 1;
    EXPECT_EQ(ff->cellText(row, R::totalColumn(kinds[1])), r.total) << r.account.toStdString();
    EXPECT_EQ(ff->cellText(row, R::creditableColumn(kinds[1])), r.creditable)
        << r.account.toStdString();
    expected += Currency::parse(r.creditable).value();
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT PART_CONSOLIDABLE, NOMBRE_SOCIEDAD, IMPUESTO_CONTROLADA "
                           "FROM T_ANEXO_RET_DET WHERE NO_CUENTA = ?"),
            {r.account});
    EXPECT_DOUBLE_EQ(rs.field(0).toDouble(), r.stored);
    EXPECT_TRUE(rs.field(1).isNull());
    EXPECT_EQ(Currency::fromVariant(rs.field(2)), Currency::fromUnits(9));
  }
  // Added after the loop on purpose of order: it shares account 1 with an FF row, and the query
  // above looks rows up by account alone.
  ASSERT_TRUE(addRow(ee, {{R::NOMBRE_BANCO, "R"},
                          {R::NO_CUENTA, "1"},
                          {R::amountColumn(RetentionLayout::Foreign, 0), "1"},
                          {R::rateColumn(0), "0.4"}}));
  EXPECT_EQ(ee->cellText(0, 40), QStringLiteral("0"));
  // FF sums its creditable tax, 8100 + 0 + 2 + 0 + 601 = 8703. EE sums its rounded year total,
  // which is 0 even though the row itself was accepted.
  EXPECT_EQ(w.grids.sum(1), expected);
  EXPECT_EQ(storedSums(), (QStringList{QStringLiteral("0"), expected.toString()}));
}

TEST(RetentionStampTest, DateAndTimeOnTheProgramsClock) {
  // Fixes the clock for the length of the test, so the stamp can be compared exactly. The
  // single-digit parts show the padding: day 07, month 03, year 2009, then 15, 04 and 09.
  ScopedClock clock(wallClock(QDate(2009, 3, 7), QTime(15, 4, 9)));
  EXPECT_EQ(dateTimeStamp(), QStringLiteral("07032009150409"));
}

// Supplies the parameter of the TEST_P cases above. RetentionStampTest needs no database and is a
// plain TEST outside it.
Q7305_DB_ENGINES(RetentionGridTest);

}  // namespace
