// Two clerks store rows of one request at the same instant. The sums stored with a row (the
// totals row, the header fields that follow the grid) are read once the row they go to is
// locked, so the clerk who commits last stores the sums of the rows as both left them. The
// totals row is made once, whoever makes it: a clerk who meets another's making of it waits
// and takes that row, never the engine's duplicate key. A row delete under a totals row another
// user deleted makes it again with the sums of the rows left.

#include <QDate>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

#include "annexes/AnnexTestSupport.h"
#include "annexes/OtherClerk.h"
#include "annexes/TypedRows.h"
#include "annexes/framework/TotalsRowWindow.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "grid/DataGrid.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

using test::Cells;
using Values = std::vector<std::pair<const char*, QVariant>>;

QVariant money(int units) { return Currency::fromUnits(units).toVariant(); }

const QString kClabe2 = QStringLiteral("222222222222222222");

// A stored column of the header or totals row and the sum of the rows it must equal (of the
// rows that meet `only`, when given).
struct FollowedSum {
  const char* column;
  const char* ofRows;
  const char* only = nullptr;
  QString rowsOf(const QString& table) const {
    return QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
               .arg(QLatin1String(ofRows), table) +
           (only ? QStringLiteral(" AND ") + QLatin1String(only) : QString());
  }
};

// A grid whose stored rows another row (header or totals) follows.
struct FollowedGrid {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString rows;      // the grid's table
  QString followed;  // the header or totals table
  Values header;     // the header row stored before the window opens (none: a totals row)
  Cells typed;       // the window's new row
  Values other;      // the other clerk's row
  const char* otherKey;
  std::pair<const char*, QVariant> otherEdit;
  std::vector<FollowedSum> sums;
};
void PrintTo(const FollowedGrid& g, std::ostream* os) { *os << g.name; }

const Values kOther13A = {{"CVE_TIPO_SOCIEDAD", QStringLiteral("CONTROLADA")},
                          {"RFC_SOCIEDAD", QStringLiteral("BNM840515VB1")},
                          {"NOMBRE_SOCIEDAD", QStringLiteral("OTRA SOCIEDAD")},
                          {"NOMBRE_BANCO", QStringLiteral("BANCO")},
                          {"CUENTA_CLABE", kClabe2},
                          {"MONTO_GRAVADOS", money(2000)},
                          {"MONTO_IDE", money(60)},
                          {"MONTO_PP_ISR", money(20)},
                          {"PART_ACCIONARIA", 50.0},
                          {"MONTO_IDE_CONSOLIDADO", money(20)}};

const std::vector<FollowedSum> kSums13A = {
    {"GRAVADOS_TOTAL", "SUM(MONTO_GRAVADOS)"},
    {"IDE_TOTAL", "SUM(MONTO_IDE)"},
    {"GRAVADOS_CONTROLADAS", "SUM(MONTO_GRAVADOS)", "CVE_TIPO_SOCIEDAD = 'CONTROLADA'"}};

FollowedGrid anexo13A() {
  return {"Anexo13A",
          test::annexWindow<wAnexoHIDE18A>(),
          QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
          QStringLiteral("T_ANEXO_HIDE18A"),
          {},
          test::row13A(),
          kOther13A,
          "CUENTA_CLABE",
          {"MONTO_GRAVADOS", money(5000)},
          kSums13A};
}

// Fields 13 and 14 of ANEXO 8: the provisional payments' sums.
FollowedGrid anexo8() {
  return {
      "Anexo8",
      test::annexWindow<wAnexoHTRADIV>(),
      QStringLiteral("T_ANEXO_HTRADIV_PP"),
      QStringLiteral("T_ANEXO_HTRADIV"),
      {{"RETENIDO_ISR", money(100)}},
      test::paymentRow(),
      {{"MES", QStringLiteral("FEBRERO")},
       {"TIPO_DECLARACION", QStringLiteral("N")},
       {"CVE_COMPUTO", QStringLiteral("4712")},
       {"F_PRESENTACION", QDate(2009, 3, 17)},
       {"MONTO_ISR", money(2000)},
       {"MONTO_IMPAC", money(500)}},
      "CVE_COMPUTO",
      {"MONTO_ISR", money(5000)},
      {{"SUMA_PAGOS_PROV_ISR", "SUM(MONTO_ISR)"}, {"SUMA_PAGOS_PROV_IMPAC", "SUM(MONTO_IMPAC)"}}};
}

