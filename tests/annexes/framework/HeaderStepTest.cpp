// The header step of a header-plus-grid annex: a stored or deleted row updates the stored
// fields that follow the grid, computed from the stored header row, while a pending edit of
// the header stays on screen, unsaved, with Guardar enabled.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "base/RuntimeError.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "session/Session.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

enum { IMPORTE = 1, NOTA, SUMA, NETO };

AnnexDef sumsDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoSumas");
  d.designCaption = QStringLiteral("Anexo Sumas");
  d.table = QStringLiteral("T_ANEXO_SUMAS");
  d.pages = {QStringLiteral("Datos"), QStringLiteral("Detalle")};
  d.saveOrder = SaveOrder::CalculateFirst;
  d.fields = {
      {.index = IMPORTE, .caption = QStringLiteral("A. IMPORTE:")},
      {.index = NOTA,
       .kind = FieldKind::Text,
       .caption = QStringLiteral("B. NOTA:"),
       .required = false},
      {.index = SUMA,
       .caption = QStringLiteral("C. SUMA DEL DETALLE"),
       .calculated = true,
       .followsGrids = true},
      {.index = NETO,
       .caption = QStringLiteral("D. NETO ( A - C )"),
       .calculated = true,
       .followsGrids = true},
  };
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_SUMAS_DET");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CLAVE")};
  g.page = 1;
  g.followsHeader = true;
  g.columns = {
      requestIdColumn(),
      {.field = QStringLiteral("CLAVE"), .caption = QStringLiteral("CLAVE*")},
      {.field = QStringLiteral("MONTO"),
       .caption = QStringLiteral("MONTO"),
       .kind = ColumnKind::Currency,
       .numberFormat = QStringLiteral("CURRENCY")},
      captureTimeColumn(),
  };
  g.totals = {QStringLiteral("MONTO")};
  d.grids.push_back(g);
  return d;
}

class wAnexoSumas : public AnnexWindow {
 public:
  explicit wAnexoSumas(QWidget* parent = nullptr) : AnnexWindow(sumsDef(), parent) {}
  bool failing = false;
  bool failingAfterTheSum = false;

 protected:
  void calculate() override {
    if (failing) throw RuntimeError(6, QStringLiteral("Desbordamiento"));
    grid()->computeTotals();
    if (failingAfterTheSum) {
      // D from the sum as taken, in a value of its own; a later formula fails.
      const Currency sum = grid()->totalSums()[0].value_or(Currency());
      setAmount(SUMA, sum);
      setAmount(NETO, amount(IMPORTE) - sum);
      throw RuntimeError(6, QStringLiteral("Desbordamiento"));
    }
    setAmount(SUMA, grid()->totals()[0]->amount().value_or(Currency()));
    setAmount(NETO, amount(IMPORTE) - amount(SUMA));
  }
};

class HeaderStepTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_SUMAS\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL PRIMARY KEY, "
        "\"IMPORTE\" CURRENCY, \"NOTA\" VARCHAR(20), \"SUMA\" CURRENCY, \"NETO\" CURRENCY, "
        "\"F_CAPTURA\" VARCHAR(20) DEFAULT 'SIN TOCAR')"));
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_SUMAS_DET\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, \"CLAVE\" "
        "VARCHAR(10) NOT NULL, \"MONTO\" CURRENCY, \"F_CAPTURA\" DATE, PRIMARY KEY "
        "(\"ID_SOLICITUD\", \"CLAVE\"))"));
    cn().invalidateSchemaCache();
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_SUMAS (ID_SOLICITUD, IMPORTE, NOTA, SUMA, "
                                "NETO) VALUES (?, ?, 'GUARDADA', ?, ?)"),
                 {gsIdSolicitud, Currency::fromUnits(100).toVariant(), Currency().toVariant(),
                  Currency::fromUnits(100).toVariant()});
  }
  // IMPORTE, NOTA, SUMA, NETO and F_CAPTURA as stored.
  QStringList stored() {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT IMPORTE, NOTA, SUMA, NETO, F_CAPTURA FROM T_ANEXO_SUMAS "
                           "WHERE ID_SOLICITUD = ?"),
            {gsIdSolicitud});
    QStringList out;
    for (int i = 0; i < 5; ++i)
      out << (i == 1 || i == 4 ? rs.field(i).toString()
                               : Currency::fromVariant(rs.field(i)).toString());
    return out;
  }
};

