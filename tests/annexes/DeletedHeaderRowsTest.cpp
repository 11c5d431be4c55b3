// A grid row never stands without its header: one row of a table per window whose grid needs
// its header (and ANEXO 7B's two grids), on both engines. Another user deletes the stored
// header while the window shows it; the clerk's row store (a new row, or a stored row typed
// again) is refused with 3197 after the rollback, nothing stored, no success message, and the
// window shows the header as deleted (the boxes the clerk did not change emptied, as a save
// refused for it leaves them; ANEXO 7B, whose request always has its header row while the
// window is open, makes it again and stores the row at the next try). The database's cascade
// takes the rows with the header row, whoever deletes it; a delete of a row an earlier program
// left without its header goes through, and so does Eliminar over such rows. Eliminar over a
// header another user deleted is refused once with 3197 and shows the header as deleted. On
// the server, Eliminar of the header or totals row while another clerk's row store holds it
// takes that row along; Eliminar over rows without their header and another user's save of
// that header, a row store or a request delete wait for each other on the request row.

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <atomic>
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
#include "annexes/ide/wAnexoHIDE16A.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "base/Clock.h"
#include "data/RowConflict.h"
#include "grid/DataGrid.h"
#include "request/RequestIdentifier.h"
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
  int grid = 0;    // the grid the row is typed in
  // The request always has its header row while the window is open (ANEXO 7B): where it is
  // found deleted, the window makes it again as its load does.
  bool keepsHeader = false;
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
    // No field follows the grids; the letters show what the load computed.
    {"Anexo7BIngresos",
     test::annexWindow<wAnexoHTIVAB>(),
     {{wAnexoHTIVAB::A, money(100)}},
     {{wAnexoHTIVAB::A_CVECONCEPTO, "BOL"},
      {wAnexoHTIVAB::B_TASA, "16"},
      {wAnexoHTIVAB::C_PORSERVICIO, "100"},
      {wAnexoHTIVAB::D_IMPORTE, "1000"}},
     std::nullopt,
     -1,
     0,
     true},
    {"Anexo7BGastos",
     test::annexWindow<wAnexoHTIVAB>(),
     {{wAnexoHTIVAB::A, money(100)}},
     {{wAnexoHTIVAB::A_CVECONCEPTO, "TOC"},
      {wAnexoHTIVAB::B_TASA, "16"},
      {wAnexoHTIVAB::C_PORSERVICIO, "100"},
      {wAnexoHTIVAB::D_IMPORTE, "1000"}},
     std::nullopt,
     -1,
     1,
     true},
};