class GridFixture : public test::AnnexFixture {
 protected:
  void SetUp() override {
    AnnexFixture::SetUp();
    gsPeriodo = QStringLiteral("012010 - 122010");  // IDE at 3 %
  }
  // A row of `values` (and the request) stored in `table` on `on`.
  void insert(Connection& on, const QString& table, const Values& values) {
    QStringList columns{QStringLiteral("ID_SOLICITUD")};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{gsIdSolicitud};
    for (const auto& [column, value] : values) {
      columns << QLatin1String(column);
      marks << QStringLiteral("?");
      params << value;
    }
    on.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(u','), marks.join(u',')),
               params);
  }
  // What a row store does after its row: the header or totals row locked, its sums written.
  void writeSums(Connection& on, const QString& followed, const QString& rows,
                 const std::vector<FollowedSum>& sums) {
    on.scalar(QStringLiteral("SELECT ID_SOLICITUD FROM %1 WHERE ID_SOLICITUD = ? FOR UPDATE")
                  .arg(followed),
              {gsIdSolicitud});
    for (const FollowedSum& s : sums)
      on.execute(QStringLiteral("UPDATE %1 SET %2 = (%3) WHERE ID_SOLICITUD = ?")
                     .arg(followed, QLatin1String(s.column), s.rowsOf(rows)),
                 {gsIdSolicitud, gsIdSolicitud});
  }
  // Every followed sum equals the sum of the rows stored now.
  void expectSumsOfTheRows(const QString& followed, const QString& rows,
                           const std::vector<FollowedSum>& sums) {
    EXPECT_EQ(count(followed), 1);
    for (const FollowedSum& s : sums) {
      const QVariant stored = cn().scalar(
          QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?").arg(s.column, followed),
          {gsIdSolicitud});
      const QVariant ofRows = cn().scalar(s.rowsOf(rows), {gsIdSolicitud});
      EXPECT_EQ(Currency::fromVariantOrZero(stored).toString(),
                Currency::fromVariantOrZero(ofRows).toString())
          << s.column;
    }
  }
  void expectNoError() {
    EXPECT_TRUE(texts().filter(QStringLiteral("Error")).isEmpty())
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("duplicado")).isEmpty())
        << texts().join(u'|').toStdString();
  }
};

// ---- The sums read after the lock ----

enum class Race { Add, Delete, Edit };

class SumsAfterTheLock : public GridFixture, public ::testing::WithParamInterface<FollowedGrid> {
 protected:
  Engine engine() const override { return Engine::Postgres; }
};

// Another clerk's row store holds the header or totals row, its sums written, while the window
// stores a new row: the window waits for it and stores the sums of both rows.
TEST_P(SumsAfterTheLock, TheLastCommitStoresTheSumsOfTheRowsAsStored) {
  const FollowedGrid& a = GetParam();
  for (const Race race : {Race::Add, Race::Delete, Race::Edit}) {
    SCOPED_TRACE(race == Race::Add      ? "add against add"
                 : race == Race::Delete ? "delete against add"
                                        : "edit against add");
    for (const QString& table : {a.rows, a.followed}) cn().execute("DELETE FROM " + table);
    if (!a.header.empty()) insert(cn(), a.followed, a.header);
    if (race != Race::Add) insert(cn(), a.rows, a.other);
    auto w = a.open();
    ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
    ASSERT_EQ(count(a.followed), 1);

    const QVariant window = test::serverSession(cn());
    std::atomic<bool> stored = false;
    const QVariant key = [&] {
      for (const auto& [column, value] : a.other)
        if (qstrcmp(column, a.otherKey) == 0) return value;
      return QVariant();
    }();
    test::OtherClerk clerk(
        gsConexion,
        [&](Connection& own) {
          const QString where = QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(a.otherKey));
          if (race == Race::Add) insert(own, a.rows, a.other);
          if (race == Race::Delete) own.execute("DELETE FROM " + a.rows + where, {key});
          if (race == Race::Edit)
            own.execute(
                QStringLiteral("UPDATE %1 SET %2 = ?").arg(a.rows, a.otherEdit.first) + where,
                {a.otherEdit.second, key});
          writeSums(own, a.followed, a.rows, a.sums);
        },
        [&](Connection& own) { return !stored && !test::waitsForALock(own, window); });
    clerk.waitUntilHolding();
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_TRUE(addRow(w->grid()->grid(), a.typed)) << texts().join(u'|').toStdString();
    stored = true;
    clerk.join();
    EXPECT_TRUE(clerk.failure.isEmpty()) << clerk.failure.toStdString();
    expectNoError();
    EXPECT_EQ(count(a.rows), race == Race::Delete ? 1 : 2);
    expectSumsOfTheRows(a.followed, a.rows, a.sums);
  }
}

