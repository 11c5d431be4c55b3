// A pure grid annex with one page per grid (grids on one table told apart by a code): the
// pages, a page change re-reading that page's grid (and dropping a row left in edit), the
// delete-all over every grid with one question, the print without the data test or with the
// rows of any grid, and Restaurar kept.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

enum Col { ID_SOLICITUD, GRUPO, CLAVE };

const QStringList kPaginas{QStringLiteral("PRIMERA"), QStringLiteral("SEGUNDA")};

AnnexDef pagesDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoPaginas");
  d.designCaption = QStringLiteral("Anexo Paginas");
  d.tabCaption = QStringLiteral("ANEXO P - PÁGINAS");
  d.gridPages = kPaginas;
  d.requeryOnPageChange = true;
  d.buttonsByRows = false;
  d.gridDelete = GridDelete::EveryGridEvenEmpty;
  d.texts.deletedAll.text = QStringLiteral("Todo borrado.");
  for (int p = 0; p < 2; ++p) {
    GridDef g;
    g.objectName = QStringLiteral("SSOleDBGrid%1").arg(p);
    g.table = QStringLiteral("T_ANEXO_PAGINAS");
    g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("GRUPO"),
                    QStringLiteral("CLAVE")};
    g.fixedValues = {{QStringLiteral("GRUPO"), QString::number(p)}};
    g.page = p;
    g.caption = QStringLiteral("REJILLA %1").arg(p);
    g.columns = {
        requestIdColumn(),
        {.field = "GRUPO", .caption = "GRUPO", .kind = ColumnKind::Integer, .hidden = true},
        {.field = "CLAVE", .caption = "CLAVE"}};
    d.grids.push_back(g);
  }
  return d;
}

// A window whose Imprimir opens the report also without data.
class PrintsEmpty : public AnnexWindow {
 public:
  using AnnexWindow::AnnexWindow;
  bool hasDataToPrint() const override { return true; }
};

class GridPagesTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_PAGINAS\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"GRUPO\" "
        "SMALLINT NOT NULL, \"CLAVE\" VARCHAR(5) NOT NULL, \"IMPORTE\" NUMERIC(19,4), PRIMARY KEY "
        "(\"ID_SOLICITUD\", "
        "\"GRUPO\", \"CLAVE\"))"));
    cn().invalidateSchemaCache();
  }
  void insert(const QString& id, int grupo, const QString& clave, int importe = 0) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_PAGINAS (ID_SOLICITUD, GRUPO, CLAVE, "
                                "IMPORTE) VALUES (?, ?, ?, ?)"),
                 {id, grupo, clave, QVariant::fromValue(Currency::fromUnits(importe))});
  }
  int count(const QString& id) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_PAGINAS WHERE ID_SOLICITUD = ?"), {id})
        .toInt();
  }
};

