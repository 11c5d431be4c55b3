// What a pure grid annex may declare beyond the standard: the colours and alignment of a
// column, the band of headings over neighbouring columns, the wording of a failed store's
// other-error box, one tab around its grid, and the not-in-the-future check on the program's
// clock, a sum over no row shown empty, and the cells its row check reads together.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTabWidget>
#include <QTableView>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/Clock.h"
#include "controls/CurrencyEdit.h"
#include "controls/GroupHeaderView.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "session/Session.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

enum Col { ID_SOLICITUD, CLAVE, FECHA, DOBLE, F_CAPTURA };

AnnexDef variedDef(const QString& tab) {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoVariado");
  d.designCaption = QStringLiteral("Anexo Variado");
  d.tabCaption = tab;
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_VARIADO");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CLAVE")};
  g.columns = {
      requestIdColumn(),
      {.field = "CLAVE", .caption = "CLAVE", .foreColor = Qt::darkRed},
      dateColumn({.field = "FECHA", .caption = "FECHA", .alignment = Qt::AlignCenter}),
      {.field = "DOBLE",
       .caption = "DOBLE",
       .kind = ColumnKind::Currency,
       .locked = true,
       .backColor = infoBackground()},
      captureTimeColumn(),
  };
  d.grids.push_back(g);
  return d;
}

class wAnexoVariado : public AnnexWindow {
 public:
  explicit wAnexoVariado(const QString& tab = QString()) : AnnexWindow(variedDef(tab)) {
    grid()->rowChecks = [](AnnexGrid& g) { return g.notFuture(FECHA); };
  }
};

class GridVariationTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_VARIADO\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"CLAVE\" "
        "VARCHAR(5) NOT NULL, \"FECHA\" DATE, \"DOBLE\" CURRENCY, \"F_CAPTURA\" DATE, PRIMARY "
        "KEY (\"ID_SOLICITUD\", \"CLAVE\"))"));
    cn().invalidateSchemaCache();
    gsIdSolicitud = QStringLiteral("VAR0000000132");
    storeRequest(gsIdSolicitud);
  }
  // A new row with its key and date, stored as leaving the row does.
  static bool add(AnnexWindow& w, const QString& clave, const QString& fecha) {
    return addRow(w.grid()->grid(), {{CLAVE, clave}, {FECHA, fecha}});
  }
};

TEST_P(GridVariationTest, ColumnColoursAndAlignmentReachTheCells) {
  wAnexoVariado w;
  ASSERT_TRUE(w.load());
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_VARIADO (ID_SOLICITUD, CLAVE) VALUES (?, 'A')"),
               {gsIdSolicitud});
  w.grid()->grid()->requery();
  const GridModel* m = w.grid()->grid()->model();
  EXPECT_EQ(m->index(0, DOBLE).data(Qt::BackgroundRole).value<QColor>(), infoBackground());
  EXPECT_EQ(m->index(0, CLAVE).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
  EXPECT_FALSE(m->index(0, CLAVE).data(Qt::BackgroundRole).isValid());  // the grid's own
  EXPECT_EQ(m->index(0, FECHA).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_FALSE(m->flags(m->index(0, DOBLE)) & Qt::ItemIsEditable);
}

TEST_P(GridVariationTest, BandCaptionShowsOverItsColumns) {
  const QString band = QStringLiteral("EN CASO DE REMANENTE EN APLICACIÓN DEL ESTÍMULO");
  {
    wAnexoVariado w;
    ASSERT_TRUE(w.load());
    auto* header = qobject_cast<GroupHeaderView*>(w.grid()->grid()->view()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->twoLevels());  // no column declares a band
  }
  AnnexDef d = variedDef(QString());
  d.grids[0].columns[FECHA].group = band;
  d.grids[0].columns[DOBLE].group = band;
  AnnexWindow w(d);
  ASSERT_TRUE(w.load());
  w.grid()->fitHeadings();
  DataGrid* g = w.grid()->grid();
  EXPECT_EQ(g->column(FECHA).group, band);
  auto* header = qobject_cast<GroupHeaderView*>(g->view()->horizontalHeader());
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->twoLevels());
  // One band over both neighbours; the column without a group stands alone.
  EXPECT_EQ(header->bandOf(FECHA), std::make_pair(int(FECHA), int(DOBLE)));
  EXPECT_EQ(header->bandOf(DOBLE), std::make_pair(int(FECHA), int(DOBLE)));
  EXPECT_EQ(header->bandOf(CLAVE), std::make_pair(int(CLAVE), int(CLAVE)));
  // The band's caption, wrapped over the two columns, fits the upper third of the heading.
  QFont bold = header->font();
  bold.setBold(true);
  const int width = g->view()->columnWidth(FECHA) + g->view()->columnWidth(DOBLE) - 4;
  const int needed =
      QFontMetrics(bold)
          .boundingRect(QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, band)
          .height();
  EXPECT_LE(needed, header->minimumHeight() / 3);
  // ... and is measured over the whole band, not over its last column alone.
  const int narrow = QFontMetrics(bold)
                         .boundingRect(QRect(0, 0, g->view()->columnWidth(DOBLE) - 4, 10000),
                                       Qt::AlignCenter | Qt::TextWordWrap, band)
                         .height();
  ASSERT_GT(narrow, needed);
  EXPECT_LT(header->minimumHeight() / 3, narrow);
}

