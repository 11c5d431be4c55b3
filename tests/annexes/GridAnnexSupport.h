#pragma once
// What the tests of the grid annexes do alike: a row given as cells and changed cell by cell,
// the clock of 15/06/2010, the sums shown under a grid, typing into a cell as the user does,
// selecting rows for the grid's own delete, the close question, the window's heading and the
// report templates. Each test file keeps only its window's rows, texts and rules.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <tuple>

#include "annexes/AnnexTestSupport.h"
#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/RetentionGrid.h"
#include "controls/CurrencyEdit.h"
#include "controls/FilteredLineEdit.h"
#include "grid/GridModel.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportEngine.h"

namespace q7305::test {

using Cells = std::vector<std::pair<int, QVariant>>;

// `base` with `changes`: a cell it names takes the new value, any other is added after.
inline Cells withCells(Cells base, const Cells& changes) {
  for (const auto& [c, v] : changes) {
    bool found = false;
    for (auto& cell : base)
      if (cell.first == c) {
        cell.second = v;
        found = true;
      }
    if (!found) base.push_back({c, v});
  }
  return base;
}

// A foreign retention row: the name, then per month (0 = January) the amount and rate texts.
inline Cells foreignRow(const QString& name,
                        const std::vector<std::tuple<int, QString, QString>>& months) {
  Cells cells{{annex::RetentionGrids::NOMBRE_BANCO, name}};
  for (const auto& [m, amount, rate] : months) {
    cells.emplace_back(annex::RetentionGrids::amountColumn(annex::RetentionLayout::Foreign, m),
                       amount);
    cells.emplace_back(annex::RetentionGrids::rateColumn(m), rate);
  }
  return cells;
}

// A new row of the grid with `cells` typed and not left yet.
inline void typeRow(DataGrid* g, const Cells& cells) {
  g->setRow(g->rows());
  for (const auto& [c, v] : cells) g->setCellValue(c, v);
}

// A new row typed with `cells` and left: true when it is stored.
inline bool storeTyped(DataGrid* g, const Cells& cells) {
  scriptedUi()->reset();
  typeRow(g, cells);
  return g->update();
}

// Exactly `rows` selected, as the grid's own delete takes them.
inline void selectRows(DataGrid* g, std::initializer_list<int> rows) {
  g->clearSelection();
  for (int r : rows) g->selectRow(r);
}
// Row r current and the only one selected.
inline void selectOnly(DataGrid* g, int r) {
  g->setRow(r);
  selectRows(g, {r});
}

// The sums under a grid as shown (-1 where one shows nothing), and three of them in units.
inline std::vector<Currency> shownTotals(const annex::AnnexGrid& g) {
  std::vector<Currency> out;
  for (CurrencyEdit* e : g.totals()) out.push_back(e->amount().value_or(Currency::fromUnits(-1)));
  return out;
}
inline std::vector<Currency> units(qint64 a, qint64 b, qint64 c) {
  return {Currency::fromUnits(a), Currency::fromUnits(b), Currency::fromUnits(c)};
}

// Typing into the new row of a grid as the user does: the first key opens the cell's editor,
// the rest go to the editor, then the current cell moves to `leave` so the cell takes it.
struct CellTyping {
  DataGrid* g;
  int leave;
  FilteredLineEdit* editor() const {
    for (auto* e : g->view()->viewport()->findChildren<FilteredLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  void enter(int col) const { g->view()->setCurrentIndex(g->model()->index(g->rows(), col)); }
  void type(int col, const QString& text) const {
    enter(col);
    QTest::keyClicks(g->view(), text.left(1));
    FilteredLineEdit* e = editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, text.mid(1));
    enter(leave);
  }
  // `first` typed, then `pasted` pasted into the editor, then the cell left for `then`.
  void paste(int col, const QString& first, const QString& pasted, int then) const {
    enter(col);
    QTest::keyClicks(g->view(), first);
    ASSERT_NE(editor(), nullptr);
    editor()->insertFiltered(pasted);
    enter(then);
  }
};

// The annex tests whose "today" is 15/06/2010 at noon.
class DatedAnnexTest : public AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    clock_ = std::make_unique<ScopedClock>(QDateTime(QDate(2010, 6, 15), QTime(12, 0)));
  }
  void TearDown() override {
    clock_.reset();
    AnnexTest::TearDown();
  }
  static bool add(annex::AnnexWindow& w, const Cells& cells, int grid = 0) {
    return addRow(w.grid(grid)->grid(), cells);
  }

 private:
  std::unique_ptr<ScopedClock> clock_;
};

// The texts shown so far.
inline QStringList shownTexts() {
  QStringList out;
  for (const MessageCall& m : scriptedUi()->messages) out << m.text;
  return out;
}