class DeletedHeaderRows : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<HeaderCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const HeaderCase& c() const { return std::get<0>(GetParam()); }
  // The header as the case stores it, and the window opened over it.
  std::unique_ptr<AnnexWindow> openOverHeader() {
    auto w = c().open();
    headerTable = w->def().table;
    storeHeader(cn());
    if (!w->load()) ADD_FAILURE() << texts().join(u'|').toStdString();
    EXPECT_FALSE(w->isEmpty(c().shownField()));
    return w;
  }
  // The header as the case stores it, on connection `on`.
  void storeHeader(Connection& on) {
    on.execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(headerTable),
               {gsIdSolicitud});
    Recordset rs;
    rs.open(on, QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(headerTable),
            {gsIdSolicitud});
    for (const auto& [i, v] : c().header)
      on.execute(
          QStringLiteral("UPDATE %1 SET %2 = ?").arg(headerTable, on.quoted(rs.fieldNames()[i])),
          {v});
  }
  // Another user deletes the header row: through the database's cascade, or (`cascade`
  // false) as a program of an earlier build did it, its rows left behind.
  void deleteHeaderAsAnotherUser(bool cascade = true) {
    if (!cascade) {
      test::deleteWithoutCascade(gsConexion, headerTable, gsIdSolicitud);
      return;
    }
    Connection other;
    other.markAsAnotherUsers();
    other.open(gsConexion);
    other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(headerTable),
                  {gsIdSolicitud});
  }
  DataGrid* grid(AnnexWindow& w) const { return w.grid(c().grid)->grid(); }
  QString rowsTable(AnnexWindow& w) const { return w.grid(c().grid)->def().table; }
  // The window shows the header as deleted; a window that keeps its header has made it again
  // as its load does.
  void expectHeaderGone(AnnexWindow& w) {
    if (c().keepsHeader) {
      EXPECT_EQ(count(headerTable), 1);
      EXPECT_TRUE(w.hasHeaderRow());
      return;
    }
    EXPECT_EQ(count(headerTable), 0);
    EXPECT_FALSE(w.hasHeaderRow());
    // A box the clerk left shows no stored value.
    EXPECT_TRUE(w.isEmpty(c().shownField()));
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
    EXPECT_TRUE(g->isEditing());
    expectHeaderGone(w);
    if (!c().keepsHeader) {
      g->cancelUpdate();
      return;
    }
    // Under the header made again the row is stored at the next try.
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_TRUE(g->update()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("Error: ")).isEmpty())
        << texts().join(u'|').toStdString();
    EXPECT_EQ(count(rows), storedBefore + (storedBefore == 0 ? 1 : 0));
  }
  // A row typed and stored under the stored header.
  void storeRow(AnnexWindow& w) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    ASSERT_TRUE(addRow(grid(w), c().row)) << texts().join(u'|').toStdString();
    ASSERT_EQ(count(rowsTable(w)), 1);
  }
  // The window opened over the case's row, which an earlier program left without its header:
  // Eliminar stands for it.
  std::unique_ptr<AnnexWindow> openOverRowWithoutHeader() {
    storeRow(*openOverHeader());
    test::deleteWithoutCascade(gsConexion, headerTable, gsIdSolicitud);
    auto w = c().open();
    if (!w->load()) ADD_FAILURE() << texts().join(u'|').toStdString();
    EXPECT_FALSE(w->hasHeaderRow());
    EXPECT_EQ(grid(*w)->rows(), 1);
    EXPECT_TRUE(w->btnEliminar->isEnabled());
    return w;
  }
  // Another user's save of the header over `rows`, as ps_GuardarDatos runs it inside its unit
  // on `own`: the request kept, the header's locking read, the rows its sums read (how many),
  // the header stored.
  int saveAsAnotherUser(Connection& own, const QString& rows) {
    if (!requestStillStored(own, gsIdSolicitud, test::kOtherClerk))
      throw DbError(0, QStringLiteral("test"), QStringLiteral("no request"));
    own.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ? FOR UPDATE")
                   .arg(headerTable),
               {gsIdSolicitud});
    const int read =
        own.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(rows),
                   {gsIdSolicitud})
            .toInt();
    storeHeader(own);
    return read;
  }
  // On the server, where a unit that deletes rows of `table` is held while another session
  // holds the advisory lock test::kHeldDeletes: once its rows are deleted, or at its COMMIT.
  using HeldAt = test::HeldAt;
  void holdDeletesFrom(const QString& table, HeldAt at) { test::holdDeletesFrom(cn(), table, at); }
  // The window's Eliminar, its unit held where holdDeletesFrom says, while another
  // user's `work` runs in a unit of its own: the work begins once the window is held, the window
  // goes on once the work waits for a lock or is done, and the work commits once Eliminar has
  // returned. The other user's failure (empty when none).
  QString eliminarWhileHeld(AnnexWindow& w, const std::function<void(Connection&)>& work) {
    return test::whileDeletesHeld(
        gsConexion, test::serverSession(cn()), work, [&] { w.btnEliminar_Click(); },
        test::ClerkCommits::AfterTheStep);
  }
};

TEST_P(DeletedHeaderRows, ARowIsNeverStoredUnderAHeaderAnotherUserDeleted) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  {
    SCOPED_TRACE("a new row");
    auto w = openOverHeader();
    DataGrid* g = grid(*w);
    deleteHeaderAsAnotherUser();
    g->setRow(g->rows());
    for (const auto& [col, v] : c().row) g->setCellValue(col, v);
    expectRefused(*w, g, rowsTable(*w), 0);
  }
  cn().execute(QStringLiteral("DELETE FROM %1").arg(headerTable));
  {
    SCOPED_TRACE(
        "a stored row an earlier program left without its header, typed again, then "
        "deleted");
    auto w = openOverHeader();
    DataGrid* g = grid(*w);
    const QString rows = rowsTable(*w);
    cn().execute(QStringLiteral("DELETE FROM %1").arg(rows));
    g->requery();
    storeRow(*w);
    deleteHeaderAsAnotherUser(false);
    ASSERT_EQ(count(rows), 1);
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
    EXPECT_EQ(count(headerTable), c().keepsHeader ? 1 : 0);
  }
}

