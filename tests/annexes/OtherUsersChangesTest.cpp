// Another user's change made while a window shows a row is never written over, on both
// engines: a table of stores (ANEXO 13A and 11A grid rows, the ANEXO 7 header) by what the
// other user changed meanwhile. A grid row writes only the cells it changes, found by their
// values as read and by the values as read of the cells its row check reads with them; the
// header writes every column, found by the values the window showed. Either is refused
// ("Error: 3197", nothing stored, what was typed kept) when the row no longer holds what it
// expects, and the next store in the same window, over the row as read again, goes through;
// otherwise it goes through at once, keeping the other user's values, and the sums stored
// with the rows are the sums of the stored rows. A table of grid rows whose check reads what
// the other user changed shows that every stored row is one its row check accepts.

#include <QDeadlineTimer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>

#include "annexes/AnnexTestSupport.h"
#include "annexes/TypedRows.h"
#include "annexes/carryforward/wAnexoEstimulos.h"
#include "annexes/consolidation10/wAnexoHTRC.h"
#include "annexes/framework/CompaniesGrid.h"
#include "annexes/ide/wAnexoHIDE16A.h"
#include "annexes/ide/wAnexoHIDE18A.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "controls/CurrencyEdit.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "grid/DataGrid.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

enum class Other { WrittenColumn, UnwrittenColumn, CalculationInput, AnotherRow, Deleted };

const char* otherName(Other o) {
  switch (o) {
    case Other::WrittenColumn:
      return "a column the store writes";
    case Other::UnwrittenColumn:
      return "a column it does not write";
    case Other::CalculationInput:
      return "an input of a calculated column";
    case Other::AnotherRow:
      return "another row of the annex";
    case Other::Deleted:
      return "deleted the row";
  }
  return "";
}

using Cells = std::vector<std::pair<int, QVariant>>;
// A column's value written by the other user.
struct Set {
  const char* column;
  QVariant value;
};

// A grid annex of rows followed by a totals row.
struct GridAnnex {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString table;      // the rows
  QString keyColumn;  // tells the rows apart in the checks
  Cells row;          // the row the clerk changes, stored first
  Cells second;       // another row of the request
  int changedCell;    // what the clerk changes in the row, and to what
  QVariant changedTo;
  const char* changedColumn;
  // The other user's changes: to the column the clerk changes, to one the clerk's store
  // does not write, and to an input of a calculated column together with the column.
  std::vector<Set> written, unwritten, calculationInput;
  // Whether the row check reads that input together with the cell the clerk changes.
  bool inputReadWithChange;
  // The totals row, and its columns that hold the sums of the rows' columns.
  QString totalsTable;
  std::vector<std::pair<const char*, const char*>> sums;
};
void PrintTo(const GridAnnex& a, std::ostream* os) { *os << a.name; }

QVariant money(const char* text) {
  return Currency::fromText(QString::fromLatin1(text)).toVariant();
}

const QString kClabe1 = QStringLiteral("111111111111111111");
const QString kClabe2 = QStringLiteral("222222222222222222");

GridAnnex anexo13A() {
  using W = wAnexoHIDE18A;
  return {"13A",
          [] { return std::make_unique<W>(); },
          QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
          QStringLiteral("CUENTA_CLABE"),
          {{W::CVE_TIPO_SOCIEDAD, "CONTROLADA"},
           {W::RFC_SOCIEDAD, "BNM840515VB1"},
           {W::NOMBRE_SOCIEDAD, "SOCIEDAD"},
           {W::NOMBRE_BANCO, "BANCO"},
           {W::CUENTA_CLABE, kClabe1},
           {W::MONTO_GRAVADOS, "1000"},
           {W::MONTO_PP_ISR, "20"},
           {W::PART_ACCIONARIA, "50"}},
          {{W::CVE_TIPO_SOCIEDAD, "CONTROLADA"},
           {W::RFC_SOCIEDAD, "BNM840515VB1"},
           {W::NOMBRE_SOCIEDAD, "OTRA SOCIEDAD"},
           {W::NOMBRE_BANCO, "BANCO"},
           {W::CUENTA_CLABE, kClabe2},
           {W::MONTO_GRAVADOS, "2000"},
           {W::MONTO_PP_ISR, "20"},
           {W::PART_ACCIONARIA, "50"}},
          W::NOMBRE_SOCIEDAD,
          QStringLiteral("SOCIEDAD RENOMBRADA"),
          "NOMBRE_SOCIEDAD",
          {{"NOMBRE_SOCIEDAD", QStringLiteral("AJENA")},
           {"NOMBRE_BANCO", QStringLiteral("BANCO AJENO")}},
          {{"NOMBRE_BANCO", QStringLiteral("BANCO AJENO")}},
          // The bank renamed and the taxed amount raised from 1,000 to 5,000 (IDE 30 to 150).
          {{"NOMBRE_BANCO", QStringLiteral("BANCO AJENO")},
           {"MONTO_GRAVADOS", money("5000")},
           {"MONTO_IDE", money("150")}},
          false,  // the company renamed: its name is read alone
          QStringLiteral("T_ANEXO_HIDE18A"),
          {{"GRAVADOS_TOTAL", "MONTO_GRAVADOS"},
           {"IDE_TOTAL", "MONTO_IDE"},
           {"IDE_CONSOLIDADO_TOTAL", "MONTO_IDE_CONSOLIDADO"}}};
}