inline const QString kCloseQuestion = QStringLiteral("¿Realmente desea cerrar el módulo?");
inline const QString kPendingCloseQuestion =
    QStringLiteral(
        "Existen cambios que están pendientes de guardar, si no los guarda se "
        "perderán.\r\n\r\n") +
    kCloseQuestion;
inline const QString kDeleteAllQuestion =
    QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?");

// Closing answered No: the window stays, `asked` was the one question, Confirmar... with No as
// the default.
inline void expectCloseAsks(annex::AnnexWindow& w, const QString& asked = kCloseQuestion) {
  ScriptedUiServices& ui = *scriptedUi();
  ui.reset();
  ui.answers = {MsgAnswer::No};
  EXPECT_FALSE(w.Form_Unload());
  EXPECT_EQ(shownTexts(), QStringList{asked});
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages[0].title, QStringLiteral("Confirmar..."));
  EXPECT_EQ(ui.messages[0].defaultButton, MsgDefault::Second);
}

inline const QString kSaveDataQuestion =
    QStringLiteral("¿ Realmente desea que se guarden los datos ?");

// Guardar clicked with `answer` ready for its question.
inline void clickSave(annex::AnnexWindow& w, MsgAnswer answer = MsgAnswer::Yes) {
  scriptedUi()->answers = {answer};
  w.btnGuardar_Click();
}

// A row stored: its question (Question icon, titled `questionTitle`, Yes the default), then
// the information notice `stored`.
inline void expectRowStored(const QString& question, const QString& stored,
                            const QString& questionTitle = QStringLiteral("Confirmar...")) {
  const auto& shown = scriptedUi()->messages;
  EXPECT_EQ(shownTexts(), (QStringList{question, stored}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].icon, MsgIcon::Question);
  EXPECT_EQ(shown[0].title, questionTitle);
  EXPECT_EQ(shown[0].defaultButton, MsgDefault::First);
  EXPECT_EQ(shown[1].icon, MsgIcon::Information);
  EXPECT_EQ(shown[1].title, QStringLiteral("Aviso!!!"));
}

// Eliminar clicked with `answer` ready for its question.
inline void clickDeleteAll(annex::AnnexWindow& w, MsgAnswer answer = MsgAnswer::Yes) {
  scriptedUi()->reset();
  scriptedUi()->answers = {answer};
  w.btnEliminar_Click();
}

// Guardar refused: one critical "Aviso!!!" saying `message`.
inline void expectSaveRefused(annex::AnnexWindow& w, const QString& message) {
  scriptedUi()->reset();
  w.btnGuardar_Click();
  const auto& shown = scriptedUi()->messages;
  ASSERT_EQ(shown.size(), 1u) << message.toStdString();
  EXPECT_EQ(shown[0].text, message);
  EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(shown[0].title, QStringLiteral("Aviso!!!"));
}

// Before the header row is stored the grid is disabled, refuses a new row saying `message`,
// and there is nothing to delete or print.
inline void expectGridWaitsForHeader(annex::AnnexWindow& w, const QString& message) {
  EXPECT_FALSE(w.grid()->grid()->isEnabled());
  EXPECT_FALSE(w.btnEliminar->isEnabled());
  EXPECT_FALSE(w.btnImprimir->isEnabled());
  bool cancel = false;
  w.grid()->beforeInsert(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(shownTexts().value(shownTexts().size() - 1), message);
}

// A profile that may not edit: the header panel disabled, no Guardar nor Eliminar, Imprimir on.
inline void expectOnlyLooks(const annex::AnnexWindow& w, const QWidget* headerPanel) {
  EXPECT_FALSE(headerPanel->isEnabled());
  EXPECT_FALSE(w.btnGuardar->isVisible());
  EXPECT_FALSE(w.btnEliminar->isVisible());
  EXPECT_TRUE(w.btnImprimir->isEnabled());
}

// The window's name and title, the period in its heading.
inline void expectHeading(const annex::AnnexWindow& w, const QString& name, const QString& title) {
  EXPECT_EQ(w.objectName(), name);
  EXPECT_EQ(w.windowTitle(), title + gsIdSolicitud);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPrincipales2"))->text(),
            QStringLiteral("EJERCICIO:"));
  EXPECT_EQ(w.headerValue(2)->text(), gsPeriodo);
}

// One page captioned `caption`, or none when the caption is null.
inline void expectPage(const annex::AnnexWindow& w, const QString& caption) {
  if (caption.isNull()) {
    EXPECT_EQ(w.pages(), nullptr);
    return;
  }
  ASSERT_NE(w.pages(), nullptr);
  EXPECT_EQ(w.pages()->count(), 1);
  EXPECT_EQ(w.pages()->tabText(0), caption);
}

