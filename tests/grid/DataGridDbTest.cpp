#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "base/Currency.h"
#include "base/RuntimeError.h"
#include "controls/CatalogCombo.h"
#include "data/BulkInsert.h"
#include "data/DatabaseBusy.h"
#include "data/DatabaseUpgrade.h"
#include "data/Recordset.h"
#include "data/RowConflict.h"
#include "data/UnitOfWork.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "session/Session.h"
#include "support/ColumnsChangeCases.h"
#include "support/DbFixture.h"
#include "support/FreeAtEveryBox.h"
#include "support/StatementTrace.h"

using namespace q7305;

namespace {

// The compensated-amounts grid on its real table: the grid stores each row at
// once, the database numbers it and fills its capture date, and refuses a
// duplicate with 16389.
class DataGridDbTest : public test::DbTest {
 protected:
  enum Col {
    kId = 0,
    kRemanente = 1,
    kControl = 2,
    kHistorico = 8,
    kIdRemanente = 12,
    kCaptura = 13
  };

  void SetUp() override {
    DbTest::SetUp();
    gsIdSolicitud = QStringLiteral("AAA010101AAA0101201012000041");
    grid = std::make_unique<DataGrid>();
    grid->initColumns = [this] {
      grid->column(kRemanente).valueList = {QStringLiteral(" "), QStringLiteral("X")};
      grid->column(kHistorico).numberFormat = QStringLiteral("CURRENCY");
      grid->setAllowEdits(true);
    };
    grid->beforeUpdate = [this](bool&) { grid->setCellValue(kId, gsIdSolicitud); };
    grid->afterUpdate = [this] { ++stored; };
    grid->error = [this](GridError& e) {
      errors.push_back(e.number);
      e.showMessage = false;
    };
    grid->bindTable(cn(), QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                    QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud},
                    QStringLiteral("ID_REMANENTE"));
    grid->show();
  }

  void enterRow(const QString& control, const QString& amount) {
    const int row = grid->rows();
    grid->view()->setCurrentIndex(grid->model()->index(row, kControl));
    grid->setCellValue(kControl, control);
    grid->setCellValue(kHistorico, amount);
  }

  // `rows` rows of the request, NO_CONTROL "C00000", "C00001"... and amounts 0, 1...;
  // with `remanente`, REMANENTE Null, "X" and " " in turn.
  void fill(int rows, bool remanente = false) {
    UnitOfWork tx(cn());
    BulkInsert insert(cn(), QStringLiteral("T_REMANENTES"),
                      {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NO_CONTROL"),
                       QStringLiteral("HISTORICO"), QStringLiteral("REMANENTE")},
                      QStringLiteral("prueba"));
    const QVariant kinds[] = {QVariant(), QStringLiteral("X"), QStringLiteral(" ")};
    for (int i = 0; i < rows; ++i)
      insert.add({gsIdSolicitud, QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0')),
                  Currency::fromUnits(i).toVariant(), remanente ? kinds[i % 3] : QVariant()});
    insert.finish();
    tx.commit();
  }

  void bindOrderedBy(const QString& orderBy) {
    grid->bindTable(cn(), QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                    QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud}, orderBy);
  }

  // NO_CONTROL of every row, as the grid shows them from the first row to the last, and
  // as the table holds them in `orderBy`.
  QStringList shownControls() {
    QStringList out;
    for (int r = 0; r < grid->rows(); ++r) out << grid->cellValue(r, kControl).toString();
    return out;
  }
  QStringList storedControls(const QString& orderBy) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT NO_CONTROL FROM T_REMANENTES WHERE ID_SOLICITUD = ? ORDER BY ") +
                orderBy,
            {gsIdSolicitud});
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
    return out;
  }
  static QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }

  QVariant stored_value(const QString& column) {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM T_REMANENTES WHERE ID_SOLICITUD = ?").arg(column),
        {gsIdSolicitud});
  }

  std::unique_ptr<DataGrid> grid;
  int stored = 0;
  std::vector<long> errors;
};

TEST_P(DataGridDbTest, RowsAreStoredNumberedChangedAndDeletedAtOnce) {
  ASSERT_EQ(grid->rows(), 0);
  EXPECT_EQ(grid->column(kControl).maxLength, 30);  // the column's defined size
  enterRow(QStringLiteral("CONTROL-0001"), QStringLiteral("1500.5"));
  ASSERT_TRUE(grid->update());
  EXPECT_EQ(stored, 1);
  ASSERT_EQ(grid->rows(), 1);
  EXPECT_FALSE(grid->cellValue(0, kIdRemanente).isNull());  // numbered by the database
  EXPECT_FALSE(grid->cellValue(0, kCaptura).isNull());      // filled by the database
  EXPECT_EQ(Currency::fromVariant(stored_value(QStringLiteral("HISTORICO"))),
            Currency::fromRaw(15005000));
  EXPECT_EQ(grid->model()->index(0, kHistorico).data().toString(), QStringLiteral("$1,500.50"));

  grid->setRow(0);
  grid->setCellValue(kHistorico, QStringLiteral("2000"));
  ASSERT_TRUE(grid->update());
  EXPECT_EQ(Currency::fromVariant(stored_value(QStringLiteral("HISTORICO"))),
            Currency::fromUnits(2000));

  grid->setRow(0);
  grid->selectRow(0, false);
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(grid->deleteSelected());
  EXPECT_EQ(grid->rows(), 0);
  EXPECT_FALSE(stored_value(QStringLiteral("ID_SOLICITUD")).isValid());
}

// A row added stands at once where the grid's order puts it among the rows shown, with what
// the database filled in (its number, its capture date), the cursor on it, and is changed and
// deleted by its key at once. The add reads no row but its own (and, on the server, one that
// tells its place where texts decide it), however many rows the grid shows. Orders over the
// numbered key, texts, Null values (which the engines place at opposite ends) and amounts,
// ascending and descending.
TEST_P(DataGridDbTest, AnAddedRowStandsInTheGridsOrderReadingNoOtherRow) {
  struct Added {
    const char* control;
    QVariant remanente;
    const char* amount;
  };
  const Added added[] = {{"C00002a", QVariant(), "2"},
                         {"A", QStringLiteral("X"), "0"},
                         {"Z", QStringLiteral(" "), "900000"}};
  const auto storedOf = [&](const char* column, const char* control) {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM T_REMANENTES WHERE NO_CONTROL = ?").arg(column),
        {QString::fromLatin1(control)});
  };
  const auto rowOf = [&](const char* control) {
    const QStringList shown = shownControls();
    return int(shown.indexOf(QString::fromLatin1(control)));
  };
  for (const int rows : {5, 1500}) {
    for (const QString& orderBy :
         {QStringLiteral("ID_REMANENTE"), QStringLiteral("NO_CONTROL DESC"),
          QStringLiteral("REMANENTE DESC, NO_CONTROL"),
          QStringLiteral("HISTORICO DESC, NO_CONTROL")}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + orderBy.toStdString());
      cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
      fill(rows, true);
      bindOrderedBy(orderBy);
      // Every row read, as a view scrolled down to the new-row line reads them.
      ASSERT_EQ(shownControls().size(), rows);
      for (const Added& a : added) {
        SCOPED_TRACE(a.control);
        enterRow(QString::fromLatin1(a.control), QString::fromLatin1(a.amount));
        if (a.remanente.isValid()) grid->setCellValue(kRemanente, a.remanente);
        test::StatementTrace trace(cn());
        ASSERT_TRUE(grid->update());
        trace.stop();
        EXPECT_LE(trace.rows(), 2) << trace.statements().join(u'\n').toStdString();
        EXPECT_EQ(shownControls(), storedControls(orderBy));
        const int at = grid->row();
        EXPECT_EQ(at, rowOf(a.control));
        EXPECT_EQ(grid->cellText(at, kControl), QString::fromLatin1(a.control));
        for (const int column : {kIdRemanente, kCaptura}) {
          EXPECT_FALSE(grid->cellValue(at, column).isNull()) << column;
          EXPECT_EQ(grid->cellValue(at, column),
                    storedOf(column == kIdRemanente ? "ID_REMANENTE" : "F_CAPTURA", a.control))
              << column;
        }
      }
      for (const Added& a : added) {
        SCOPED_TRACE(a.control);
        grid->setRow(rowOf(a.control));
        grid->setCellValue(kHistorico, QStringLiteral("7"));
        ASSERT_TRUE(grid->update());
        EXPECT_EQ(Currency::fromVariant(storedOf("HISTORICO", a.control)), Currency::fromUnits(7));
        const int at = rowOf(a.control);
        grid->setRow(at);
        grid->selectRow(at, false);
        ui().answers = {MsgAnswer::Yes};
        ASSERT_TRUE(grid->deleteSelected());
        EXPECT_FALSE(storedOf("NO_CONTROL", a.control).isValid());
        EXPECT_EQ(shownControls(), storedControls(orderBy));
      }
      EXPECT_EQ(grid->rows(), rows);
    }
  }
  EXPECT_TRUE(errors.empty());
}

// Texts the server's collation orders otherwise than by their characters' codes (here
// ignoring case): the rows are read again where the place a row added took among them is not
// the server's, so the grid shows them in the order a reading again gives.
TEST_P(DataGridDbTest, AnAddedRowStandsWhereTheServersCollationPlacesIt) {
  if (engine() == Engine::Postgres) {
    ASSERT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_collation WHERE collname = "
                                         "'und-x-icu'"))
                  .toInt(),
              1)
        << "the server has no ICU collation";
    cn().execute(
        QStringLiteral("ALTER TABLE \"T_REMANENTES\" ALTER COLUMN \"NO_CONTROL\" TYPE "
                       "VARCHAR(30) COLLATE \"und-x-icu\""));
  }
  fill(4);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  for (const QString& control :
       {QStringLiteral("c00001a"), QStringLiteral("B"), QStringLiteral("c")}) {
    SCOPED_TRACE(control.toStdString());
    enterRow(control, QStringLiteral("1"));
    ASSERT_TRUE(grid->update());
    const QStringList shown = shownControls();
    EXPECT_EQ(shown, storedControls(QStringLiteral("NO_CONTROL")));
    const int at = int(shown.indexOf(control));
    ASSERT_GE(at, 0);
    EXPECT_FALSE(grid->cellValue(at, kIdRemanente).isNull());
  }
  EXPECT_TRUE(errors.empty());
}

