// The database's exact sum of amounts (dialect::exactSum) on both engines: every digit far
// past money's range (where the file's own SUM stops with an overflow), a row with a Null
// term adding nothing, no value giving Null, and amounts another program stored in other
// forms read as a stored amount is read.

#include <limits>

#include "base/Currency.h"
#include "base/MoneySum.h"
#include "data/DbCurrency.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

const QString kId = QStringLiteral("AAA010101AAA1401202612000041");

class ExactSumTest : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    cn().execute(QStringLiteral("INSERT INTO T_SOLICITUD_41 (ID_SOLICITUD, RFC) VALUES (?, ?)"),
                 {kId, QStringLiteral("AAA010101AAA")});
  }
  void addRow(const QVariant& compensa, const QVariant& remanente) {
    cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, CANTIDAD_COMPENSA, "
                                "REMANENTE_COMPENSA) VALUES (?, ?, ?)"),
                 {kId, compensa, remanente});
  }
  // The sums of CANTIDAD_COMPENSA, of it less REMANENTE_COMPENSA, and of both, with the
  // number of rows, in one statement; nullopt for a Null sum.
  struct Read {
    std::optional<__int128> compensa, difference, both;
    int rows = 0;
  };
  Read read() {
    const QString a = cn().quoted(QStringLiteral("CANTIDAD_COMPENSA"));
    const QString b = cn().quoted(QStringLiteral("REMANENTE_COMPENSA"));
    const Engine e = cn().engine();
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT %1, %2, %3, COUNT(*) FROM T_REMANENTES WHERE ID_SOLICITUD = ?")
                .arg(dialect::exactSum(e, {a}), dialect::exactSum(e, {a}, {b}),
                     dialect::exactSum(e, {a, b})),
            {kId});
    const auto exact = [&rs](int i) -> std::optional<__int128> {
      const QVariant v = rs.field(i);
      if (v.isNull() || !v.isValid()) return std::nullopt;
      return storedTenThousandths(v);
    };
    return {exact(0), exact(1), exact(2), rs.field(3).toInt()};
  }
};

QVariant money(qint64 units) { return Currency::fromRaw(units).toVariant(); }

TEST_P(ExactSumTest, SumsKeepEveryDigitPastMoneysRangeAndNullAddsNothing) {
  // No row: no sum.
  Read r = read();
  EXPECT_FALSE(r.compensa || r.difference || r.both);
  EXPECT_EQ(r.rows, 0);

  const qint64 top = Currency::max().raw();
  addRow(money(top), money(-top));
  addRow(money(top), money(3));
  addRow(money(-1), QVariant());  // adds to the first sum only
  r = read();
  EXPECT_EQ(r.rows, 3);
  ASSERT_TRUE(r.compensa && r.difference && r.both);
  EXPECT_EQ(exactText(*r.compensa), exactText(__int128(top) * 2 - 1));
  EXPECT_EQ(exactText(*r.difference), exactText(__int128(top) * 3 - 3));
  EXPECT_EQ(exactText(*r.both), exactText(__int128(top) + 3));

  // Below the range too, and back inside it: read as money then.
  for (int i = 0; i < 4; ++i) addRow(money(-top), QVariant());
  r = read();
  EXPECT_EQ(exactText(*r.compensa), exactText(-__int128(top) * 2 - 1));
  addRow(money(top), QVariant());
  addRow(money(top), QVariant());
  r = read();
  EXPECT_EQ(*r.compensa, -1);
}

TEST_P(ExactSumTest, AmountsStoredInAnotherFormAreReadAsStoredAmounts) {
  if (cn().engine() != Engine::Sqlite) GTEST_SKIP() << "the server's column holds decimals only";
  // A decimal another program stored, and a text that is no amount (read as Null).
  addRow(1.5, QVariant());
  addRow(QStringLiteral("no es importe"), QVariant());
  addRow(money(10000), QVariant());
  const Read r = read();
  ASSERT_TRUE(r.compensa);
  EXPECT_EQ(*r.compensa, 25000);
}

// Another program's floating amount past money's range (the file keeps it floating when it is
// not whole or passes 64 bits: pesos, not ten-thousandths) or its decimal text of more places
// or in exponent form adds up exactly as far as it goes (half to even at the fourth place),
// never failing the sum.
TEST_P(ExactSumTest, AmountsOfAnotherFormPastTheRangeAddUp) {
  if (cn().engine() != Engine::Sqlite) GTEST_SKIP() << "the server's column holds decimals only";
  const struct {
    double stored;
    const char* sum;
  } floating[] = {
      {1e19, "10000000000000000000"},
      {-2.5e20, "-250000000000000000000"},
      {1e15 + 0.5, "1000000000000000.5"},
  };
  for (const auto& c : floating) {
    SCOPED_TRACE(c.sum);
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE ID_SOLICITUD = ?"), {kId});
    addRow(c.stored, QVariant());
    addRow(money(10000), QVariant());
    const Read r = read();
    ASSERT_TRUE(r.compensa);
    EXPECT_EQ(exactText(*r.compensa - 10000), QString::fromLatin1(c.sum));
  }
  const struct {
    const char* text;
    const char* units;
  } texts[] = {
      {"10000000000000000.12345", "10000000000000000.1234"},
      {"10000000000000000.12355", "10000000000000000.1236"},
      {"1.5e21", "1500000000000000000000"},
      {"-1E+19", "-10000000000000000000"},
  };
  for (const auto& t : texts)
    EXPECT_EQ(exactText(storedTenThousandths(QString::fromLatin1(t.text))),
              QString::fromLatin1(t.units))
        << t.text;
}

// An amount past money's top by less than a peso: read as its exact text, typed refused as no
// amount, never turned round into a negative one.
TEST_P(ExactSumTest, AnAmountJustPastTheTopNeverTurnsNegative) {
  const QString past = QStringLiteral("922337203685477.5810");
  EXPECT_FALSE(dbcurrency::fromDecimalText(past));
  EXPECT_EQ(dbcurrency::fromDecimalText(QStringLiteral("-922337203685477.5808")),
            std::numeric_limits<qint64>::min());
  EXPECT_FALSE(dbcurrency::fromDecimalText(QStringLiteral("-922337203685477.5809")));
  const auto info =
      cn().column(QStringLiteral("T_REMANENTES"), QStringLiteral("CANTIDAD_COMPENSA"));
  ASSERT_TRUE(info);
  EXPECT_THROW(Recordset::coerce(*info, past, QString()), DbError);
  if (cn().engine() == Engine::Postgres) {
    // The server's column holds it (another program stored it): read as its text.
    addRow(past, QVariant());
    const QVariant read = cn().scalar(
        QStringLiteral("SELECT CANTIDAD_COMPENSA FROM T_REMANENTES WHERE ID_SOLICITUD = ?"), {kId});
    EXPECT_EQ(exactText(storedTenThousandths(read)),
              exactText(__int128(Currency::max().raw()) + 3));
  }
}

Q7305_DB_ENGINES(ExactSumTest);

}  // namespace
}  // namespace q7305
