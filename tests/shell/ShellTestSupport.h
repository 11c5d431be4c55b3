#pragma once
// Fixture of the shell's tests: scripted UI, fresh session, temporary program folder,
// and the program's ending recorded instead of performed.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

#include "session/ProgramEnd.h"
#include "session/Session.h"
#include "support/TestEnvironment.h"

namespace q7305::test {

// Closes the program's windows a test left open, and stops recording the program's ending.
inline void closeProgramWindows() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName().startsWith(u'w')) {
      w->hide();
      w->deleteLater();
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  setEndProgramHandler({});
}

class ShellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ended = 0;
    setEndProgramHandler([this](int) { ++ended; });
    gsVersion = QStringLiteral("%1.%2.%3")
                    .arg(Q7305_VERSION_MAJOR)
                    .arg(Q7305_VERSION_MINOR)
                    .arg(Q7305_VERSION_PATCH);
  }
  void TearDown() override {
    closeProgramWindows();
    AppTest::TearDown();
  }

  void writeIni(const QByteArray& body) {
    QFile f(programDir() + QStringLiteral("/Q7305.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body);
  }

  // The texts of the messages shown so far.
  QStringList shownTexts() const {
    QStringList out;
    for (const auto& m : scriptedUi()->messages) out << m.text;
    return out;
  }

  template <typename W>
  W* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return qobject_cast<W*>(w);
    return nullptr;
  }

  int ended = 0;
};

inline void pressKey(QWidget* w, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

inline void clickWidget(QWidget* w) {
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Runs the event loop until `done` holds or `ms` pass.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace q7305::test
