#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "base/Currency.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "controls/CatalogCombo.h"
#include "controls/GroupHeaderView.h"
#include "grid/DataGrid.h"
#include "grid/GridDropDown.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "reports/wReporteador.h"
#include "support/CaptureRoutes.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

enum Col { kId, kRfc, kFecha, kImporte, kTipo, kCaptura };

std::shared_ptr<MemoryGridSource> annexRows(int count = 2) {
  std::vector<ColumnInfo> fields = {
      {QStringLiteral("ID_SOLICITUD"), ColumnKind::Text, 20, false},
      {QStringLiteral("RFC"), ColumnKind::Text, 13, false},
      {QStringLiteral("F_PAGO"), ColumnKind::Date, 0, true},
      {QStringLiteral("IMPORTE"), ColumnKind::Currency, 0, true},
      {QStringLiteral("TIPO"), ColumnKind::Text, 1, true},
      {QStringLiteral("F_CAPTURA"), ColumnKind::Date, 0, true},
  };
  std::vector<QVariantList> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({QStringLiteral("S1"), QStringLiteral("RFC%1").arg(i), QDate(2009, 1, i + 1),
                    Currency::fromUnits(1000 * (i + 1)).toVariant(), QStringLiteral("N"),
                    QDate(2010, 1, 1)});
  auto src = std::make_shared<MemoryGridSource>(fields, rows);
  src->setUniqueKey({kId, kRfc});
  return src;
}

