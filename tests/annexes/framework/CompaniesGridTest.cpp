// The companies grid of the consolidation annexes: the type picked from its list, help texts
// that follow the row's type, the percentage cut with both columns range-checked on every
// store, and the header's sums by company type.

#include <gtest/gtest.h>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexWindow.h"
#include "annexes/framework/Columns.h"
#include "annexes/framework/CompaniesGrid.h"
#include "base/Clock.h"
#include "base/Currency.h"
#include "data/Recordset.h"
#include "session/Session.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

// Drives a one-grid annex over T_ANEXO_GRUPO through an AnnexWindow, with a CompaniesGrid
// supplying the checks, help texts and sums. Each test builds its window from groupDef() and its
// rules from companiesDef(), then links the two either with a rowChecks lambda that runs a single
// check or with attach(), always before load(). The enum holds column positions, so its order must
// match the column list in companiesGridDef(). Outcomes are read from the messages gathered by
// ui(), from the grid, and from the table itself.
enum Col { ID_SOLICITUD, TIPO, RFC, PCT_A, PCT_B, MONTO, EJERCICIO, F_CAPTURA };

// A column added, dropped or moved here must be mirrored in Col, because the tests and
// companiesDef() address cells by position.
GridDef companiesGridDef() {
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_GRUPO");
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC")};
  g.columns = {
      requestIdColumn(),
      companyTypeColumn({.field = "CVE_TIPO_SOCIEDAD", .caption = "Tipo"}),
      rfcColumn({.field = "RFC", .caption = "RFC*", .help = "Ayuda del RFC."}),
      percentageColumn({.field = "PCT_A", .caption = "% Part. a", .help = "Ayuda a."}),
      percentageColumn({.field = "PCT_B", .caption = "% Part. b", .help = "Ayuda b."}),
      amountColumn({.field = "MONTO", .caption = "Monto"}),
      yearColumn({.field = "EJERCICIO", .caption = "Ejercicio base", .help = "Ayuda año."}),
      captureTimeColumn()};
  return g;
}

AnnexDef groupDef() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoGrupo");
  d.designCaption = QStringLiteral("Anexo Grupo");
  d.grids.push_back(companiesGridDef());
  return d;
}

// Percentages and typed help refer to columns by grid position, while the sums use database field
// names. Base year and range help are left at their defaults for the tests that need them to set.
CompaniesDef companiesDef() {
  CompaniesDef c;
  c.table = QStringLiteral("T_ANEXO_GRUPO");
  c.percentages = {PCT_A, PCT_B};
  // The controlled company's text comes first and the controlling company's second; the second
  // also serves a row without a type.
  c.typedHelp = {
      {RFC, QStringLiteral("RFC de la controlada."), QStringLiteral("RFC de la controladora.")}};
  // Results come back in this order, so MONTO is element 0 and PCT_A element 1 of what
  // sumsByType() returns.
  c.sums = {QStringLiteral("MONTO"), QStringLiteral("PCT_A")};
  return c;
}

class CompaniesGridTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    cn().execute(QStringLiteral(
        "CREATE TABLE \"T_ANEXO_GRUPO\" (\"ID_SOLICITUD\" VARCHAR(50) NOT NULL, "
        "\"CVE_TIPO_SOCIEDAD\" VARCHAR(12), \"RFC\" VARCHAR(13) NOT NULL, \"PCT_A\" FLOAT, "
        "\"PCT_B\" FLOAT, \"MONTO\" CURRENCY, \"EJERCICIO\" VARCHAR(4), \"F_CAPTURA\" DATE, "
        "PRIMARY KEY (\"ID_SOLICITUD\", "
        "\"RFC\"))"));
    // The table is created by plain SQL on an open connection, so a schema cached earlier would
    // not know it.
    cn().invalidateSchemaCache();
  }
  // Writes straight to the table, past the grid and its checks, which is how negative amounts and
  // rows of another request get in. PCT_B, EJERCICIO and F_CAPTURA stay Null. The default id is
  // read from the session at each call.
  void insert(const char* type, const char* rfc, double pct, qint64 monto,
              const QString& id = gsIdSolicitud) {
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_GRUPO (ID_SOLICITUD, CVE_TIPO_SOCIEDAD, RFC, "
                                "PCT_A, MONTO) VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(rfc), pct,
                  Currency::fromUnits(monto).toVariant()});
  }
};