INSTANTIATE_TEST_SUITE_P(Server, SumsAfterTheLock, ::testing::Values(anexo13A(), anexo8()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The totals row made once ----

enum class Maker { Load, RowStore, Eliminar };
struct MakerCase {
  const char* name;
  Maker maker;
};
void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

class TotalsRowMadeOnce : public GridFixture, public ::testing::WithParamInterface<MakerCase> {
 protected:
  Engine engine() const override { return Engine::Postgres; }
};

// Another clerk's row store makes the totals row and holds it, uncommitted, while the window
// makes it too: the window waits and takes the row the other clerk made, with the sums of the
// rows as stored; one box of its own, never the engine's duplicate key.
TEST_P(TotalsRowMadeOnce, AClerkWhoMeetsAnothersTotalsRowTakesIt) {
  const Maker maker = GetParam().maker;
  const FollowedGrid a = anexo13A();
  // The capturing profile's load makes the empty totals row; the other editing profile's not.
  gsPerfil = maker == Maker::Load ? QStringLiteral("REGISTRO") : QStringLiteral("ADMINISTRACION");
  if (maker == Maker::Eliminar) {
    Values mine = kOther13A;
    mine[4].second = QStringLiteral("333333333333333333");
    insert(cn(), a.rows, mine);
  }
  auto w = std::make_unique<wAnexoHIDE18A>();
  const QVariant window = test::serverSession(cn());
  std::atomic<bool> done = false;
  test::OtherClerk clerk(
      gsConexion,
      [&](Connection& own) {
        insert(own, a.rows, a.other);
        insert(own, a.followed, {});
        writeSums(own, a.followed, a.rows, a.sums);
      },
      [&](Connection& own) { return !done && !test::waitsForALock(own, window); });
  clerk.waitUntilHolding();
  ui().reset();
  switch (maker) {
    case Maker::Load:
      EXPECT_TRUE(w->load()) << texts().join(u'|').toStdString();
      EXPECT_TRUE(ui().messages.empty()) << texts().join(u'|').toStdString();
      break;
    case Maker::RowStore:
      ASSERT_TRUE(w->load());
      ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
      EXPECT_TRUE(addRow(w->grid()->grid(), a.typed)) << texts().join(u'|').toStdString();
      EXPECT_EQ(count(a.rows), 2);
      break;
    case Maker::Eliminar:
      ASSERT_TRUE(w->load());
      ASSERT_EQ(count(a.followed), 0);
      ui().answers = {MsgAnswer::Yes};
      w->btnEliminar_Click();
      // The question, then the one message.
      EXPECT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
      EXPECT_EQ(last(), QStringLiteral("Registros eliminados."));
      EXPECT_EQ(count(a.rows), 1);  // the other clerk's, stored after the delete
      break;
  }
  done = true;
  clerk.join();
  EXPECT_TRUE(clerk.failure.isEmpty()) << clerk.failure.toStdString();
  expectNoError();
  expectSumsOfTheRows(a.followed, a.rows, a.sums);
  EXPECT_TRUE(w->hasHeaderRow());
}

INSTANTIATE_TEST_SUITE_P(Server, TotalsRowMadeOnce,
                         ::testing::Values(MakerCase{"Load", Maker::Load},
                                           MakerCase{"RowStore", Maker::RowStore},
                                           MakerCase{"Eliminar", Maker::Eliminar}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row delete is never refused for a totals row that is gone with the rows left (an earlier
// build deleted it alone): the row goes, and the totals row is made again with the sums of the
// rows left, in the same unit.
class TotalsRowGone : public GridFixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return GetParam(); }
};

TEST_P(TotalsRowGone, ARowDeleteMakesItAgainWithTheRowsLeft) {
  const FollowedGrid a = anexo13A();
  wAnexoHIDE18A w;
  ASSERT_TRUE(w.load());
  DataGrid* g = w.grid()->grid();
  ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
  ASSERT_TRUE(addRow(g, a.typed)) << texts().join(u'|').toStdString();
  Cells second = a.typed;
  second[4].second = kClabe2;
  second[5].second = QStringLiteral("3000");
  ASSERT_TRUE(addRow(g, second)) << texts().join(u'|').toStdString();
  // Its rows stay: the database's cascade would take them with it.
  test::deleteWithoutCascade(gsConexion, QStringLiteral("T_ANEXO_HIDE18A"), gsIdSolicitud);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->clearSelection();
  g->selectRow(0);
  EXPECT_TRUE(g->deleteSelected()) << texts().join(u'|').toStdString();
  expectNoError();
  EXPECT_EQ(count(a.rows), 1);
  expectSumsOfTheRows(a.followed, a.rows, a.sums);
  EXPECT_TRUE(w.hasHeaderRow());
}

Q7305_DB_ENGINES(TotalsRowGone);

}  // namespace