// The database carries the header row's delete and its change of identifier to its rows,
// whoever makes them.
TEST_P(DeletedHeaderRows, TheHeaderRowTakesItsRowsAlong) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  auto w = openOverHeader();
  const QString rows = rowsTable(*w);
  storeRow(*w);
  const QString moved = QStringLiteral("AAA0101010002200932");
  Connection other;
  other.markAsAnotherUsers();
  other.open(gsConexion);
  other.execute(
      QStringLiteral("UPDATE %1 SET ID_SOLICITUD = ? WHERE ID_SOLICITUD = ?").arg(headerTable),
      {moved, gsIdSolicitud});
  EXPECT_EQ(count(rows), 0);
  const QString movedRows =
      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(rows);
  EXPECT_EQ(cn().scalar(movedRows, {moved}).toInt(), 1);
  other.execute(QStringLiteral("DELETE FROM %1 WHERE ID_SOLICITUD = ?").arg(headerTable), {moved});
  EXPECT_EQ(cn().scalar(movedRows, {moved}).toInt(), 0);
}

// Eliminar over a header another user deleted deletes nothing and says so once; the window
// then shows the header as deleted. Rows an earlier program left without their header are
// then what Eliminar stands for, with its usual question; where another user has saved a
// header over them meanwhile, it deletes nothing, says so once and shows that header.
TEST_P(DeletedHeaderRows, EliminarOverAHeaderAnotherUserDeleted) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  const struct {
    const char* name;
    bool cascade;
    bool headerMeanwhile;  // another user saves a header before the second Eliminar
  } kSteps[] = {{"rows taken by the cascade", true, false},
                {"rows left by an earlier program", false, false},
                {"rows left, then another user's header", false, true}};
  for (const auto& [name, cascade, headerMeanwhile] : kSteps) {
    SCOPED_TRACE(name);
    if (!headerTable.isEmpty()) cn().execute(QStringLiteral("DELETE FROM %1").arg(headerTable));
    auto w = openOverHeader();
    const QString rows = rowsTable(*w);
    cn().execute(QStringLiteral("DELETE FROM %1").arg(rows));
    grid(*w)->requery();
    storeRow(*w);
    deleteHeaderAsAnotherUser(cascade);
    ui().reset();
    test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
    ui().answers = {MsgAnswer::Yes};
    w->btnEliminar_Click();
    EXPECT_EQ(texts().filter(QStringLiteral("Error: 3197")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_EQ(texts().filter(rowChangedByAnotherUserText(RowStore::Delete)).size(), 1)
        << texts().join(u'|').toStdString();
    // The question and the one box: no success message.
    EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
    expectHeaderGone(*w);
    EXPECT_EQ(count(rows), cascade ? 0 : 1);
    EXPECT_EQ(grid(*w)->rows(), cascade ? 0 : 1);
    if (c().keepsHeader) continue;
    // The window as with no header: Eliminar stands only for rows left without it.
    EXPECT_EQ(w->btnEliminar->isEnabled(), !cascade);
    EXPECT_FALSE(w->btnImprimir->isEnabled());
    if (headerMeanwhile) {
      Connection other;
      other.markAsAnotherUsers();
      other.open(gsConexion);
      storeHeader(other);
    }
    ui().reset();
    test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
    ui().answers = {MsgAnswer::Yes};
    w->btnEliminar_Click();
    if (cascade) {
      EXPECT_EQ(texts(), QStringList());
      continue;
    }
    if (headerMeanwhile) {
      // The question and the one box; the window shows that user's header over the rows.
      EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
      EXPECT_TRUE(last().contains(QStringLiteral("Error: 3197"))) << last().toStdString();
      EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText(RowStore::Delete)))
          << last().toStdString();
      EXPECT_EQ(count(headerTable), 1);
      EXPECT_EQ(count(rows), 1);
      EXPECT_TRUE(w->hasHeaderRow());
      EXPECT_FALSE(w->isEmpty(c().shownField()));
      EXPECT_EQ(grid(*w)->rows(), 1);
      EXPECT_TRUE(w->btnEliminar->isEnabled());
      continue;
    }
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_EQ(texts().front(), w->def().texts.deleteQuestion.text);
    EXPECT_TRUE(texts().filter(QStringLiteral("Error: ")).isEmpty())
        << texts().join(u'|').toStdString();
    if (!w->def().texts.deleted.text.isEmpty()) EXPECT_EQ(last(), w->def().texts.deleted.text);
    EXPECT_EQ(count(rows), 0);
    EXPECT_EQ(grid(*w)->rows(), 0);
    EXPECT_FALSE(w->btnEliminar->isEnabled());
  }
}

