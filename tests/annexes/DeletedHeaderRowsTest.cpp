// A grid row never stands without its header: one row of a table per window whose grid needs
// its header, on both engines. Another user deletes the stored header while the window shows
// it; the clerk's row store (a new row, or a stored row typed again) is refused with 3197
// after the rollback, nothing stored, no success message, and the window shows the header as
// deleted (the boxes the clerk did not change emptied, as a save refused for it leaves them).
// A delete of a row whose header is gone goes through. On the server, Eliminar of the header
// while another clerk's row store holds it takes that row along.

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/OtherClerk.h"
#include "annexes/TypedRows.h"
#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation10/wAnexoHTIRC.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/CompaniesGrid.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/framework/RetentionGrid.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "annexes/ide/DiferenciaIDE.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "base/Clock.h"
#include "data/RowConflict.h"
#include "grid/DataGrid.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using Cells = std::vector<std::pair<int, QVariant>>;
using Y = YearsToRecoverGrid;

QVariant money(int units) { return Currency::fromUnits(units).toVariant(); }

struct HeaderCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  Cells header;  // header fields as stored, by index
  Cells row;     // a row that passes the grid's checks
  std::optional<QDate> today{};
  int typed = -1;  // a typed field among them that shows its value (-1: the first)
  int shownField() const { return typed >= 0 ? typed : header.front().first; }
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

const HeaderCase kCases[] = {
    // No field of these two follows the grid: nothing but the row's store reads the header.
    {"Anexo1",
     test::annexWindow<wAnexoHTIVA1>(),
     {{4, "CALLE 1"}},
     {{wAnexoHTIVA1::CVE_OPERACION, "1"},
      {wAnexoHTIVA1::PRO_RFC, "BBB010101BB1"},
      {wAnexoHTIVA1::PRO_NOMBRE, "PROVEEDOR"},
      {wAnexoHTIVA1::MONTO_AL0, "0"},
      {wAnexoHTIVA1::MONTO_AL10, "100"},
      {wAnexoHTIVA1::MONTO_AL11, "100"},
      {wAnexoHTIVA1::MONTO_AL15, "100"},
      {wAnexoHTIVA1::MONTO_AL16, "100"}}},
    {"Anexo2A",
     test::annexWindow<wAnexoHTIA2>(),
     {{wAnexoHTIA2::E_ISR, money(100)}},
     {{Y::A_EJERCICIO, "2007"},
      {Y::B_CVEDEC, "1"},
      {Y::C_FECHAPRE, "30/03/2008"},
      {Y::D_MONTOH, "9000"},
      {Y::E_MONTOA, "9500"}}},
    {"Anexo2ABis",
     test::annexWindow<wAnexoHTIA2BIS>(),
     {{wAnexoHTIA2BIS::F_ISR_PAGADO, money(100)}},
     {{Y::A_EJERCICIO, "2008"},
      {Y::B_CVEDEC, "1"},
      {Y::C_FECHAPRE, "30/03/2009"},
      {Y::D_MONTOH, "9000"},
      {Y::E_MONTOA, "9500"}}},
    {"Anexo8", test::annexWindow<wAnexoHTRADIV>(), {{15, money(100)}}, test::paymentRow()},
    {"Anexo8Bis", test::annexWindow<wAnexoHTISR8BIS>(), {{34, money(100)}}, test::bisPaymentRow()},
    {"Anexo9", test::annexWindow<wAnexoHTRRC1>(), {{15, money(100)}}, test::paymentRow()},
    {"Anexo9Bis", test::annexWindow<wAnexoHTISR9BIS>(), {{34, money(100)}}, test::bisPaymentRow()},
    {"Anexo10", test::annexWindow<wAnexoHTRAC>(), {{15, money(100)}}, test::paymentRow()},
    {"Anexo10Bis",
     test::annexWindow<wAnexoHTISR10BIS>(),
     {{27, money(100)}},
     test::bisPaymentRow()},
    // The declared amount of the first kind of retention.
    {"Anexo8A", test::annexWindow<wAnexoHTRDIV>(), {{2, money(100)}}, test::retentionRow()},
    {"Anexo8ABis", test::annexWindow<wAnexoHTISR8ABIS>(), {{2, money(100)}}, test::retentionRow()},
    {"Anexo9A",
     test::annexWindow<wAnexoHTIRC1>(),
     {{2, money(100)}},
     {{2, "A"}, {3, "1"}, {4, "1000"}}},
    {"Anexo10D",
     test::annexWindow<wAnexoHTIRC>(),
     {{2, money(100)}},
     {{2, "C"}, {3, "1"}, {4, "1000"}}},
    {"Anexo10C", test::annexWindow<wAnexoHTRC>(), {{1, "OF-1"}, {17, 30}}, test::company10C()},
    {"Anexo10E",
     test::annexWindow<wAnexoHTAC>(),
     {{1, "OF-1"}, {2, "2"}, {8, 1}},
     test::company10E(),
     QDate(2009, 6, 30)},
    // Under article 8 the payment credited is typed.
    {"Anexo12",
     test::annexWindow<wAnexoHIDE17>(),
     {{1, "8"}, {5, money(100)}},
     test::creditedRow(),
     std::nullopt,
     5},
    {"Anexo13",
     test::annexWindow<wAnexoHIDE18>(),
     {{1, "8"}, {3, money(100)}},
     test::creditedRow(),
     std::nullopt,
     3},
};

