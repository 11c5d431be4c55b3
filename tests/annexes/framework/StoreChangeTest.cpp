// How a row store changes the sums of its grid, told from the row's cells as read and as
// stored (the sums before the store are the sums after it less this change): a new row, an
// amount changed, a row that moves into or out of the rows summed through a column of the
// condition, Null terms, and the cells that cannot tell (a column the row does not show, a
// condition written by hand, a cell that is no amount).

#include <map>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexSums.h"

namespace q7305::annex {
namespace {

using Cells = std::map<QString, QVariant>;

QVariant money(qint64 pesos) { return Currency::fromUnits(pesos).toVariant(); }

// A row of ANEXO 10F's table (of the request in hand: see cellsOf).
Cells row(const char* stimulus, QVariant total, QVariant applied) {
  return {{QStringLiteral("CVE_GRUPO"), qlonglong(1)},
          {QStringLiteral("CVE_ESTIMULO"),
           stimulus ? QVariant(QString::fromLatin1(stimulus)) : QVariant()},
          {QStringLiteral("B_IMPORTET"), total},
          {QStringLiteral("C_IMPORTEA"), applied}};
}
RowCells cellsOf(std::optional<Cells> cells) {
  if (!cells) return {};
  cells->emplace(QStringLiteral("ID_SOLICITUD"), gsIdSolicitud);
  return [cells](const QString& column) -> std::optional<QVariant> {
    const auto it = cells->find(column);
    return it == cells->end() ? std::nullopt : std::optional<QVariant>(it->second);
  };
}

struct ChangeCase {
  const char* name;
  std::optional<Cells> before;  // none: a new row
  Cells after;
  // The change of the group's total, of its total less the applied amount, and of the
  // total of the rows other than direct ("D") stimuli; nullopt: the cells cannot tell.
  std::optional<std::vector<qint64>> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ChangeCase>& cases() {
  static const std::vector<ChangeCase> all = {
      {"NewRow", std::nullopt, row("IDT", money(100), money(30)), {{100, 70, 100}}},
      {"AmountRaised",
       row("IDT", money(100), money(30)),
       row("IDT", money(250), money(30)),
       {{150, 150, 150}}},
      {"NothingSummedChanged",
       row("IDT", money(100), money(30)),
       row("IDT", money(100), money(30)),
       {{0, 0, 0}}},
      {"IntoTheRowsSummed",
       row("D", money(100), money(30)),
       row("IDT", money(100), money(30)),
       {{0, 0, 100}}},
      {"OutOfThemAndLowered",
       row("IDT", money(100), money(30)),
       row("D", money(40), money(30)),
       {{-60, -60, -100}}},
      // A Null stimulus passes neither test; a Null applied amount leaves the difference out.
      {"NullTerms",
       row(nullptr, money(100), money(30)),
       row("IDT", money(100), QVariant()),
       {{0, -70, 100}}},
      {"NoAmount", row("IDT", money(100), money(30)),
       row("IDT", QStringLiteral("no es importe"), money(30)), std::nullopt},
  };
  return all;
}

class StoreChange : public test::AnnexFixture,
                    public ::testing::WithParamInterface<std::tuple<ChangeCase, Engine>> {
 protected:
  Engine engine() const override { return std::get<1>(GetParam()); }
  const ChangeCase& c() const { return std::get<0>(GetParam()); }
  // The group's sums, and those of its rows other than direct stimuli.
  static std::vector<ShownSums> sums() {
    SumRows group = requestRows(QStringLiteral("ANEXO 10F"), QStringLiteral("T_ANEXO_HTISR10F"),
                                {{QStringLiteral("CVE_GRUPO"), 1}});
    SumRows indirect = group;
    excluding(indirect, QStringLiteral("CVE_ESTIMULO"), QStringLiteral("D"));
    return {{group,
             {sumOf(QStringLiteral("B_IMPORTET"), QStringLiteral("TOTAL")),
              SumItem{{QStringLiteral("B_IMPORTET")},
                      QStringLiteral("POR APLICAR"),
                      {QStringLiteral("C_IMPORTEA")}}},
             QStringLiteral("ps_CamposCalculados")},
            {indirect,
             {sumOf(QStringLiteral("B_IMPORTET"), QStringLiteral("TOTAL"))},
             QStringLiteral("ps_CamposCalculados")}};
  }
};

TEST_P(StoreChange, TheSumsBeforeFollowFromTheRowsCells) {
  const auto change = storeChange(sums(), cellsOf(c().before), cellsOf(c().after));
  if (!c().change) {
    EXPECT_FALSE(change);
    return;
  }
  ASSERT_TRUE(change);
  std::vector<qint64> pesos;
  for (__int128 d : *change) pesos.push_back(qint64(d / 10000));
  EXPECT_EQ(pesos, *c().change);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreChange,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<ChangeCase>);

// Cells that cannot tell: a column of the condition the row does not show, a condition
// written by hand.
class StoreChangeUnknown : public test::AnnexTest {};

TEST_P(StoreChangeUnknown, WhenTheCellsCannotTellTheSumsAreReadInstead) {
  Cells hidden = row("IDT", money(100), money(30));
  hidden.erase(QStringLiteral("CVE_GRUPO"));
  SumRows group = requestRows(QStringLiteral("ANEXO 10F"), QStringLiteral("T_ANEXO_HTISR10F"),
                              {{QStringLiteral("CVE_GRUPO"), 1}});
  const std::vector<SumItem> items{sumOf(QStringLiteral("B_IMPORTET"), QStringLiteral("TOTAL"))};
  EXPECT_FALSE(storeChange({{group, items, QString()}}, {}, cellsOf(hidden)));
  EXPECT_TRUE(storeChange({{group, items, QString()}}, {}, cellsOf(row("IDT", money(1), {}))));
  group.where += QStringLiteral(" AND EJERCICIO > ?");
  group.params << 2000;
  EXPECT_FALSE(storeChange({{group, items, QString()}}, {}, cellsOf(row("IDT", money(1), {}))));
}

Q7305_DB_ENGINES(StoreChangeUnknown);

}  // namespace
}  // namespace q7305::annex