// The first click on a row stores the new row in edit, which moves to its place before the row
// clicked: the rows under the pointer slide one line down (or, where the store reads the rows
// again, they are shown anew, slid the same). A double-click there sends press, release,
// double-click, release: the typing after it changes the record of its first click, and no
// other, also with the pointer moved while its button is down. A double-click whose first press
// slid nothing is the table's own: its editor opens on the record double-clicked, whatever an
// earlier click did; a click then typing changes the record clicked.
TEST_P(DataGridDbTest, TypingAfterADoubleClickEditsTheRecordClickedWhenTheRowsSlideUnderIt) {
  struct Case {
    const char* name;
    bool adding;         // a new row in edit before the clicks
    bool readAgain;      // shown in an order by an expression: a store reads the rows again
    const char* click;   // a click first, on this record (or none)
    const char* twice;   // then a double-click on this record (or none)
    bool moves;          // the pointer moves 1 px while the double-click's button is down
    const char* edited;  // the record the typing goes to
  };
  const Case cases[] = {
      {"a click", true, false, "C00003", nullptr, false, "C00003"},
      {"a double-click whose first press slid the rows", true, false, nullptr, "C00003", false,
       "C00003"},
      {"the same, the pointer moved before its release", true, false, nullptr, "C00003", true,
       "C00003"},
      {"a click that slid the rows, then a double-click on another row", true, false, "C00003",
       "C00000", false, "C00000"},
      {"a double-click with no row in edit", false, false, nullptr, "C00003", false, "C00003"},
      {"the rows read again: a click", true, true, "C00003", nullptr, false, "C00003"},
      {"the rows read again: a double-click whose first press slid them", true, true, nullptr,
       "C00003", false, "C00003"},
      {"the rows read again: the same, the pointer moved before its release", true, true, nullptr,
       "C00003", true, "C00003"},
  };
  using Stored = std::map<QString, std::pair<QString, int>>;  // ID -> NO_CONTROL, HISTORICO
  const auto storedRows = [&] {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT ID_REMANENTE, NO_CONTROL, HISTORICO FROM T_REMANENTES "
                                 "WHERE NO_CONTROL <> 'C00001a'"));
    Stored out;
    for (const QVariantList& row : rs.rows())
      out[row[0].toString()] = {row[1].toString(), int(Currency::fromVariant(row[2]).toDouble())};
    return out;
  };
  QTableView* view = grid->view();
  const auto pointAt = [&](const char* control) {
    const int row = int(shownControls().indexOf(QString::fromLatin1(control)));
    const QModelIndex cell = grid->model()->index(row, kHistorico);
    view->scrollTo(cell);
    return view->visualRect(cell).center();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
    fill(5);
    bindOrderedBy(c.readAgain ? QStringLiteral("UPPER(NO_CONTROL)") : QStringLiteral("NO_CONTROL"));
    QApplication::setActiveWindow(grid.get());
    Stored expected = storedRows();
    if (c.adding) enterRow(QStringLiteral("C00001a"), QStringLiteral("50"));
    if (c.click) {
      const QPoint at = pointAt(c.click);
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
      ASSERT_EQ(shownControls().indexOf(QStringLiteral("C00001a")), 2);
    }
    if (c.twice) {
      const QPoint at = pointAt(c.twice);
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
      const QPoint to = at + QPoint(0, c.moves ? 1 : 0);
      if (c.moves) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
      }
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    }
    for (const QChar ch : QStringLiteral("777")) QTest::keyClicks(QApplication::focusWidget(), ch);
    QString editedId;
    for (const auto& [id, row] : expected)
      if (row.first == QString::fromLatin1(c.edited)) editedId = id;
    EXPECT_EQ(grid->cellText(grid->row(), kIdRemanente), editedId);
    ASSERT_TRUE(grid->update());
    EXPECT_TRUE(errors.empty());
    expected[editedId].second = 777;
    EXPECT_EQ(storedRows(), expected);
  }
}

// Another program changes the table's columns behind the open grid: the insert hands back
// other columns than the grid holds, so the rows are read again and the row added shows what
// the database filled in (its number, its capture date) and takes its next edit. A column
// renamed is gone by its name: it shows empty and takes no typing.
TEST_P(DataGridDbTest, ARowAddedAfterTheTablesColumnsChangedIsReadAgainWithTheRest) {
  struct Case {
    const char* name;
    const char* change;
    bool remanente;  // REMANENTE is still there
  };
  const Case cases[] = {
      {"a column added", "ALTER TABLE \"T_REMANENTES\" ADD COLUMN \"OTRA\" VARCHAR(10)", true},
      {"a column renamed",
       "ALTER TABLE \"T_REMANENTES\" RENAME COLUMN \"REMANENTE\" TO \"REMANENTE_B\"", false}};
  fill(2);
  const QString added = QStringLiteral("C00000a");
  const auto storedOf = [&](const char* column) {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM T_REMANENTES WHERE NO_CONTROL = ?").arg(column), {added});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = ?"), {added});
    bindOrderedBy(QStringLiteral("NO_CONTROL"));
    Connection other;
    other.open(cn().connectionString());
    other.execute(QString::fromLatin1(c.change));
    enterRow(added, QStringLiteral("5"));
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(shownControls(), storedControls(QStringLiteral("NO_CONTROL")));
    const int at = int(shownControls().indexOf(added));
    ASSERT_GE(at, 0);
    EXPECT_FALSE(grid->cellValue(at, kIdRemanente).isNull());
    EXPECT_EQ(grid->cellValue(at, kIdRemanente), storedOf("ID_REMANENTE"));
    EXPECT_FALSE(grid->cellValue(at, kCaptura).isNull());
    EXPECT_EQ(grid->cellValue(at, kCaptura), storedOf("F_CAPTURA"));
    grid->setRow(at);
    EXPECT_EQ(bool(grid->model()->flags(grid->model()->index(at, kRemanente)) & Qt::ItemIsEditable),
              c.remanente);
    if (c.remanente) grid->setCellValue(kRemanente, QStringLiteral("X"));
    grid->setCellValue(kHistorico, QStringLiteral("7"));
    EXPECT_TRUE(grid->update());
    EXPECT_EQ(Currency::fromVariant(storedOf("HISTORICO")), Currency::fromUnits(7));
  }
  EXPECT_TRUE(errors.empty()) << errors.size();
}

// A table (ID key, A, B, K) shown in the order of K, every column in the grid; another program
// drops A. Two rows added then store each value typed in its own column and show it under it;
// A shows empty and takes no typing, and a value typed in it is refused naming it, the row
// kept as typed and nothing stored.
TEST_P(DataGridDbTest, RowsAddedAfterAnotherProgramDropsAShownColumnStayInTheirColumns) {
  cn().execute(QStringLiteral(R"(CREATE TABLE "T_CAIDA" ("ID" INTEGER NOT NULL PRIMARY KEY, )"
                              R"("A" VARCHAR(10), "B" VARCHAR(10), "K" VARCHAR(10)))"));
  cn().execute(QStringLiteral(R"(INSERT INTO "T_CAIDA" VALUES (1, 'a1', 'b1', 'k1'))"));
  enum { cId, cA, cB, cK };
  DataGrid g;
  std::vector<GridColumn> columns;
  for (const char* field : {"ID", "A", "B", "K"}) {
    GridColumn c;
    c.caption = c.dataField = QString::fromLatin1(field);
    columns.push_back(c);
  }
  g.setColumns(std::move(columns));
  std::vector<GridError> refused;
  g.error = [&](GridError& e) {
    refused.push_back(e);
    e.showMessage = false;
  };
  g.bindTable(cn(), QStringLiteral("T_CAIDA"), {}, QString(), {}, QStringLiteral("K"));
  g.setAllowEdits(true);
  g.show();
  Connection other;
  other.open(cn().connectionString());
  other.execute(QStringLiteral(R"(ALTER TABLE "T_CAIDA" DROP COLUMN "A")"));
  const auto add = [&](int id, const QString& b, const QString& k, const QString& a = {}) {
    g.setRow(g.rows());
    g.setCellValue(cId, id);
    if (!a.isEmpty()) g.setCellValue(cA, a);
    g.setCellValue(cB, b);
    g.setCellValue(cK, k);
    return g.update();
  };
  EXPECT_TRUE(add(2, QStringLiteral("b2"), QStringLiteral("k2")));
  EXPECT_TRUE(add(3, QStringLiteral("b3"), QStringLiteral("k0")));
  EXPECT_TRUE(refused.empty());
  const std::map<int, std::pair<QString, QString>> rows{
      {1, {QStringLiteral("b1"), QStringLiteral("k1")}},
      {2, {QStringLiteral("b2"), QStringLiteral("k2")}},
      {3, {QStringLiteral("b3"), QStringLiteral("k0")}}};
  ASSERT_EQ(g.rows(), 3);
  for (const auto& [id, bk] : rows) {
    SCOPED_TRACE(id);
    Recordset rs;
    rs.open(other, QStringLiteral(R"(SELECT "B", "K" FROM "T_CAIDA" WHERE "ID" = ?)"), {id});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).toString(), bk.first);
    EXPECT_EQ(rs.field(1).toString(), bk.second);
    int r = 0;
    while (r < g.rows() && g.cellValue(r, cId).toInt() != id) ++r;
    ASSERT_LT(r, g.rows());
    EXPECT_EQ(g.cellText(r, cB), bk.first);
    EXPECT_EQ(g.cellText(r, cK), bk.second);
    EXPECT_TRUE(g.cellValue(r, cA).isNull());
    EXPECT_FALSE(g.model()->flags(g.model()->index(r, cA)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.model()->flags(g.model()->index(r, cB)) & Qt::ItemIsEditable);
  }
  EXPECT_FALSE(add(4, QStringLiteral("b4"), QStringLiteral("k4"), QStringLiteral("a4")));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].number, kColumnGone);
  EXPECT_EQ(refused[0].description,
            QStringLiteral("La columna A ya no está en la tabla; no se guardó nada."));
  EXPECT_TRUE(g.isAddingNew());
  EXPECT_EQ(g.cellText(cA), QStringLiteral("a4"));
  EXPECT_EQ(g.cellText(cB), QStringLiteral("b4"));
  EXPECT_EQ(other.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "T_CAIDA")")).toInt(), 3);
}