GridAnnex anexo11A() {
  using W = wAnexoHIDE16A;
  return {
      "11A",
      [] { return std::make_unique<W>(); },
      QStringLiteral("T_ANEXO_HIDE16A_DETALLE"),
      QStringLiteral("CUENTA_CLABE5"),
      {{W::RFC4, "BNM840515VB1"},
       {W::NOMBRE_INSTITUCION6, "BANCO"},
       {W::CUENTA_CLABE5, kClabe1},
       {W::IMPORTE_DEPOSITOS7, "1000"},
       {W::EXCEDENTE_GRABADO8, "500"}},
      {{W::RFC4, "BNM840515VB1"},
       {W::NOMBRE_INSTITUCION6, "BANCO"},
       {W::CUENTA_CLABE5, kClabe2},
       {W::IMPORTE_DEPOSITOS7, "3000"},
       {W::EXCEDENTE_GRABADO8, "100"}},
      W::IMPORTE_DEPOSITOS7,
      QStringLiteral("2000"),
      "IMPORTE_DEPOSITOS7",
      {{"IMPORTE_DEPOSITOS7", money("1500")},
       {"NOMBRE_INSTITUCION6", QStringLiteral("BANCO AJENO")}},
      {{"NOMBRE_INSTITUCION6", QStringLiteral("BANCO AJENO")}},
      // The bank renamed and the excess raised from 500 to 800 (IDE 15 to 24).
      {{"NOMBRE_INSTITUCION6", QStringLiteral("BANCO AJENO")},
       {"EXCEDENTE_GRABADO8", money("800")},
       {"IMPORTE_IDE9", money("24")}},
      true,  // the deposits raised: the excess is checked below them
      QStringLiteral("T_ANEXO_HIDE16A"),
      {{"SUMA_DEPOSITOS", "IMPORTE_DEPOSITOS7"}, {"SUMA_EXCEDENTE_GRAVADO", "EXCEDENTE_GRABADO8"}}};
}

class OtherUsersGridTest : public test::AnnexFixture,
                           public ::testing::WithParamInterface<std::tuple<Engine, GridAnnex>> {
 protected:
  Engine engine() const override { return std::get<0>(GetParam()); }
  void SetUp() override {
    AnnexFixture::SetUp();
    gsPeriodo = QStringLiteral("012010 - 122010");  // IDE at 3 %
  }
  QVariant cell(const GridAnnex& a, const char* column, const QString& clabe) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(QLatin1String(column), a.table, a.keyColumn),
                       {clabe});
  }
  static void expectValue(const QVariant& stored, const QVariant& want) {
    if (want.metaType().id() == QMetaType::QString)
      EXPECT_EQ(stored.toString(), want.toString());
    else
      EXPECT_EQ(Currency::fromVariantOrZero(stored), Currency::fromVariant(want));
  }
  // Every sum of the totals row is the sum of the stored rows.
  void expectSumsOfTheRows(const GridAnnex& a) {
    for (const auto& [total, column] : a.sums) {
      const QVariant stored = cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                                              .arg(QLatin1String(total), a.totalsTable),
                                          {gsIdSolicitud});
      const QVariant rows =
          cn().scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE ID_SOLICITUD = ?")
                          .arg(QLatin1String(column), a.table),
                      {gsIdSolicitud});
      EXPECT_EQ(Currency::fromVariantOrZero(stored), Currency::fromVariantOrZero(rows)) << total;
    }
  }
};

TEST_P(OtherUsersGridTest, ARowStoreNeverWritesOverAnotherUsersChange) {
  const GridAnnex& a = std::get<1>(GetParam());
  for (const Other other : {Other::WrittenColumn, Other::UnwrittenColumn, Other::CalculationInput,
                            Other::AnotherRow, Other::Deleted}) {
    SCOPED_TRACE(otherName(other));
    cn().execute(QStringLiteral("DELETE FROM ") + a.table);
    cn().execute(QStringLiteral("DELETE FROM ") + a.totalsTable);
    auto w = a.open();
    ASSERT_TRUE(w->load());
    DataGrid* g = w->grid()->grid();
    ASSERT_TRUE(addRow(g, a.second)) << last().toStdString();
    ASSERT_TRUE(addRow(g, a.row)) << last().toStdString();
    g->requery();
    int clabe = -1;
    for (const auto& [c, v] : a.row)
      if (v.toString() == kClabe1) clabe = c;
    int row = -1;
    for (int r = 0; r < g->rows(); ++r)
      if (g->cellText(r, clabe) == kClabe1) row = r;
    ASSERT_GE(row, 0);

    Connection cn2;
    cn2.open(gsConexion);
    const auto change = [&](const std::vector<Set>& sets, const QString& clabe) {
      for (const Set& s : sets)
        cn2.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(a.table, QLatin1String(s.column), a.keyColumn),
                    {s.value, clabe});
    };
    switch (other) {
      case Other::WrittenColumn:
        change(a.written, kClabe1);
        break;
      case Other::UnwrittenColumn:
        change(a.unwritten, kClabe1);
        break;
      case Other::CalculationInput:
        change(a.calculationInput, kClabe1);
        break;
      case Other::AnotherRow:
        change(a.calculationInput, kClabe2);
        break;
      case Other::Deleted:
        cn2.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(a.table, a.keyColumn),
                    {kClabe1});
        break;
    }
    const bool refused = other == Other::WrittenColumn || other == Other::Deleted ||
                         (other == Other::CalculationInput && a.inputReadWithChange);

    ui().reset();
    g->setRow(row);
    g->setCellValue(a.changedCell, a.changedTo);
    EXPECT_EQ(g->update(), !refused) << last().toStdString();
    if (refused) {
      EXPECT_TRUE(last().endsWith(QStringLiteral(
          "\r\nEl registro fue modificado o eliminado por otro usuario; no se guardó nada.")))
          << last().toStdString();
      EXPECT_TRUE(g->isEditing());
      EXPECT_EQ(g->cellText(row, a.changedCell), a.changedTo.toString());
      if (other != Other::Deleted) {
        const Set& theirs = other == Other::WrittenColumn ? a.written[0] : a.calculationInput[0];
        expectValue(cell(a, theirs.column, kClabe1), theirs.value);
        // The second store goes over the row as read again: the clerk's value.
        ui().reset();
        EXPECT_TRUE(g->update()) << last().toStdString();
      } else {
        ui().reset();
        EXPECT_FALSE(g->update());
        EXPECT_TRUE(last().contains(QStringLiteral("Codigo: 3197"))) << last().toStdString();
        g->cancelUpdate();
        EXPECT_FALSE(cell(a, a.changedColumn, kClabe1).isValid());
        continue;
      }
    }
    const QVariant mine = cell(a, a.changedColumn, kClabe1);
    EXPECT_EQ(mine.metaType().id() == QMetaType::QString ? mine.toString()
                                                         : Currency::fromVariant(mine).toString(),
              a.changedTo.toString());
    // The other user's values stay (but for the column both changed: the clerk's).
    std::vector<Set> kept;
    if (other == Other::WrittenColumn) kept.assign(a.written.begin() + 1, a.written.end());
    if (other == Other::UnwrittenColumn) kept = a.unwritten;
    if (other == Other::CalculationInput) kept = a.calculationInput;
    for (const Set& s : kept) expectValue(cell(a, s.column, kClabe1), s.value);
    if (other == Other::AnotherRow)
      for (const Set& s : a.calculationInput) expectValue(cell(a, s.column, kClabe2), s.value);
    expectSumsOfTheRows(a);
  }
}