// What every annex grid does when it binds: hide the request and capture
// columns, give help texts, amounts in currency format, editing for the profile.
class DataGridTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    grid = std::make_unique<DataGrid>();
    grid->resize(800, 300);
    tipos.setColumns({QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIÓN")});
    tipos.addItem(QStringLiteral("N\tNORMAL"));
    tipos.addItem(QStringLiteral("C\tCOMPLEMENTARIA"));
    tipos.setDisplayColumn(1);
    grid->initColumns = [this] {
      grid->column(kId).hidden = true;
      grid->column(kCaptura).hidden = true;
      grid->column(kRfc).helpText = QStringLiteral("RFC del retenedor.");
      grid->column(kFecha).mask = QStringLiteral("##/##/####");
      grid->column(kImporte).numberFormat = QStringLiteral("CURRENCY");
      grid->column(kTipo).dropDown = &tipos;
      grid->setAllowEdits(true);
    };
    grid->keyPress = [](int& key) {
      if (key == keys::kBackspace || key == keys::kEscape) return;
      if (key == keys::kEnter || key == ';') {
        key = 0;
        return;
      }
      upperCaseKey(key);
    };
    source = annexRows();
    grid->bind(source);
    grid->show();
  }

  QModelIndex at(int row, int col) const { return grid->model()->index(row, col); }
  int addRow() const { return grid->rows(); }
  void moveTo(int row, int col) { grid->view()->setCurrentIndex(at(row, col)); }
  // Types into the current cell as a user would: the view opens the editor.
  void type(const QString& text) {
    QTest::keyClicks(grid->view(), text.left(1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
  }

  // The cell editor the view has open (closed ones linger hidden until deleted).
  QLineEdit* openEditor() const {
    for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

  GridDropDown tipos;
  std::unique_ptr<DataGrid> grid;
  std::shared_ptr<MemoryGridSource> source;
};

TEST_F(DataGridTest, ModelPassesTheItemModelTesterThroughEditsAndDeletes) {
  QAbstractItemModelTester tester(grid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  moveTo(addRow(), kRfc);
  type(QStringLiteral("nuevo1"));
  grid->setCellValue(kId, QStringLiteral("S1"));
  ASSERT_TRUE(grid->update());
  EXPECT_EQ(source->rowCount(), 3);
  grid->setAllowAddNew(false);
  grid->setAllowAddNew(true);
  grid->selectRow(0);
  ui().answers = {MsgAnswer::Yes};
  EXPECT_TRUE(grid->deleteSelected());
  grid->refresh();
  EXPECT_EQ(grid->rows(), 2);
}

TEST_F(DataGridTest, ColumnsComeFromTheRowsAndShowTheirFormats) {
  EXPECT_EQ(grid->columnCount(), 6);
  EXPECT_EQ(grid->column(kRfc).caption, QStringLiteral("RFC"));
  EXPECT_EQ(grid->column(kRfc).maxLength, 13);  // the field's defined size
  EXPECT_TRUE(grid->view()->isColumnHidden(kId));
  EXPECT_TRUE(grid->view()->isColumnHidden(kCaptura));
  EXPECT_EQ(at(1, kImporte).data().toString(), QStringLiteral("$2,000.00"));
  EXPECT_EQ(grid->cellText(1, kImporte), QStringLiteral("2000"));
  EXPECT_EQ(Currency::fromVariant(grid->cellValue(1, kImporte)), Currency::fromUnits(2000));
  EXPECT_EQ(at(0, kFecha).data().toString(), QStringLiteral("01/01/2009"));
  EXPECT_EQ(at(0, kTipo).data().toString(), QStringLiteral("NORMAL"));  // shows, stores "N"
  EXPECT_EQ(grid->cellValue(0, kTipo), QVariant(QStringLiteral("N")));
  EXPECT_EQ(grid->model()->rowCount(), 3);  // two rows and the new-row line
}

TEST_F(DataGridTest, EnteringACellShowsItsHelpAndTellsThePreviousCell) {
  std::vector<std::pair<int, int>> entered;
  grid->cellEnter = [&](int r, int c) { entered.emplace_back(r, c); };
  moveTo(0, kFecha);
  moveTo(1, kRfc);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1], std::make_pair(0, int(kFecha)));
  EXPECT_EQ(grid->toolTip(), QStringLiteral("RFC del retenedor."));
}

TEST_F(DataGridTest, RefusedBeforeUpdateKeepsTheRowUnstoredAndInEdit) {
  int checks = 0;
  int stored = 0;
  bool refuse = true;
  grid->beforeUpdate = [&](bool& cancel) {
    ++checks;
    EXPECT_TRUE(grid->isCellChanged(kRfc));
    EXPECT_FALSE(grid->isCellChanged(kImporte));
    grid->setCellValue(kId, QStringLiteral("S1"));
    cancel = refuse;
  };
  grid->afterUpdate = [&] { ++stored; };
  int changes = 0;
  grid->change = [&] { ++changes; };

  moveTo(1, kRfc);
  type(QStringLiteral("otro"));
  moveTo(0, kRfc);  // leaving the row stores it... refused
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(grid->isEditing());
  EXPECT_EQ(grid->row(), 1);  // the cursor stays in the row
  EXPECT_EQ(grid->cellText(1, kRfc), QStringLiteral("OTRO"));
  EXPECT_EQ(source->rows()[1][kRfc].toString(), QStringLiteral("RFC1"));
  EXPECT_GT(changes, 0);

  refuse = false;
  int rowSeen = -2;
  grid->afterUpdate = [&] {
    ++stored;
    rowSeen = grid->row();
  };
  moveTo(0, kRfc);
  EXPECT_EQ(rowSeen, 0);  // the row the user moved to
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(stored, 1);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(grid->row(), 0);
  EXPECT_EQ(source->rows()[1][kRfc].toString(), QStringLiteral("OTRO"));
}

TEST_F(DataGridTest, AHookThatFailsAtRunTimeShowsTheErrorBoxAndRefuses) {
  grid->setObjectName(QStringLiteral("grdPrueba"));
  bool failCheck = true;
  int stored = 0;
  grid->beforeUpdate = [&](bool&) {
    if (failCheck) throw RuntimeError::overflow();
  };
  grid->afterUpdate = [&] {
    ++stored;
    throw RuntimeError::divisionByZero();
  };
  moveTo(1, kRfc);
  type(QStringLiteral("otro"));
  moveTo(0, kRfc);
  // The failed check refuses the store: the row stays in edit with what was typed.
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("grdPrueba_BeforeUpdate..."));
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Error: 6\r\nQ7305\r\nDesbordamiento"));
  EXPECT_TRUE(grid->isEditing());
  EXPECT_EQ(grid->row(), 1);
  EXPECT_EQ(grid->cellText(1, kRfc), QStringLiteral("OTRO"));
  EXPECT_EQ(source->rows()[1][kRfc].toString(), QStringLiteral("RFC1"));
  // A failure after the store is shown; the row stays stored.
  failCheck = false;
  ui().messages.clear();
  EXPECT_TRUE(grid->update());
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(source->rows()[1][kRfc].toString(), QStringLiteral("OTRO"));
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].title, QStringLiteral("grdPrueba_AfterUpdate..."));

  // A failed new-row guard or delete question refuses; a failed key filter drops the key.
  grid->beforeInsert = [](bool&) { throw RuntimeError::typeMismatch(); };
  EXPECT_FALSE(grid->model()->startEdit(addRow()));
  grid->beforeDelete = [](bool&, bool&) { throw RuntimeError::typeMismatch(); };
  grid->selectRow(0, false);
  EXPECT_FALSE(grid->deleteSelected());
  EXPECT_EQ(source->rowCount(), 2);
  grid->keyPress = [](int&) { throw RuntimeError::typeMismatch(); };
  int key = 'a';
  grid->raiseKeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ui().messages.back().title, QStringLiteral("grdPrueba_KeyPress..."));
}