TEST_P(DataGridDbTest, ALargeBoundTableIsEditedAtItsFirstMiddleAndLastRows) {
  constexpr int kRows = 3000;
  fill(kRows);
  grid->requery();
  ASSERT_EQ(grid->rows(), kRows);
  const auto control = [&](int row) { return grid->cellValue(row, kControl).toString(); };
  const auto storedAmount = [&](const QString& c) {
    return Currency::fromVariant(cn().scalar(
        QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = ?"), {c}));
  };

  // Edits: the row changed is the one stored, in the grid and in the table.
  for (int row : {0, kRows / 2, kRows - 1}) {
    SCOPED_TRACE(row);
    const QString c = control(row);
    grid->setRow(row);
    grid->setCellValue(kHistorico, QStringLiteral("777"));
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(control(row), c);
    EXPECT_EQ(Currency::fromVariant(grid->cellValue(row, kHistorico)), Currency::fromUnits(777));
    EXPECT_EQ(storedAmount(c), Currency::fromUnits(777));
  }
  EXPECT_EQ(storedAmount(QStringLiteral("C00001")), Currency::fromUnits(1));

  // An insert lands after the last row.
  enterRow(QStringLiteral("NUEVA"), QStringLiteral("5"));
  ASSERT_TRUE(grid->update());
  ASSERT_EQ(grid->rows(), kRows + 1);
  EXPECT_EQ(control(kRows), QStringLiteral("NUEVA"));
  EXPECT_EQ(storedAmount(QStringLiteral("NUEVA")), Currency::fromUnits(5));

  // Deletes: the row deleted goes, its neighbours stay in order.
  for (int row : {0, grid->rows() / 2, grid->rows() - 1}) {
    SCOPED_TRACE(row);
    const int before = grid->rows();
    const QString gone = control(row);
    const QString prev = row > 0 ? control(row - 1) : QString();
    const QString next = row + 1 < before ? control(row + 1) : QString();
    grid->setRow(row);
    grid->selectRow(row, false);
    ui().answers = {MsgAnswer::Yes};
    ASSERT_TRUE(grid->deleteSelected());
    ASSERT_EQ(grid->rows(), before - 1);
    if (row > 0) EXPECT_EQ(control(row - 1), prev);
    if (!next.isEmpty()) EXPECT_EQ(control(row), next);
    EXPECT_FALSE(cn().scalar(QStringLiteral("SELECT NO_CONTROL FROM T_REMANENTES WHERE "
                                            "NO_CONTROL = ?"),
                             {gone})
                     .isValid());
  }
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES")).toInt(), kRows - 2);
  EXPECT_TRUE(errors.empty());
}

// A large table is read in pages as its rows are asked for: every row shows once, in the
// table's order, also where the order leaves ties (REMANENTE is empty in every row).
TEST_P(DataGridDbTest, ALargeTableShowsEveryRowOnceInItsOrder) {
  constexpr int kRows = 5000;
  fill(kRows);
  for (const QString orderBy : {QStringLiteral("ID_REMANENTE"), QStringLiteral("NO_CONTROL DESC"),
                                QStringLiteral("REMANENTE")}) {
    SCOPED_TRACE(orderBy.toStdString());
    bindOrderedBy(orderBy);
    ASSERT_EQ(grid->rows(), kRows);
    const QStringList shown = shownControls();
    if (orderBy == u"REMANENTE") {
      EXPECT_EQ(sorted(shown), storedControls(QStringLiteral("NO_CONTROL")));
    } else {
      EXPECT_EQ(shown, storedControls(orderBy));
    }
  }
}

// Rows deleted and changed before the rest of the table is read: the rest neither loses
// nor repeats a row, a row never read is changed under its own key, and the grid's
// recordset holds every row.
TEST_P(DataGridDbTest, ChangesBeforeTheRestIsReadKeepEveryRowOnce) {
  constexpr int kRows = 3000;
  fill(kRows);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  // A row far past the first ones, edited before anything showed it.
  constexpr int kFar = 2500;
  grid->setRow(kFar);
  grid->setCellValue(kHistorico, QStringLiteral("99999"));
  ASSERT_TRUE(grid->update());
  const QString far = grid->cellValue(kFar, kControl).toString();
  EXPECT_EQ(far, QStringLiteral("C02500"));
  EXPECT_EQ(Currency::fromVariant(cn().scalar(
                QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = ?"), {far})),
            Currency::fromUnits(99999));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE HISTORICO = ?"),
                        {Currency::fromUnits(99999).toVariant()})
                .toInt(),
            1);
  // The rows after it are still unread when the first row goes and the next one moves to
  // the end of the table's order.
  grid->setRow(0);
  grid->selectRow(0, false);
  ui().answers = {MsgAnswer::Yes};
  ASSERT_TRUE(grid->deleteSelected());
  grid->setRow(0);
  grid->setCellValue(kControl, QStringLiteral("ZZZZ"));
  ASSERT_TRUE(grid->update());

  ASSERT_EQ(grid->rows(), kRows - 1);
  const QStringList shown = shownControls();
  EXPECT_EQ(shown.first(), QStringLiteral("ZZZZ"));
  EXPECT_EQ(sorted(shown), storedControls(QStringLiteral("NO_CONTROL")));
  Recordset* rs = grid->recordset();
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(int(rs->rows().size()), kRows - 1);
  rs->moveLast();
  EXPECT_EQ(rs->field(QStringLiteral("NO_CONTROL")).toString(), QStringLiteral("C02999"));
  EXPECT_TRUE(errors.empty());
}

// Another user changes a large table after its first rows showed, and the grid then reads
// the rest (editing, adding and deleting on the way): every row there at the binding and
// still there shows once, in the table's order; a row added meanwhile shows at most once
// (once where it sorts among the rows not read yet); no row shows empty, none is cut off.
// Each case runs in ascending order and in a descending order over Null values (REMANENTE
// is Null in every third row), which the engines place at opposite ends.
TEST_P(DataGridDbTest, OtherUsersChangesWhileALargeTableIsReadShowEveryRowOnceInOrder) {
  constexpr int kRows = 5000;
  Connection other;  // the other user
  other.open(gsConexion);
  QVariantList atBind;  // ID_REMANENTE in the order of the binding
  QString orderBy;
  auto idsIn = [&](const QString& order) {
    Recordset rs;
    rs.open(cn(),
            QStringLiteral("SELECT ID_REMANENTE FROM T_REMANENTES WHERE ID_SOLICITUD = ? "
                           "ORDER BY ") +
                order + QStringLiteral(", ID_REMANENTE"),
            {gsIdSolicitud});
    QVariantList out;
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0);
    return out;
  };
  // A row of the other user that sorts right beside the row at `position` of the binding.
  auto insertBeside = [&](int position, const QString& suffix) {
    const QVariant id = atBind.at(position);
    other.execute(
        QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, REMANENTE, NO_CONTROL) "
                       "SELECT ID_SOLICITUD, REMANENTE, NO_CONTROL || ? FROM T_REMANENTES "
                       "WHERE ID_REMANENTE = ?"),
        {suffix, id});
    return other.scalar(QStringLiteral("SELECT MAX(ID_REMANENTE) FROM T_REMANENTES"));
  };
  auto deleteAt = [&](int position) {
    other.execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE ID_REMANENTE = ?"),
                  {atBind.at(position)});
  };
  auto idShownAt = [&](int row) { return grid->cellValue(row, kIdRemanente); };

  struct Case {
    const char* name;
    // The other user's change, after the first rows showed; returns the rows it added that
    // sort among the rows not read yet (they must show) and the rows it moved before them.
    std::function<void(QVariantList& added, QVariantList& moved)> change;
    std::function<void()> gridAction;
  };
  QVariant editedId;
  QVariant deletedId;
  const Case cases[] = {
      {"rows added among the rows read",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 10; ++i) insertBeside(100 + 5 * i, QStringLiteral("a"));
       },
       {}},
      {"rows deleted among the rows read",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 10; ++i) deleteAt(200 + 3 * i);
       },
       {}},
      {"rows not read changed, one moved to the front",
       [&](QVariantList&, QVariantList& moved) {
         other.execute(QStringLiteral("UPDATE T_REMANENTES SET HISTORICO = ? WHERE "
                                      "ID_REMANENTE IN (?, ?, ?)"),
                       {Currency::fromUnits(1).toVariant(), atBind.at(1500), atBind.at(1501),
                        atBind.at(2600)});
         other.execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = (SELECT REMANENTE "
                                      "FROM T_REMANENTES WHERE ID_REMANENTE = ?), NO_CONTROL = "
                                      "? WHERE ID_REMANENTE = ?"),
                       {atBind.at(0), QStringLiteral("C00000a"), atBind.at(3000)});
         if (orderBy.contains(u"DESC"))
           other.execute(
               QStringLiteral("UPDATE T_REMANENTES SET NO_CONTROL = ? WHERE ID_REMANENTE = ?"),
               {QStringLiteral("C99999"), atBind.at(3000)});
         moved << atBind.at(3000);
       },
       {}},
      {"a row not read deleted, then the grid edits its place",
       [&](QVariantList&, QVariantList&) { deleteAt(4500); },
       [&] {
         grid->setRow(4500);
         editedId = idShownAt(4500);
         grid->setCellValue(kHistorico, QStringLiteral("4321"));
         ASSERT_TRUE(grid->update());
       }},
      {"rows added at the front, then the grid adds a row and deletes another",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 3; ++i) insertBeside(0, QStringLiteral("a%1").arg(i));
       },
       [&] {
         enterRow(QStringLiteral("NUEVA"), QStringLiteral("5"));
         ASSERT_TRUE(grid->update());
         deletedId = idShownAt(2500);
         grid->setRow(2500);
         grid->selectRow(2500, false);
         ui().answers = {MsgAnswer::Yes};
         ASSERT_TRUE(grid->deleteSelected());
       }},
      {"rows deleted, then the grid is bound again in another order",
       [&](QVariantList&, QVariantList&) {
         for (int i = 0; i < 20; ++i) deleteAt(50 * i + 7);
       },
       [&] {
         orderBy = orderBy.contains(u"DESC") ? QStringLiteral("NO_CONTROL")
                                             : QStringLiteral("NO_CONTROL DESC");
         bindOrderedBy(orderBy);
         grid->requery();
       }},
      {"rows added among the rows not read",
       [&](QVariantList& added, QVariantList&) {
         for (int i = 0; i < 12; ++i) added << insertBeside(1200 + 300 * i, QStringLiteral("a"));
         added << insertBeside(kRows - 1, QStringLiteral("z"));
       },
       {}},
      {"rows read re-dated among the rows not read, then the grid reads to the end",
       [&](QVariantList&, QVariantList& moved) {
         for (int i = 0; i < 50; ++i) {
           const QVariant beside = atBind.at(1200 + 60 * i);
           other.execute(
               QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = (SELECT REMANENTE FROM "
                              "T_REMANENTES WHERE ID_REMANENTE = ?), NO_CONTROL = (SELECT "
                              "NO_CONTROL FROM T_REMANENTES WHERE ID_REMANENTE = ?) || ? WHERE "
                              "ID_REMANENTE = ?"),
               {beside, beside, QStringLiteral("m"), atBind.at(100 + i)});
           moved << atBind.at(100 + i);
         }
       },
       [&] {
         // Each shows once, at its old place; the count is the table's.
         for (int r = 0; r < grid->rows(); ++r) idShownAt(r);
         EXPECT_EQ(grid->rows(), kRows);
         for (int i = 0; i < 50; ++i) EXPECT_EQ(idShownAt(100 + i), atBind.at(100 + i));
       }},
  };
  for (const QString& order :
       {QStringLiteral("NO_CONTROL"), QStringLiteral("REMANENTE DESC, NO_CONTROL DESC")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(order.toStdString() + ": " + c.name);
      cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
      fill(kRows, true);
      orderBy = order;
      bindOrderedBy(orderBy);
      atBind = idsIn(orderBy);
      ASSERT_EQ(grid->rows(), kRows);
      ASSERT_EQ(idShownAt(0), atBind.at(0));
      editedId = deletedId = QVariant();
      QVariantList added, moved;
      c.change(added, moved);
      if (c.gridAction) c.gridAction();
      if (HasFatalFailure()) return;

      QVariantList shown;
      for (int r = 0; r < grid->rows(); ++r) shown << idShownAt(r);
      EXPECT_EQ(grid->model()->rowCount(), grid->rows() + 1);  // and the new-row line
      std::set<qlonglong> seen;
      for (const QVariant& id : shown) {
        ASSERT_TRUE(id.isValid()) << "an empty row";
        EXPECT_TRUE(seen.insert(id.toLongLong()).second) << "shown twice: " << id.toLongLong();
      }
      // The rows there at the binding and still there (moved ones aside), in the order
      // the table holds them now.
      const QVariantList now = idsIn(orderBy);
      const std::set<qlonglong> bound = [&] {
        std::set<qlonglong> out;
        for (const QVariant& id : atBind) out.insert(id.toLongLong());
        return out;
      }();
      std::set<qlonglong> still;
      for (const QVariant& id : now) still.insert(id.toLongLong());
      std::vector<qlonglong> expected, inOrder;
      auto kept = [&](const QVariant& id) {
        return bound.count(id.toLongLong()) && still.count(id.toLongLong()) && !moved.contains(id);
      };
      for (const QVariant& id : now)
        if (kept(id)) expected.push_back(id.toLongLong());
      for (const QVariant& id : shown)
        if (kept(id)) inOrder.push_back(id.toLongLong());
      EXPECT_EQ(inOrder, expected);
      for (const QVariant& id : added) EXPECT_TRUE(seen.count(id.toLongLong())) << id.toLongLong();
      if (editedId.isValid()) {
        EXPECT_NE(editedId, atBind.at(4500));
        EXPECT_EQ(Currency::fromVariant(cn().scalar(
                      QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE ID_REMANENTE = ?"),
                      {editedId})),
                  Currency::fromUnits(4321));
      }
      if (deletedId.isValid()) {
        EXPECT_FALSE(seen.count(deletedId.toLongLong()));
        EXPECT_FALSE(cn().scalar(QStringLiteral("SELECT NO_CONTROL FROM T_REMANENTES WHERE "
                                                "ID_REMANENTE = ?"),
                                 {deletedId})
                         .isValid());
        EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE "
                                             "NO_CONTROL = ?"),
                              {QStringLiteral("NUEVA")})
                      .toInt(),
                  1);
      }
      // The grid's recordset holds the rows the grid shows.
      EXPECT_EQ(int(grid->recordset()->rows().size()), grid->rows());
    }
  }
  EXPECT_TRUE(errors.empty());
}