INSTANTIATE_TEST_SUITE_P(Annexes, OtherUsersGridTest,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::Values(anexo13A(), anexo11A())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Engine::Sqlite
                                                  ? "SQLite_"
                                                  : "PostgreSQL_") +
                                  std::get<1>(info.param).name;
                         });

// A grid row whose row check reads cells another user changed meanwhile: the store is refused
// when the cells it writes were computed or checked from cells that no longer hold what was
// read, and goes through at once when nothing the check reads changed. Either way every
// stored row is one its row check accepts, its derived cells equal to their formulas.
struct CheckedRow {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  QString table;            // the rows (one per request here)
  Cells header;             // the header row's fields by index, where the grid follows one
  Cells row;                // stored first
  std::vector<Set> theirs;  // the other user's row, as their check leaves it (the input first)
  Cells mine;               // what the clerk types
  bool refused;             // the first store meets 3197
  // After the refusal the row as now shown: refused by the row check with this text, or
  // (null) stored.
  const char* checkRefusal;
  std::vector<Set> stored;  // what the table holds at the end
};
void PrintTo(const CheckedRow& c, std::ostream* os) { *os << c.name; }

template <class W, class... Args>
std::function<std::unique_ptr<AnnexWindow>()> opener(Args... args) {
  return [=] { return std::make_unique<W>(args...); };
}

Cells row11A(const char* excess) {
  using W = wAnexoHIDE16A;
  return {{W::RFC4, "BNM840515VB1"},
          {W::NOMBRE_INSTITUCION6, "BANCO"},
          {W::CUENTA_CLABE5, kClabe1},
          {W::IMPORTE_DEPOSITOS7, "1000"},
          {W::EXCEDENTE_GRABADO8, excess}};
}

Cells row8C() {
  using W = wAnexoEstimulos;
  return {{W::A_CVEESTIMULO, "IDT"},
          {W::B_EJERCICIO, "2008"},
          {W::A_FUNDAMENTO, "ART. 219 LISR"},
          {W::C_IMPORTET, "1000"},
          {W::D_IMPORTEA, "600"}};
}