TEST_P(GridPagesTest, EachGridOnItsPageAndAPageChangeRereadsIt) {
  insert(gsIdSolicitud, 1, QStringLiteral("A"));
  AnnexWindow w(pagesDef());
  ASSERT_TRUE(w.load());
  ASSERT_NE(w.gridPages(), nullptr);
  EXPECT_EQ(w.gridPages()->objectName(), QStringLiteral("SSTabDatos"));
  ASSERT_EQ(w.gridPages()->count(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(w.gridPages()->tabText(p), kPaginas[p]);
    EXPECT_TRUE(w.gridPages()->widget(p)->isAncestorOf(w.grid(p)->grid()));
  }
  // Inside the one outer tab; the first page selected; each grid reads its own group.
  ASSERT_NE(w.pages(), nullptr);
  EXPECT_TRUE(w.pages()->widget(0)->isAncestorOf(w.gridPages()));
  EXPECT_EQ(w.gridPages()->currentIndex(), 0);
  EXPECT_EQ(w.grid(0)->rows(), 0);
  EXPECT_EQ(w.grid(1)->rows(), 1);
  // The buttons do not follow the rows.
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_TRUE(w.btnImprimir->isEnabled());

  // Rows written elsewhere show when their page is selected, with the page's caption; the
  // grid of the other page is not re-read.
  insert(gsIdSolicitud, 1, QStringLiteral("B"));
  insert(gsIdSolicitud, 0, QStringLiteral("C"));
  w.grid(1)->grid()->setCaption(QStringLiteral("OTRO"));
  w.gridPages()->setCurrentIndex(1);
  EXPECT_EQ(w.grid(1)->rows(), 2);
  EXPECT_EQ(w.grid(1)->grid()->caption(), QStringLiteral("SEGUNDA"));
  EXPECT_EQ(w.grid(0)->rows(), 0);
  w.gridPages()->setCurrentIndex(0);
  EXPECT_EQ(w.grid(0)->rows(), 1);
  EXPECT_EQ(w.grid(0)->grid()->caption(), QStringLiteral("PRIMERA"));
  EXPECT_TRUE(ui().messages.empty());

  // Without the switch a page change re-reads nothing.
  AnnexDef plain = pagesDef();
  plain.requeryOnPageChange = false;
  AnnexWindow v(plain);
  ASSERT_TRUE(v.load());
  insert(gsIdSolicitud, 1, QStringLiteral("D"));
  v.gridPages()->setCurrentIndex(1);
  EXPECT_EQ(v.grid(1)->rows(), 2);
}

TEST_P(GridPagesTest, EachGridTotalsOnlyItsOwnGroup) {
  const QString otra = QStringLiteral("OTRA0101010001200932");
  storeRequest(otra);
  insert(gsIdSolicitud, 0, QStringLiteral("A"), 5);
  insert(gsIdSolicitud, 1, QStringLiteral("B"), 7);
  insert(gsIdSolicitud, 1, QStringLiteral("C"), 11);
  insert(otra, 1, QStringLiteral("B"), 100);
  AnnexDef d = pagesDef();
  for (GridDef& g : d.grids) g.totals = {QStringLiteral("IMPORTE")};
  AnnexWindow w(d);
  ASSERT_TRUE(w.load());
  for (int p = 0; p < 2; ++p) w.grid(p)->computeTotals();
  EXPECT_EQ(w.grid(0)->totals()[0]->amount(), Currency::fromUnits(5));
  EXPECT_EQ(w.grid(1)->totals()[0]->amount(), Currency::fromUnits(18));
}

TEST_P(GridPagesTest, DeleteAllEmptiesEveryGridAfterOneQuestion) {
  const QString otra = QStringLiteral("OTRA0101010001200932");
  storeRequest(otra);
  insert(gsIdSolicitud, 0, QStringLiteral("A"));
  insert(gsIdSolicitud, 1, QStringLiteral("B"));
  insert(otra, 1, QStringLiteral("B"));
  AnnexWindow w(pagesDef());
  ASSERT_TRUE(w.load());
  w.gridPages()->setCurrentIndex(1);
  // No keeps every row.
  ui().reset();
  ui().answers = {MsgAnswer::No};
  w.btnEliminar_Click();
  EXPECT_EQ(
      texts(),
      QStringList{QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?")});
  EXPECT_EQ(count(gsIdSolicitud), 2);
  // Yes: both groups of this request go, the first page comes to the front, the buttons stay.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(texts()[1], QStringLiteral("Todo borrado."));
  EXPECT_EQ(count(gsIdSolicitud), 0);
  EXPECT_EQ(count(otra), 1);
  EXPECT_EQ(w.grid(0)->rows(), 0);
  EXPECT_EQ(w.grid(1)->rows(), 0);
  EXPECT_EQ(w.gridPages()->currentIndex(), 0);
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  // Asked again on the empty annex when declared so; without it nothing is asked.
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  EXPECT_EQ(texts().size(), 2);
  AnnexDef quiet = pagesDef();
  quiet.gridDelete = GridDelete::EveryGrid;
  AnnexWindow v(quiet);
  ASSERT_TRUE(v.load());
  ui().reset();
  v.btnEliminar_Click();
  EXPECT_TRUE(ui().messages.empty());
}

TEST_P(GridPagesTest, PrintWithoutTheDataTestWhenDeclared) {
  for (bool without : {true, false}) {
    SCOPED_TRACE(without);
    std::unique_ptr<AnnexWindow> w(without ? new PrintsEmpty(pagesDef())
                                           : new AnnexWindow(pagesDef()));
    ASSERT_TRUE(w->load());
    ui().reset();
    w->btnImprimir_Click();  // no template in the test's program folder
    ASSERT_EQ(ui().messages.size(), 1u);
    if (without)
      EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("No existe el reporte: ")));
    else
      EXPECT_EQ(texts()[0], QStringLiteral("No hay datos que imprimir. Por favor registrelos."));
  }
}

TEST_P(GridPagesTest, RowsOfAnyGridCountForPrintAndTheButtons) {
  AnnexDef d = pagesDef();
  d.buttonsByRows = true;
  {
    AnnexWindow w(d);
    ASSERT_TRUE(w.load());
    EXPECT_FALSE(w.btnImprimir->isEnabled());
    EXPECT_FALSE(w.btnEliminar->isEnabled());
    ui().reset();
    w.btnImprimir_Click();
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("No hay datos que imprimir. Por favor registrelos.")});
  }
  // Rows of the second grid only.
  insert(gsIdSolicitud, 1, QStringLiteral("B"));
  AnnexWindow w(d);
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  ui().reset();
  w.btnImprimir_Click();  // no template in the test's program folder
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("No existe el reporte: ")));
}

