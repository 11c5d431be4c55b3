/*
 * Shows the program's help guide when F1 is pressed. installHelpKey puts one filter on the
 * application; on a plain F1 it calls showProgramHelp, which finds the HTML guide in the program
 * folder and shows it in a single window, reused while its owner stays the same. That window is
 * held through a QPointer, which turns null when the window is destroyed.
 */
#include "shell/Help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "base/ScreenArea.h"
#include "base/UiServices.h"
#include "base/WindowFit.h"
#include "session/Session.h"

namespace q7305 {

namespace {

QPointer<QWidget>& helpWindow() {
  static QPointer<QWidget> w;
  return w;
}

class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* obj, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Holding F1 down opens the help once, since repeats are passed on, as are combinations such
      // as Shift+F1. Non-widget receivers are skipped, so the key acts when it reaches a widget.
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() &&
          obj->isWidgetType()) {
        showProgramHelp();
        return true;
      }
    }
    return QObject::eventFilter(obj, event);
  }
};

// Centred over the window that asked for it, as far as its screen's area allows: the window
// manager's frame around it stays inside the area too.
void placeOnScreen(QWidget* window, const QWidget* owner) {
  const QRect area = screenArea(owner);
  if (area.isEmpty()) return;
  const QMargins frame = frameAllowance(window);
  // Shrinks the window, never enlarges it, leaving room for the frame; the framed rectangle below
  // therefore fits the area.
  window->resize(window->size().boundedTo(area.size().shrunkBy(frame)));
  QRect framed(QPoint(), window->size().grownBy(frame));
  framed.moveCenter(owner ? owner->frameGeometry().center() : area.center());
  // Pulls the rectangle back inside, edge by edge. With an area from 0 to 999 across, a frame
  // spanning 800 to 1099 moves to 700 to 999. Left and top come last, so the title bar's corner
  // would win if the two sides ever conflicted.
  if (framed.right() > area.right()) framed.moveRight(area.right());
  if (framed.bottom() > area.bottom()) framed.moveBottom(area.bottom());
  if (framed.left() < area.left()) framed.moveLeft(area.left());
  if (framed.top() < area.top()) framed.moveTop(area.top());
  window->move(framed.topLeft());  // a window's position is its frame's
}

}  // namespace

QString helpFile() { return QDir(programFolder()).filePath(QStringLiteral("Q7305.CHM")); }

QString helpGuidePath() {
  // The guide takes the help file's folder and base name, so Q7305.CHM leads to Q7305.html beside
  // it.
  const QFileInfo chm(helpFile());
  return chm.dir().filePath(chm.completeBaseName() + QStringLiteral(".html"));
}

void showProgramHelp() {
  const QString guide = helpGuidePath();
  if (!QFileInfo(guide).isFile()) {
    ui().message(QStringLiteral("No se encontró el archivo de ayuda:\r\n") + guide,
                 QStringLiteral("Ayuda"), MsgIcon::Exclamation, MsgButtons::Ok);
    return;
  }
  // A window of a modal dialog stays usable while that dialog is open.
  QWidget* owner = QApplication::activeModalWidget();
  // The owner is fixed when the window is created, so a different modal dialog, or none, calls for
  // a new window. deleteLater acts only back in the event loop; the pointer is cleared at once so
  // that the test below does not find the old window.
  if (helpWindow() && helpWindow()->parentWidget() != owner) {
    helpWindow()->deleteLater();
    helpWindow() = nullptr;
  }
  if (!helpWindow()) {
    auto* window = new QWidget(owner, Qt::Window);
    // Closing the window destroys it, which empties the QPointer, and the next F1 builds a fresh
    // one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("wAyuda"));
    window->setWindowTitle(QStringLiteral("Ayuda de Q7305"));
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("txtAyuda"));
    browser->setOpenExternalLinks(false);
    browser->document()->setDocumentMargin(12);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    browser->setSource(QUrl::fromLocalFile(guide));
    window->resize(760, 600);
    placeOnScreen(window, owner);
    helpWindow() = window;
  }
  // Also runs for a window already open: it comes to the front with the page the reader had
  // reached.
  helpWindow()->show();
  helpWindow()->raise();
  helpWindow()->activateWindow();
}

void installHelpKey() {
  // The static pointer makes repeated calls harmless; a second filter is not installed. The
  // application owns the filter.
  static HelpKeyFilter* filter = nullptr;
  if (!filter) {
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
  }
}

}  // namespace q7305