const std::vector<CheckedRow>& checkedRows() {
  using H18 = wAnexoHIDE18A;
  using H16 = wAnexoHIDE16A;
  using RC = wAnexoHTRC;
  using E = wAnexoEstimulos;
  static const std::vector<CheckedRow> rows = {
      // IDE 3 % of the excess; a controlled company consolidates its share of the smaller of
      // its IDE and its payment: 50 % x min(30, 20) = 10, then min(30, 100) = 15.
      {"Anexo13A_PaymentRaised",
       opener<H18>(),
       QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
       {},
       test::row13A("20"),
       {{"MONTO_PP_ISR", money("100")}, {"MONTO_IDE_CONSOLIDADO", money("15")}},
       {{H18::MONTO_GRAVADOS, "2000"}},
       true,
       nullptr,
       {{"MONTO_GRAVADOS", money("2000")},
        {"MONTO_IDE", money("60")},
        {"MONTO_PP_ISR", money("100")},
        {"MONTO_IDE_CONSOLIDADO", money("30")}}},
      {"Anexo13A_PaymentLowered",
       opener<H18>(),
       QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
       {},
       test::row13A("100"),
       {{"MONTO_PP_ISR", money("40")}, {"MONTO_IDE_CONSOLIDADO", money("15")}},
       {{H18::MONTO_GRAVADOS, "2000"}},
       true,
       nullptr,
       {{"MONTO_GRAVADOS", money("2000")},
        {"MONTO_IDE", money("60")},
        {"MONTO_PP_ISR", money("40")},
        {"MONTO_IDE_CONSOLIDADO", money("20")}}},
      // The bank is read by no formula: stored at once, with the other user's bank.
      {"Anexo13A_BankRenamed",
       opener<H18>(),
       QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS"),
       {},
       test::row13A("20"),
       {{"NOMBRE_BANCO", QStringLiteral("BANCO AJENO")}},
       {{H18::MONTO_GRAVADOS, "2000"}},
       false,
       nullptr,
       {{"MONTO_GRAVADOS", money("2000")},
        {"MONTO_IDE", money("60")},
        {"NOMBRE_BANCO", QStringLiteral("BANCO AJENO")},
        {"MONTO_IDE_CONSOLIDADO", money("10")}}},
      // C = A - B; G = (C - 40 % of D) x F: 0 at F = 100 %, then (1,400 - 400) x 50 % = 500.
      {"Anexo10C",
       opener<RC>(),
       QStringLiteral("T_ANEXO_HTRC_SOCIEDADES"),
       {{1, "OF-1"}},
       {{RC::CVE_TIPO_SOCIEDAD, kControlada},
        {RC::RFC_EMPRESA, "AAAA010101AAA"},
        {RC::NOMBRE_EMPRESA, "SOCIEDAD"},
        {RC::CVE_COMPUTO, "1"},
        {RC::PART_ACCIONES, "100"},
        {RC::ING_ACUMULABLES, "1400"},
        {RC::DEDS_AUTORIZADAS, "1000"},
        {RC::PERDIDAS_FISCALES_9904, "1000"},
        {RC::PERDIDAS_FISCALES_2005, "0"},
        {RC::PART_CONSOLIDABLE, "100"}},
       {{"PART_CONSOLIDABLE", 50.0}},
       {{RC::ING_ACUMULABLES, "2400"}},
       true,
       nullptr,
       {{"ING_ACUMULABLES", money("2400")},
        {"UTILIDAD_O_PERDIDA", money("1400")},
        {"PART_CONSOLIDABLE", 50.0},
        {"UTILIDAD_CONSOLIDABLE", money("500")}}},
      // The excess below the deposits: the deposits lowered to 600 and the excess raised to
      // 900 meanwhile make a row the check refuses once it shows them.
      {"Anexo11A_DepositsBelowTheExcess",
       opener<H16>(),
       QStringLiteral("T_ANEXO_HIDE16A_DETALLE"),
       {},
       row11A("500"),
       {{"EXCEDENTE_GRABADO8", money("900")}, {"IMPORTE_IDE9", money("27")}},
       {{H16::IMPORTE_DEPOSITOS7, "600"}},
       true,
       "El campo EXCEDENTE GRAVADO debe ser menor a IMPORTE DEPÓSITOS, por favor corrija el dato.",
       {{"IMPORTE_DEPOSITOS7", money("1000")},
        {"EXCEDENTE_GRABADO8", money("900")},
        {"IMPORTE_IDE9", money("27")}}},
      // One to one: the IDE from the excess alone.
      {"Anexo11A_IDE",
       opener<H16>(),
       QStringLiteral("T_ANEXO_HIDE16A_DETALLE"),
       {},
       row11A("500"),
       {{"EXCEDENTE_GRABADO8", money("600")}, {"IMPORTE_IDE9", money("18")}},
       {{H16::EXCEDENTE_GRABADO8, "400"}},
       true,
       nullptr,
       {{"EXCEDENTE_GRABADO8", money("400")}, {"IMPORTE_IDE9", money("12")}}},
      // The amount applied at most the total: the total lowered to 800 and the amount applied
      // raised to 900 meanwhile.
      {"Anexo8C_TotalBelowTheApplied",
       opener<E>(E::Anexo::HTISR8C),
       QStringLiteral("T_ANEXO_HTISR8C"),
       {},
       row8C(),
       {{"D_IMPORTEA", money("900")}, {"I_ESTIMULOA", money("900")}},
       {{E::C_IMPORTET, "800"}},
       true,
       "debe ser mayor a cero y menor o igual al Importe Total, por favor corrija el dato.",
       {{"C_IMPORTET", money("1000")},
        {"D_IMPORTEA", money("900")},
        {"I_ESTIMULOA", money("900")}}},
      // One to one: I = D + H.
      {"Anexo8C_I",
       opener<E>(E::Anexo::HTISR8C),
       QStringLiteral("T_ANEXO_HTISR8C"),
       {},
       row8C(),
       {{"D_IMPORTEA", money("700")}, {"I_ESTIMULOA", money("700")}},
       {{E::D_IMPORTEA, "650"}},
       true,
       nullptr,
       {{"C_IMPORTET", money("1000")},
        {"D_IMPORTEA", money("650")},
        {"I_ESTIMULOA", money("650")}}},
  };
  return rows;
}

class OtherUsersCheckedRowTest
    : public test::AnnexFixture,
      public ::testing::WithParamInterface<std::tuple<Engine, CheckedRow>> {
 protected:
  Engine engine() const override { return std::get<0>(GetParam()); }
  const CheckedRow& c() const { return std::get<1>(GetParam()); }
  void SetUp() override {
    AnnexFixture::SetUp();
    gsPeriodo = QStringLiteral("012010 - 122010");  // IDE at 3 %
  }
  QVariant cell(const char* column) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_SOLICITUD = ?")
                           .arg(QLatin1String(column), c().table),
                       {gsIdSolicitud});
  }
  // A text, a percentage or an amount.
  static void expectSame(const QVariant& value, const QVariant& want, const char* column) {
    if (want.metaType().id() == QMetaType::QString)
      EXPECT_EQ(value.toString(), want.toString()) << column;
    else if (want.metaType().id() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(value.toDouble(), want.toDouble()) << column;
    else
      EXPECT_EQ(Currency::fromVariantOrZero(value), Currency::fromVariant(want)) << column;
  }
  void expectStored(const std::vector<Set>& sets) {
    for (const Set& s : sets) expectSame(cell(s.column), s.value, s.column);
  }
  std::unique_ptr<AnnexWindow> openWindow() {
    auto w = c().open();
    if (!w->load()) ADD_FAILURE() << "not loaded";
    return w;
  }
  static int conflicts() {
    return int(texts().filter(QStringLiteral("otro usuario; no se guardó nada.")).size());
  }
};