// On the server, Eliminar over a row left without its header and another user's save of that
// header meet on the request row (no header row is stored to lock), so either waits for the
// other's commit. A save inside its unit, its sums read, holds Eliminar until it commits: then
// Eliminar deletes nothing (3197) and shows that header over the row. An Eliminar inside its
// unit, just before its COMMIT, holds the save: the save then sums the rows left.
TEST_P(DeletedHeaderRows, EliminarAndAnotherUsersSaveWaitForEachOther) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  if (c().keepsHeader) GTEST_SKIP() << "its request always has its header row";
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  {
    SCOPED_TRACE("the save holds Eliminar");
    auto w = openOverRowWithoutHeader();
    const QString rows = rowsTable(*w);
    const QVariant window = test::serverSession(cn());
    std::atomic<bool> done = false;
    std::atomic<int> read = -1;
    test::OtherClerk save(
        gsConexion, [&](Connection& own) { read = saveAsAnotherUser(own, rows); },
        [&](Connection& own) { return !done && !test::waitsForALock(own, window); });
    save.waitUntilHolding();
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w->btnEliminar_Click();
    done = true;
    save.join();
    EXPECT_TRUE(save.failure.isEmpty()) << save.failure.toStdString();
    EXPECT_EQ(read, 1);
    // The question and the one box.
    EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().contains(QStringLiteral("Error: 3197"))) << last().toStdString();
    EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText(RowStore::Delete)))
        << last().toStdString();
    EXPECT_EQ(count(rows), 1);
    EXPECT_EQ(count(headerTable), 1);
    EXPECT_TRUE(w->hasHeaderRow());
    EXPECT_FALSE(w->isEmpty(c().shownField()));
    EXPECT_EQ(grid(*w)->rows(), 1);
  }
  cn().execute(QStringLiteral("DELETE FROM %1").arg(headerTable));
  {
    SCOPED_TRACE("Eliminar holds the save");
    auto w = openOverRowWithoutHeader();
    const QString rows = rowsTable(*w);
    holdDeletesFrom(rows, HeldAt::TheCommit);
    std::atomic<int> read = -1;
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    const QString failure =
        eliminarWhileHeld(*w, [&](Connection& own) { read = saveAsAnotherUser(own, rows); });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
        << texts().join(u'|').toStdString();
    if (!w->def().texts.deleted.text.isEmpty()) EXPECT_EQ(last(), w->def().texts.deleted.text);
    EXPECT_EQ(count(rows), 0);
    EXPECT_EQ(count(headerTable), 1);
  }
}

// On the server, a row store (the request kept, then its row changed) and a request delete (the
// request row, whose cascade then deletes the annex rows) that come while Eliminar over a row
// left without its header has deleted its rows: Eliminar holds the request row already, so they
// wait for its commit and nobody deadlocks.
TEST_P(DeletedHeaderRows, EliminarMeetsARowStoreAndARequestDeleteWithoutDeadlock) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  if (c().keepsHeader) GTEST_SKIP() << "its request always has its header row";
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  const QString id = gsIdSolicitud;
  QString rows, column;  // the case's rows table and a column of its row
  const struct {
    const char* name;
    std::function<void(Connection&)> work;
  } kSteps[] = {
      {"a row store",
       [&](Connection& own) {
         requestStillStored(own, id, test::kOtherClerk);
         own.execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE ID_SOLICITUD = ?")
                         .arg(rows, own.quoted(column)),
                     {id});
       }},
      {"a request delete",
       [&](Connection& own) {
         own.execute(QStringLiteral("DELETE FROM T_SOLICITUD_32 WHERE ID_SOLICITUD = ?"), {id});
       }},
  };
  for (const auto& [name, work] : kSteps) {
    SCOPED_TRACE(name);
    if (!headerTable.isEmpty()) cn().execute(QStringLiteral("DELETE FROM %1").arg(headerTable));
    auto w = openOverRowWithoutHeader();
    rows = rowsTable(*w);
    column = w->grid(c().grid)->def().columns.at(c().row.front().first).field;
    holdDeletesFrom(rows, HeldAt::TheDelete);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    const QString failure = eliminarWhileHeld(*w, work);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
        << texts().join(u'|').toStdString();
    if (!w->def().texts.deleted.text.isEmpty()) EXPECT_EQ(last(), w->def().texts.deleted.text);
    EXPECT_EQ(count(rows), 0);
    EXPECT_EQ(grid(*w)->rows(), 0);
  }
}

