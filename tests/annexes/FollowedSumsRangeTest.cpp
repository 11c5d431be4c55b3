// The header fields that follow the grids, one row of a table per annex, on both engines: a
// stored header amount at the edge of money's range and a grid row whose sum pushes a
// followed field past it. The row is not stored, no success message shows, and the one
// failure box names the field whose value overflowed and the annex. The windows whose sums
// follow no grid tell the same of their screen's calculation.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation10/wAnexoHTIRC.h"
#include "annexes/consolidation10/wAnexoHTISR10BIS.h"
#include "annexes/consolidation10/wAnexoHTRAC.h"
#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/framework/CompaniesGrid.h"
#include "annexes/framework/PaymentsGrid.h"
#include "annexes/framework/RetentionGrid.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "annexes/ide/DiferenciaIDE.h"
#include "annexes/ide/wAnexoHIDE16.h"
#include "annexes/ide/wAnexoHIDE17.h"
#include "annexes/ide/wAnexoHIDE18.h"
#include "annexes/isr8/wAnexoHTISR8ABIS.h"
#include "annexes/isr8/wAnexoHTISR8BIS.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/isr8/wAnexoHTRDIV.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVAB.h"
#include "base/Clock.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "support/FreeAtEveryBox.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using Cells = std::vector<std::pair<int, QVariant>>;
using R = RetentionGrids;
using P = PaymentsGrid::Col;

// The top of money's range and its negative (a subtracted field pushes the result up).
const QVariant kTop = Currency::max().toVariant();
const QVariant kMinusTop = Currency::fromRaw(-Currency::max().raw()).toVariant();

struct RangeCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString annex;                 // as the failure names it
  Cells header;                  // stored header fields by index
  int grid;                      // the grid of the row
  Cells row;                     // a row that passes the grid's checks
  int named;                     // the followed field that overflows
  bool below = false;            // past the bottom of the range instead of the top
  std::optional<QDate> today{};  // where a row check compares with today
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

template <class W>
std::function<std::unique_ptr<AnnexWindow>()> window() {
  return [] { return std::make_unique<W>(); };
}

// The retention windows: MN's declared amount at minus the top, one MN row; the difference
// (sum - declared) passes the top.
Cells retentionRow(const char* name) {
  return {{R::NOMBRE_BANCO, QString::fromLatin1(name)}, {R::NO_CUENTA, "1"}, {4, "1000"}};
}

const Cells kPayment = {{P::MES, "ENERO"},        {P::TIPO_DECLARACION, "N"}, {P::NUMERO, "4711"},
                        {P::FECHA, "17/02/2009"}, {P::MONTO1, "1000"},        {P::MONTO2, "300"}};
Cells bisPayment(const char* second, const char* third, const char* fourth) {
  Cells c = kPayment;
  c[5].second = QString::fromLatin1(second);
  c.emplace_back(P::MONTO3, QString::fromLatin1(third));
  c.emplace_back(P::MONTO4, QString::fromLatin1(fourth));
  return c;
}

// A row of grid A of ANEXO 12 and 13 (credited IDE).
const Cells kCredited = {{ide::kConceptoA, "ISR RETENIDO A TERCEROS"},
                         {ide::kImporteA, "100"},
                         {ide::kDeclaracionA, "1"},
                         {ide::kInicioA, "01/01/2010"},
                         {ide::kFinA, "31/01/2010"}};