TEST_P(OtherUsersCheckedRowTest, AStoredRowIsAlwaysOneItsRowCheckAccepts) {
  if (!c().header.empty()) {
    const QString table = c().open()->def().table;
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(table),
                 {gsIdSolicitud});
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM %1 WHERE ID_SOLICITUD = ?").arg(table),
            {gsIdSolicitud});
    for (const auto& [i, v] : c().header)
      cn().execute(
          QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, cn().quoted(rs.fieldNames()[i])), {v});
  }
  auto w = openWindow();
  DataGrid* g = w->grid()->grid();
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(addRow(g, c().row)) << last().toStdString();
  g->requery();
  ASSERT_EQ(g->rows(), 1);

  Connection other;
  other.open(gsConexion);
  for (const Set& s : c().theirs)
    other.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID_SOLICITUD = ?")
                      .arg(c().table, QLatin1String(s.column)),
                  {s.value, gsIdSolicitud});

  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g->setRow(0);
  for (const auto& [col, v] : c().mine) g->setCellValue(col, v);
  EXPECT_EQ(g->update(), !c().refused) << last().toStdString();
  if (c().refused) {
    EXPECT_EQ(conflicts(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().filter(QStringLiteral("correctamente")).isEmpty());
    EXPECT_FALSE(cn().inTransaction());
    expectStored(c().theirs);  // nothing stored
    // In edit: what the clerk typed, the other user's input shown where the clerk typed none.
    EXPECT_TRUE(g->isEditing());
    for (const auto& [col, v] : c().mine) EXPECT_EQ(g->cellText(0, col), v.toString());
    const Set& input = c().theirs.front();
    const int inputColumn = g->columnIndex(QLatin1String(input.column));
    if (!g->isCellChanged(inputColumn))
      expectSame(g->cellValue(0, inputColumn), input.value, input.column);
    // The next store checks the row as now shown.
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    if (c().checkRefusal) {
      EXPECT_FALSE(g->update());
      EXPECT_TRUE(last().contains(QString::fromUtf8(c().checkRefusal))) << last().toStdString();
      g->cancelUpdate();
    } else {
      EXPECT_TRUE(g->update()) << last().toStdString();
    }
    EXPECT_EQ(conflicts(), 0) << texts().join(u'|').toStdString();
  }
  expectStored(c().stored);

  // The row as stored passes its check again in a window opened afresh, and nothing it
  // computes differs from what is stored.
  w.reset();
  auto again = openWindow();
  DataGrid* g2 = again->grid()->grid();
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  g2->setRow(0);
  const int touched = c().mine.front().first;
  g2->setCellValue(touched, g2->cellText(0, touched));
  EXPECT_TRUE(g2->update()) << last().toStdString();
  expectStored(c().stored);
}

INSTANTIATE_TEST_SUITE_P(Annexes, OtherUsersCheckedRowTest,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::ValuesIn(checkedRows())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Engine::Sqlite
                                                  ? "SQLite_"
                                                  : "PostgreSQL_") +
                                  std::get<1>(info.param).name;
                         });

// ANEXO 7's header: every column written, the row found by the values the window showed.
class OtherUsersHeaderTest : public test::AnnexTest {
 protected:
  static Currency c(qint64 units) { return Currency::fromUnits(units); }
  void fill(wAnexoHTIVA& w) {
    for (int i = 1; i <= 89; ++i)
      if (i != 32) w.setAmount(i, c(1));
    w.setFieldText(32, QStringLiteral("25"));
  }
  bool save(wAnexoHTIVA& w) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    w.btnGuardar_Click();
    return last().startsWith(QStringLiteral("Datos registrados."));
  }
  QVariant stored(int field, const QString& id = gsIdSolicitud) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIVA WHERE ID_SOLICITUD = ?"), {id});
    return rs.eof() ? QVariant() : rs.field(field);
  }
  QString column(int field) {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT * FROM T_ANEXO_HTIVA WHERE ID_SOLICITUD = ?"),
            {QString()});
    return rs.fieldNames().value(field);
  }
  // ANEXO 10C's header as stored.
  Currency header(const char* column) {
    return Currency::fromVariantOrZero(
        cn().scalar(QStringLiteral("SELECT %1 FROM T_ANEXO_HTRC WHERE ID_SOLICITUD = ?")
                        .arg(QLatin1String(column)),
                    {gsIdSolicitud}));
  }
  // ANEXO 10C stored and shown with N 5 over one controlled company's profit of 1,000 at a
  // rate of 30.
  void expectSumsOfOneCompanyAndN5(wAnexoHTRC& w) {
    EXPECT_EQ(header("PERDIDAS_PREVIAS_CONSOLIDACION"), c(5));
    EXPECT_EQ(header("UTILIDAD_FISCAL_CONTROLADAS"), c(1000));
    EXPECT_EQ(header("UTILIDAD_PERDIDA_FISCAL"), c(1000));
    EXPECT_EQ(header("RESULTADO_FISCAL_CONSOLIDADO"), c(995));
    EXPECT_EQ(header("IMPUESTO_CONSOLIDADO_EJERCICIO"), Currency::fromText(u"298.5"));
    EXPECT_EQ(w.amount(2), c(1000));
    EXPECT_EQ(w.amount(18), c(995));
  }
};