// On the server, another clerk's unit holding the request row past the wait: the refusal of a
// row store, of Guardar and of Eliminar over a row without its header (ANEXO 7B, whose header
// is always there: of Eliminar) names the clerk's command in its one box, and nothing is
// stored or deleted.
TEST_P(DeletedHeaderRows, ARefusalPastTheWaitNamesTheCommand) {
  if (engine() != Engine::Postgres) GTEST_SKIP() << "one store at a time holds the file";
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  {
    auto w = openOverHeader();
    {
      SCOPED_TRACE("a row store");
      DataGrid* g = grid(*w);
      g->setRow(g->rows());
      for (const auto& [col, v] : c().row) g->setCellValue(col, v);
      ui().reset();
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // the row's questions
      const QString failure = test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud,
                                                     [&] { EXPECT_FALSE(g->update()); });
      EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
      EXPECT_EQ(texts().filter(QStringLiteral("Error")).size(), 1)
          << texts().join(u'|').toStdString();
      test::expectWaitNamesTheCommand(g->eventLabel("BeforeUpdate"));
      EXPECT_EQ(count(rowsTable(*w)), 0);
      g->cancelUpdate();
    }
    SCOPED_TRACE("Guardar");
    ui().reset();
    const QString failure = test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud,
                                                   [&] { EXPECT_FALSE(w->ps_GuardarDatos(true)); });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    test::expectWaitNamesTheCommand(w->def().labels.save);
    EXPECT_EQ(count(headerTable), 1);
  }
  cn().execute(QStringLiteral("DELETE FROM %1").arg(headerTable));
  SCOPED_TRACE("Eliminar");
  auto w = c().keepsHeader ? openOverHeader() : openOverRowWithoutHeader();
  const QString rows = rowsTable(*w);
  const int before = count(rows);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  const QString failure =
      test::whileRequestHeld(cn(), gsConexion, gsIdSolicitud, [&] { w->btnEliminar_Click(); });
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The question and the one box.
  EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
  test::expectWaitNamesTheCommand(w->def().labels.remove);
  EXPECT_EQ(count(rows), before);
  EXPECT_EQ(count(headerTable), c().keepsHeader ? 1 : 0);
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

// A clerk's row store on the server holds the header or totals row from its read until its
// commit: an Eliminar meanwhile waits for it, then the database's cascade takes the new row
// along, so no row stays without its header, nor under totals that leave it out.
struct RaceCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  const char* header;   // the header or totals table
  const char* rows;     // its detail table
  const char* newRow;   // the other clerk's row: an INSERT of the request and an amount
  const char* sum;      // the header's column the other clerk's store writes (none: "")
  const char* deleted;  // Eliminar's message
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