TEST_P(GridVariationTest, OtherStoreFailuresUseTheGridsWording) {
  for (const QString& code : {QStringLiteral("Codigo: "), QStringLiteral("Código: ")}) {
    AnnexDef d = variedDef(QString());
    // The standard wording, then an annex's own.
    if (code != QStringLiteral("Codigo: "))
      d.grids[0].texts.otherError.text = QStringLiteral("Campo: %1") + kCrLf +
                                         QStringLiteral("%2") + kCrLf + code +
                                         QStringLiteral("%3") + kCrLf + QStringLiteral("%4");
    AnnexWindow w(d);
    ASSERT_TRUE(w.load());
    DataGrid* g = w.grid()->grid();
    ui().reset();
    // A key longer than its column: the database layer refuses the row.
    g->setRow(g->rows());
    g->setCol(CLAVE);
    g->setCellValue(CLAVE, QStringLiteral("DEMASIADO"));
    g->setCellValue(FECHA, QStringLiteral("01/01/2005"));
    EXPECT_FALSE(g->update());
    ASSERT_EQ(ui().messages.size(), 2u);  // the final question, then the failure
    const MessageCall& m = ui().messages[1];
    const QStringList lines = m.text.split(kCrLf);
    ASSERT_EQ(lines.size(), 4) << m.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Campo: %1").arg(CLAVE));
    EXPECT_EQ(lines[1], QStringLiteral("DEMASIADO"));
    EXPECT_TRUE(lines[2].startsWith(code)) << lines[2].toStdString();
    EXPECT_NE(lines[2].mid(code.size()).toLong(), 0);
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_TRUE(g->isEditing());  // the row stays for correction
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_VARIADO")).toInt(), 0);
  }
}

// The cells a row check reads together: a store that writes one of a group's cells is
// refused when another user changed another cell of the group meanwhile. A grid with row
// checks that declares no group reads its whole row together; one without row checks, or
// that declares none, compares only what it writes.
TEST_P(GridVariationTest, AStoreExpectsAsReadTheCellsItsRowCheckReadsTogether) {
  enum class Reads { Undeclared, Declared, DeclaredNone, NoRowCheck };
  struct Case {
    const char* name;
    Reads reads;
    bool refused;
  };
  const Case cases[] = {{"whole row", Reads::Undeclared, true},
                        {"FECHA with DOBLE", Reads::Declared, true},
                        {"no group", Reads::DeclaredNone, false},
                        {"no row check", Reads::NoRowCheck, false}};
  Connection other;
  other.open(gsConexion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_VARIADO"));
    AnnexWindow w(variedDef(QString()));
    AnnexGrid* ag = w.grid();
    if (c.reads != Reads::NoRowCheck)
      ag->rowChecks = [](AnnexGrid& g) { return g.notFuture(FECHA); };
    if (c.reads == Reads::Declared) ag->setRowCheckReads({{FECHA, DOBLE}});
    if (c.reads == Reads::DeclaredNone) ag->setRowCheckReads({});
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(add(w, QStringLiteral("A"), QStringLiteral("01/01/2005")));
    other.execute(QStringLiteral("UPDATE T_ANEXO_VARIADO SET DOBLE = ?"),
                  {Currency::fromUnits(7).toVariant()});
    DataGrid* g = ag->grid();
    ui().reset();
    g->setRow(0);
    g->setCellValue(FECHA, QStringLiteral("02/02/2005"));
    EXPECT_EQ(g->update(), !c.refused) << last().toStdString();
    EXPECT_EQ(texts().filter(QStringLiteral("otro usuario; no se guardó nada.")).size(),
              c.refused ? 1 : 0);
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT FECHA FROM T_ANEXO_VARIADO")).toDate(),
              c.refused ? QDate(2005, 1, 1) : QDate(2005, 2, 2));
    EXPECT_EQ(Currency::fromVariantOrZero(
                  cn().scalar(QStringLiteral("SELECT DOBLE FROM T_ANEXO_VARIADO"))),
              Currency::fromUnits(7));
    if (c.refused) {
      // The next store, over the row as read again, goes through.
      EXPECT_TRUE(g->update()) << last().toStdString();
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT FECHA FROM T_ANEXO_VARIADO")).toDate(),
                QDate(2005, 2, 2));
    }
  }
}

