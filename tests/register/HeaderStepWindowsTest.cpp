// Every annex window whose grids follow its header, with a stored header row: a grid row
// stored leaves Guardar and Restaurar as the header's own edits left them, and closing asks
// about pending changes only when the header holds an unsaved edit.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "controls/CatalogCombo.h"
#include "controls/FilteredLineEdit.h"
#include "grid/DataGrid.h"
#include "register/AnnexFolders.h"
#include "session/Session.h"
#include "support/DbFixture.h"
#include "register/EveryAnnexRequest.h"

namespace q7305 {
namespace {

using annex::AnnexWindow;

const QString kPending = QStringLiteral("pendientes de guardar");

class HeaderStepWindows : public test::DbTest {
 protected:
  // Runs `step` on the window `name` as it opens; false when no window of that name opened.
  bool opened(const QString& name, const std::function<void(AnnexWindow&)>& step) {
    ui().modalHandlers.push_back([&step](QDialog* d) {
      if (auto* w = qobject_cast<AnnexWindow*>(d)) step(*w);
      return 0;
    });
    return abrirAnexo(name, nullptr);
  }
  static bool followsHeader(const AnnexWindow& w) {
    for (int i = 0; i < w.gridCount(); ++i)
      if (w.grid(i)->def().followsHeader) return true;
    return false;
  }
  // The user edits the header: types in the first field open to typing, else picks the
  // first entry of the first list (the windows whose fields wait for a choice). False when
  // the header offers neither.
  static bool editHeader(const AnnexWindow& w) {
    for (const annex::FieldDef& f : w.def().fields) {
      if (f.calculated || f.readOnly) continue;
      auto* e = qobject_cast<FilteredLineEdit*>(w.field(f.index));
      if (e && e->isEnabled() && !e->isReadOnly()) {
        QTest::keyClicks(e, QStringLiteral("1"));
        return true;
      }
    }
    for (const annex::FieldDef& f : w.def().fields) {
      auto* c = qobject_cast<CatalogCombo*>(w.field(f.index));
      if (!c || !c->isEnabled() || c->rows() == 0) continue;
      c->setRow(0);
      emit c->chosen();
      return true;
    }
    return false;
  }
  // A row typed in the first grid that follows the header and stored, as far as the
  // window sees it: the grid's Change, then what follows a stored row.
  static void rowStored(AnnexWindow& w) {
    for (int i = 0; i < w.gridCount(); ++i) {
      annex::AnnexGrid* g = w.grid(i);
      if (!g->def().followsHeader) continue;
      g->grid()->raiseChange();
      ASSERT_TRUE(w.btnGuardar->isEnabled());
      g->afterUpdate();
      return;
    }
  }
  // The texts the closing showed (the scripted user keeps the window open).
  QStringList closing(AnnexWindow& w) {
    ui().reset();
    ui().answers = {MsgAnswer::No, MsgAnswer::No, MsgAnswer::No};
    w.Form_Unload();
    QStringList out;
    for (const MessageCall& m : ui().messages) out << m.text;
    return out;
  }
};

TEST_P(HeaderStepWindows, GuardarAfterARowTellsOfTheHeadersOwnEdits) {
  // A year with a cash-deposit tax rate.
  test::storeRequestForEveryAnnex(cn(), QStringLiteral("012009 - 122009"));
  int windows = 0;
  for (const QString& name : anexosRegistrados()) {
    SCOPED_TRACE(name.toStdString());
    QString table;
    ASSERT_TRUE(opened(name, [&](AnnexWindow& w) {
      if (followsHeader(w)) table = w.def().table;
    }));
    if (table.isEmpty()) continue;
    ++windows;
    // A stored header row, as its first Guardar leaves it.
    cn().execute(QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(cn().quoted(table)),
                 {gsIdSolicitud});
    ASSERT_TRUE(opened(name, [&](AnnexWindow& w) {
      ASSERT_TRUE(w.hasHeaderRow());
      w.btnGuardar->setEnabled(false);
      w.btnRestaurar->setEnabled(false);

      // A row and nothing else: Guardar and Restaurar off again, no pending-changes question.
      rowStored(w);
      EXPECT_FALSE(w.btnGuardar->isEnabled());
      EXPECT_FALSE(w.btnRestaurar->isEnabled());
      EXPECT_FALSE(w.hasPendingChanges());
      EXPECT_FALSE(closing(w).join(u'|').contains(kPending));

      // A header edit, then a row: the edit is still unsaved, and closing says so
      // (after the empty sections, where the window asks about them first).
      ASSERT_TRUE(editHeader(w));
      ASSERT_TRUE(w.btnGuardar->isEnabled());
      rowStored(w);
      EXPECT_TRUE(w.btnGuardar->isEnabled());
      EXPECT_TRUE(w.hasPendingChanges());
      const QString asked = closing(w).join(u'|');
      EXPECT_TRUE(asked.contains(kPending) || asked.contains(QStringLiteral("No ha capturado")))
          << asked.toStdString();

      // After Restaurar, a row typed and then dropped leaves pending what was before it.
      w.btnRestaurar_Click();
      const bool before = w.hasPendingChanges();
      for (int i = 0; i < w.gridCount(); ++i)
        if (w.grid(i)->def().followsHeader) w.grid(i)->grid()->raiseChange();
      EXPECT_TRUE(w.btnGuardar->isEnabled());
      EXPECT_EQ(w.hasPendingChanges(), before);
      EXPECT_EQ(closing(w).join(u'|').contains(kPending), before);
    }));
  }
  // ANEXO 1, 2A, 2A BIS, 8, 8 bis, 8A, 8A bis, 9, 9 bis, 9A, 10, 10 bis, 10C, 10D, 10E and
  // the cash-deposit differences.
  EXPECT_GE(windows, 15);
}

// Such a grid stays grey until the header is stored; the guide's page of the annex windows
// names every annex whose grid waits, where it says so.
TEST_P(HeaderStepWindows, TheGuideNamesEveryAnnexWhoseGridWaitsForTheHeader) {
  test::storeRequestForEveryAnnex(cn());
  QStringList waiting;
  for (const QString& name : anexosRegistrados()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(opened(name, [&](AnnexWindow& w) {
      for (int i = 0; i < w.gridCount(); ++i) {
        if (!w.grid(i)->def().followsHeader) continue;
        EXPECT_FALSE(w.grid(i)->grid()->isEnabled());
        // "ANEXO 10C" is "10C" in the guide.
        waiting << w.def().designCaption.trimmed().section(u' ', 1).toUpper();
        return;
      }
    }));
  }
  QFile file(QStringLiteral(Q7305_SOURCE_DIR "/config/Q7305.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  const QString page =
      html.section(QStringLiteral("name=\"anexo\""), 1).section(QStringLiteral("<h2>"), 0, 0);
  const QRegularExpressionMatch said =
      QRegularExpression(QStringLiteral("Las mallas de los anexos (.+?) sólo aceptan renglones"),
                         QRegularExpression::DotMatchesEverythingOption)
          .match(page);
  ASSERT_TRUE(said.hasMatch());
  QStringList named =
      said.captured(1).simplified().toUpper().split(QRegularExpression(QStringLiteral(", | Y ")));
  named.sort();
  waiting.sort();
  waiting.removeDuplicates();
  EXPECT_EQ(named, waiting) << named.join(u'|').toStdString() << "\n"
                            << waiting.join(u'|').toStdString();
}

Q7305_DB_ENGINES(HeaderStepWindows);

}  // namespace
}  // namespace q7305