TEST_P(CompaniesGridTest, PercentagesAreCutAndBothRangeCheckedOnEveryStore) {
  // With rangeHelp set, a range message ends with a blank line and the help text of the column
  // that failed, as the last two cases show.
  CompaniesDef withHelp = companiesDef();
  withHelp.rangeHelp = true;
  // Messages quote the column's caption in upper case: "% Part. a" becomes "% PART. A".
  const QString a = QStringLiteral("El campo % PART. A");
  const QString b = QStringLiteral("El campo % PART. B");
  const QString above = QStringLiteral(" no puede ser mayor a 100, por favor corrijalo.");
  const QString zero = QStringLiteral(" debe ser mayor a cero, por favor corrijalo.");
  const QString wrong = QStringLiteral(" es incorrecto, por favor corrija el dato.");
  // The stored values matter only when refused is empty; refused cases leave them out and they
  // become zero.
  struct Case {
    const char* a;
    const char* b;
    bool help;
    QString refused;  // "" stores the row
    double storedA, storedB;
  };
  // Digits past the sixth decimal are cut, not rounded: 33.12345678 gives 33.123456, where
  // rounding would give 33.123457. The cut comes before the range check, so 0.0000001 turns into
  // zero and is refused, while 0.000001 is the smallest value that passes. 100 itself is allowed.
  // A doubled point is read as one, but two separate points, or a point alone, are incorrect.
  const Case cases[] = {
      {"33.12345678", "100", false, {}, 33.123456, 100},
      {"1..5", "0.000001", false, {}, 1.5, 0.000001},
      // A text without a point keeps six characters, then it is above 100.
      {"1234567", "50", false, a + above},
      {"100.000001", "50", false, a + above},
      {"0", "50", false, a + zero},
      // The second column is checked whichever cell the store starts from.
      {"50", "150", false, b + above},
      {"50", "0.0000001", false, b + zero},
      {"1.2.3", "50", false, a + wrong},
      {"50", ".", false, b + wrong},
      {"150", "50", true, a + above + QStringLiteral("\r\n\r\nAyuda a.")},
      {"50", "0", true, b + zero + QStringLiteral("\r\n\r\nAyuda b.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Each case stores the same request and RFC, which form the primary key, so a row left by the
    // previous case would collide.
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_GRUPO"));
    AnnexWindow w(groupDef());
    CompaniesGrid companies(c.help ? withHelp : companiesDef());
    // Only the percentage check is hooked up here, so a refusal can be put down to it and not to
    // another rule of the grid.
    w.grid()->rowChecks = [&companies](AnnexGrid& g) { return companies.percentages(g); };
    ASSERT_TRUE(w.load());
    // Clears whatever loading may have reported, so the count below covers the store alone.
    ui().reset();
    const bool stored = addRow(w.grid()->grid(), {{TIPO, QStringLiteral("CONTROLADA")},
                                                  {RFC, QStringLiteral("AAA010101AAA")},
                                                  {PCT_A, QString::fromLatin1(c.a)},
                                                  {PCT_B, QString::fromLatin1(c.b)}});
    EXPECT_EQ(stored, c.refused.isEmpty());
    if (!c.refused.isEmpty()) {
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_EQ(ui().messages[0].text, c.refused);
      EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
      EXPECT_EQ(ui().messages[0].title, kAviso);
      // A refusal must also leave the table empty; the message alone would not prove that nothing
      // was written.
      EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_GRUPO")).toInt(), 0);
      continue;
    }
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT PCT_A, PCT_B FROM T_ANEXO_GRUPO"));
    ASSERT_FALSE(rs.eof());
    // The comparison allows only a few units in the last place, so a value rounded in the sixth
    // decimal would fail.
    EXPECT_DOUBLE_EQ(rs.field(0).toDouble(), c.storedA);
    EXPECT_DOUBLE_EQ(rs.field(1).toDouble(), c.storedB);
  }
}

TEST_P(CompaniesGridTest, TypeFromTheListAndHelpTextsFollowTheRowsType) {
  // Both rows go in before load(), so the window starts with one company of each type.
  insert("CONTROLADA", "AAA010101AAA", 10, 1);
  insert("CONTROLADORA", "BBB010101BBB", 10, 1);
  AnnexWindow w(groupDef());
  CompaniesGrid companies(companiesDef());
  companies.attach(w, *w.grid());
  ASSERT_TRUE(w.load());
  DataGrid* grid = w.grid()->grid();
  // The list belongs to the column definition: the second window below shows the same one without
  // any attach().
  EXPECT_EQ(grid->column(TIPO).valueList,
            (QStringList{QStringLiteral("CONTROLADA"), QStringLiteral("CONTROLADORA")}));
  // Typing into the type column is refused with the list message.
  grid->setRow(0);
  grid->setCol(TIPO);
  ui().reset();
  // keyPress() takes the key by reference and sets it to 0 to swallow it.
  int key = 'c';
  w.grid()->keyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(last(), QStringLiteral("Seleccione una opción de la lista."));
  {
    // Switched off, every key goes in, raised to upper case, with no message; the list stays.
    GridDef open = companiesGridDef();
    // Replaces the column in place, so the positions in Col still hold.
    open.columns[TIPO] =
        companyTypeColumn({.field = "CVE_TIPO_SOCIEDAD", .caption = "Tipo"}, false);
    AnnexDef d = groupDef();
    d.grids = {open};
    AnnexWindow typed(d);
    ASSERT_TRUE(typed.load());
    EXPECT_EQ(typed.grid()->grid()->column(TIPO).valueList, grid->column(TIPO).valueList);
    typed.grid()->grid()->setRow(0);
    typed.grid()->grid()->setCol(TIPO);
    ui().reset();
    // The letter shows the change to upper case; the quote has no case and must come through
    // unchanged.
    for (const auto& [in, out] : {std::pair{int('c'), int('C')}, {int('\''), int('\'')}}) {
      int k = in;
      typed.grid()->keyPress(k);
      EXPECT_EQ(k, out);
    }
    EXPECT_TRUE(ui().messages.empty());
  }
  // The help text follows the type of the row holding the current cell; a new row without a
  // type gets the controlling company's.
  const int controlada = grid->cellText(0, TIPO) == QStringLiteral("CONTROLADA") ? 0 : 1;
  // Rows 0 and 1 hold the two companies in whichever order they were loaded, so 1 - controlada is
  // the other one and row 2 is the new row. The controlled company is visited twice to show that
  // the text changes back.
  const struct {
    int row;
    const char* help;
  } moves[] = {{controlada, "RFC de la controlada."},
               {1 - controlada, "RFC de la controladora."},
               {controlada, "RFC de la controlada."},
               {2, "RFC de la controladora."}};
  for (const auto& m : moves) {
    // Moving the current cell is what selects the type, so the row has to be set before help() is
    // asked.
    grid->setRow(m.row);
    grid->setCol(RFC);
    EXPECT_EQ(w.grid()->help(RFC), QString::fromUtf8(m.help)) << m.row;
  }
}

TEST_P(CompaniesGridTest, SumsByTypeIncludeNegativeAmountsAndGiveZeroWithoutRows) {
  AnnexWindow w(groupDef());
  CompaniesGrid companies(companiesDef());
  ASSERT_TRUE(w.load());
  // Each SumValue is dereferenced, so every sum must hold a value even when no row matches.
  const auto sumsByType = [&companies](const QString& type) {
    std::vector<Currency> out;
    for (const SumValue& sum : companies.sumsByType(type)) out.push_back(*sum);
    return out;
  };
  // With no rows the sums are zero, not Null.
  EXPECT_EQ(sumsByType(kControlada), (std::vector<Currency>{Currency(), Currency()}));
  // These rows are added after load() and the grid is not reloaded, so the sums must come from the
  // table and not from the rows on screen.
  insert("CONTROLADA", "AAA010101AAA", 10, 1000);
  insert("CONTROLADA", "AAA010101AAB", 20, -300);
  insert("CONTROLADORA", "BBB010101BBB", 30, 50);
  insert("CONTROLADA", "CCC010101CCC", 40, 7777, QStringLiteral("OTRA0000000132"));
  // 1000 - 300 = 700 and 10 + 20 = 30. The 7777 row has the same type but belongs to another
  // request, so it stays out.
  EXPECT_EQ(sumsByType(kControlada),
            (std::vector<Currency>{Currency::fromUnits(700), Currency::fromUnits(30)}));
  EXPECT_EQ(sumsByType(kControladora),
            (std::vector<Currency>{Currency::fromUnits(50), Currency::fromUnits(30)}));
  // The type travels as a bound value: a quote in it finds nothing and breaks nothing.
  EXPECT_EQ(sumsByType(QStringLiteral("X' OR '1'='1")),
            (std::vector<Currency>{Currency(), Currency()}));
}

TEST_P(CompaniesGridTest, BaseYearFromTheFirstYearToTodaysWithItsHelp) {
  // Fixes today at 30 June 2009, which makes 2009 the last year accepted and 2010 the first one
  // refused as later.
  ScopedClock clock(wallClock(QDate(2009, 6, 30)));
  CompaniesDef def = companiesDef();
  def.baseYear = EJERCICIO;
  // The help text follows the message here although rangeHelp is not set; that switch governs the
  // percentage messages.
  const QString wrong = QStringLiteral(
      "El campo EJERCICIO BASE es incorrecto, por favor corrija el dato.\r\n\r\nAyuda año.");
  const QString later = QStringLiteral(
      "El campo EJERCICIO BASE no puede ser mayor al año actual, por favor corrija el "
      "dato.\r\n\r\nAyuda año.");
  // 1990 is the first year accepted. Anything that is not four digits, or lies before 1990, gets
  // the "incorrect" message, so 0000 does too; four digits past the current year, such as 9999,
  // get the "later" one.
  const struct {
    const char* year;
    QString refused;  // "" stores the row
  } cases[] = {{"1990", {}},   {"2009", {}},    {"1989", wrong}, {"2010", later}, {"0000", wrong},
               {"199", wrong}, {"20A9", wrong}, {"20 9", wrong}, {"ABCD", wrong}, {"9999", later}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_GRUPO"));
    AnnexWindow w(groupDef());
    CompaniesGrid companies(def);
    // Only the year check is hooked up, so the empty PCT_B in the row below raises no message.
    w.grid()->rowChecks = [&companies](AnnexGrid& g) { return companies.baseYear(g); };
    ASSERT_TRUE(w.load());
    ui().reset();
    const bool stored = addRow(w.grid()->grid(), {{TIPO, QStringLiteral("CONTROLADA")},
                                                  {RFC, QStringLiteral("AAA010101AAA")},
                                                  {PCT_A, QStringLiteral("50")},
                                                  {EJERCICIO, QString::fromLatin1(c.year)}});
    EXPECT_EQ(stored, c.refused.isEmpty());
    if (c.refused.isEmpty()) continue;
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, c.refused);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_GRUPO")).toInt(), 0);
  }
  // Derived amounts are held at zero, never below.
  EXPECT_EQ(CompaniesGrid::notBelowZero(Currency::fromUnits(-1)), Currency());
  // A positive amount passes through unchanged.
  EXPECT_EQ(CompaniesGrid::notBelowZero(Currency::fromUnits(3)), Currency::fromUnits(3));
}

// TEST_P bodies run only once their suite is instantiated, which this line does for the database
// engines.
Q7305_DB_ENGINES(CompaniesGridTest);

}  // namespace