class DeletedHeaderRows : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<HeaderCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const HeaderCase& c() const { return std::get<0>(GetParam()); }
  // The header as the case stores it, and the window opened over it.
  std::unique_ptr<AnnexWindow> openOverHeader() {
    auto w = c().open();
    const QString table = w->def().table;
    headerTable = table;
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table),
                 {gsIdSolicitud});
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
            {gsIdSolicitud});
    for (const auto& [i, v] : c().header)
      cn().execute(
          QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, cn().quoted(rs.fieldNames()[i])), {v});
    if (!w->load()) ADD_FAILURE() << texts().join(u'|').toStdString();
    EXPECT_FALSE(w->isEmpty(c().shownField()));
    return w;
  }
  void deleteHeaderAsAnotherUser() {
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(headerTable),
                  {gsIdSolicitud});
  }
  // The row's store (the row in edit as the case left it), its boxes and what it left.
  void expectRefused(AnnexWindow& w, DataGrid* g, const QString& rows, int storedBefore) {
    ui().reset();
    test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // the row's questions
    EXPECT_FALSE(g->update());
    EXPECT_EQ(texts().filter(QStringLiteral("Error: 3197")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("correctamente")).isEmpty());
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(count(rows), storedBefore);
    EXPECT_EQ(count(headerTable), 0);
    EXPECT_TRUE(g->isEditing());
    // The header as deleted: a box the clerk left shows no stored value.
    EXPECT_FALSE(w.hasHeaderRow());
    EXPECT_TRUE(w.isEmpty(c().shownField()));
    g->cancelUpdate();
  }
};

TEST_P(DeletedHeaderRows, ARowIsNeverStoredUnderAHeaderAnotherUserDeleted) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  {
    SCOPED_TRACE("a new row");
    auto w = openOverHeader();
    DataGrid* g = w->grid()->grid();
    const QString rows = w->grid()->def().table;
    deleteHeaderAsAnotherUser();
    g->setRow(g->rows());
    for (const auto& [col, v] : c().row) g->setCellValue(col, v);
    expectRefused(*w, g, rows, 0);
  }
  {
    SCOPED_TRACE("a stored row typed again, then deleted");
    auto w = openOverHeader();
    DataGrid* g = w->grid()->grid();
    const QString rows = w->grid()->def().table;
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    ASSERT_TRUE(addRow(g, c().row)) << texts().join(u'|').toStdString();
    ASSERT_EQ(count(rows), 1);
    deleteHeaderAsAnotherUser();
    g->setRow(0);
    const int col = c().row.front().first;
    g->setCellValue(col, g->cellText(0, col));
    expectRefused(*w, g, rows, 1);

    ui().reset();
    test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
    ui().answers = {MsgAnswer::Yes};
    g->clearSelection();
    g->selectRow(0);
    EXPECT_TRUE(g->deleteSelected()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("Error: ")).isEmpty())
        << texts().join(u'|').toStdString();
    EXPECT_EQ(count(rows), 0);
    EXPECT_EQ(count(headerTable), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Annexes, DeletedHeaderRows,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<HeaderCase>);

