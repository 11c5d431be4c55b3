#include <QDate>

#include "base/Currency.h"
#include "data/BulkInsert.h"
#include "data/Recordset.h"
#include "data/UnitOfWork.h"
#include "support/DbFixture.h"

namespace q7305::test {
namespace {

class BulkInsertTest : public DbTest {};

const QString kTable = QStringLiteral("T_ANEXO_HTIVAA");
const QStringList kColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_RET"),
                              QStringLiteral("NOMBRE_RET"), QStringLiteral("IMPORTE_RET"),
                              QStringLiteral("FECHA_RET")};
const QString kId = QStringLiteral("AAA010101AAA-20090101000000-32");

// Row i: a text with what the server's bulk format escapes, an exact amount with cents,
// a date, and a Null name every tenth row.
QVariantList rowOf(int i) {
  return {kId, QStringLiteral("R%1").arg(i, 5, 10, QChar(u'0')),
          i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("A\tB\\C\r\nD Ñ %1").arg(i)),
          Currency::fromRaw(1'234'567'8901LL + i).toVariant(), QDate(2009, 1, 1).addDays(i % 365)};
}

// More rows than a batch holds, so that the store crosses batches.
constexpr int kRows = BulkInsert::kBatchRows * 2 + 200;

TEST_P(BulkInsertTest, StoresEveryRowWithItsValuesAcrossBatches) {
  {
    UnitOfWork tx(cn());
    BulkInsert insert(cn(), kTable, kColumns, QStringLiteral("prueba"));
    for (int i = 0; i < kRows; ++i) insert.add(rowOf(i));
    insert.finish();
    tx.commit();
  }
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT ID_SOLICITUD, RFC_RET, NOMBRE_RET, IMPORTE_RET, FECHA_RET "
                               "FROM T_ANEXO_HTIVAA ORDER BY RFC_RET"));
  int i = 0;
  for (; !rs.eof(); rs.moveNext(), ++i) {
    SCOPED_TRACE(i);
    const QVariantList expected = rowOf(i);
    EXPECT_EQ(rs.field(0).toString(), kId);
    EXPECT_EQ(rs.field(1).toString(), expected[1].toString());
    EXPECT_EQ(rs.field(2).isNull(), expected[2].isNull());
    EXPECT_EQ(rs.field(2).toString(), expected[2].toString());
    EXPECT_EQ(Currency::fromVariant(rs.field(3)).raw(), Currency::fromVariant(expected[3]).raw());
    EXPECT_EQ(rs.field(4).toDate(), expected[4].toDate());
  }
  EXPECT_EQ(i, kRows);
}

TEST_P(BulkInsertTest, RefusedRowInTheMiddleIsNamedAndNothingStays) {
  // Row 700 (in the second batch) repeats the key of row 699; on the other case, it lacks
  // the request's identifier.
  struct Case {
    const char* name;
    QVariantList refused;
  };
  QVariantList repeated = rowOf(699);
  QVariantList noId = rowOf(700);
  noId[0] = QVariant();
  for (const Case& c : {Case{"repeated key", repeated}, Case{"Null identifier", noId}}) {
    SCOPED_TRACE(c.name);
    bool thrown = false;
    try {
      UnitOfWork tx(cn());
      BulkInsert insert(cn(), kTable, kColumns, QStringLiteral("prueba"));
      for (int i = 0; i < kRows; ++i) insert.add(i == 700 ? c.refused : rowOf(i));
      insert.finish();
      tx.commit();
    } catch (const BulkInsertFailure& f) {
      thrown = true;
      EXPECT_EQ(f.row(), 700);
      EXPECT_EQ(f.values(), c.refused);
      EXPECT_FALSE(f.description().isEmpty());
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA")).toInt(), 0);
  }
}

Q7305_DB_ENGINES(BulkInsertTest);

}  // namespace
}  // namespace q7305::test