// Two rows with the same key values and the same Null (T_ANEXO_HTSS allows a Null
// CVE_SUBORIGEN; SQL or an older program wrote them): the grid refuses the edit and the
// delete of one in the refusal's own words, and both rows stay as they were.
TEST_P(DataGridDbTest, ARowWhoseKeyAnotherRowSharesIsNeitherEditedNorDeleted) {
  for (const QString& referencia : {QStringLiteral("A"), QStringLiteral("B")})
    cn().execute(
        QStringLiteral("INSERT INTO T_ANEXO_HTSS (ID_SOLICITUD, REFERENCIA) VALUES (?, ?)"),
        {gsIdSolicitud, referencia});
  DataGrid g;
  g.initColumns = [&] { g.setAllowEdits(true); };
  g.bindTable(cn(), QStringLiteral("T_ANEXO_HTSS"),
              {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_SUBORIGEN")},
              QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud}, QStringLiteral("REFERENCIA"));
  g.show();
  ASSERT_EQ(g.rows(), 2);
  const int referencia = g.source()->fieldIndex(QStringLiteral("REFERENCIA"));
  const QString refused = QStringLiteral(
      "No se pudo guardar el registro.\r\n\r\nHay otro registro con la misma "
      "clave; no se guardó nada.");
  g.setRow(0);
  g.setCellValue(referencia, QStringLiteral("NUEVA"));
  EXPECT_FALSE(g.update());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, refused);
  g.cancelUpdate();
  g.setRow(1);
  g.selectRow(1, false);
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(g.deleteSelected());
  EXPECT_EQ(ui().messages.back().text,
            QStringLiteral("No se pudo eliminar el registro.\r\n\r\nHay otro registro con la "
                           "misma clave; no se eliminó nada."));
  EXPECT_EQ(g.rows(), 2);
  EXPECT_EQ(g.cellValue(0, referencia).toString(), QStringLiteral("A"));
  EXPECT_EQ(g.cellValue(1, referencia).toString(), QStringLiteral("B"));
  EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANEXO_HTSS WHERE REFERENCIA IN "
                                       "(?, ?) AND CVE_SUBORIGEN IS NULL"),
                        {QStringLiteral("A"), QStringLiteral("B")})
                .toInt(),
            2);
}

TEST_P(DataGridDbTest, DuplicateRowReachesTheErrorHookWith16389AndStaysInEdit) {
  cn().execute(QStringLiteral(
      "CREATE UNIQUE INDEX UX_REMANENTES_CONTROL ON T_REMANENTES (ID_SOLICITUD, NO_CONTROL)"));
  enterRow(QStringLiteral("CONTROL-0001"), QStringLiteral("10"));
  ASSERT_TRUE(grid->update());
  enterRow(QStringLiteral("CONTROL-0001"), QStringLiteral("20"));
  EXPECT_FALSE(grid->update());
  EXPECT_EQ(errors, std::vector<long>{DbError::kDuplicateKey});
  EXPECT_EQ(stored, 1);
  EXPECT_TRUE(grid->isAddingNew());
  EXPECT_EQ(grid->cellText(kControl), QStringLiteral("CONTROL-0001"));
  grid->setCellValue(kControl, QStringLiteral("CONTROL-0002"));
  EXPECT_TRUE(grid->update());
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(grid->rows(), 2);
}

// A duplicate refused inside the recordset's own scope, after another connection of the
// program on the same database rolled back, leaves the grid's connection usable: the next row
// is stored and read back.
TEST_P(DataGridDbTest, ARefusedDuplicateAfterAnotherConnectionsRollbackLeavesTheStoreUsable) {
  cn().execute(QStringLiteral(
      "CREATE UNIQUE INDEX UX_REMANENTES_CONTROL ON T_REMANENTES (ID_SOLICITUD, NO_CONTROL)"));
  enterRow(QStringLiteral("CONTROL-0001"), QStringLiteral("10"));
  ASSERT_TRUE(grid->update());
  Connection other;
  other.open(cn().connectionString());
  other.beginTransaction();
  other.rollback();
  enterRow(QStringLiteral("CONTROL-0001"), QStringLiteral("20"));
  EXPECT_FALSE(grid->update());
  EXPECT_EQ(errors, std::vector<long>{DbError::kDuplicateKey});
  EXPECT_FALSE(cn().inTransaction());
  grid->setCellValue(kControl, QStringLiteral("CONTROL-0002"));
  EXPECT_TRUE(grid->update());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")),
            (QStringList{QStringLiteral("CONTROL-0001"), QStringLiteral("CONTROL-0002")}));
  EXPECT_EQ(grid->rows(), 2);
}

// A row another session holds (a store on the file, a row locked for update on the server) is
// waited for only so long: then the busy box, nothing stored, the row still in edit; once let
// go, the same store goes through.
TEST_P(DataGridDbTest, ARowHeldByAnotherSessionGivesTheBusyBoxThenStores) {
  fill(1);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  grid->error = nullptr;  // the grid's own box
  Connection other;
  other.markAsAnotherUsers();
  other.open(cn().connectionString());
  other.beginTransaction();
  if (GetParam() == Engine::Postgres)
    other.scalar(QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE ID_SOLICITUD = ? "
                                "FOR UPDATE"),
                 {gsIdSolicitud});
  grid->setRow(0);
  grid->setCellValue(kHistorico, QStringLiteral("777"));
  ui().reset();
  EXPECT_FALSE(grid->update());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_TRUE(ui().messages[0].text.startsWith(
      QStringLiteral("No se pudo guardar el registro.\r\n\r\nLa base de datos está ocupada "
                     "por otra conexión y no respondió a tiempo.")))
      << ui().messages[0].text.toStdString();
  EXPECT_FALSE(cn().inTransaction());
  EXPECT_TRUE(grid->isEditing());
  EXPECT_EQ(Currency::fromVariant(other.scalar(
                QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE ID_SOLICITUD = ?"),
                {gsIdSolicitud})),
            Currency::fromUnits(0));
  other.rollback();
  EXPECT_TRUE(grid->update());
  EXPECT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(Currency::fromVariant(stored_value(QStringLiteral("HISTORICO"))),
            Currency::fromUnits(777));
}