// A clerk's row store on the server holds the header row from its read until its commit: an
// Eliminar of the header meanwhile waits for it, then takes the new row along, so the row never
// stays without its header.
class HeaderDeleteServerTest : public test::AnnexTest {};

TEST_P(HeaderDeleteServerTest, EliminarTakesTheRowStoredWhileItWaited) {
  if (GetParam() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  headerTable = QStringLiteral("T_ANEXO_HTIA2");
  storedHeader();
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  const QString connection = gsConexion;
  const QString id = gsIdSolicitud;
  std::promise<void> holding;
  QString failure;
  std::thread clerk([&] {
    bool held = false;
    try {
      Connection own;
      own.markAsAnotherUsers();
      own.open(connection);
      own.beginTransaction();
      own.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO) "
                                 "VALUES (?, '2007')"),
                  {id});
      own.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM T_ANEXO_HTIA2 WHERE ID_SOLICITUD = ? "
                                "FOR UPDATE"),
                 {id});
      held = true;
      holding.set_value();
      QThread::msleep(400);  // Eliminar meanwhile comes to the header
      own.commit();
    } catch (const DbError& e) {
      failure = e.description();
      if (!held) holding.set_value();
    }
  });
  holding.get_future().wait();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w.btnEliminar_Click();
  clerk.join();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(last(), QStringLiteral("Registro eliminado.")) << texts().join(u'|').toStdString();
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2")), 0);
  EXPECT_EQ(count(QStringLiteral("T_ANEXO_HTIA2_DETALLE")), 0);
}

// The other way round: another clerk deletes the header as Eliminar does while a clerk's row
// store, its header read, is inside its unit. The delete waits for the store's commit and then
// takes its row along; the store is told as stored, for it was.
TEST_P(HeaderDeleteServerTest, ARowStoreHoldsItsHeaderUntilItCommits) {
  if (GetParam() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  headerTable = QStringLiteral("T_ANEXO_HTIA2");
  const QString rows = QStringLiteral("T_ANEXO_HTIA2_DETALLE");
  storedHeader();
  wAnexoHTIA2 w;
  ASSERT_TRUE(w.load());
  Connection watch;
  watch.markAsAnotherUsers();
  watch.open(gsConexion);
  std::unique_ptr<test::OtherClerk> clerk;
  const QString id = gsIdSolicitud;
  AnnexGrid* grid = w.grid();
  const auto follow = grid->followUp;
  grid->followUp = [&, follow] {
    const bool ok = follow();
    clerk = std::make_unique<test::OtherClerk>(gsConexion, [&](Connection& own) {
      for (const QString& table : {rows, headerTable, rows})
        own.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(table), {id});
    });
    clerk->waitUntilEndedOrWaiting(watch);
    return ok;
  };
  const auto anexo2A = std::find_if(std::begin(kCases), std::end(kCases), [](const HeaderCase& c) {
    return qstrcmp(c.name, "Anexo2A") == 0;
  });
  ui().reset();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  EXPECT_TRUE(addRow(grid->grid(), anexo2A->row)) << texts().join(u'|').toStdString();
  ASSERT_TRUE(clerk);
  clerk->join();
  EXPECT_TRUE(clerk->failure.isEmpty()) << clerk->failure.toStdString();
  EXPECT_TRUE(texts().contains(grid->def().texts.stored.text)) << texts().join(u'|').toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
      << texts().join(u'|').toStdString();
  EXPECT_EQ(count(headerTable), 0);
  EXPECT_EQ(count(rows), 0);
}

Q7305_DB_ENGINES(HeaderDeleteServerTest);

}  // namespace