const RangeCase kCases[] = {
    {"Anexo8A", window<wAnexoHTRDIV>(), "ANEXO 8A", {{2, kMinusTop}}, 0, retentionRow("A"), 3},
    {"Anexo8ABis",
     window<wAnexoHTISR8ABIS>(),
     "ANEXO 8A bis",
     {{2, kMinusTop}},
     0,
     retentionRow("BANCO"),
     3},
    {"Anexo9A",
     window<wAnexoHTIRC1>(),
     "ANEXO 9A",
     {{2, kMinusTop}},
     0,
     {{2, "A"}, {3, "1"}, {4, "1000"}},
     3},
    {"Anexo10D",
     window<wAnexoHTIRC>(),
     "ANEXO 10D",
     {{2, kMinusTop}},
     0,
     {{2, "C"}, {3, "1"}, {4, "1000"}},
     3},
    // ISR paid: d = a + b + c (ANEXO 10: g = a + b + ... + f), b at the top.
    {"Anexo8", window<wAnexoHTRADIV>(), "ANEXO 8", {{15, kTop}}, 0, kPayment, 17},
    {"Anexo9", window<wAnexoHTRRC1>(), "ANEXO 9", {{15, kTop}}, 0, kPayment, 17},
    {"Anexo10", window<wAnexoHTRAC>(), "ANEXO 10", {{15, kTop}}, 0, kPayment, 18},
    {"Anexo8Bis",
     window<wAnexoHTISR8BIS>(),
     "ANEXO 8 bis",
     {{34, kTop}},
     0,
     bisPayment("300", "20", "10"),
     36},
    {"Anexo9Bis",
     window<wAnexoHTISR9BIS>(),
     "ANEXO 9 bis",
     {{34, kTop}},
     0,
     bisPayment("300", "20", "10"),
     35},
    {"Anexo10Bis",
     window<wAnexoHTISR10BIS>(),
     "ANEXO 10 bis",
     {{27, kTop}},
     0,
     bisPayment("500", "300", "100"),
     29},
    // e = c + d + b - a, b at the top.
    {"Anexo10E",
     window<wAnexoHTAC>(),
     "ANEXO 10E",
     {{1, "OF-1"}, {2, "2"}, {5, kTop}, {8, 1}},
     0,
     {{wAnexoHTAC::CVE_TIPO_SOCIEDAD, kControlada},
      {wAnexoHTAC::RFC_EMPRESA, "AAAA010101AAA"},
      {wAnexoHTAC::NOMBRE_EMPRESA, "SOCIEDAD"},
      {wAnexoHTAC::CVE_COMPUTO, "1"},
      {wAnexoHTAC::EJERCICIO_BASE, "2008"},
      {wAnexoHTAC::VALOR_PROM_ACTIVO, "1000"},
      {wAnexoHTAC::VALOR_PROM_DEUDAS, "0"},
      {wAnexoHTAC::PART_ACCIONES, "100"},
      {wAnexoHTAC::PART_CONSOLIDABLE, "100"}},
     7,
     false,
     QDate(2009, 6, 30)},
    // N = K - L - M: the row's 10% becomes K under an I at the top, L at minus the top.
    {"Anexo2ABis",
     window<wAnexoHTIA2BIS>(),
     "ANEXO 2A BIS",
     {{wAnexoHTIA2BIS::F_ISR_PAGADO, kTop}, {wAnexoHTIA2BIS::L_COMPENSACIONES, kMinusTop}},
     0,
     {{YearsToRecoverGrid::A_EJERCICIO, "2008"},
      {YearsToRecoverGrid::B_CVEDEC, "1"},
      {YearsToRecoverGrid::C_FECHAPRE, "30/03/2009"},
      {YearsToRecoverGrid::D_MONTOH, "9000"},
      {YearsToRecoverGrid::E_MONTOA, "9500"}},
     wAnexoHTIA2BIS::N_PROCEDENTE},
    // Under article 8 the credited IDE is subtracted: g = f - m and l = d - i pass the bottom.
    {"Anexo12",
     window<wAnexoHIDE17>(),
     "ANEXO 12",
     {{1, "8"}, {4, kMinusTop}},
     0,
     kCredited,
     14,
     true},
    {"Anexo13",
     window<wAnexoHIDE18>(),
     "ANEXO 13",
     {{1, "8"}, {2, kMinusTop}},
     0,
     kCredited,
     12,
     true},
};

// The failure of field `caption`'s sum in `annex`.
QString pastTheRange(const QString& caption, const QString& annex, bool below) {
  return QStringLiteral("La suma del campo ") + caption + QStringLiteral(" del ") + annex +
         (below ? QStringLiteral(" es menor al importe mínimo permitido")
                : QStringLiteral(" excede el importe máximo permitido")) +
         QStringLiteral(", por favor corrija los datos.");
}

class FollowedSumsRange : public test::AnnexFixture,
                          public ::testing::WithParamInterface<std::tuple<RangeCase, Engine>> {
 public:
  static std::string name(const ::testing::TestParamInfo<std::tuple<RangeCase, Engine>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Engine::Sqlite ? "_SQLite" : "_PostgreSQL");
  }

 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const RangeCase& c() const { return std::get<0>(GetParam()); }
  // The header's column of field `index` (its position in the table).
  QString column(const QString& table, int index) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
            {gsIdSolicitud});
    return rs.fieldNames().value(index);
  }
};

