#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class UiServicesTest : public test::AppTest {};

TEST_F(UiServicesTest, ScriptedBoxRecordsTextAndAnswersByDefaultButton) {
  const auto answer = q7305::ui().message(QStringLiteral("¿ Desea finalizar su sesión ?"),
                                          QStringLiteral("Confirmar"), MsgIcon::Question,
                                          MsgButtons::YesNo, MsgDefault::Second);
  EXPECT_EQ(answer, MsgAnswer::No);
  ui().answers.push_back(MsgAnswer::Yes);
  EXPECT_EQ(q7305::ui().message(QStringLiteral("x"), QStringLiteral("t"), MsgIcon::Question,
                                MsgButtons::YesNo, MsgDefault::Second),
            MsgAnswer::Yes);
  ASSERT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(ui().messages[0].text, QStringLiteral("¿ Desea finalizar su sesión ?"));
  EXPECT_EQ(ui().messages[0].defaultButton, MsgDefault::Second);
}

TEST_F(UiServicesTest, HourglassIsResetOnEveryExitPath) {
  try {
    HourglassGuard busy;
    EXPECT_EQ(ui().busyDepth, 1);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(ui().busyDepth, 0);
}

TEST_F(UiServicesTest, ModalWindowsRunTheQueuedHandler) {
  QDialog dlg;
  dlg.setObjectName(QStringLiteral("wPrueba"));
  ui().modalHandlers.push_back([](QDialog* d) {
    d->setWindowTitle(QStringLiteral("visto"));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(q7305::ui().showModal(&dlg), QDialog::Accepted);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("visto"));
  EXPECT_EQ(q7305::ui().showModal(&dlg), QDialog::Rejected);
  EXPECT_EQ(ui().modalShown, QStringList({"wPrueba", "wPrueba"}));
}


// The open and save dialogs as the program shows them: every text a clerk reads is Spanish
// (the system's language is not), and a request file's name shows whole.
TEST_F(UiServicesTest, FileDialogsSpeakSpanishAndShowRequestFileNamesWhole) {
  ASSERT_TRUE(installSpanishTranslations());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = QStringLiteral("XAXX010101AB1202412311200000032.ZPK");
  QDir(dir.path()).mkdir(QStringLiteral("SOLICITUDES"));
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QStringList english = {QStringLiteral("Folder"), QStringLiteral("File"),
                               QStringLiteral("Look in"), QStringLiteral("Cancel"),
                               QStringLiteral("Save"),   QStringLiteral("Open"),
                               QStringLiteral("Name"),   QStringLiteral("Date"),
                               QStringLiteral("Type"),   QStringLiteral("Dec")};
  for (const bool save : {false, true}) {
    std::unique_ptr<QFileDialog> d(newFileDialog(nullptr, QStringLiteral("Abrir"),
                                                 save ? dir.filePath(name) : dir.path(),
                                                 QStringLiteral("Archivos (*.ZPK)"), save));
    d->show();
    auto* files = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    QAbstractItemModel* model = files->model();
    const QModelIndex root = files->rootIndex();
    QTRY_COMPARE(model->rowCount(root), 2);
    QStringList shown;
    for (int c = 0; c < model->columnCount(root); ++c)
      shown << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(root); ++r)
      for (int c = 0; c < model->columnCount(root); ++c)
        shown << model->index(r, c, root).data().toString();
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
      if (b->isVisible()) shown << b->text();
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->isVisible()) shown << l->text();
    const QString all = shown.join(u'|');
    for (const QString& word : english)
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b"))
                       .match(all)
                       .hasMatch())
          << word.toStdString() << " in " << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Carpeta"))) << all.toStdString();
    // The name column and the dialog are wide enough for the name.
    EXPECT_GE(files->header()->sectionSize(0), files->fontMetrics().horizontalAdvance(name) + 24);
    EXPECT_GE(d->width(), files->header()->sectionSize(0) + 400);
  }
}

}  // namespace
}  // namespace q7305