TEST_F(DataGridTest, AnAmountCellTakesNoMoreThanMoneyHolds) {
  moveTo(0, kImporte);
  QTest::keyClick(grid->view(), Qt::Key_F2);
  QLineEdit* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("12345678901234567890"));
  EXPECT_EQ(editor->text(), QStringLiteral("123456789012345"));
  EXPECT_EQ(ui().beeps, 5);
}

TEST_F(DataGridTest, ANewRowWritesOnlyWhatWasEnteredAndTypedValuesByKind) {
  grid->beforeUpdate = [&](bool&) { grid->setCellValue(kId, QStringLiteral("S1")); };
  moveTo(addRow(), kRfc);
  type(QStringLiteral("abc"));
  moveTo(addRow(), kFecha);
  type(QStringLiteral("31122009"));
  moveTo(addRow(), kImporte);
  type(QStringLiteral("1500.25"));
  EXPECT_TRUE(grid->isAddingNew());
  EXPECT_EQ(grid->cellText(kFecha), QStringLiteral("31/12/2009"));
  ASSERT_TRUE(grid->update());
  ASSERT_EQ(source->rowCount(), 3);
  const QVariantList& row = source->rows()[2];
  EXPECT_EQ(row[kRfc], QVariant(QStringLiteral("ABC")));
  EXPECT_EQ(row[kFecha], QVariant(QDate(2009, 12, 31)));
  EXPECT_EQ(Currency::fromVariant(row[kImporte]), Currency::fromRaw(15002500));
  EXPECT_TRUE(row[kCaptura].isNull());  // never written: the database fills it
  EXPECT_EQ(grid->model()->rowCount(), 4);
}

TEST_F(DataGridTest, DuplicateRaisesTheErrorHookWithItsNumberAndNoAfterUpdate) {
  std::vector<long> numbers;
  int stored = 0;
  bool silence = true;
  grid->beforeUpdate = [&](bool&) { grid->setCellValue(kId, QStringLiteral("S1")); };
  grid->error = [&](GridError& e) {
    numbers.push_back(e.number);
    e.showMessage = !silence;
  };
  grid->afterUpdate = [&] { ++stored; };

  moveTo(addRow(), kRfc);
  type(QStringLiteral("rfc0"));  // RFC0 exists for S1
  moveTo(0, kRfc);

  ASSERT_EQ(numbers, std::vector<long>{DbError::kDuplicateKey});
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_TRUE(grid->isAddingNew());
  EXPECT_EQ(source->rowCount(), 2);

  silence = false;  // the grid's own message when the hook leaves it on
  EXPECT_FALSE(grid->update());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("Registro duplicado."));

  // Corrected, it stores and after-update follows.
  grid->setCellValue(kRfc, QStringLiteral("RFC9"));
  EXPECT_TRUE(grid->update());
  EXPECT_EQ(stored, 1);
}

TEST_F(DataGridTest, DeletingThreeSelectedRowsAsksOnceWithThree) {
  source = annexRows(5);
  grid->bind(source);
  int after = 0;
  grid->beforeDelete = [&](bool& cancel, bool& prompt) {
    prompt = false;
    const MsgAnswer a =
        q7305::ui().message(QStringLiteral("Se eliminará(n) %1 registro(s). ¿ Esta seguro ?")
                                .arg(grid->selectedRowCount()),
                            QStringLiteral("Confirmar..."), MsgIcon::Question, MsgButtons::YesNo);
    cancel = a == MsgAnswer::No;
  };
  grid->afterDelete = [&] { ++after; };
  moveTo(1, kRfc);
  grid->selectRow(1, false);
  grid->selectRow(2);
  grid->selectRow(3);

  ui().answers = {MsgAnswer::No};
  QTest::keyClick(grid->view(), Qt::Key_Delete);
  EXPECT_EQ(source->rowCount(), 5);
  EXPECT_EQ(after, 0);

  ui().answers = {MsgAnswer::Yes};
  QTest::keyClick(grid->view(), Qt::Key_Delete);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[1].text,
            QStringLiteral("Se eliminará(n) 3 registro(s). ¿ Esta seguro ?"));
  EXPECT_EQ(after, 1);
  ASSERT_EQ(source->rowCount(), 2);
  EXPECT_EQ(source->rows()[0][kRfc].toString(), QStringLiteral("RFC0"));
  EXPECT_EQ(source->rows()[1][kRfc].toString(), QStringLiteral("RFC4"));
}