// Selected rows go together or not at all: one of them deleted by another user first
// refuses the lot, and the grid shows again what is stored.
TEST_P(DataGridDbTest, SelectedRowsAreDeletedTogetherOrNotAtAll) {
  fill(3);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  grid->error = nullptr;  // the grid's own message
  int afterDelete = 0;
  grid->afterDelete = [&] { ++afterDelete; };
  for (int r = 0; r < 3; ++r) grid->selectRow(r);
  ASSERT_EQ(grid->selectedRowCount(), 3);
  cn().execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = 'C00001'"));
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_FALSE(grid->deleteSelected());
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("No se pudo eliminar el registro.\r\n\r\nEl registro fue modificado "
                           "o eliminado por otro usuario; no se eliminó nada."));
  EXPECT_EQ(afterDelete, 0);
  const QStringList left{QStringLiteral("C00000"), QStringLiteral("C00002")};
  EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")), left);
  EXPECT_EQ(shownControls(), left);
}

// What follows a row (a header or a totals row) is stored in the row's transaction and sees
// the row; when it refuses, nothing is stored or deleted, a new or changed row stays in edit
// with what was typed, deleted rows come back, and no after-event runs. Its box shows after
// all that, with the database free for other users.
TEST_P(DataGridDbTest, ARefusedFollowUpUndoesTheRowOrTheDelete) {
  fill(2);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  bool refuse = true;
  int seen = -1;
  int deleted = 0;
  const QString refusal = QStringLiteral("No se guardó.");
  grid->followUp = [&] {
    seen = cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES")).toInt();
    cn().execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = 'X'"));
    if (refuse) q7305::ui().message(refusal, QStringLiteral("Aviso!!!"), MsgIcon::Critical);
    return !refuse;
  };
  grid->afterDelete = [&] { ++deleted; };
  const auto remanentes = [&] {
    return cn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE REMANENTE = 'X'"))
        .toInt();
  };
  // Another user's edit of a stored row waits on no box.
  const test::ProbeWrite otherUser{
      QStringLiteral("UPDATE T_REMANENTES SET HISTORICO = HISTORICO WHERE NO_CONTROL = ?"),
      {QStringLiteral("C00000")}};
  std::vector<QStringList> shownAtBox;
  test::freeAtEveryBox(cn(), otherUser, [&](const MessageCall&) {
    shownAtBox.push_back(shownControls() << grid->cellText(kControl));
  });

  // A new row, placed after the rows or before them by the grid's order: refused, it is back
  // at the end, in edit, with the cursor in it; stored, it stands in its place.
  const QStringList two{QStringLiteral("C00000"), QStringLiteral("C00001")};
  for (const QString& control : {QStringLiteral("A00000"), QStringLiteral("C00009")}) {
    SCOPED_TRACE(control.toStdString());
    const bool first = control < two.front();
    ui().reset();
    test::freeAtEveryBox(cn(), otherUser, [&](const MessageCall&) {
      shownAtBox.push_back(shownControls() << grid->cellText(kControl));
    });
    shownAtBox.clear();
    stored = 0;
    refuse = true;
    enterRow(control, QStringLiteral("9"));
    EXPECT_FALSE(grid->update());
    EXPECT_EQ(seen, 3);  // the row, inside the transaction
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, refusal);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
    // At the box the row was back in edit.
    EXPECT_EQ(shownAtBox, std::vector<QStringList>{QStringList(two) << control});
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")), two);
    EXPECT_EQ(remanentes(), 0);
    EXPECT_TRUE(grid->isAddingNew());
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->recordset()->recordCount(), 2);
    EXPECT_EQ(grid->cellText(kControl), control);
    EXPECT_EQ(grid->cellText(kHistorico), QStringLiteral("9"));
    refuse = false;
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(shownControls(), first ? QStringList{control} + two : QStringList(two) << control);
    EXPECT_EQ(Currency::fromVariant(grid->cellValue(first ? 0 : 2, kHistorico)),
              Currency::fromUnits(9));
    EXPECT_EQ(remanentes(), 3);
    cn().execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = NULL"));
    if (first)
      cn().execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = ?"), {control});
    grid->requery();
  }

  // A changed row: the old value stays stored, the typed one in edit.
  refuse = true;
  grid->setRow(1);
  grid->setCellValue(kHistorico, QStringLiteral("77"));
  EXPECT_FALSE(grid->update());
  EXPECT_EQ(Currency::fromVariant(cn().scalar(
                QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = 'C00001'"))),
            Currency::fromUnits(1));
  EXPECT_TRUE(grid->isEditing());
  EXPECT_FALSE(grid->isAddingNew());
  EXPECT_EQ(grid->row(), 1);
  EXPECT_EQ(grid->cellText(kHistorico), QStringLiteral("77"));
  EXPECT_EQ(remanentes(), 0);
  grid->cancelUpdate();

  // Deleted rows come back; a follow-up that fails at run time refuses as well.
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    grid->followUp = [&] {
      cn().execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = 'X'"));
      if (throws) throw RuntimeError(RuntimeError::kOverflow, QStringLiteral("Desbordamiento"));
      q7305::ui().message(refusal, QStringLiteral("Aviso!!!"), MsgIcon::Critical);
      return false;
    };
    ui().reset();
    shownAtBox.clear();
    test::freeAtEveryBox(cn(), otherUser, [&](const MessageCall& box) {
      if (box.buttons == MsgButtons::Ok) shownAtBox.push_back(shownControls());
    });
    grid->clearSelection();
    grid->selectRow(0);
    grid->selectRow(1);
    ui().answers = {MsgAnswer::Yes};
    EXPECT_FALSE(grid->deleteSelected());
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")).size(), 3);
    EXPECT_EQ(shownControls().size(), 3);
    EXPECT_EQ(remanentes(), 0);
    // The question, then the failure's box alone, with the rows back.
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text.startsWith(QStringLiteral("Error: 6")), throws);
    EXPECT_EQ(shownAtBox, std::vector<QStringList>{storedControls(QStringLiteral("NO_CONTROL"))});
  }
}

// Another user deletes a row before the one in edit, or chosen, another program drops a column,
// and the clerk scrolls past the first rows: every row is read again from the first, each one
// place up. The edit and the delete still go by the row's key: the edit is refused once (the
// row shown as it is now, the value typed kept) and its retry stores it in its own record; the
// delete is refused, nothing deleted, and then deletes its own record. No other record changes.
TEST_P(DataGridDbTest, ARowInEditOrChosenKeepsItsRecordWhenTheRowsAreReadAgain) {
  fill(1500);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  Connection other;
  other.open(cn().connectionString());
  std::map<QString, QString> ids;  // NO_CONTROL -> ID_REMANENTE
  {
    Recordset rs;
    rs.open(cn(), QStringLiteral("SELECT NO_CONTROL, ID_REMANENTE FROM T_REMANENTES"));
    for (const QVariantList& row : rs.rows()) ids[row[0].toString()] = row[1].toString();
  }
  const auto control = [](int i) { return QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0')); };
  // Among the first rows only: the rest is left to be read as the grid scrolls to it.
  const auto rowOf = [&](const QString& c) {
    for (int r = 0; r < 1000; ++r)
      if (grid->cellText(r, kControl) == c) return r;
    return -1;
  };
  // Another user deletes the row of `deleted`, another program drops `column`, the clerk
  // scrolls to the end and back (or does not: the next reading of a row not read yet reads them
  // all again).
  const auto meet = [&](int deleted, const char* column, bool scroll = true) {
    other.execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = ?"),
                  {control(deleted)});
    other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "%1")")
                      .arg(QString::fromLatin1(column)));
    if (scroll) grid->cellText(1400, kControl);
  };
  std::map<QString, std::pair<QString, int>> expected;  // ID -> NO_CONTROL, HISTORICO in units
  for (int i = 0; i < 1500; ++i) expected[ids[control(i)]] = {control(i), i};

  // An amount typed, then the order's column corrected: each stored in its own record.
  struct Edit {
    int row;
    int deleted;
    const char* dropped;
    int cell;
    QString typed;
  };
  for (const Edit& e : {Edit{500, 10, "REMANENTE", kHistorico, QStringLiteral("77777")},
                        Edit{600, 20, "TIPO_DEC", kControl, QStringLiteral("C00600b")}}) {
    SCOPED_TRACE(e.dropped);
    errors.clear();
    grid->requery();
    const int at = rowOf(control(e.row));
    grid->setRow(at);
    grid->setCellValue(e.cell, e.typed);
    meet(e.deleted, e.dropped);
    EXPECT_FALSE(grid->update());
    EXPECT_EQ(errors, std::vector<long>{kRowChangedByAnotherUser});
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->row(), at - 1);  // the line that shows the row now
    EXPECT_EQ(grid->cellText(e.cell), e.typed);
    EXPECT_EQ(grid->cellText(kIdRemanente), ids[control(e.row)]);
    EXPECT_TRUE(grid->update());
    EXPECT_EQ(errors.size(), 1u);
    expected.erase(ids[control(e.deleted)]);
    auto& [c, historico] = expected[ids[control(e.row)]];
    if (e.cell == kHistorico)
      historico = e.typed.toInt();
    else
      c = e.typed;
  }

  // The rows chosen before the rows are read again are not deleted: their lines now show the
  // next ones. Then they are chosen again and deleted. A row among the rows read, which the
  // clerk's scrolling reads again; and two rows near the end of the rows read with one not read
  // yet, chosen without scrolling, so that the delete's own reading of that one reads them all
  // again. Where the grid shows a record: after every record stored before it, in its order.
  const auto placeOf = [&](const QString& c) {
    int place = 0;
    for (const auto& [id, row] : expected) place += row.first < c ? 1 : 0;
    return place;
  };
  struct Delete {
    std::vector<int> chosen;
    int deleted;
    const char* dropped;
    bool scroll;
  };
  for (const Delete& d :
       {Delete{{700}, 30, "NO_FOLIO", true}, Delete{{998, 999, 1200}, 40, "F_PRESENTA", false}}) {
    SCOPED_TRACE(d.dropped);
    errors.clear();
    grid->requery();
    grid->clearSelection();
    for (int i : d.chosen) {
      const int at = placeOf(control(i));
      if (at < 1000) ASSERT_EQ(grid->cellText(at, kControl), control(i));
      grid->selectRow(at);
    }
    meet(d.deleted, d.dropped, d.scroll);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    EXPECT_FALSE(grid->deleteSelected());
    // On the server the delete's own reading meets a statement prepared before the change, which
    // the server refuses inside the delete's transaction (told as such): nothing deleted either.
    if (d.scroll || engine() == Engine::Sqlite)
      EXPECT_EQ(errors, std::vector<long>{kRowChangedByAnotherUser});
    else
      EXPECT_EQ(errors.size(), 1u);
    expected.erase(ids[control(d.deleted)]);
    grid->clearSelection();
    for (int i : d.chosen) grid->selectRow(placeOf(control(i)));
    ui().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(grid->deleteSelected());
    for (int i : d.chosen) expected.erase(ids[control(i)]);
  }

  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT ID_REMANENTE, NO_CONTROL, HISTORICO FROM T_REMANENTES"));
  std::map<QString, std::pair<QString, int>> stored;
  for (const QVariantList& row : rs.rows())
    stored[row[0].toString()] = {row[1].toString(),
                                 int(Currency::fromVariantOrZero(row[2]).toDouble())};
  EXPECT_EQ(stored, expected);
}

