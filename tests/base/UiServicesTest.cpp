#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtEndian>
#include <memory>
#include <set>

#include "base/ScreenArea.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class UiServicesTest : public test::AppTest {};

// The longest name a request file is proposed under, as the deciphered copy gets it: a
// Formato 32 name with a 13-character RFC of wide letters, a three-digit refund type, both
// periods, declaration type and date, a 30-digit operation number and six time digits.
const QString kLongestName = QStringLiteral("WWWW991231WW9") + QStringLiteral("313") +
                             QStringLiteral("1299") + QStringLiteral("1299") + QStringLiteral("5") +
                             QStringLiteral("311299") + QString(30, u'9') + QStringLiteral("H") +
                             QStringLiteral("235959") + QStringLiteral("32.ZPK.DEC");

// Every text a dialog shows or can show: its widgets' texts and tooltips, its actions
// (the list's context menu), its combo entries and the list's column headings.
QStringList everyText(QFileDialog& d) {
  QStringList out;
  for (QWidget* w : d.findChildren<QWidget*>()) {
    out << w->toolTip() << w->whatsThis();
    if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  }
  for (QAction* a : d.findChildren<QAction*>()) out << a->text() << a->toolTip();
  if (auto* files = d.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int c = 0; c < files->model()->columnCount(files->rootIndex()); ++c)
      out << files->model()->headerData(c, Qt::Horizontal).toString();
  out.removeAll(QString());
  return out;
}

// (context, source text) of every message of a Qt translation file.
std::set<std::pair<QByteArray, QByteArray>> messagesOf(const QString& qmPath) {
  QFile f(qmPath);
  std::set<std::pair<QByteArray, QByteArray>> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray qm = f.readAll();
  auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(qm.constData() + at); };
  constexpr qsizetype kMagic = 16;
  constexpr char kMessages = 0x69, kEnd = 1, kTranslation = 3, kObsolete = 5, kSource = 6,
                 kContext = 7, kComment = 8;
  for (qsizetype p = kMagic; p + 5 <= qm.size();) {
    const char tag = qm[p];
    const qsizetype len = u32(p + 1);
    if (tag == kMessages) {
      QByteArray context, source;
      for (qsizetype i = p + 5; i < p + 5 + len;) {
        const char t = qm[i++];
        if (t == kEnd) {
          out.emplace(context, source);
          context.clear();
          source.clear();
        } else if (t == kTranslation || t == kSource || t == kContext || t == kComment) {
          const quint32 n = u32(i);
          i += 4;
          if (n == 0xFFFFFFFF) continue;
          if (t == kSource) source = qm.mid(i, n);
          if (t == kContext) context = qm.mid(i, n);
          i += n;
        } else if (t != kObsolete) {
          break;
        }
      }
    }
    p += 5 + len;
  }
  return out;
}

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

// The boxes a transaction's steps would show wait for its owner: each shows as it was asked
// for, in order, with the pointer reset where its step reset it; a question is asked at once;
// an inner owner's boxes wait for the outermost one.
TEST_F(UiServicesTest, HeldBoxesShowWhenTheirOwnerReleasesThem) {
  std::vector<std::pair<QString, int>> shown;  // text, the pointer's depth when it showed
  ui().onMessage = [&](const MessageCall& m) { shown.push_back({m.text, ui().busyDepth}); };
  HourglassGuard busy;
  {
    HeldMessages outer;
    EXPECT_EQ(q7305::ui().message(QStringLiteral("uno"), QStringLiteral("Aviso!!!"),
                                  MsgIcon::Critical, MsgButtons::Ok, MsgDefault::Second),
              MsgAnswer::Ok);
    {
      HeldMessages inner;
      q7305::ui().resetCursor();
      q7305::ui().message(QStringLiteral("dos"), QStringLiteral("t"));
      ui().answers = {MsgAnswer::Yes};
      EXPECT_EQ(q7305::ui().message(QStringLiteral("¿tres?"), QStringLiteral("t"),
                                    MsgIcon::Question, MsgButtons::YesNo),
                MsgAnswer::Yes);
      EXPECT_EQ(ui().busyDepth, 0);
      q7305::ui().pushBusyCursor();  // the step goes on under the hourglass
      inner.release();
      EXPECT_FALSE(inner.holding());
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, QStringLiteral("¿tres?"));
    outer.release();
    q7305::ui().message(QStringLiteral("cuatro"), QStringLiteral("t"));  // held no more
  }
  ASSERT_EQ(ui().messages.size(), 4u);
  EXPECT_EQ(shown, (std::vector<std::pair<QString, int>>{
                       {"¿tres?", 0}, {"uno", 1}, {"dos", 0}, {"cuatro", 0}}));
  const MessageCall& first = ui().messages[1];
  EXPECT_EQ(first.title, QStringLiteral("Aviso!!!"));
  EXPECT_EQ(first.icon, MsgIcon::Critical);
  EXPECT_EQ(first.buttons, MsgButtons::Ok);
  EXPECT_EQ(first.defaultButton, MsgDefault::Second);
  // A scope left without a release shows what it holds.
  {
    HeldMessages forgotten;
    q7305::ui().message(QStringLiteral("cinco"), QStringLiteral("t"));
    EXPECT_EQ(ui().messages.size(), 4u);
  }
  EXPECT_EQ(ui().messages.back().text, QStringLiteral("cinco"));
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
  const ScopedScreenArea screen(QRect(0, 0, 1920, 1080 - 40));  // wide enough for the name
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = kLongestName;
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
                                                 QStringLiteral("Archivos (*.ZPK *.DEC)"), save));
    d->show();
    auto* files = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    QAbstractItemModel* model = files->model();
    const QModelIndex root = files->rootIndex();
    // The folder and the file, once the file list has read the folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }));
    ASSERT_EQ(model->rowCount(root), 2);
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
    const QString every = everyText(*d).join(u'|');
    EXPECT_FALSE(every.contains(QStringLiteral("fichero"), Qt::CaseInsensitive))
        << every.toStdString();
    for (const QString& part :
         {QStringLiteral("Nombre de archivo:"), QStringLiteral("Tipo de archivo:"),
          QStringLiteral("Buscar en:"), QStringLiteral("Cancelar"),
          save ? QStringLiteral("Guardar") : QStringLiteral("Abrir"), QStringLiteral("Nombre"),
          QStringLiteral("Tamaño"), QStringLiteral("Tipo"),
          QStringLiteral("Fecha de modificación")})
      EXPECT_TRUE(everyText(*d).contains(part))
          << part.toStdString() << " not in " << every.toStdString();
    if (!qEnvironmentVariable("Q7305_SHOT_DIR").isEmpty()) {
      QTest::qWait(300);
      d->grab().save(qEnvironmentVariable("Q7305_SHOT_DIR") + u'/' + d->objectName() +
                     QStringLiteral(".png"));
    }
    // The name column and the dialog are wide enough for the name.
    EXPECT_GE(files->header()->sectionSize(0), files->fontMetrics().horizontalAdvance(name) + 24);
    EXPECT_GE(d->width(), files->header()->sectionSize(0) + 400);
  }
}