TEST_F(DataGridTest, GridPromptAsksItselfWhenTheHookLeavesItOn) {
  moveTo(0, kRfc);
  ui().answers = {MsgAnswer::No};
  EXPECT_FALSE(grid->deleteSelected());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(source->rowCount(), 2);
  grid->setAllowDelete(false);
  EXPECT_FALSE(grid->deleteSelected());
  EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_F(DataGridTest, BeforeInsertCanRefuseANewRow) {
  int asked = 0;
  grid->beforeInsert = [&](bool& cancel) {
    ++asked;
    cancel = true;
  };
  moveTo(addRow(), kRfc);
  // A key that starts a stored row's text is typing too, never a search that moves there.
  for (const QString key : {QStringLiteral("r"), QStringLiteral("a")})
    QTest::keyClicks(grid->view(), key);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(grid->row(), addRow());
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(at(addRow(), kRfc).data().toString(), QString());
  // Existing rows still edit.
  moveTo(0, kRfc);
  type(QStringLiteral("x"));
  EXPECT_TRUE(grid->isEditing());
  EXPECT_EQ(asked, 2);
}

TEST_F(DataGridTest, EditorTextIsTheOpenEditorsLessItsSelectionWhenAsked) {
  EXPECT_EQ(grid->editorText(), QString());
  moveTo(0, kRfc);
  type(QStringLiteral("ab.cd"));
  QLineEdit* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->setSelection(1, 2);
  EXPECT_EQ(grid->editorText(), QStringLiteral("AB.CD"));
  EXPECT_EQ(grid->editorText(true), QStringLiteral("ACD"));
  // A closed editor lingers hidden: it is no open editor.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(grid->editorText(), QString());
}

TEST_F(DataGridTest, PasteIntoACellObeysTheKeyFilter) {
  moveTo(0, kRfc);
  type(QStringLiteral("a"));
  QLineEdit* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QApplication::clipboard()->setText(QStringLiteral("ab;c\r\nd"));
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), QStringLiteral("ABCD"));
}

// A cell not in edit opens its editor for text by every road a text box takes it, as for a
// typed key, and the text passes the grid's filter: a paste, a commit, a key carrying several
// characters, a key typed with Ctrl and a keypad or group-switch key, AltGr as Ctrl+Alt.
TEST_F(DataGridTest, EveryRoadOfTextOpensTheCellAsATypedKeyDoes) {
  const struct {
    test::CaptureRoute route;
    QString sent;
    QString shown;
  } cases[] = {
      {test::CaptureRoute::Typed, QStringLiteral("ñ"), QStringLiteral("Ñ")},
      {test::CaptureRoute::OneKey, QStringLiteral("ñb"), QStringLiteral("ÑB")},
      {test::CaptureRoute::Committed, QStringLiteral("ñb"), QStringLiteral("ÑB")},
      {test::CaptureRoute::Pasted, QStringLiteral("ñ;b"), QStringLiteral("ÑB")},
      {test::CaptureRoute::CtrlKeypadKeys, QStringLiteral("5"), QStringLiteral("5")},
      {test::CaptureRoute::CtrlGroupSwitchKeys, QStringLiteral("ñ"), QStringLiteral("Ñ")},
      {test::CaptureRoute::AltGrKeys, QStringLiteral("@"), QStringLiteral("@")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::routeName(c.route));
    moveTo(0, kRfc);
    ASSERT_EQ(openEditor(), nullptr);
    test::sendByRoute(grid->view(), c.route, c.sent);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), c.shown);
    QTest::keyClick(editor, Qt::Key_Escape);
  }
}

// A message box shown while a cell is in edit (a refused key says why) leaves the editor
// open with its text and cursor; losing the focus to another window still closes it.
TEST_F(DataGridTest, AMessageBoxKeepsTheCellInEdit) {
  grid->show();
  moveTo(0, kRfc);
  type(QStringLiteral("abc"));
  QLineEdit* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->setCursorPosition(1);
  {
    QDialog box(grid.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(editor, &out);
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("ABC"));
    EXPECT_EQ(editor->cursorPosition(), 1);
  }
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(editor, &out);
  EXPECT_EQ(openEditor(), nullptr);
  EXPECT_EQ(grid->cellText(0, kRfc), QStringLiteral("ABC"));
}

TEST_F(DataGridTest, EscapeDropsThePendingRow) {
  moveTo(addRow(), kRfc);
  type(QStringLiteral("zz"));
  grid->view()->setFocus();
  QTest::keyClick(openEditor(), Qt::Key_Escape);
  QTest::keyClick(grid->view(), Qt::Key_Escape);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(source->rowCount(), 2);
  EXPECT_EQ(at(addRow(), kRfc).data().toString(), QString());
}