TEST_P(OtherUsersHeaderTest, AHeaderSaveNeverWritesOverAnotherUsersChange) {
  // Field 3 is A + B; the clerk changes field 12.
  const QString otherId = QStringLiteral("BBB0101010001200932");
  const QDateTime theirTime(QDate(2001, 2, 3), QTime(4, 5, 6));
  for (const Other other : {Other::WrittenColumn, Other::UnwrittenColumn, Other::CalculationInput,
                            Other::AnotherRow, Other::Deleted}) {
    SCOPED_TRACE(otherName(other));
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA"));
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA (ID_SOLICITUD, %1) VALUES (?, ?)")
                     .arg(column(44)),
                 {otherId, c(7).toVariant()});
    wAnexoHTIVA w;
    ASSERT_TRUE(w.load());
    fill(w);
    ASSERT_TRUE(save(w)) << last().toStdString();
    Connection cn2;
    cn2.open(gsConexion);
    const auto change = [&](int field, const QVariant& value, const QString& id) {
      cn2.execute(QStringLiteral("UPDATE T_ANEXO_HTIVA SET %1 = ? WHERE ID_SOLICITUD = ?")
                      .arg(column(field)),
                  {value, id});
    };
    switch (other) {
      case Other::WrittenColumn:
        change(44, c(500).toVariant(), gsIdSolicitud);
        break;
      case Other::UnwrittenColumn:
        change(90, theirTime, gsIdSolicitud);
        break;
      case Other::CalculationInput:
        change(1, c(100).toVariant(), gsIdSolicitud);
        break;
      case Other::AnotherRow:
        change(44, c(500).toVariant(), otherId);
        break;
      case Other::Deleted:
        cn2.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA WHERE ID_SOLICITUD = ?"),
                    {gsIdSolicitud});
        break;
    }
    const bool refused = other == Other::WrittenColumn || other == Other::CalculationInput ||
                         other == Other::Deleted;
    w.setAmount(12, c(12));
    EXPECT_EQ(save(w), !refused) << last().toStdString();
    if (!refused) {
      EXPECT_EQ(Currency::fromVariant(stored(12)), c(12));
      if (other == Other::UnwrittenColumn) EXPECT_EQ(stored(90).toDateTime(), theirTime);
      if (other == Other::AnotherRow) EXPECT_EQ(Currency::fromVariant(stored(44, otherId)), c(500));
      continue;
    }
    EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3197"))) << last().toStdString();
    EXPECT_EQ(w.amount(12), c(12));  // as typed
    if (other == Other::Deleted) {
      // What is stored is no row: the boxes the clerk did not change are emptied, and the next
      // save stores the boxes as a new one.
      EXPECT_TRUE(w.isEmpty(44));
      EXPECT_FALSE(stored(0).isValid());
      fill(w);
      w.setAmount(12, c(12));
      EXPECT_TRUE(save(w)) << last().toStdString();
      EXPECT_EQ(Currency::fromVariant(stored(12)), c(12));
      continue;
    }
    EXPECT_EQ(Currency::fromVariant(stored(12)), c(1));
    // The boxes the clerk did not change show the other user's values, the calculated ones
    // follow them; Guardar at once stores what the clerk typed and keeps the other user's.
    if (other == Other::WrittenColumn) EXPECT_EQ(w.amount(44), c(500));
    if (other == Other::CalculationInput) {
      EXPECT_EQ(w.amount(1), c(100));
      EXPECT_EQ(w.amount(3), c(101));  // A + B
    }
    EXPECT_TRUE(save(w)) << last().toStdString();
    EXPECT_EQ(Currency::fromVariant(stored(12)), c(12));
    if (other == Other::WrittenColumn) EXPECT_EQ(Currency::fromVariant(stored(44)), c(500));
    if (other == Other::CalculationInput) {
      EXPECT_EQ(Currency::fromVariant(stored(1)), c(100));
      EXPECT_EQ(Currency::fromVariant(stored(3)), c(101));
    }
    // Restaurar shows the row as stored: the same.
    w.btnRestaurar_Click();
    EXPECT_EQ(w.amount(12), c(12));
    if (other == Other::WrittenColumn) EXPECT_EQ(w.amount(44), c(500));
  }
}

// Another program adds a column to the header's table while the window shows its row. On the
// file the save finds the row by the columns shown and stores at once. The server refuses,
// once, the statement it prepared before the change, and that refusal is answered as another
// user's change is (the row read again, what the clerk typed kept): the next Guardar stores.
// Another user's change made meanwhile is refused once, as ever, and kept. So it is after one
// conflict in the session, when the server refuses the reading of the row another user changed
// or deleted (prepared at that conflict) before the save compares it: the save answers as it
// would have answered that change, with another user's box before anything is stored, the box
// typed as typed and the boxes the clerk left showing the row as read again; the next save
// stores what the clerk typed over the other user's row, or as a new one where it is gone.
TEST_P(OtherUsersHeaderTest, AHeaderSaveAfterAnotherProgramAddsAColumnStoresWhatIsTyped) {
  enum class Meanwhile { Nothing, OtherBox, SameBox, Deleted };
  struct Case {
    const char* name;
    bool earlierConflict;
    Meanwhile meanwhile;
  };
  const Case cases[] = {
      {"alone", false, Meanwhile::Nothing},
      {"and another user's change", false, Meanwhile::OtherBox},
      {"after a conflict, alone", true, Meanwhile::Nothing},
      {"after a conflict, another user's value in the box typed", true, Meanwhile::SameBox},
      {"after a conflict, another user's delete of the row", true, Meanwhile::Deleted}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA"));
    wAnexoHTIVA w;
    ASSERT_TRUE(w.load());
    fill(w);
    ASSERT_TRUE(save(w)) << last().toStdString();
    // Read before the change, as the window read them.
    const QString typed = column(12);
    const QString written = column(44);
    Connection cn2;
    cn2.open(gsConexion);
    // Before: 12 as the clerk stored it, 44 as the other user stored it at the conflict.
    Currency before12 = c(1), before44 = c(1);
    if (k.earlierConflict) {
      cn2.execute(QStringLiteral("UPDATE T_ANEXO_HTIVA SET %1 = ?").arg(written),
                  {c(44).toVariant()});
      w.setAmount(12, c(11));
      EXPECT_FALSE(save(w));
      EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
      ASSERT_TRUE(save(w)) << last().toStdString();
      before12 = c(11);
      before44 = c(44);
    }
    cn2.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVA" ADD COLUMN "OTRA" VARCHAR(10))"));
    if (k.meanwhile == Meanwhile::OtherBox || k.meanwhile == Meanwhile::SameBox)
      cn2.execute(QStringLiteral("UPDATE T_ANEXO_HTIVA SET %1 = ?")
                      .arg(k.meanwhile == Meanwhile::OtherBox ? written : typed),
                  {c(500).toVariant()});
    if (k.meanwhile == Meanwhile::Deleted) cn2.execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA"));
    w.setAmount(12, c(12));
    if (engine() == Engine::Postgres || k.meanwhile != Meanwhile::Nothing) {
      EXPECT_FALSE(save(w));
      EXPECT_EQ(texts().filter(QStringLiteral("Error: ")).size(), 1)
          << texts().join(u'|').toStdString();
      if (k.meanwhile == Meanwhile::Nothing)
        EXPECT_TRUE(last().endsWith(QStringLiteral("(0A000))"))) << last().toStdString();
      else
        EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3197")) &&
                    last().endsWith(rowChangedByAnotherUserText()))
            << last().toStdString();
      EXPECT_EQ(w.amount(12), c(12));  // as typed
      EXPECT_EQ(w.amount(44), k.meanwhile == Meanwhile::OtherBox  ? c(500)
                              : k.meanwhile == Meanwhile::Deleted ? Currency()
                                                                  : before44);
      if (k.meanwhile == Meanwhile::Deleted) {
        // No row stored: the boxes the clerk left are emptied, the next save makes the row.
        EXPECT_FALSE(stored(0).isValid());
        fill(w);
        w.setAmount(12, c(12));
        before44 = c(1);
      } else {
        EXPECT_EQ(Currency::fromVariant(stored(12)),
                  k.meanwhile == Meanwhile::SameBox ? c(500) : before12);
      }
    }
    EXPECT_TRUE(save(w)) << last().toStdString();
    EXPECT_EQ(Currency::fromVariant(stored(12)), c(12));
    EXPECT_EQ(Currency::fromVariant(stored(44)),
              k.meanwhile == Meanwhile::OtherBox ? c(500) : before44);
    cn2.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTIVA" DROP COLUMN "OTRA")"));
  }
}