// After one refusal for another user's change in the session, a row is typed; another user
// deletes its record or changes its key, and another program adds a column. The store is
// refused (3197) and the row stays in edit as typed, on its line, which holds another record
// now. A delete takes the records its lines show, by their keys, or nothing: Supr on the kept
// row, alone or among other rows, is refused after the question with one box, nothing deleted,
// the rows read again as stored and the edit ended. Supr on another row, or after Esc (on the
// server, where Esc shows the rows as stored), deletes the record that line shows; so does
// Supr on a row in edit whose record is stored, or only changed by another user.
TEST_P(DataGridDbTest, ADeleteTakesOnlyTheRecordsItsRowsShow) {
  enum class Meanwhile { Nothing, Changed, Deleted, Rekeyed };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    bool store;               // the store tried (with the column added) before the Supr
    bool esc;                 // Esc on the row before the Supr
    std::vector<int> chosen;  // lines selected for the Supr (the row typed is the third)
    bool refused;             // one of them shows a record no longer stored
  };
  const Case cases[] = {
      {"the kept row of a deleted record", Meanwhile::Deleted, true, false, {2}, true},
      {"the kept row of a re-keyed record", Meanwhile::Rekeyed, true, false, {2}, true},
      {"several rows with the kept one", Meanwhile::Deleted, true, false, {1, 2, 3}, true},
      {"another row while the kept one stays", Meanwhile::Deleted, true, false, {4}, false},
      {"the kept row after Esc", Meanwhile::Deleted, true, true, {2}, false},
      {"the re-keyed row after Esc", Meanwhile::Rekeyed, true, true, {2}, false},
      {"a row in edit whose record is stored", Meanwhile::Nothing, false, false, {2}, false},
      {"a row another user changed", Meanwhile::Changed, true, false, {2}, false}};
  const QString question = QStringLiteral("Se eliminará(n) %1 registro(s). ¿ Esta seguro ?");
  const QString refusedDelete = QStringLiteral(
      "No se pudo eliminar el registro.\r\n\r\nEl registro fue modificado o eliminado por otro "
      "usuario; no se eliminó nada.");
  const QString refusedStore = QStringLiteral(
      "No se pudo guardar el registro.\r\n\r\nEl registro fue modificado o eliminado por otro "
      "usuario; no se guardó nada.");
  Connection other;
  other.open(cn().connectionString());
  const auto storedIds = [&] {
    Recordset rs;
    rs.open(other, QStringLiteral("SELECT ID_REMANENTE FROM T_REMANENTES ORDER BY NO_CONTROL"));
    QStringList out;
    for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
    return out;
  };
  const auto shownIds = [&] {
    QStringList out;
    for (int r = 0; r < grid->rows(); ++r) out << grid->cellText(r, kIdRemanente);
    return out;
  };
  const auto boxes = [this] {
    QStringList out;
    for (const auto& m : ui().messages) out << m.text;
    return out;
  };
  grid->error = nullptr;  // the grid's own boxes
  int columns = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES"));
    fill(6);
    bindOrderedBy(QStringLiteral("NO_CONTROL"));
    ui().reset();
    ui().answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    // The earlier refusal: another user's amount in the row typed, then the row stored.
    grid->setRow(0);
    grid->setCellValue(kHistorico, QStringLiteral("50"));
    other.execute(QStringLiteral("UPDATE T_REMANENTES SET HISTORICO = 9 WHERE NO_CONTROL = ?"),
                  {QStringLiteral("C00000")});
    EXPECT_FALSE(grid->update());
    ASSERT_TRUE(grid->update()) << boxes().join(u'|').toStdString();
    grid->setRow(2);
    grid->setCellValue(kHistorico, QStringLiteral("77"));
    const QString typedId = grid->cellText(2, kIdRemanente);
    const QString control2 = QStringLiteral("C00002");
    if (k.meanwhile == Meanwhile::Changed)
      other.execute(QStringLiteral("UPDATE T_REMANENTES SET HISTORICO = 8 WHERE NO_CONTROL = ?"),
                    {control2});
    if (k.meanwhile == Meanwhile::Deleted)
      other.execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = ?"), {control2});
    if (k.meanwhile == Meanwhile::Rekeyed)  // its place in the order of NO_CONTROL kept
      other.execute(QStringLiteral("UPDATE T_REMANENTES SET ID_REMANENTE = ID_REMANENTE + 100000 "
                                   "WHERE NO_CONTROL = ?"),
                    {control2});
    const bool gone = k.meanwhile == Meanwhile::Deleted || k.meanwhile == Meanwhile::Rekeyed;
    if (k.store) {
      other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" ADD COLUMN "OTRA%1" VARCHAR(10))")
                        .arg(++columns));
      ui().reset();
      ui().answers = {MsgAnswer::Yes};
      EXPECT_FALSE(grid->update());
      EXPECT_EQ(boxes(), QStringList{refusedStore});
      ASSERT_TRUE(grid->isEditing());
      EXPECT_EQ(grid->cellText(grid->row(), kIdRemanente), typedId);
      EXPECT_EQ(grid->cellText(grid->row(), kHistorico), QStringLiteral("77"));
    }
    if (k.esc) {
      grid->cancelUpdate();
      if (engine() == Engine::Postgres) EXPECT_EQ(shownIds(), storedIds());
    }
    // The records the chosen lines show, by their keys: deleted when all of them are stored.
    const QStringList before = storedIds();
    QStringList expected = before;
    bool takes = true;
    for (int r : k.chosen) {
      const QString id = grid->cellText(r, kIdRemanente);
      takes = takes && before.contains(id);
      expected.removeAll(id);
    }
    if (!takes) expected = before;
    // On the file the line still shows the gone record after Esc, until the rows are read again.
    EXPECT_EQ(!takes, k.refused || (k.esc && engine() == Engine::Sqlite));
    // A gone row left in edit is stored again as the delete moves the current line off it.
    const bool keptLeft =
        grid->isEditing() && gone && std::count(k.chosen.begin(), k.chosen.end(), grid->row()) == 0;
    grid->clearSelection();
    for (int r : k.chosen) grid->selectRow(r);
    ui().reset();
    ui().answers = {MsgAnswer::Yes};
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    QStringList told{question.arg(k.chosen.size())};
    if (!takes) told << refusedDelete;
    if (keptLeft) told << refusedStore;
    EXPECT_EQ(boxes(), told);
    EXPECT_EQ(storedIds(), expected);
    if (!takes) {
      EXPECT_FALSE(grid->isEditing());
      EXPECT_EQ(shownIds(), expected);
    }
  }
}

// The grid's own readings, where nobody else changed anything, refuse nothing: after a store
// whose follow-up refused it (the rows read again), the row's retry and a delete go through.
TEST_P(DataGridDbTest, AfterAStoreUndoneTheEditAndADeleteGoThrough) {
  fill(5);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  bool refuse = true;
  grid->followUp = [&] { return !std::exchange(refuse, false); };
  grid->setRow(2);
  grid->setCellValue(kHistorico, QStringLiteral("77"));
  EXPECT_FALSE(grid->update());
  EXPECT_TRUE(grid->update());
  grid->setRow(3);
  grid->setCellValue(kHistorico, QStringLiteral("88"));
  refuse = true;
  EXPECT_FALSE(grid->update());
  grid->cancelUpdate();
  grid->clearSelection();
  grid->selectRow(4);
  ui().reset();
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(grid->deleteSelected());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")),
            (QStringList{"C00000", "C00001", "C00002", "C00003"}));
  EXPECT_EQ(Currency::fromVariant(cn().scalar(
                QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = 'C00002'"))),
            Currency::fromUnits(77));
}

// Another program holds a read on the database file, so the row's COMMIT fails as busy: one
// busy box once the transaction has ended, the row back in edit as typed, the table and the
// grid's other rows as stored; a cancel shows the stored row, and the store goes through once
// the reader has gone. With or without a follow-up in the row's transaction.
TEST_P(DataGridDbTest, ARowWhoseCommitFailsStaysInEditAndTheGridShowsWhatIsStored) {
  if (engine() != Engine::Sqlite) GTEST_SKIP() << "a server's readers do not hold a commit";
  fill(2);
  bindOrderedBy(QStringLiteral("NO_CONTROL"));
  struct Case {
    const char* name;
    bool newRow;
    bool followUp;
  };
  const Case cases[] = {
      {"a changed row", false, false},
      {"a new row", true, false},
      {"a changed row with a follow-up", false, true},
      {"a new row with a follow-up", true, true},
  };
  const auto historico = [&](const QString& control) {
    return Currency::fromVariant(cn().scalar(
        QStringLiteral("SELECT HISTORICO FROM T_REMANENTES WHERE NO_CONTROL = ?"), {control}));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().reset();
    errors.clear();
    grid->error = [this](GridError& e) { errors.push_back(e.number); };
    grid->followUp = nullptr;
    if (c.followUp)
      grid->followUp = [&] {
        return cn().execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = 'X'")) > 0;
      };
    const QStringList before = storedControls(QStringLiteral("NO_CONTROL"));
    const QString control = c.newRow ? QStringLiteral("C00009") : QStringLiteral("C00001");
    if (c.newRow) {
      enterRow(control, QStringLiteral("9"));
    } else {
      grid->setRow(1);
      grid->setCellValue(kHistorico, QStringLiteral("9"));
    }
    Connection reader;
    reader.open(cn().connectionString());
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES"));
    cn().limitBusyWait(QDeadlineTimer(500));
    EXPECT_FALSE(grid->update());
    cn().resetBusyWait();
    EXPECT_EQ(errors, std::vector<long>{kDatabaseBusy});
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->isAddingNew(), c.newRow);
    EXPECT_EQ(grid->cellText(kControl), control);
    EXPECT_EQ(grid->cellText(kHistorico), QStringLiteral("9"));
    EXPECT_EQ(storedControls(QStringLiteral("NO_CONTROL")), before);
    EXPECT_EQ(historico(QStringLiteral("C00001")), Currency::fromUnits(1));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT COUNT(*) FROM T_REMANENTES WHERE REMANENTE = 'X'"))
                  .toInt(),
              0);
    // Cancelled, the grid shows what is stored.
    grid->cancelUpdate();
    EXPECT_EQ(shownControls(), before);
    EXPECT_EQ(Currency::fromVariant(grid->cellValue(1, kHistorico)), Currency::fromUnits(1));
    // Typed again once the reader has gone, the row is stored.
    reader.execute(QStringLiteral("COMMIT"));
    if (c.newRow) {
      enterRow(control, QStringLiteral("9"));
    } else {
      grid->setRow(1);
      grid->setCellValue(kHistorico, QStringLiteral("9"));
    }
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(historico(control), Currency::fromUnits(9));
    // The next case starts from two rows again.
    cn().execute(QStringLiteral("DELETE FROM T_REMANENTES WHERE NO_CONTROL = 'C00009'"));
    cn().execute(QStringLiteral("UPDATE T_REMANENTES SET REMANENTE = NULL"));
    cn().execute(
        QStringLiteral("UPDATE T_REMANENTES SET HISTORICO = ? WHERE NO_CONTROL = 'C00001'"),
        {Currency::fromUnits(1).toVariant()});
    grid->requery();
  }
}