TEST_F(DataGridTest, ANewRowIsStoredByLeavingItForTheLineUnderIt) {
  QAbstractItemModelTester tester(grid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  int stored = 0;
  grid->beforeUpdate = [&](bool&) { grid->setCellValue(kId, QStringLiteral("S1")); };
  grid->afterUpdate = [&] { ++stored; };
  // The first row of an empty grid: Tab off its last visible cell.
  source = annexRows(0);
  grid->bind(source);
  grid->setColumnHidden(kTipo, true);  // the amount is the last cell
  grid->view()->setFocus();
  moveTo(0, kRfc);
  type(QStringLiteral("uno"));
  EXPECT_EQ(grid->model()->rowCount(), 2);  // a fresh new-row line under the new row
  EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
            QStringLiteral("*"));
  moveTo(0, kImporte);
  type(QStringLiteral("5"));
  QTest::keyClick(openEditor(), Qt::Key_Tab);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(source->rowCount(), 1);
  EXPECT_EQ(grid->row(), 1);
  EXPECT_EQ(grid->model()->rowCount(), 3);  // Tab opened the editor on the new-row line
  // Passing on without typing stores nothing and leaves one new-row line.
  int checks = 0;
  grid->beforeUpdate = [&](bool&) {
    ++checks;
    grid->setCellValue(kId, QStringLiteral("S1"));
  };
  moveTo(0, kRfc);
  EXPECT_EQ(checks, 0);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(grid->model()->rowCount(), 2);

  // Down from a second new row stores it too; Escape on a third drops its line.
  moveTo(1, kRfc);
  type(QStringLiteral("dos"));
  QTest::keyClick(openEditor(), Qt::Key_Down);
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(source->rowCount(), 2);
  type(QStringLiteral("tres"));
  EXPECT_EQ(grid->model()->rowCount(), 4);
  QTest::keyClick(openEditor(), Qt::Key_Escape);
  QTest::keyClick(grid->view(), Qt::Key_Escape);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(source->rowCount(), 2);
}

TEST_F(DataGridTest, ReadOnlyGridTakesNoEditsButStillFiltersKeys) {
  grid->setAllowEdits(false);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_FALSE(grid->model()->flags(at(0, kRfc)) & Qt::ItemIsEditable);
  int keysSeen = 0;
  grid->keyPress = [&](int&) { ++keysSeen; };
  moveTo(0, kRfc);
  QTest::keyClicks(grid->view(), QStringLiteral("ab"));
  EXPECT_EQ(keysSeen, 2);
  EXPECT_FALSE(grid->isEditing());
}

// A text export over a file the user already has replaces it only once the export is written
// whole: on a disk that takes no more, it fails and the file keeps what it held.
TEST_F(DataGridTest, AnExportThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("malla.txt"));
  const QByteArray anterior = "MALLA ANTERIOR\r\n";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(anterior);
  }
  {
    test::FileSizeLimit full(anterior.size() + 4);
    EXPECT_FALSE(grid->exportText(path, QStringLiteral("|")));
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), anterior.toStdString());
  f.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("malla.txt")});
  // With room, the export takes the file's place.
  ASSERT_TRUE(grid->exportText(path, QStringLiteral("|")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("RFC|F_PAGO|IMPORTE|TIPO\r\n"));
}

TEST_F(DataGridTest, TwoLevelHeadingsGroupNeighbouringColumns) {
  grid->column(kFecha).group = QStringLiteral("EN CASO DE REMANENTE");
  grid->column(kImporte).group = QStringLiteral("EN CASO DE REMANENTE");
  grid->applyColumns();
  auto* header = qobject_cast<GroupHeaderView*>(grid->view()->horizontalHeader());
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->twoLevels());
  EXPECT_EQ(header->bandOf(kImporte), std::make_pair(int(kFecha), int(kImporte)));
  EXPECT_EQ(header->bandOf(kRfc), std::make_pair(int(kRfc), int(kRfc)));
  const QString html = grid->toHtml();
  EXPECT_TRUE(html.contains(QStringLiteral("<th colspan=\"2\">EN CASO DE REMANENTE</th>")));
}

TEST_F(DataGridTest, ExportAndPrintShowTheVisibleColumnsAsDrawn) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("malla.txt"));
  ASSERT_TRUE(grid->exportText(path, QStringLiteral("|")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  EXPECT_EQ(lines[0], QByteArray("RFC|F_PAGO|IMPORTE|TIPO\r"));
  EXPECT_EQ(lines[2], QByteArray("RFC1|02/01/2009|$2,000.00|NORMAL\r"));

  grid->setCaption(QStringLiteral("CATÁLOGO"));
  GridPrintOptions opt;
  opt.pageHeader = QStringLiteral("Página <n>");
  opt.pageFooter = QStringLiteral("Fecha <date> <time>");
  const GridPrintJob job = gridPrintJob(*grid, opt, QDateTime(QDate(2010, 3, 4), QTime(13, 5, 9)));
  EXPECT_EQ(job.headerHtml, QStringLiteral("Página {%PageNumber}"));
  EXPECT_EQ(job.footerHtml, QStringLiteral("Fecha 04/03/2010 13:05:09"));
  EXPECT_EQ(job.title, QStringLiteral("CATÁLOGO"));
  EXPECT_TRUE(job.bodyHtml.contains(QStringLiteral("$1,000.00")));
  EXPECT_FALSE(job.bodyHtml.contains(QStringLiteral("ID_SOLICITUD")));
  GridPrintJob seen;
  setGridPreviewHandler([&](const GridPrintJob& j) { seen = j; });
  grid->printOut(opt);
  setGridPreviewHandler(nullptr);
  EXPECT_EQ(seen.title, QStringLiteral("CATÁLOGO"));
  // Without a handler the grid goes to the report preview, shown modally.
  QDialog* shown = nullptr;
  QString shownText;
  ui().modalHandlers.push_back([&](QDialog* d) {
    shown = d;
    auto* preview = qobject_cast<wReporteador*>(d);
    if (preview) shownText = preview->report().plainText();
    return 0;
  });
  grid->printOut(opt);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shownText.contains(QStringLiteral("$2,000.00")));
}