// ANEXO 10C, whose Guardar computes the fields that follow the companies again: another
// connection's company row and the header's sums it stored, with a column another program
// added to the header's table, are no change the save compares. The server refuses once the
// statement it prepared before the column; the next Guardar stores, the sums those of the rows
// as stored.
TEST_P(OtherUsersHeaderTest, Anexo10CSaveAfterAnotherProgramsColumnAndACompanyRowKeepsTheSums) {
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                              "TASA_EJERCICIO) VALUES (?, 'OF-1', 30)"),
               {gsIdSolicitud});
  wAnexoHTRC mine;
  ASSERT_TRUE(mine.load());
  const auto saveMine = [&] {
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    mine.btnGuardar_Click();
    return last().startsWith(QStringLiteral("Datos registrados correctamente"));
  };
  for (int i = 7; i <= 16; ++i) mine.setAmount(i, Currency());
  mine.setAmount(7, c(1));
  ASSERT_TRUE(saveMine()) << last().toStdString();
  Connection cn2;
  cn2.open(gsConexion);
  // Another clerk's company row and the sums its store left in the header.
  cn2.execute(
      QStringLiteral("INSERT INTO T_ANEXO_HTRC_SOCIEDADES (ID_SOLICITUD, "
                     "CVE_TIPO_SOCIEDAD, RFC_EMPRESA, NOMBRE_EMPRESA, CVE_COMPUTO, "
                     "PART_ACCIONES, ING_ACUMULABLES, DEDS_AUTORIZADAS, "
                     "UTILIDAD_O_PERDIDA, PERDIDAS_FISCALES_9904, PERDIDAS_FISCALES_2005, "
                     "PART_CONSOLIDABLE, UTILIDAD_CONSOLIDABLE, PERDIDA_CONSOLIDABLE) "
                     "VALUES (?, ?, 'AAAA010101AAA', 'SOCIEDAD', '1', 100, ?, ?, ?, ?, ?, "
                     "100, ?, ?)"),
      {gsIdSolicitud, kControlada, c(1000).toVariant(), c(0).toVariant(), c(1000).toVariant(),
       c(0).toVariant(), c(0).toVariant(), c(1000).toVariant(), c(0).toVariant()});
  cn2.execute(QStringLiteral("UPDATE T_ANEXO_HTRC SET UTILIDAD_FISCAL_CONTROLADAS = ?, "
                             "UTILIDAD_PERDIDA_FISCAL = ?, RESULTADO_FISCAL_CONSOLIDADO = ?, "
                             "IMPUESTO_CONSOLIDADO_EJERCICIO = ?"),
              {c(1000).toVariant(), c(1000).toVariant(), c(999).toVariant(),
               Currency::fromText(u"299.7").toVariant()});
  cn2.execute(QStringLiteral(R"(ALTER TABLE "T_ANEXO_HTRC" ADD COLUMN "OTRA" VARCHAR(10))"));
  // The clerk, whose boxes still show no company, types N.
  mine.setAmount(7, c(5));
  if (engine() == Engine::Postgres) {
    EXPECT_FALSE(saveMine());
    EXPECT_EQ(texts().filter(QStringLiteral("Error: ")).size(), 1)
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(last().endsWith(QStringLiteral("(0A000))"))) << last().toStdString();
    EXPECT_EQ(header("PERDIDAS_PREVIAS_CONSOLIDACION"), c(1));
  }
  EXPECT_TRUE(saveMine()) << last().toStdString();
  expectSumsOfOneCompanyAndN5(mine);
}