// Root writes in any folder and any file: while this lives (on this thread) it writes only
// where the permissions let it, as a clerk's account does.
struct AsAnAccountWithoutOverride {
  AsAnAccountWithoutOverride() {
    if (::geteuid() != 0) {
      dropped = true;  // a clerk's account already
      return;
    }
    if (::syscall(SYS_capget, &header, before) != 0) return;
    __user_cap_data_struct now[2] = {before[0], before[1]};
    now[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dropped = ::syscall(SYS_capset, &header, now) == 0;
    restore = dropped;
  }
  ~AsAnAccountWithoutOverride() {
    if (restore) ::syscall(SYS_capset, &header, before);
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct before[2]{};
  bool dropped = false;
  bool restore = false;
};

// A store the engine refuses for what happened to the database's files or to the table is told
// in one box, in Spanish, with what happened and what to do, the engine's words after it: a
// folder in the way of the file SQLite keeps a transaction's undo in, the file overwritten in
// place, a file name too long for that file's, a folder the clerk may not write in beside a
// file the clerk may (apart from a read-only file; reached through a link, the folder the
// system reached is named), a column another program dropped.
TEST_P(DataGridDbTest, AStoreTheEngineRefusesIsToldOnceInSpanish) {
  fill(1);
  grid->error = nullptr;  // the grid's own box
  const QString connectionString = cn().connectionString();
  const QString file = parseConnectionString(connectionString).file;
  const QString folder = QFileInfo(file).absolutePath();
  const QString kept = file + QStringLiteral(".guardada");
  if (engine() == Engine::Sqlite) ASSERT_TRUE(QFile::copy(file, kept));
  const QString journal = file + QStringLiteral("-journal");
  const QString longName = folder + u'/' + QString(246, u'x') + QStringLiteral(".MDB");
  // A folder reached through a link and "..": the system reads the link first, and reaches
  // another folder than the path's text names.
  const QString reached = folder + QStringLiteral("/solo");
  const QString throughLink = folder + QStringLiteral("/enlace/../BDQ73.MDB");
  if (engine() == Engine::Sqlite) {
    ASSERT_TRUE(QDir().mkpath(reached + QStringLiteral("/dentro")));
    ASSERT_TRUE(
        QFile::link(reached + QStringLiteral("/dentro"), folder + QStringLiteral("/enlace")));
  }
  std::optional<AsAnAccountWithoutOverride> account;
  const auto withoutOverride = [&] {
    account.emplace();
    EXPECT_TRUE(account->dropped);
  };
  const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  struct Case {
    const char* name;
    bool fileOnly;
    QString on;                   // the connection string the grid is bound on
    std::function<void()> fault;  // once the grid shows the row
    bool reopen;                  // the connection opened again after the fault
    QString told;
    std::function<void()> undo;
  };
  const QString lead = QStringLiteral("No se pudo guardar el registro.\r\n\r\n");
  const Case cases[] = {
      {"a folder in the way of the undo file", true, connectionString,
       [&] { EXPECT_TRUE(QDir().mkdir(journal)); }, false,
       lead + QStringLiteral("Falló la lectura o escritura del archivo de la base de datos en el "
                             "disco. Revise el disco y la carpeta de la base de datos (nada en "
                             "ella debe llamarse como la base de datos seguida de '-journal') y "
                             "vuelva a intentarlo. (disk I/O error)"),
       [&] { QDir().rmdir(journal); }},
      {"the file overwritten in place", true, connectionString,
       [&] {
         QFile f(file);
         EXPECT_TRUE(f.open(QIODevice::ReadWrite));
         const QByteArray header = f.read(100);
         const int size = uchar(header[16]) << 8 | uchar(header[17]);
         const int pageSize = size == 1 ? 65536 : size;
         // Every page but the first emptied, and the file's change counter moved on, so that
         // the engine reads them again.
         f.seek(pageSize);
         f.write(QByteArray(int(f.size()) - pageSize, '\0'));
         f.seek(24);
         f.write(QByteArray::fromHex("7fffffff"));
       },
       false,
       lead + QStringLiteral("El archivo de la base de datos está dañado (fue cortado o escrito "
                             "encima). Ponga en su lugar una copia de respaldo de la base de "
                             "datos, o solicite apoyo al SEMU de su localidad. (database disk "
                             "image is malformed)"),
       [] {}},
      {"a file name too long for its undo file's", true,
       engine() == Engine::Sqlite ? DatabaseBuilder::fileConnectionString(longName) : QString(),
       [] {}, false,
       lead + QStringLiteral("No se pudo abrir el archivo de la base de datos, o el que el "
                             "programa crea junto a él al guardar. Revise que su carpeta exista "
                             "y se pueda escribir en ella, y que la ruta del archivo no sea "
                             "demasiado larga. (unable to open database file)"),
       [&] { QFile::remove(longName); }},
      {"a folder the clerk may not write in", true, connectionString,
       [&] {
         withoutOverride();
         EXPECT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
       },
       false,
       lead + QStringLiteral("La carpeta de la base de datos '%1' es de solo lectura: no se pudo "
                             "escribir en la base de datos. Pida permiso de escritura en esa "
                             "carpeta y vuelva a intentarlo. (attempt to write a readonly "
                             "database)")
                  .arg(folder),
       [&] {
         QFile::setPermissions(folder, writable | QFileDevice::ExeOwner);
         account.reset();
       }},
      {"a folder the clerk may not write in, reached through a link and \"..\"", true,
       engine() == Engine::Sqlite ? DatabaseBuilder::fileConnectionString(throughLink) : QString(),
       [&] {
         withoutOverride();
         EXPECT_TRUE(
             QFile::setPermissions(reached, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
       },
       false,
       lead + QStringLiteral("La carpeta de la base de datos '%1' es de solo lectura: no se pudo "
                             "escribir en la base de datos. Pida permiso de escritura en esa "
                             "carpeta y vuelva a intentarlo. (attempt to write a readonly "
                             "database)")
                  .arg(reached),
       [&] {
         QFile::setPermissions(reached, writable | QFileDevice::ExeOwner);
         account.reset();
         QFile::remove(reached + QStringLiteral("/BDQ73.MDB"));
       }},
      {"a file the clerk may not write", true, connectionString,
       [&] {
         withoutOverride();
         EXPECT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
       },
       true,
       lead + QStringLiteral("La base de datos es de solo lectura: no se pudo escribir en ella. "
                             "(attempt to write a readonly database)"),
       [&] {
         QFile::setPermissions(file, writable);
         account.reset();
       }},
      {"a column another program dropped", false, connectionString,
       [&] {
         Connection other;
         other.markAsAnotherUsers();
         other.open(connectionString);
         other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "HISTORICO")"));
       },
       false,
       // The grid knows the column by name: the refusal names it.
       lead + columnGoneText({QStringLiteral("HISTORICO")}), [] {}},
  };
  for (const Case& c : cases) {
    if (c.fileOnly && engine() != Engine::Sqlite) continue;
    SCOPED_TRACE(c.name);
    if (c.on != connectionString) ASSERT_TRUE(QFile::copy(kept, parseConnectionString(c.on).file));
    cn().open(c.on);
    bindOrderedBy(QStringLiteral("NO_CONTROL"));
    c.fault();
    if (c.reopen) {
      cn().open(c.on);
      bindOrderedBy(QStringLiteral("NO_CONTROL"));
    }
    ASSERT_EQ(grid->rows(), 1);
    grid->setRow(0);
    grid->setCellValue(kHistorico, QStringLiteral("777"));
    ui().reset();
    EXPECT_FALSE(grid->update());
    QStringList told;
    for (const MessageCall& m : ui().messages) told << m.text;
    EXPECT_EQ(told, QStringList{c.told});
    EXPECT_FALSE(cn().inTransaction());
    grid->cancelUpdate();
    grid->unbind();
    c.undo();
    if (engine() != Engine::Sqlite) continue;
    // The next case starts from the file as it was.
    cn().close();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(kept, file));
    cn().open(connectionString);
  }

  // A statement that names a column the table no longer has, where no grid knows it, is told
  // what happened in Spanish before the engine's words.
  if (engine() == Engine::Sqlite)
    cn().execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "HISTORICO")"));
  try {
    cn().execute(QStringLiteral(R"(UPDATE "T_REMANENTES" SET "HISTORICO" = 1)"));
    ADD_FAILURE() << "a statement naming a dropped column ran";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.description().startsWith(QStringLiteral(
        "Una tabla de la base de datos no tiene una columna que el programa usa (otro programa "
        "cambió la tabla, o la base de datos es de otra versión). Actualice la base de datos o "
        "solicite apoyo al SEMU de su localidad. (")))
        << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("HISTORICO")));
  }
}