// Rows that arrive in batches, as a long list delivers them.
class LazyRows : public GridSource {
 public:
  explicit LazyRows(int total) : total_(total) {}
  int fieldCount() const override { return 2; }
  QString fieldName(int f) const override {
    return f == 0 ? QStringLiteral("N") : QStringLiteral("T");
  }
  ColumnInfo fieldInfo(int f) const override {
    return {fieldName(f), f == 0 ? ColumnKind::Integer : ColumnKind::Text, 10, true};
  }
  int rowCount() const override { return have_; }
  bool canFetchMore() const override { return have_ < total_; }
  int fetchMore(int max) override {
    const int n = qMin(max, total_ - have_);
    have_ += n;
    return n;
  }
  QVariant value(int row, int f) const override {
    return f == 0 ? QVariant(qlonglong(row)) : QVariant(QStringLiteral("fila %1").arg(row));
  }

 private:
  int total_;
  int have_ = 0;
};

TEST_F(DataGridTest, LongListsShowAtOnceAndReadTheRestWhileIdle) {
  auto rows = std::make_shared<LazyRows>(5000);
  grid->initColumns = nullptr;
  grid->setColumns({});
  QAbstractItemModelTester tester(grid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  grid->bind(rows);
  EXPECT_LT(rows->rowCount(), 5000);  // only the first rows at binding
  EXPECT_GT(grid->rows(), 0);
  for (int i = 0; i < 100 && rows->canFetchMore(); ++i) QApplication::processEvents();
  EXPECT_EQ(grid->rows(), 5000);
  GridPrintOptions opt;
  EXPECT_TRUE(gridHtml(*grid, opt).contains(QStringLiteral("fila 4999<")));

  auto more = std::make_shared<LazyRows>(3000);
  grid->bind(more);
  grid->fetchAll();
  EXPECT_EQ(grid->rows(), 3000);
}

}  // namespace

namespace {

// Runs the event loop until `ms` past `since`, and once more after, so that every timer due by
// then (the view's delayed edit, the list's guard against a quick release) has fired however
// slow the machine: a wait of fixed length can end before the loop ran past the due time. A
// coarse timer may fire a twentieth late.
void waitPast(const QElapsedTimer& since, int ms) {
  const qint64 until = ms + ms / 10 + 20;
  while (since.elapsed() < until) QTest::qWait(int(qMax<qint64>(1, until - since.elapsed())));
  QCoreApplication::processEvents();
}

CatalogCombo* shownCombo(QWidget* in) {
  for (CatalogCombo* c : in->findChildren<CatalogCombo*>())
    if (c->isVisible()) return c;
  return nullptr;
}

}  // namespace

// A drop-down cell opens with the mouse (double-click, or a click on the current
// cell) and stays open once events settle; the row picked in its list, by mouse
// or by keyboard, stores the key and shows the description.
TEST_F(DataGridTest, DropDownCellOpensWithTheMouseAndStoresTheChosenKey) {
  const int interval = QApplication::doubleClickInterval();
  for (const bool doubleClick : {true, false}) {
    SCOPED_TRACE(doubleClick ? "double-click, pick with the mouse" : "click again, pick by keys");
    grid->cancelUpdate();
    QWidget* vp = grid->view()->viewport();
    const QPoint cell = grid->view()->visualRect(at(1, kTipo)).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, cell);
    QElapsedTimer clicked;
    clicked.start();
    waitPast(clicked, interval);
    if (doubleClick)
      QTest::mouseDClick(vp, Qt::LeftButton, {}, cell);
    else
      QTest::mouseClick(vp, Qt::LeftButton, {}, cell);
    clicked.start();
    // The editor opens at once on a double-click, after the double-click time on a click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCombo(vp) != nullptr; }))
        << "the list editor never opened";
    waitPast(clicked, interval);
    CatalogCombo* combo = shownCombo(vp);
    ASSERT_NE(combo, nullptr) << "the list editor was closed as it opened";
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_TRUE(grid->isEditing());

    QTest::mouseClick(combo, Qt::LeftButton);
    QElapsedTimer opened;
    opened.start();
    QTableView* list = combo->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    waitPast(opened, interval);  // the list ignores a quick release
    if (doubleClick) {
      const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    } else {
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Return);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(grid->cellValue(1, kTipo), QVariant(QStringLiteral("C")));
    EXPECT_EQ(at(1, kTipo).data().toString(), QStringLiteral("COMPLEMENTARIA"));
  }

  // From the keyboard: a typed key opens the editor, F4 its list.
  grid->cancelUpdate();
  moveTo(0, kTipo);
  QTest::keyClick(grid->view(), Qt::Key_C);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownCombo(grid->view()->viewport()) != nullptr; }));
  CatalogCombo* combo = shownCombo(grid->view()->viewport());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->hasFocus());
  QTest::keyClick(combo, Qt::Key_F4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return combo->listView()->isVisible(); }));
}

