// Annex windows under a real window manager, whose frame the program learns only once a
// window shows: the same window with the same data opens at the same size and place whether
// it shows once its load has ended or before, alone or over another framed window, its frame
// inside the screen. For each screen the test starts an X server (Xvfb) and a small window
// manager (openbox) and runs the windows under them in a child run of this test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "annexes/carryforward/wAnexoEstimulos.h"
#include "annexes/carryforward/wAnexoHTISR10F.h"
#include "annexes/carryforward/wAnexoHTSS.h"
#include "annexes/ia_ietu/wAnexoHIETU19A.h"
#include "annexes/isr8/wAnexoHTRADIV.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "base/ScreenArea.h"
#include "register/EveryAnnexRequest.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// Set in the child run: the screen it runs under ("1366x768").
constexpr const char* kScreenVariable = "Q7305_FRAMED_SCREEN";

using annex::AnnexWindow;

// The windows measured at the screens where they came out otherwise from one opening to the
// next; ANEXO 8 under the longest header, where its content scrolls.
struct Row {
  const char* window;
  const char* screen;
  bool longHeader;
  std::function<AnnexWindow*(QWidget*)> make;
};
const Row kRows[] = {
    {"wAnexoHTISR10F", "1280x1024", false, [](QWidget* p) { return new wAnexoHTISR10F(p); }},
    {"wAnexoHTSS", "1280x1024", false, [](QWidget* p) { return new wAnexoHTSS(p); }},
    {"wAnexoHTIVA", "1366x768", false, [](QWidget* p) { return new wAnexoHTIVA(p); }},
    {"wAnexoHTISR8C", "1366x768", false,
     [](QWidget* p) { return new wAnexoEstimulos(wAnexoEstimulos::Anexo::HTISR8C, p); }},
    {"wAnexoHIETU19A", "1024x768", false, [](QWidget* p) { return new wAnexoHIETU19A(p); }},
    {"wAnexoHTRADIV", "1024x768", true, [](QWidget* p) { return new wAnexoHTRADIV(p); }},
};

// Where a shown window stands once the manager has framed it and nothing moves it any more.
struct Placed {
  QRect frame, window;
  bool operator==(const Placed&) const = default;
};
std::string text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}
std::string text(const Placed& p) { return "frame " + text(p.frame) + ", " + text(p.window); }

Placed settled(QWidget* w) {
  const auto now = [w] {
    QWindow* handle = w->windowHandle();
    return handle ? Placed{handle->frameGeometry(), handle->geometry()} : Placed{};
  };
  const auto framed = [w] {
    return w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
  };
  if (!QTest::qWaitFor(framed, 10000)) return now();
  // The same over a few rounds of the manager's answers.
  Placed last = now();
  QElapsedTimer t;
  t.start();
  for (int same = 0; same < 4 && t.elapsed() < 10000;) {
    QTest::qWait(100);
    const Placed p = now();
    same = p == last ? same + 1 : 0;
    last = p;
  }
  return last;
}

class FramedWindows : public test::DbTest {
 protected:
  // The child run: every row of its screen, opened as the program opens it, shown before its
  // load has ended, and over a framed window.
  void runWindows(const QString& screen) {
    // The manager is there: it frames a window.
    {
      QDialog probe;
      probe.resize(200, 100);
      probe.show();
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return probe.windowHandle() && !probe.windowHandle()->frameMargins().isNull(); },
          20000))
          << "no window manager frames the windows";
    }
    test::storeRequestForEveryAnnex(cn());
    int rows = 0;
    for (const Row& row : kRows) {
      if (screen != QLatin1String(row.screen)) continue;
      ++rows;
      const std::string where = std::string(row.window) + " on " + row.screen;
      if (row.longHeader) test::showLongHeader();
      // Whatever the window stores as it opens is stored before it is measured.
      std::unique_ptr<AnnexWindow>(row.make(nullptr))->load();

      std::unique_ptr<AnnexWindow> w(row.make(nullptr));
      w->load();
      w->show();
      const Placed afterLoad = settled(w.get());
      const QRect area = screenArea(w.get());
      EXPECT_TRUE(area.contains(afterLoad.frame)) << where << ": " << text(afterLoad);
      w.reset();

      // Shown as its load begins, before it reads anything.
      w.reset(row.make(nullptr));
      ui().onBusy = [&w] {
        if (w->isVisible()) return;
        w->show();
        settled(w.get());
      };
      w->load();
      ui().onBusy = nullptr;
      EXPECT_EQ(text(settled(w.get())), text(afterLoad)) << where << ", shown before its load";
      w.reset();

      QDialog below;
      below.resize(300, 200);
      below.show();
      settled(&below);
      w.reset(row.make(&below));
      w->load();
      w->show();
      EXPECT_EQ(text(settled(w.get())), text(afterLoad)) << where << ", over a framed window";
      w.reset();
    }
    EXPECT_GT(rows, 0) << "no window for " << screen.toStdString();
  }
};

// An X server and a window manager of the test's own, ended with it.
struct Display {
  QTemporaryDir home;
  QProcess server, manager;
  QString name;

  explicit Display(const QString& screen) {
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), screen + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted(10000)) return;
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000))
      number += server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // Ready once it manages the screen: then it runs its start-up command.
    manager.setProcessEnvironment(environment());
    manager.setProcessChannelMode(QProcess::MergedChannels);
    manager.start(QStringLiteral("openbox"),
                  {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                   QStringLiteral("echo q7305-manager-ready")});
    QByteArray told;
    while (!told.contains("q7305-manager-ready") && manager.waitForReadyRead(10000))
      told += manager.readAll();
    if (!told.contains("q7305-manager-ready")) name.clear();
  }
  ~Display() {
    for (QProcess* p : {&manager, &server}) {
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
  }
  // Its programs keep their settings and caches in a folder of their own.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    return env;
  }
};

TEST_P(FramedWindows, OpenTheSameWayWhetherShownBeforeOrAfterTheirLoad) {
  if (const QString screen = qEnvironmentVariable(kScreenVariable); !screen.isEmpty()) {
    runWindows(screen);
    return;
  }
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter =
      QStringLiteral("--gtest_filter=%1.%2")
          .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()));
  for (const QString screen :
       {QStringLiteral("1024x768"), QStringLiteral("1366x768"), QStringLiteral("1280x1024")}) {
    Display display(screen);
    ASSERT_FALSE(display.name.isEmpty()) << "no X server with a window manager (Xvfb, openbox)";
    QProcess child;
    QProcessEnvironment env = display.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kScreenVariable), screen);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("xcb"), filter});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << screen.toStdString() << ": the windows never closed";
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains(QStringLiteral("[  PASSED  ] 1 test.")))
        << screen.toStdString() << ":\n"
        << output.toStdString();
  }
}

Q7305_DB_ENGINES(FramedWindows);

}  // namespace
}  // namespace q7305