TEST_P(DataGridDbTest, QueryListIsReadOnly) {
  cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, NO_CONTROL) VALUES (?, ?)"),
               {gsIdSolicitud, QStringLiteral("A1")});
  DataGrid list;
  list.bindQuery(cn(), QStringLiteral("SELECT ID_SOLICITUD, NO_CONTROL FROM T_REMANENTES"));
  list.setAllowEdits(true);  // no effect on a query's rows
  EXPECT_EQ(list.columnCount(), 2);
  EXPECT_EQ(list.model()->rowCount(), 1);
  EXPECT_EQ(list.cellText(0, 1), QStringLiteral("A1"));
  EXPECT_FALSE(list.model()->flags(list.model()->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(list.deleteSelected());
}

TEST_P(DataGridDbTest, CatalogComboLoadsACatalogAndKeepsTheRecordsetWhereItWas) {
  Recordset rs;
  rs.open(cn(), QStringLiteral("SELECT * FROM CAT_TIPO_DECLARACION ORDER BY CVE_TIPO_DECLARACION"));
  rs.move(1);
  CatalogCombo combo;
  int setups = 0;
  combo.initColumns = [&] {
    ++setups;
    combo.setColumnHidden(0, true);
  };
  combo.loadRecordset(rs);
  combo.setDisplayColumn(1);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(combo.rows(), rs.recordCount());
  EXPECT_EQ(combo.columnCaption(1), QStringLiteral("DESCRIPCION"));
  EXPECT_EQ(rs.position(), 1);
  combo.setValue(QStringLiteral("2"));
  EXPECT_EQ(combo.text(), QStringLiteral("Complementaria"));
  EXPECT_TRUE(combo.isListItem());
}

Q7305_DB_ENGINES(DataGridDbTest);

// Another program changes the columns of the table behind an open grid, and the grid meets them:
// RefusedStore is a store that what follows it refuses (the rows read again), Edit a plain edit.
using test::ColumnsCase;
using test::ColumnsChange;
using test::kColumnsCases;
using test::Meeting;

// A grid of designed columns over the request's compensated amounts, more than it reads at
// once, in the order of NO_CONTROL.
class GridColumnsChangeTest
    : public test::DbTestBase,
      public ::testing::WithParamInterface<std::tuple<ColumnsCase, Engine>> {
 protected:
  static constexpr int kRows = 1500;
  enum { cSolicitud, cControl, cFolio, cHistorico, cActualizado, cId };
  Engine engine() const override { return std::get<1>(GetParam()); }
  const ColumnsCase& c() const { return std::get<0>(GetParam()); }

  void SetUp() override {
    DbTestBase::SetUp();
    gsIdSolicitud = QStringLiteral("AAA010101AAA0101201012000041");
    other.open(cn().connectionString());
    // NO_FOLIO last, as a program that added it after the others left it: the upgrade puts it
    // back before HISTORICO.
    if (c().change == ColumnsChange::Rebuilt) {
      other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "NO_FOLIO")"));
      other.execute(
          QStringLiteral(R"(ALTER TABLE "T_REMANENTES" ADD COLUMN "NO_FOLIO" VARCHAR(30))"));
    }
    {
      UnitOfWork tx(cn());
      BulkInsert insert(cn(), QStringLiteral("T_REMANENTES"),
                        {QStringLiteral("ID_SOLICITUD"), QStringLiteral("NO_CONTROL"),
                         QStringLiteral("HISTORICO")},
                        QStringLiteral("prueba"));
      for (int i = 0; i < kRows; ++i)
        insert.add({gsIdSolicitud, QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0')),
                    Currency::fromUnits(i).toVariant()});
      insert.finish();
      tx.commit();
    }
    grid = std::make_unique<DataGrid>();
    std::vector<GridColumn> columns;
    for (const char* field :
         {"ID_SOLICITUD", "NO_CONTROL", "NO_FOLIO", "HISTORICO", "ACTUALIZADO", "ID_REMANENTE"}) {
      GridColumn col;
      col.caption = col.dataField = QString::fromLatin1(field);
      columns.push_back(col);
    }
    grid->setColumns(std::move(columns));
    grid->beforeUpdate = [this](bool&) { grid->setCellValue(cSolicitud, gsIdSolicitud); };
    grid->error = [this](GridError& e) {
      refused.push_back(e.number);
      e.showMessage = false;
    };
    grid->bindTable(cn(), QStringLiteral("T_REMANENTES"), {QStringLiteral("ID_REMANENTE")},
                    QStringLiteral("ID_SOLICITUD = ?"), {gsIdSolicitud},
                    QStringLiteral("NO_CONTROL"));
    grid->setAllowEdits(true);
    grid->show();
  }
  void TearDown() override {
    grid.reset();
    other.close();
    DbTestBase::TearDown();
  }

  int rowOf(const QString& control) {
    for (int r = 0; r < grid->rows(); ++r)
      if (grid->cellText(r, cControl) == control) return r;
    return -1;
  }
  // Types NO_FOLIO and HISTORICO (in units) in the row of `control`, a new one when it is not
  // there; with `newControl`, also that NO_CONTROL.
  void type(const QString& control, const QString& folio, int historico,
            const QString& newControl = QString()) {
    const int row = rowOf(control);
    grid->setRow(row >= 0 ? row : grid->rows());
    if (row < 0 || !newControl.isEmpty())
      grid->setCellValue(cControl, newControl.isEmpty() ? control : newControl);
    grid->setCellValue(cFolio, folio);
    grid->setCellValue(cHistorico, QString::number(historico));
    typed.erase(control);
    typed[newControl.isEmpty() ? control : newControl] = {folio, historico};
  }

  Connection other;
  std::unique_ptr<DataGrid> grid;
  std::vector<long> refused;
  // NO_CONTROL -> NO_FOLIO and HISTORICO (in units), as typed.
  std::map<QString, std::pair<QString, int>> typed;
};

// Another program changes the columns behind the open grid; the grid meets them, and then
// stores an edit and an add: every value typed is stored in its own column, and shown under it.
TEST_P(GridColumnsChangeTest, EveryValueTypedIsStoredInItsColumn) {
  if (c().change == ColumnsChange::DroppedBefore)
    other.execute(QStringLiteral(R"(ALTER TABLE "T_REMANENTES" DROP COLUMN "REMANENTE")"));
  else
    DatabaseUpgrade::upgrade(other);
  switch (c().meeting) {
    case Meeting::RefusedStore: {
      bool refuse = true;
      grid->followUp = [&] { return !std::exchange(refuse, false); };
      type(QStringLiteral("C00000"), QStringLiteral("F0"), 1500);
      EXPECT_FALSE(grid->update());
      // The rows read again came with the columns as they are now: the retry is refused once,
      // as for another user's change, the row shown as it is now; the next store stores it.
      EXPECT_FALSE(grid->update());
      EXPECT_EQ(refused, std::vector<long>{kRowChangedByAnotherUser});
      refused.clear();
      EXPECT_TRUE(grid->update());
      grid->followUp = nullptr;
      break;
    }
    case Meeting::Scroll:
      EXPECT_EQ(grid->cellText(1200, cControl), QStringLiteral("C01200"));
      type(QStringLiteral("C01200"), QStringLiteral("F1200"), 1500);
      EXPECT_TRUE(grid->update());
      break;
    case Meeting::Add:
      type(QStringLiteral("C00700a"), QStringLiteral("FN"), 1500);
      EXPECT_TRUE(grid->update());
      break;
    case Meeting::Retry:
      type(QStringLiteral("C00000"), QStringLiteral("F0"), 1500, QStringLiteral("C00000b"));
      EXPECT_FALSE(grid->update());
      EXPECT_EQ(refused, std::vector<long>{kRowChangedByAnotherUser});
      refused.clear();
      EXPECT_TRUE(grid->update());
      break;
    case Meeting::Edit:
      type(QStringLiteral("C00000"), QStringLiteral("F0"), 1500);
      EXPECT_TRUE(grid->update());
      break;
  }
  type(QStringLiteral("C00005"), QStringLiteral("G5"), 55);
  EXPECT_TRUE(grid->update());
  type(QStringLiteral("C00900a"), QStringLiteral("GN"), 77);
  EXPECT_TRUE(grid->update());
  EXPECT_TRUE(refused.empty()) << refused.front();
  // Stored by name: the rows typed, and no other row holds a folio or an updated amount.
  Recordset rs;
  rs.open(other, QStringLiteral("SELECT NO_CONTROL, NO_FOLIO, HISTORICO, ACTUALIZADO FROM "
                                "T_REMANENTES WHERE NO_FOLIO IS NOT NULL OR ACTUALIZADO IS NOT "
                                "NULL"));
  std::map<QString, std::pair<QString, int>> stored;
  for (const QVariantList& row : rs.rows()) {
    EXPECT_TRUE(row[3].isNull()) << row[0].toString().toStdString();
    stored[row[0].toString()] = {row[1].toString(),
                                 int(Currency::fromVariantOrZero(row[2]).toDouble())};
  }
  EXPECT_EQ(stored, typed);
  for (const auto& [control, values] : typed) {
    SCOPED_TRACE(control.toStdString());
    const int r = rowOf(control);
    ASSERT_GE(r, 0);
    EXPECT_EQ(grid->cellText(r, cFolio), values.first);
    EXPECT_EQ(Currency::fromVariantOrZero(grid->cellValue(r, cHistorico)),
              Currency::fromUnits(values.second));
    EXPECT_TRUE(grid->cellValue(r, cActualizado).isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridColumnsChangeTest,
                         ::testing::Combine(::testing::ValuesIn(kColumnsCases),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         test::caseOnEngineName<ColumnsCase>);

}  // namespace
