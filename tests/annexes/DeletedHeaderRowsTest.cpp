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
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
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
using R = RetentionGrids;
using P = PaymentsGrid::Col;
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

template <class W>
std::function<std::unique_ptr<AnnexWindow>()> window() {
  return [] { return std::make_unique<W>(); };
}

const Cells kPayment = {{P::MES, "ENERO"},        {P::TIPO_DECLARACION, "N"}, {P::NUMERO, "4711"},
                        {P::FECHA, "17/02/2009"}, {P::MONTO1, "1000"},        {P::MONTO2, "300"}};
Cells bisPayment() {
  Cells c = kPayment;
  c.emplace_back(P::MONTO3, "20");
  c.emplace_back(P::MONTO4, "10");
  return c;
}
const Cells kRetention = {{R::NOMBRE_BANCO, "BANCO"}, {R::NO_CUENTA, "1"}, {4, "1000"}};
const Cells kCredited = {{ide::kConceptoA, "ISR RETENIDO A TERCEROS"},
                         {ide::kImporteA, "100"},
                         {ide::kDeclaracionA, "1"},
                         {ide::kInicioA, "01/01/2010"},
                         {ide::kFinA, "31/01/2010"}};

const HeaderCase kCases[] = {
    // No field of these two follows the grid: nothing but the row's store reads the header.
    {"Anexo1",
     window<wAnexoHTIVA1>(),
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
     window<wAnexoHTIA2>(),
     {{wAnexoHTIA2::E_ISR, money(100)}},
     {{Y::A_EJERCICIO, "2007"},
      {Y::B_CVEDEC, "1"},
      {Y::C_FECHAPRE, "30/03/2008"},
      {Y::D_MONTOH, "9000"},
      {Y::E_MONTOA, "9500"}}},
    {"Anexo2ABis",
     window<wAnexoHTIA2BIS>(),
     {{wAnexoHTIA2BIS::F_ISR_PAGADO, money(100)}},
     {{Y::A_EJERCICIO, "2008"},
      {Y::B_CVEDEC, "1"},
      {Y::C_FECHAPRE, "30/03/2009"},
      {Y::D_MONTOH, "9000"},
      {Y::E_MONTOA, "9500"}}},
    {"Anexo8", window<wAnexoHTRADIV>(), {{15, money(100)}}, kPayment},
    {"Anexo8Bis", window<wAnexoHTISR8BIS>(), {{34, money(100)}}, bisPayment()},
    {"Anexo9", window<wAnexoHTRRC1>(), {{15, money(100)}}, kPayment},
    {"Anexo9Bis", window<wAnexoHTISR9BIS>(), {{34, money(100)}}, bisPayment()},
    {"Anexo10", window<wAnexoHTRAC>(), {{15, money(100)}}, kPayment},
    {"Anexo10Bis", window<wAnexoHTISR10BIS>(), {{27, money(100)}}, bisPayment()},
    // The declared amount of the first kind of retention.
    {"Anexo8A", window<wAnexoHTRDIV>(), {{2, money(100)}}, kRetention},
    {"Anexo8ABis", window<wAnexoHTISR8ABIS>(), {{2, money(100)}}, kRetention},
    {"Anexo9A", window<wAnexoHTIRC1>(), {{2, money(100)}}, {{2, "A"}, {3, "1"}, {4, "1000"}}},
    {"Anexo10D", window<wAnexoHTIRC>(), {{2, money(100)}}, {{2, "C"}, {3, "1"}, {4, "1000"}}},
    {"Anexo10C",
     window<wAnexoHTRC>(),
     {{1, "OF-1"}, {17, 30}},
     {{wAnexoHTRC::CVE_TIPO_SOCIEDAD, kControlada},
      {wAnexoHTRC::RFC_EMPRESA, "AAAA010101AAA"},
      {wAnexoHTRC::NOMBRE_EMPRESA, "SOCIEDAD"},
      {wAnexoHTRC::CVE_COMPUTO, "1"},
      {wAnexoHTRC::PART_ACCIONES, "100"},
      {wAnexoHTRC::ING_ACUMULABLES, "1000"},
      {wAnexoHTRC::DEDS_AUTORIZADAS, "0"},
      {wAnexoHTRC::PERDIDAS_FISCALES_9904, "0"},
      {wAnexoHTRC::PERDIDAS_FISCALES_2005, "0"},
      {wAnexoHTRC::PART_CONSOLIDABLE, "100"}}},
    {"Anexo10E",
     window<wAnexoHTAC>(),
     {{1, "OF-1"}, {2, "2"}, {8, 1}},
     {{wAnexoHTAC::CVE_TIPO_SOCIEDAD, kControlada},
      {wAnexoHTAC::RFC_EMPRESA, "AAAA010101AAA"},
      {wAnexoHTAC::NOMBRE_EMPRESA, "SOCIEDAD"},
      {wAnexoHTAC::CVE_COMPUTO, "1"},
      {wAnexoHTAC::EJERCICIO_BASE, "2008"},
      {wAnexoHTAC::VALOR_PROM_ACTIVO, "1000"},
      {wAnexoHTAC::VALOR_PROM_DEUDAS, "0"},
      {wAnexoHTAC::PART_ACCIONES, "100"},
      {wAnexoHTAC::PART_CONSOLIDABLE, "100"}},
     QDate(2009, 6, 30)},
    // Under article 8 the payment credited is typed.
    {"Anexo12", window<wAnexoHIDE17>(), {{1, "8"}, {5, money(100)}}, kCredited, std::nullopt, 5},
    {"Anexo13", window<wAnexoHIDE18>(), {{1, "8"}, {3, money(100)}}, kCredited, std::nullopt, 3},
};

class DeletedHeaderRows : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<HeaderCase, Engine>> {
 public:
  static std::string name(const ::testing::TestParamInfo<std::tuple<HeaderCase, Engine>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Engine::Sqlite ? "_SQLite" : "_PostgreSQL");
  }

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
                         DeletedHeaderRows::name);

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

Q7305_DB_ENGINES(HeaderDeleteServerTest);

}  // namespace