const RaceCase kRaces[] = {
    {"Anexo2A", test::annexWindow<wAnexoHTIA2>(), "T_ANEXO_HTIA2", "T_ANEXO_HTIA2_DETALLE",
     "INSERT INTO T_ANEXO_HTIA2_DETALLE (ID_SOLICITUD, A_EJERCICIO, D_MONTOH) VALUES (?, '2007', "
     "?)",
     "", "Registro eliminado."},
    {"Anexo11A", test::annexWindow<wAnexoHIDE16A>(), "T_ANEXO_HIDE16A", "T_ANEXO_HIDE16A_DETALLE",
     "INSERT INTO T_ANEXO_HIDE16A_DETALLE (ID_SOLICITUD, RFC4, CUENTA_CLABE5, IMPORTE_DEPOSITOS7) "
     "VALUES (?, 'BNM840515VB1', '012345678901234567', ?)",
     "SUMA_DEPOSITOS", "Registros eliminados."},
    {"Anexo13A", test::annexWindow<wAnexoHIDE18A>(), "T_ANEXO_HIDE18A", "T_ANEXO_HIDE18A_IMPUESTOS",
     "INSERT INTO T_ANEXO_HIDE18A_IMPUESTOS (ID_SOLICITUD, CVE_TIPO_SOCIEDAD, RFC_SOCIEDAD, "
     "CUENTA_CLABE, MONTO_GRAVADOS) VALUES (?, 'CONTROLADA', 'BNM840515VB1', "
     "'012345678901234567', ?)",
     "GRAVADOS_TOTAL", "Registros eliminados."},
};

class EliminarRaceServerTest : public test::AnnexFixture,
                               public ::testing::WithParamInterface<RaceCase> {
 protected:
  Engine engine() const override { return Engine::Postgres; }
  const RaceCase& c() const { return GetParam(); }
};

TEST_P(EliminarRaceServerTest, NoRowStaysAndTheTotalsEqualTheRows) {
  headerTable = QString::fromLatin1(c().header);
  const QString rows = QString::fromLatin1(c().rows);
  const bool totalsRow = *c().sum != '\0';
  // A header annex's header row as stored; a totals row as the load makes it.
  if (!totalsRow) storedHeader();
  auto w = c().open();
  ASSERT_TRUE(w->load());
  // One stored row: the grid shows a row to delete.
  cn().execute(QString::fromLatin1(c().newRow), {gsIdSolicitud, money(500)});
  w->grid()->grid()->requery();
  cn().execute(QString::fromLatin1(c().newRow)
                   .replace(QStringLiteral("2007"), QStringLiteral("2006"))
                   .replace(QStringLiteral("BNM840515VB1"), QStringLiteral("BNM840515VB2")),
               {QStringLiteral("OTRA-SOLICITUD"), money(1)});
  ASSERT_EQ(count(headerTable), 1);
  const QString id = gsIdSolicitud;
  // The other clerk's store: its row added, then the header or totals row locked and its sum
  // written, held until Eliminar waits for that row.
  const QVariant window = test::serverSession(cn());
  std::atomic<bool> done = false;
  test::OtherClerk clerk(
      gsConexion,
      [&](Connection& own) {
        QString row = QString::fromLatin1(c().newRow);
        own.execute(row.replace(QStringLiteral("2007"), QStringLiteral("2008"))
                        .replace(QStringLiteral("012345678901234567"),
                                 QStringLiteral("012345678901234568")),
                    {id, money(1000)});
        own.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ? FOR UPDATE")
                       .arg(headerTable),
                   {id});
        if (totalsRow)
          own.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?")
                          .arg(headerTable, QString::fromLatin1(c().sum)),
                      {money(1500), id});
      },
      [&](Connection& own) { return !done && !test::waitsForALock(own, window); });
  clerk.waitUntilHolding();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  w->btnEliminar_Click();
  done = true;
  clerk.join();
  EXPECT_TRUE(clerk.failure.isEmpty()) << clerk.failure.toStdString();
  EXPECT_EQ(last(), QString::fromUtf8(c().deleted)) << texts().join(u'|').toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
      << texts().join(u'|').toStdString();
  EXPECT_EQ(count(rows), 0);
  EXPECT_EQ(w->grid()->rows(), 0);
  if (totalsRow) {
    // The capturing profile's empty totals row, made again: the totals of no rows.
    EXPECT_EQ(count(headerTable), 1);
    EXPECT_TRUE(stored(QString::fromLatin1(c().sum)).isNull());
  } else {
    EXPECT_EQ(count(headerTable), 0);
  }
  // Another request's rows stay.
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SOLICITUD = ?").arg(rows),
                        {QStringLiteral("OTRA-SOLICITUD")})
                .toInt(),
            1);
}

INSTANTIATE_TEST_SUITE_P(Annexes, EliminarRaceServerTest, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                           return std::string(info.param.name) + "_PostgreSQL";
                         });

}  // namespace