// Whatever else the two dialogs can say comes from the translations in force: none of the
// dialog's or its file list's texts says "fichero".
TEST_F(UiServicesTest, FileDialogMessagesSayArchivo) {
  ASSERT_TRUE(installSpanishTranslations());
  const auto messages = messagesOf(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                   QStringLiteral("/qtbase_es.qm"));
  int checked = 0;
  for (const auto& [context, source] : messages) {
    if (context != "QFileDialog" && context != "QFileSystemModel") continue;
    ++checked;
    const QString said = QCoreApplication::translate(context.constData(), source.constData());
    EXPECT_FALSE(said.contains(QStringLiteral("fichero"), Qt::CaseInsensitive))
        << context.constData() << ": " << source.constData() << " -> " << said.toStdString();
  }
  EXPECT_GT(checked, 0);
}

// Saving over a file that exists asks in the clerk's words, and No keeps the dialog open.
TEST_F(UiServicesTest, OverwriteQuestionSaysTheNameAndArchivo) {
  ASSERT_TRUE(installSpanishTranslations());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = QStringLiteral("LISTA.TXT");
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  std::unique_ptr<QFileDialog> d(newFileDialog(nullptr, QStringLiteral("Guardar archivo como..."),
                                               dir.filePath(name),
                                               QStringLiteral("Archivos (*.TXT)"), true));
  d->show();
  QStringList asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked << box->text();
    for (QAbstractButton* b : box->buttons()) asked << b->text();
    box->button(QMessageBox::No)->click();
  });
  answer.start(20);
  static_cast<QDialog*>(d.get())->accept();  // as "Guardar" does
  answer.stop();
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked[0], QStringLiteral("LISTA.TXT ya existe.\n¿Desea reemplazarlo?"));
  EXPECT_TRUE(asked.contains(QStringLiteral("&Sí")) || asked.contains(QStringLiteral("Sí")))
      << asked.join(u'|').toStdString();
  EXPECT_TRUE(d->isVisible());
  EXPECT_NE(d->result(), QDialog::Accepted);
}

// A file dialog keeps its last folder in Qt's user settings: a test run keeps them in a
// temporary folder, never in the home of whoever runs the tests.
TEST_F(UiServicesTest, FileDialogsKeepTheirSettingsInsideTheTemporaryFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  delete newFileDialog(nullptr, QStringLiteral("Abrir"), dir.path(), QStringLiteral("(*.ZPK)"),
                       false);  // a dialog stores its settings as it goes
  const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
  EXPECT_EQ(settings.value(QStringLiteral("FileDialog/lastVisited")).toUrl(),
            QUrl::fromLocalFile(dir.path()));
  EXPECT_TRUE(settings.fileName().startsWith(QDir::tempPath() + u'/'))
      << settings.fileName().toStdString();
  EXPECT_TRUE(settings.fileName() != QDir::homePath() + QStringLiteral("/.config/QtProject.conf"))
      << settings.fileName().toStdString();
}

// A command's hourglass does not cover the file dialog it opens, and is back after it.
TEST_F(UiServicesTest, FileDialogsShowTheOrdinaryPointer) {
  QtUiServices qt;
  for (const bool save : {false, true}) {
    qt.pushBusyCursor();
    qt.pushBusyCursor();
    bool seen = false;
    bool busyInside = true;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      busyInside = QApplication::overrideCursor() != nullptr;
      d->reject();
    });
    close.start(20);
    const QString chosen = save ? qt.saveFileName(nullptr, QStringLiteral("Guardar"),
                                                  QDir::tempPath(), QStringLiteral("(*.TXT)"))
                                : qt.openFileName(nullptr, QStringLiteral("Abrir"),
                                                  QDir::tempPath(), QStringLiteral("(*.ZPK)"));
    close.stop();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(busyInside);
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    qt.popBusyCursor();
    qt.popBusyCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace q7305