// Another clerk stored the header while this window showed none: the store is refused as any
// other user's change is (never the engine's duplicate key), the box the clerk left empty
// shows the other clerk's value, and the next save writes what the clerk typed over a row
// that keeps the rest.
TEST_P(OtherUsersHeaderTest, AHeaderAnotherClerkCreatedMeanwhileIsNeverWrittenOver) {
  cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA"));
  wAnexoHTIVA w;
  ASSERT_TRUE(w.load());
  fill(w);
  w.setFieldText(2, QString());
  Connection cn2;
  cn2.open(gsConexion);
  cn2.execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVA (ID_SOLICITUD, %1, %2) VALUES (?, ?, ?)")
                  .arg(column(2), column(12)),
              {gsIdSolicitud, c(777).toVariant(), c(5).toVariant()});
  // The store itself (every box of ANEXO 7 is required, field 2 left empty for the other
  // clerk's value).
  ui().reset();
  EXPECT_FALSE(w.ps_GuardarDatos(true));
  EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3197"))) << last().toStdString();
  EXPECT_TRUE(last().endsWith(rowChangedByAnotherUserText())) << last().toStdString();
  EXPECT_EQ(w.amount(2), c(777));
  EXPECT_EQ(w.amount(3), c(778));  // A + B
  EXPECT_EQ(w.amount(12), c(1));   // as typed
  EXPECT_EQ(Currency::fromVariant(stored(2)), c(777));
  EXPECT_EQ(Currency::fromVariant(stored(12)), c(5));
  EXPECT_TRUE(save(w)) << last().toStdString();
  EXPECT_EQ(Currency::fromVariant(stored(2)), c(777));
  EXPECT_EQ(Currency::fromVariant(stored(3)), c(778));
  EXPECT_EQ(Currency::fromVariant(stored(12)), c(1));
}

// ANEXO 10C: Guardar computes the fields that follow the companies (2, M, X, Z) again from the
// rows as stored, so another clerk's company row stored meanwhile is no conflict, and the
// stored sums are those of the stored rows.
TEST_P(OtherUsersHeaderTest, Anexo10CSaveAfterAnotherClerksCompanyRowKeepsTheSums) {
  cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTRC (ID_SOLICITUD, OFICIO_AUTORIZACION, "
                              "TASA_EJERCICIO) VALUES (?, 'OF-1', 30)"),
               {gsIdSolicitud});
  wAnexoHTRC mine;
  ASSERT_TRUE(mine.load());
  {
    wAnexoHTRC theirs;
    ASSERT_TRUE(theirs.load());
    using C = wAnexoHTRC::Col;
    ASSERT_TRUE(addRow(theirs.grid()->grid(), {{C::CVE_TIPO_SOCIEDAD, kControlada},
                                               {C::RFC_EMPRESA, QStringLiteral("AAAA010101AAA")},
                                               {C::NOMBRE_EMPRESA, QStringLiteral("SOCIEDAD")},
                                               {C::CVE_COMPUTO, QStringLiteral("1")},
                                               {C::PART_ACCIONES, QStringLiteral("100")},
                                               {C::ING_ACUMULABLES, QStringLiteral("1000")},
                                               {C::DEDS_AUTORIZADAS, QStringLiteral("0")},
                                               {C::PERDIDAS_FISCALES_9904, QStringLiteral("0")},
                                               {C::PERDIDAS_FISCALES_2005, QStringLiteral("0")},
                                               {C::PART_CONSOLIDABLE, QStringLiteral("100")}}))
        << last().toStdString();
  }
  ASSERT_EQ(header("UTILIDAD_FISCAL_CONTROLADAS"), c(1000));
  // The clerk, whose boxes still show no company, types N and saves.
  for (int i = 7; i <= 16; ++i) mine.setAmount(i, Currency());
  mine.setAmount(7, c(5));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  mine.btnGuardar_Click();
  EXPECT_TRUE(last().startsWith(QStringLiteral("Datos registrados correctamente")))
      << last().toStdString();
  expectSumsOfOneCompanyAndN5(mine);
}

// Another program holds a read on the database file, so the header save's COMMIT fails as
// busy: one box, nothing stored, the boxes as typed; Restaurar shows the row as stored, and the
// next save, once the reader has gone, goes through (it knows the row as stored). A header not
// stored yet stays unstored.
TEST_P(OtherUsersHeaderTest, AHeaderSaveWhoseCommitFailsLeavesTheStoredRowKnown) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server's readers do not hold a commit";
  for (const bool isNew : {false, true}) {
    SCOPED_TRACE(isNew ? "a new header" : "a stored header");
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVA"));
    wAnexoHTIVA w;
    ASSERT_TRUE(w.load());
    fill(w);
    if (!isNew) ASSERT_TRUE(save(w)) << last().toStdString();
    w.setAmount(12, c(12));
    Connection reader;
    reader.open(gsConexion);
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVA"));
    cn().limitBusyWait(QDeadlineTimer(500));
    EXPECT_FALSE(save(w));
    cn().resetBusyWait();
    reader.execute(QStringLiteral("COMMIT"));
    int boxes = 0;
    for (const MessageCall& m : ui().messages) boxes += m.buttons == MsgButtons::Ok;
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(last().startsWith(QStringLiteral("Error: 3260"))) << last().toStdString();
    EXPECT_EQ(w.amount(12), c(12));  // as typed
    if (isNew) {
      EXPECT_FALSE(stored(0).isValid());
    } else {
      EXPECT_EQ(Currency::fromVariant(stored(12)), c(1));
      w.btnRestaurar_Click();
      EXPECT_EQ(w.amount(12), c(1));
      w.setAmount(12, c(12));
    }
    EXPECT_TRUE(save(w)) << last().toStdString();
    EXPECT_EQ(Currency::fromVariant(stored(12)), c(12));
  }
}

Q7305_DB_ENGINES(OtherUsersHeaderTest);

}  // namespace