// Keys typed right after a click go to the cell clicked, as keys typed later do: a click on the
// current cell waits the double-click time before it opens the editor, and a key typed meanwhile
// opens it with that key, never searching the rows for a text that starts with it (which moved
// the typing to a stored row). Clicks on the new-row line's current cell or on another of its
// cells; keys at once or once the wait is over; a first key that starts a stored row's text, or
// none. What was typed is stored as a new row; the stored rows stay as they were.
TEST_F(DataGridTest, KeysTypedRightAfterAClickGoToTheCellClicked) {
  grid->beforeUpdate = [&](bool&) { grid->setCellValue(kId, QStringLiteral("S1")); };
  QApplication::setActiveWindow(grid.get());
  const int interval = QApplication::doubleClickInterval();
  const auto rfcs = [&] {
    QStringList out;
    for (int r = 0; r < source->rowCount(); ++r) out << source->value(r, kRfc).toString();
    return out;
  };
  for (const bool onCurrent : {true, false})
    for (const bool atOnce : {true, false})
      for (const QString typed : {QStringLiteral("RFC9"), QStringLiteral("XYZ")}) {
        SCOPED_TRACE((onCurrent ? "the current cell, " : "another cell, ") +
                     std::string(atOnce ? "at once, " : "after the wait, ") + typed.toStdString());
        source = annexRows();
        grid->bind(source);
        const int line = addRow();
        moveTo(line, onCurrent ? kRfc : kFecha);
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                          grid->view()->visualRect(at(line, kRfc)).center());
        QElapsedTimer clicked;
        clicked.start();
        if (!atOnce) waitPast(clicked, 2 * interval);
        for (const QChar c : typed) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        EXPECT_EQ(grid->row(), line);
        EXPECT_EQ(grid->col(), kRfc);
        ASSERT_TRUE(grid->update());
        EXPECT_EQ(rfcs(), (QStringList{QStringLiteral("RFC0"), QStringLiteral("RFC1"), typed}));
      }
}

// Once a row is picked in a drop-down cell and its list is closed, Up and Down move to
// the row above or below as in every other cell; they never change the picked value.
TEST_F(DataGridTest, UpAndDownAfterAPickMoveTheRowAndKeepTheValue) {
  struct Case {
    int from;
    Qt::Key pick;  // in the open list
    const char* picked;
    Qt::Key move;  // with the list closed
    int to;
  };
  for (const Case& c :
       {Case{0, Qt::Key_Up, "N", Qt::Key_Down, 1}, Case{1, Qt::Key_Down, "C", Qt::Key_Up, 0}}) {
    SCOPED_TRACE(c.picked);
    grid->cancelUpdate();
    moveTo(c.from, kTipo);
    QTest::keyClick(grid->view(), Qt::Key_F2);
    CatalogCombo* combo = nullptr;
    for (CatalogCombo* e : grid->view()->viewport()->findChildren<CatalogCombo*>())
      if (e->isVisible()) combo = e;
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->listView()->isVisible(); }));
    QTest::keyClick(combo->listView(), c.pick);
    QTest::keyClick(combo->listView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->listView()->isVisible(); }));
    QTest::keyClick(combo, c.move);
    EXPECT_EQ(grid->row(), c.to);
    EXPECT_EQ(grid->cellValue(c.from, kTipo), QVariant(QString::fromLatin1(c.picked)));
  }
}

