// A row store of ANEXO 7A over sums already past money's range: the sums before the store
// follow from the sums after it and the row's cells, so an edit that raises a row by one
// peso is told from one that lowers it, and an edit that moves no sum is stored.

#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/StoredRetentions.h"
#include "annexes/iva/wAnexoHTIVAA.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "support/StatementTrace.h"

namespace q7305 {
namespace {

class GridSumsStore : public test::AnnexTest {
 protected:
  static QStringList failures() { return texts().filter(QStringLiteral("La suma del campo")); }
  int rowsOf(const QVariant& amount) {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTIVAA WHERE IMPORTE_RET = ?"),
                {amount})
        .toInt();
  }
  // Stores row `row` with `col` set to `value`; the boxes it showed are in texts().
  bool edit(DataGrid* g, int row, int col, const QString& value) {
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    g->setRow(row);
    g->setCellValue(col, value);
    const bool stored = g->update();
    if (!stored) g->cancelUpdate();
    return stored;
  }
};

TEST_P(GridSumsStore, AnEditPastTheRangeIsToldByWhatItChanges) {
  const QVariant top = Currency::max().toVariant();
  for (const char* rfc : {"AAA010101AAA", "BBB010101BB1"})
    cn().execute(QStringLiteral("INSERT INTO T_ANEXO_HTIVAA (ID_SOLICITUD, RFC_RET, NOMBRE_RET, "
                                "IMPORTE_RET, FECHA_RET) VALUES (?, ?, 'R', ?, ?)"),
                 {gsIdSolicitud, QString::fromLatin1(rfc), top, QDate(2009, 5, 1)});
  wAnexoHTIVAA w;
  ui().reset();
  ASSERT_TRUE(w.load());
  ASSERT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
  DataGrid* g = w.grid()->grid();
  const auto stored = [](const QStringList& shown) {
    return !shown.filter(QStringLiteral("correctamente")).isEmpty();
  };

  // Lowered: stored, the sums still past the range say so again.
  EXPECT_TRUE(edit(g, 0, 3, QStringLiteral("922337203685476"))) << texts().join(u'|').toStdString();
  EXPECT_TRUE(stored(texts()));
  EXPECT_EQ(failures().size(), 1);
  // Raised by one peso: refused, nothing stored.
  EXPECT_FALSE(edit(g, 0, 3, QStringLiteral("922337203685477")));
  EXPECT_FALSE(stored(texts()));
  EXPECT_EQ(failures().size(), 1) << texts().join(u'|').toStdString();
  EXPECT_EQ(rowsOf(top), 1);
  // A name changed moves no sum: stored.
  EXPECT_TRUE(edit(g, 1, 2, QStringLiteral("OTRO RETENEDOR"))) << texts().join(u'|').toStdString();
  EXPECT_TRUE(stored(texts()));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT NOMBRE_RET FROM T_ANEXO_HTIVAA WHERE RFC_RET = ?"),
                        {QStringLiteral("BBB010101BB1")})
                .toString(),
            QStringLiteral("OTRO RETENEDOR"));
}

// A row added reads as many rows over a request of many rows as over one of a few: its store,
// its sums and the grid's new row, placed among the rows shown without reading them again.
TEST_P(GridSumsStore, AnAddReadsAsManyRowsWhateverTheRowsBesideIt) {
  std::vector<int> read;
  for (const int rows : {3, 1200}) {
    SCOPED_TRACE(rows);
    cn().execute(QStringLiteral("DELETE FROM T_ANEXO_HTIVAA"));
    test::storeRetentions(
        cn(), rows, [](int i) { return QStringLiteral("AAA%1").arg(i, 9, 10, QLatin1Char('0')); },
        [](int i) { return Currency::fromUnits(i); });
    wAnexoHTIVAA w;
    ASSERT_TRUE(w.load());
    DataGrid* g = w.grid()->grid();
    ASSERT_EQ(g->recordset()->recordCount(), rows);  // every row read, as shown to the end
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    g->setRow(g->rows());
    g->setCellValue(1, QStringLiteral("DDD010101DD1"));
    g->setCellValue(2, QStringLiteral("RETENEDOR NUEVO"));
    g->setCellValue(3, QStringLiteral("500"));
    g->setCellValue(4, QStringLiteral("17/02/2009"));
    test::StatementTrace trace(cn());
    ASSERT_TRUE(g->update()) << texts().join(u'|').toStdString();
    trace.stop();
    read.push_back(trace.rows());
    EXPECT_EQ(g->rows(), rows + 1);
    EXPECT_EQ(g->cellText(g->row(), 1), QStringLiteral("DDD010101DD1"));
    EXPECT_EQ(g->cellText(g->row(), 2), QStringLiteral("RETENEDOR NUEVO"));
  }
  // Read in pages, the grid places the row by its key; the server's collation decides its
  // place among the texts of the rows beside it, confirmed by one count.
  EXPECT_EQ(read.back(), read.front() + (GetParam() == Engine::Postgres ? 1 : 0));
}

Q7305_DB_ENGINES(GridSumsStore);

}  // namespace
}  // namespace q7305