TEST_P(HeaderStepTest, RowsUpdateTheStoredSumsAndLeaveThePendingEditUnsaved) {
  wAnexoSumas w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(g->isEnabled());
  w.setFieldText(IMPORTE, QStringLiteral("900"));
  w.setFieldText(NOTA, QStringLiteral("PENDIENTE"));
  w.btnGuardar->setEnabled(true);  // as typing does
  const QStringList pending = {QStringLiteral("900"), QStringLiteral("PENDIENTE")};
  auto screen = [&] { return QStringList{w.fieldText(IMPORTE), w.fieldText(NOTA)}; };

  ASSERT_TRUE(addRow(g, {{1, QStringLiteral("A")}, {2, QStringLiteral("30")}}));
  ASSERT_TRUE(addRow(g, {{1, QStringLiteral("B")}, {2, QStringLiteral("20")}}));
  // The sums come from the stored IMPORTE (100), not from the pending 900.
  EXPECT_EQ(stored(),
            (QStringList{QStringLiteral("100"), QStringLiteral("GUARDADA"), QStringLiteral("50"),
                         QStringLiteral("50"), QStringLiteral("SIN TOCAR")}));
  EXPECT_EQ(screen(), pending);
  EXPECT_EQ(w.amount(SUMA), Currency::fromUnits(50));
  EXPECT_EQ(w.amount(NETO), Currency::fromUnits(850));  // the screen counts its own edit
  EXPECT_TRUE(w.btnGuardar->isEnabled());

  g->clearSelection();
  g->selectRow(0);
  ASSERT_TRUE(g->deleteSelected());
  EXPECT_EQ(stored(),
            (QStringList{QStringLiteral("100"), QStringLiteral("GUARDADA"), QStringLiteral("20"),
                         QStringLiteral("80"), QStringLiteral("SIN TOCAR")}));
  EXPECT_EQ(screen(), pending);
  EXPECT_TRUE(w.btnGuardar->isEnabled());

  // A calculation that fails: the calculation's box, nothing stored (neither the row nor the
  // header), the screen untouched.
  w.failing = true;
  scriptedUi()->reset();
  ASSERT_FALSE(addRow(g, {{1, QStringLiteral("C")}, {2, QStringLiteral("5")}}));
  ASSERT_FALSE(scriptedUi()->messages.empty());
  EXPECT_EQ(scriptedUi()->messages.back().title, QStringLiteral("ps_CamposCalculados......"));
  EXPECT_EQ(stored()[2], QStringLiteral("20"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_SUMAS_DET")).toInt(), 1);
  EXPECT_EQ(g->rows(), 1);
  EXPECT_EQ(screen(), pending);
  w.failing = false;

  // Guardar stores the pending edits with the sums of the current rows.
  scriptedUi()->answers = {MsgAnswer::Yes};
  w.btnGuardar_Click();
  EXPECT_EQ(stored(),
            (QStringList{QStringLiteral("900"), QStringLiteral("PENDIENTE"), QStringLiteral("20"),
                         QStringLiteral("880"), QStringLiteral("SIN TOCAR")}));
  EXPECT_FALSE(w.btnGuardar->isEnabled());
}

// Supr on a cell of the row being typed clears that cell: nothing stored is lost and the
// typed row stays; on a stored row the grid's own delete question comes first.
TEST_P(HeaderStepTest, DeleteKeyOnTheTypedRowClearsACellAndAStoredRowIsAskedFor) {
  wAnexoSumas w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ASSERT_TRUE(addRow(g, {{1, QStringLiteral("A")}, {2, QStringLiteral("30")}}));
  QTableView* view = g->view();
  GridModel* m = g->model();
  const int fresh = g->rows();
  view->setCurrentIndex(m->index(fresh, 1));
  ASSERT_TRUE(m->setData(m->index(fresh, 1), QStringLiteral("B")));
  ASSERT_TRUE(m->setData(m->index(fresh, 2), QStringLiteral("45")));
  view->setCurrentIndex(m->index(fresh, 2));
  scriptedUi()->reset();
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_TRUE(scriptedUi()->messages.empty());
  EXPECT_TRUE(g->isAddingNew());
  EXPECT_EQ(g->cellText(1), QStringLiteral("B"));
  EXPECT_EQ(g->cellText(2), QString());
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_SUMAS_DET")).toInt(), 1);

  g->cancelUpdate();
  view->setCurrentIndex(m->index(0, 1));
  scriptedUi()->answers = {MsgAnswer::No};
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(scriptedUi()->messages.size(), 1u);
  EXPECT_EQ(scriptedUi()->messages[0].text,
            QStringLiteral("Se eliminará(n) 1 registro(s). ¿ Esta seguro ?"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_SUMAS_DET")).toInt(), 1);
}

// What follows a row is computed from the header as stored when the row is stored: another
// user's change of a field the formulas read counts and stays, another clerk's row is summed.
// A header another user deleted refuses the row with 3197, and a failed calculation with its
// own box, each shown once the transaction has ended. After any refusal the header recordset
// holds what is stored (Restaurar shows it), not what the undone store read back.
TEST_P(HeaderStepTest, RowsAreFollowedFromTheHeaderAsStoredNow) {
  wAnexoSumas w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  Connection other;
  other.open(gsConexion);
  other.execute(QStringLiteral("UPDATE T_ANEXO_SUMAS SET IMPORTE = ? WHERE ID_SOLICITUD = ?"),
                {Currency::fromUnits(500).toVariant(), gsIdSolicitud});
  other.execute(QStringLiteral("INSERT INTO T_ANEXO_SUMAS_DET (ID_SOLICITUD, CLAVE, MONTO) VALUES "
                               "(?, 'Z', ?)"),
                {gsIdSolicitud, Currency::fromUnits(5).toVariant()});
  const QStringList afterA{QStringLiteral("500"), QStringLiteral("GUARDADA"), QStringLiteral("35"),
                           QStringLiteral("465"), QStringLiteral("SIN TOCAR")};
  ASSERT_TRUE(addRow(g, {{1, QStringLiteral("A")}, {2, QStringLiteral("30")}}));
  EXPECT_EQ(stored(), afterA);

  const auto rows = [&] {
    return cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_SUMAS_DET")).toInt();
  };
  const auto restored = [&] {
    w.btnRestaurar_Click();
    return QStringList{w.amount(IMPORTE).toString(), w.amount(SUMA).toString(),
                       w.amount(NETO).toString()};
  };
  // The header stored, then the row refused after it: all undone, the recordset as stored.
  w.grid()->followUp = [&] { return w.headerStore() && false; };
  ASSERT_FALSE(addRow(g, {{1, QStringLiteral("B")}, {2, QStringLiteral("7")}}));
  EXPECT_EQ(stored(), afterA);
  EXPECT_EQ(restored(),
            (QStringList{QStringLiteral("500"), QStringLiteral("35"), QStringLiteral("465")}));
  w.grid()->followUp = [&] { return w.headerStore(); };

  // A calculation that fails, then a header deleted meanwhile: one box each, after the
  // transaction, nothing stored.
  const QString gone = QStringLiteral(
      "Error: 3197\r\nRecordset\r\nEl registro fue modificado o eliminado por "
      "otro usuario; no se guardó nada.");
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted);
    w.failing = !deleted;
    if (deleted)
      other.execute(QStringLiteral("DELETE FROM T_ANEXO_SUMAS WHERE ID_SOLICITUD = ?"),
                    {gsIdSolicitud});
    ui().reset();
    test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
    ASSERT_FALSE(addRow(g, {{1, QStringLiteral("C")}, {2, QStringLiteral("5")}}));
    // The row's question, then the one box.
    ASSERT_EQ(ui().messages.size(), 2u) << last().toStdString();
    if (deleted) {
      EXPECT_EQ(last(), gone);
      EXPECT_FALSE(w.hasHeaderRow());
    } else {
      EXPECT_EQ(ui().messages[1].title, QStringLiteral("ps_CamposCalculados......"));
      EXPECT_EQ(stored(), afterA);
    }
    EXPECT_EQ(rows(), 2);
  }
}

// Rows an earlier program stored past money's range, and a calculation that fails after taking
// their sum: every field it set from the sum, in a value of its own as well, is stored and shown
// empty.
TEST_P(HeaderStepTest, ACalculationThatFailsPastTheRangeGivesNothingOfTheSum) {
  for (const char* key : {"A", "B", "C"})
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_SUMAS_DET (ID_SOLICITUD, CLAVE, MONTO) "
                                "VALUES (?, ?, ?)"),
                 {gsIdSolicitud, QString::fromLatin1(key), Currency::max().toVariant()});
  wAnexoSumas w;
  w.failingAfterTheSum = true;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->clearSelection();
  g->selectRow(0);
  ASSERT_TRUE(g->deleteSelected()) << ui().messages.size();
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_SUMAS_DET")).toInt(), 2);
  for (const int field : {SUMA, NETO}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(cn().scalar(QStringLiteral("SELECT %1 FROM T_ANEXO_SUMAS WHERE ID_SOLICITUD = ?")
                                .arg(field == SUMA ? "SUMA" : "NETO"),
                            {gsIdSolicitud})
                    .isNull());
    EXPECT_EQ(w.fieldText(field), QString());
  }
}

Q7305_DB_ENGINES(HeaderStepTest);

}  // namespace