// One way through every grid: Tab and Shift+Tab pass over locked (calculated) cells, F4
// opens a list cell's list, an amount shows as money outside its editor (also as typed in
// the row being added) and as plain digits inside it.
TEST_F(DataGridTest, TabSkipsLockedCellsF4OpensTheListAndAmountsEditAsDigits) {
  grid->column(kFecha).locked = true;
  grid->applyColumns();
  grid->view()->setFocus();
  moveTo(0, kRfc);
  QTest::keyClick(grid->view(), Qt::Key_Tab);
  EXPECT_EQ(grid->col(), int(kImporte));
  QTest::keyClick(grid->view(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->col(), int(kRfc));

  moveTo(0, kTipo);
  QTest::keyClick(grid->view(), Qt::Key_F4);
  CatalogCombo* combo = nullptr;
  for (CatalogCombo* c : grid->view()->viewport()->findChildren<CatalogCombo*>())
    if (c->isVisible()) combo = c;
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return combo->listView()->isVisible(); }));
  combo->hidePopup();
  grid->cancelUpdate();

  EXPECT_EQ(at(0, kImporte).data().toString(), QStringLiteral("$1,000.00"));
  moveTo(0, kImporte);
  QTest::keyClick(grid->view(), Qt::Key_F2);
  ASSERT_NE(openEditor(), nullptr);
  EXPECT_EQ(openEditor()->text(), QStringLiteral("1000"));
  QTest::keyClick(openEditor(), Qt::Key_Escape);
  EXPECT_FALSE(grid->isCellChanged(kImporte));  // only looked at: no change of the cell
  grid->cancelUpdate();

  // The row in edit shows its amounts as digits, typed or put there by a row check; stored,
  // they show as money.
  grid->beforeUpdate = [&](bool&) {
    grid->setCellValue(kId, QStringLiteral("S1"));
    grid->setCellValue(kRfc, QStringLiteral("NUEVO"));
  };
  moveTo(addRow(), kImporte);
  type(QStringLiteral("2500"));
  moveTo(addRow(), kRfc);
  EXPECT_TRUE(grid->isAddingNew());
  EXPECT_EQ(at(addRow(), kImporte).data().toString(), QStringLiteral("2500"));
  grid->setCellValue(kImporte, Currency::fromUnits(2600).toVariant());
  EXPECT_EQ(at(addRow(), kImporte).data().toString(), QStringLiteral("2600"));
  const int stored = addRow();
  ASSERT_TRUE(grid->update());
  EXPECT_EQ(at(stored, kImporte).data().toString(), QStringLiteral("$2,600.00"));
}

// Tab walks the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the window's control
// after it and before it, from a cell and from an open cell, whose text stays in the row.
TEST_F(DataGridTest, CtrlTabLeavesTheGridWhereTabWalksItsCells) {
  QDialog window;
  auto* before = new QLineEdit(&window);
  auto* after = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(before);
  layout->addWidget(grid.get());
  layout->addWidget(after);
  QWidget::setTabOrder(before, grid->view());
  QWidget::setTabOrder(grid->view(), after);
  window.show();
  QApplication::setActiveWindow(&window);
  struct Case {
    const char* what;
    bool typing;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QLineEdit* lands;
  };
  const Case cases[] = {
      {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, after},
      {"Ctrl+Shift+Tab", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before},
      {"Ctrl+Tab, typing", true, Qt::Key_Tab, Qt::ControlModifier, after},
      {"Ctrl+Shift+Tab, typing", true, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->cancelUpdate();
    grid->view()->setFocus(Qt::TabFocusReason);
    moveTo(0, kRfc);
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid->view());
    EXPECT_EQ(grid->col(), int(kFecha));
    QWidget* from = grid->view();
    if (c.typing) {
      moveTo(0, kRfc);
      type(QStringLiteral("otro"));
      from = openEditor();
      ASSERT_NE(from, nullptr);
    }
    QTest::keyClick(from, c.key, c.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), c.lands);
    EXPECT_EQ(openEditor(), nullptr);
    if (c.typing) EXPECT_EQ(at(0, kRfc).data().toString(), QStringLiteral("OTRO"));
  }
  grid->setParent(nullptr);  // the fixture owns it
}

// Supr on a cell of the row being added clears that cell and keeps the row; on a stored row
// it asks before deleting it.
TEST_F(DataGridTest, DeleteKeyClearsACellOfTheNewRowAndAsksBeforeDeletingAStoredOne) {
  grid->view()->setFocus();
  moveTo(addRow(), kRfc);
  type(QStringLiteral("nuevo"));
  moveTo(addRow(), kImporte);
  type(QStringLiteral("75"));
  moveTo(addRow(), kRfc);
  moveTo(addRow(), kImporte);  // the editor closed, the cell current
  ui().reset();
  QTest::keyClick(grid->view(), Qt::Key_Delete);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_TRUE(grid->isAddingNew());
  EXPECT_EQ(grid->cellText(kImporte), QString());
  EXPECT_EQ(grid->cellText(kRfc), QStringLiteral("NUEVO"));
  EXPECT_EQ(source->rowCount(), 2);

  grid->cancelUpdate();
  moveTo(0, kRfc);
  ui().answers = {MsgAnswer::No};
  QTest::keyClick(grid->view(), Qt::Key_Delete);
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(source->rowCount(), 2);
}