TEST_P(FollowedSumsRange, ARowThatPushesAFollowedFieldPastMoneysRangeIsNotStored) {
  std::optional<ScopedClock> clock;
  if (c().today) clock.emplace(QDateTime(*c().today, QTime(10, 0)));
  std::unique_ptr<AnnexWindow> w = c().open();
  const QString table = w->def().table;
  cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table),
               {gsIdSolicitud});
  for (const auto& [i, v] : c().header)
    cn().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, cn().quoted(column(table, i))),
                 {v});
  ASSERT_TRUE(w->load());
  const QString said = pastTheRange(w->messageCaption(c().named), c().annex, c().below);

  ui().reset();
  test::freeAtEveryBox(cn(), test::requestRowDelete(gsIdSolicitud));
  ui().answers = {MsgAnswer::Yes};  // the row's question, where the grid asks one
  DataGrid* g = w->grid(c().grid)->grid();
  g->setRow(g->rows());
  for (const auto& [col, v] : c().row) g->setCellValue(col, v);
  EXPECT_FALSE(g->update());
  EXPECT_EQ(texts().filter(QStringLiteral("importe m")).size(), 1)
      << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().endsWith(said)) << last().toStdString();
  EXPECT_TRUE(texts().filter(QStringLiteral("correctamente")).isEmpty());
  EXPECT_EQ(count(w->grid(c().grid)->def().table), 0);
  EXPECT_TRUE(cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                              .arg(cn().quoted(column(table, c().named)), table),
                          {gsIdSolicitud})
                  .isNull());
  g->cancelUpdate();
}

INSTANTIATE_TEST_SUITE_P(Annexes, FollowedSumsRange,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         FollowedSumsRange::name);

// A window's own sum on screen: two typed amounts whose sum or difference passes the top.
struct ScreenCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString annex;
  std::vector<std::pair<int, Currency>> typed;
  int named;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const Currency kOne = Currency::fromUnits(1);
const Currency kMinusOne = Currency::fromUnits(-1);
const ScreenCase kScreenCases[] = {
    {"Anexo2A",
     window<wAnexoHTIA2>(),
     "ANEXO 2A",
     {{wAnexoHTIA2::E_ISR, Currency::max()}, {wAnexoHTIA2::F_IA, kMinusOne}},
     wAnexoHTIA2::G_EXCEDENTE},
    {"Anexo7",
     window<wAnexoHTIVA>(),
     "ANEXO 7",
     {{wAnexoHTIVA::A, Currency::max()}, {wAnexoHTIVA::B, kOne}},
     wAnexoHTIVA::C},
    {"Anexo7B",
     window<wAnexoHTIVAB>(),
     "ANEXO 7B",
     {{wAnexoHTIVAB::G, Currency::max()}, {wAnexoHTIVAB::F, kMinusOne}},
     wAnexoHTIVAB::H},
    {"Anexo11", window<wAnexoHIDE16>(), "ANEXO 11", {{6, Currency::max()}, {7, kMinusOne}}, 8},
    {"Anexo14",
     window<wAnexoHIETU19>(),
     "ANEXOS 14",
     {{wAnexoHIETU19::A, Currency::max()}, {wAnexoHIETU19::B, kMinusOne}},
     wAnexoHIETU19::E},
};

class ScreenSumsRange : public test::AnnexFixture,
                        public ::testing::WithParamInterface<std::tuple<ScreenCase, Engine>> {
 public:
  static std::string name(const ::testing::TestParamInfo<std::tuple<ScreenCase, Engine>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Engine::Sqlite ? "_SQLite" : "_PostgreSQL");
  }

 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
};

TEST_P(ScreenSumsRange, ASumPastMoneysRangeNamesItsField) {
  const ScreenCase& c = std::get<0>(GetParam());
  std::unique_ptr<AnnexWindow> w = c.open();
  ASSERT_TRUE(w->load());
  for (const auto& [i, v] : c.typed) w->setAmount(i, v);
  ui().reset();
  EXPECT_FALSE(w->ps_CamposCalculados());
  ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_TRUE(last().endsWith(pastTheRange(w->messageCaption(c.named), c.annex, false)))
      << last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Annexes, ScreenSumsRange,
                         ::testing::Combine(::testing::ValuesIn(kScreenCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         ScreenSumsRange::name);

}  // namespace