TEST_P(GridVariationTest, OneTabAroundTheGridWhenDeclared) {
  {
    wAnexoVariado w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.pages(), nullptr);
  }
  gsPerfil = QStringLiteral("CONSULTA");
  wAnexoVariado w(QStringLiteral("ANEXO V  -  VARIADO"));
  ASSERT_TRUE(w.load());
  ASSERT_NE(w.pages(), nullptr);
  EXPECT_EQ(w.pages()->count(), 1);
  EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("ANEXO V  -  VARIADO"));
  EXPECT_TRUE(w.pages()->widget(0)->isAncestorOf(w.grid()->grid()));
  // A read-only profile still scrolls the grid: nothing around it is disabled.
  EXPECT_TRUE(w.grid()->grid()->isEnabled());
  EXPECT_TRUE(w.pages()->widget(0)->isEnabled());
  EXPECT_FALSE(w.grid()->grid()->allowAddNew());
}

TEST_P(GridVariationTest, NotFutureReadsTheProgramsClock) {
  // A day long past: the machine's clock is far later, the program's is this day.
  ScopedClock clock(QDateTime(QDate(2005, 3, 10), QTime(23, 59, 0)));
  wAnexoVariado w;
  ASSERT_TRUE(w.load());
  ui().reset();
  EXPECT_FALSE(add(w, QStringLiteral("B"), QStringLiteral("11/03/2005")));
  EXPECT_EQ(texts(),
            QStringList{QStringLiteral(
                "El campo FECHA es incorrecto, debe ser menor o igual a la fecha actual.")});
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  ui().reset();
  EXPECT_TRUE(add(w, QStringLiteral("A"), QStringLiteral("10/03/2005")));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_VARIADO")).toInt(), 1);
}

TEST_P(GridVariationTest, SumsForTheEditingProfilesOnlyWhenDeclared) {
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_VARIADO (ID_SOLICITUD, CLAVE, DOBLE) VALUES "
                              "(?, 'A', ?), (?, 'B', ?)"),
               {gsIdSolicitud, Currency::fromUnits(5).toVariant(), gsIdSolicitud,
                Currency::fromUnits(7).toVariant()});
  struct Case {
    const char* perfil;
    bool editorsOnly;
    qint64 shown;  // 0: the control as designed
  };
  const Case cases[] = {
      {"REGISTRO", true, 12},
      {"ADMINISTRACION", true, 12},
      {"SUPERVISION", true, 0},
      {"SUPERVISION", false, 12},  // the standard: every profile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perfil);
    gsPerfil = QString::fromLatin1(c.perfil);
    AnnexDef d = variedDef(QString());
    d.grids[0].totals = {QStringLiteral("DOBLE")};
    d.grids[0].totalsForEditorsOnly = c.editorsOnly;
    AnnexWindow w(d);
    ASSERT_TRUE(w.load());
    ASSERT_EQ(w.grid()->totals().size(), 1u);
    EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(c.shown));
    // Asked again (the grid took the focus), the same.
    w.grid()->computeTotals();
    EXPECT_EQ(w.grid()->totals()[0]->amount(), Currency::fromUnits(c.shown));
  }
}

TEST_P(GridVariationTest, ASumOverNoRowShowsEmptyWhenDeclaredAndTheAnnexMayReshapeIt) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_VARIADO"));
    AnnexDef d = variedDef(QString());
    d.grids[0].totals = {QStringLiteral("DOBLE")};
    d.grids[0].emptyTotalWithoutRows = empty;
    AnnexWindow w(d);
    int shown = 0;
    w.grid()->totalsShown = [&w, &shown] {
      ++shown;
      // The annex's own form of the sum: a whole number.
      CurrencyEdit* e = w.grid()->totals()[0];
      if (const auto a = e->amount()) e->setAmount(a->round(0));
    };
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.grid()->totals()[0]->text(), empty ? QString() : QStringLiteral("0"));
    // Rows without an amount add up to nothing as well.
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_VARIADO (ID_SOLICITUD, CLAVE) VALUES (?, 'A')"),
        {gsIdSolicitud});
    w.grid()->computeTotals();
    EXPECT_EQ(w.grid()->totals()[0]->text(), empty ? QString() : QStringLiteral("0"));
    cn().execute(QStringLiteral("UPDATE T_ANEXO_VARIADO SET DOBLE = ?"),
                 {Currency::fromText(QStringLiteral("2.5")).toVariant()});
    w.grid()->computeTotals();
    EXPECT_EQ(w.grid()->totals()[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(shown, 3);
  }
}

Q7305_DB_ENGINES(GridVariationTest);

}  // namespace