// What a window of one grid shows around it: its name, title, page (null: none), the grid's
// caption and the note under it, and whether a second note tells the operation number's rule.
struct GridWindowLook {
  QString name, title, page, caption, note;
  bool operationNote;
};
inline void expectLook(const annex::AnnexWindow& w, const GridWindowLook& look) {
  expectHeading(w, look.name, look.title);
  expectPage(w, look.page);
  EXPECT_EQ(w.grid()->grid()->caption(), look.caption);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblEtiquetas0"))->text(), look.note);
  if (look.operationNote)
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblEtiquetas1"))
                    ->text()
                    .startsWith(QStringLiteral("** El Número de Operación es un dato numérico")));
}
// Window W opened as declaration `anexo`, loaded and showing `look` (null when it does not
// load).
template <class W, class Anexo>
std::unique_ptr<W> openShowing(Anexo anexo, const GridWindowLook& look) {
  auto w = std::make_unique<W>(anexo);
  if (!w->load()) {
    ADD_FAILURE() << look.name.toStdString() << " does not load";
    return nullptr;
  }
  expectLook(*w, look);
  return w;
}

// The report template of `window` for the request's format, copied to the program's folder,
// opens on the request's rows.
inline void expectReportOpens(const QString& window) {
  QDir().mkpath(programFolder() + QStringLiteral("/Reportes"));
  const QString file =
      window + QStringLiteral("_") + gsIdSolicitud.right(2) + QStringLiteral(".RPT");
  ASSERT_TRUE(QFile::copy(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + file,
                          programFolder() + QStringLiteral("/Reportes/") + file));
  const QString path = annexReportPath(window, gsIdSolicitud);
  EXPECT_TRUE(path.endsWith(file)) << path.toStdString();
  OrbeCrViewer viewer;
  scriptedUi()->reset();
  EXPECT_TRUE(viewer.ConfigurarReporte(path, {QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}))
      << file.toStdString() << " " << shownTexts().value(shownTexts().size() - 1).toStdString();
  viewer.CerrarReporte();
}

// The text `window`'s template of a format (the request's unless named) prints for the
// request.
inline QString printedTemplate(Connection& cn, const QString& window,
                               const QString& format = gsIdSolicitud.right(2)) {
  ConnectionDataSource source(cn);
  return renderReportFile(QStringLiteral(Q7305_SOURCE_DIR "/reports/") + window +
                              QStringLiteral("_") + format + QStringLiteral(".RPT"),
                          {QStringLiteral("ID_SOLICITUD"), gsIdSolicitud}, {}, source)
      .plainText();
}

// The load of a window whose stimuli are all withdrawn: refused with one critical "Aviso!!!",
// the busy cursor given back.
inline void expectNoStimuliInForce(annex::AnnexWindow& w) {
  scriptedUi()->reset();
  EXPECT_FALSE(w.load());
  EXPECT_EQ(
      shownTexts(),
      QStringList{QStringLiteral("No existen estímulos activos registrados en la base de datos.")});
  ASSERT_FALSE(scriptedUi()->messages.empty());
  EXPECT_EQ(scriptedUi()->messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(scriptedUi()->messages[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(scriptedUi()->busyDepth, 0);
}

// Row r alone selected and deleted with the grid's own delete (its question answered as
// scripted).
inline bool deleteOnly(DataGrid* g, int r) {
  selectOnly(g, r);
  scriptedUi()->reset();
  return g->deleteSelected();
}
inline const QString kRowDeleted =
    QStringLiteral("El registro seleccionado se eliminó correctamente.");

// pf_ValidarDatos from the first page with the focus on the window: with `focus` 0 it passes
// silently; else one critical "Aviso!!!" with `message`, page `page` brought forward and the
// focus in field `focus`.
inline void expectValidation(annex::AnnexWindow& w, const QString& message, int page, int focus) {
  w.pages()->setCurrentIndex(0);
  w.setFocus();
  scriptedUi()->reset();
  const bool ok = w.pf_ValidarDatos();
  SCOPED_TRACE(message.toStdString());
  const auto& shown = scriptedUi()->messages;
  if (focus == 0) {
    EXPECT_TRUE(ok);
    EXPECT_TRUE(shown.empty());
    return;
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, message);
  EXPECT_EQ(shown[0].title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(w.pages()->currentIndex(), page);
  QWidget* f = QApplication::focusWidget();
  EXPECT_TRUE(f && (f == w.field(focus) || w.field(focus)->isAncestorOf(f))) << focus;
}

}  // namespace q7305::test