TEST_P(GridPagesTest, APageChangeDropsARowLeftInEdit) {
  for (bool worded : {false, true}) {
    SCOPED_TRACE(worded);
    AnnexDef d = pagesDef();
    if (worded) {
      d.grids[1].texts.pendingDropped.text = QStringLiteral("Se canceló la fila.");
      d.grids[1].captionFromPage = false;
    }
    AnnexWindow w(d);
    w.grid(1)->rowChecks = [](AnnexGrid& g) { return g.refuseWith(QStringLiteral("No.")); };
    ASSERT_TRUE(w.load());
    w.gridPages()->setCurrentIndex(1);
    DataGrid* g = w.grid(1)->grid();
    g->setRow(g->rows());
    g->setCellValue(CLAVE, QStringLiteral("Z"));
    EXPECT_FALSE(g->update());
    ASSERT_TRUE(g->isEditing());
    w.gridPages()->setCurrentIndex(0);
    ui().reset();
    w.gridPages()->setCurrentIndex(1);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(texts(), worded ? QStringList{QStringLiteral("Se canceló la fila.")} : QStringList());
    if (worded) {
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      EXPECT_EQ(ui().messages[0].title, QStringLiteral("Error!!!"));
    }
    // The grid keeps its own caption when declared so.
    EXPECT_EQ(g->caption(), worded ? QStringLiteral("REJILLA 1") : QStringLiteral("SEGUNDA"));
    EXPECT_EQ(count(gsIdSolicitud), 0);
  }
}

TEST_P(GridPagesTest, RestaurarKeptInAPureGridAnnexWhenDeclared) {
  AnnexDef d = pagesDef();
  d.restoreInPureGrid = true;
  d.buttonsByRows = true;
  insert(gsIdSolicitud, 0, QStringLiteral("A"));
  AnnexWindow w(d);
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(w.btnGuardar->isVisibleTo(&w));
  EXPECT_TRUE(w.btnRestaurar->isVisibleTo(&w));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // An edit enables it; a click drops the pending row and disables it again.
  DataGrid* g = w.grid(1)->grid();
  g->setRow(g->rows());
  g->setCellValue(CLAVE, QStringLiteral("B"));
  g->change();
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  w.btnEliminar->setEnabled(false);
  w.btnRestaurar_Click();
  EXPECT_FALSE(g->isEditing());
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  EXPECT_TRUE(w.btnEliminar->isEnabled());
  EXPECT_EQ(count(gsIdSolicitud), 1);
  // A stored row disables it.
  g->change();
  ASSERT_TRUE(addRow(g, {{CLAVE, QStringLiteral("C")}}));
  EXPECT_FALSE(w.btnRestaurar->isEnabled());
  // Hidden for a reading profile; without the switch, hidden for all.
  gsPerfil = QStringLiteral("CONSULTA");
  AnnexWindow r(d);
  ASSERT_TRUE(r.load());
  EXPECT_FALSE(r.btnRestaurar->isVisibleTo(&r));
  gsPerfil = QStringLiteral("REGISTRO");
  AnnexWindow plain(pagesDef());
  ASSERT_TRUE(plain.load());
  EXPECT_FALSE(plain.btnRestaurar->isVisibleTo(&plain));
}

Q7305_DB_ENGINES(GridPagesTest);

}  // namespace
