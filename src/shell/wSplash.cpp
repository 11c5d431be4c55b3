/*
 * Builds a self-driving start window: the constructor sets up the controls and starts a 10 ms
 * timer, whose timeout starts an 800 ms animation and an 1800 ms delay side by side. The animation
 * feeds the fraction that paintEvent draws and shows the title when it ends. The delay leads to
 * the start-up procedure, which goes on only with the instance lock, then opens the next window or
 * ends the program.
 */
#include "shell/wSplash.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include "session/Generales.h"
#include "session/ProgramEnd.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Help.h"
#include "shell/InstanceGuard.h"
#include "shell/RegisterHooks.h"
#include "shell/Startup.h"
#include "shell/wAcceso.h"

namespace q7305 {

// The guard is replaced, and the old one deleted, once the program folder differs from the one it
// was made for, so call this each time instead of keeping the reference.
InstanceGuard& programInstanceGuard() {
  static InstanceGuard* guard = nullptr;
  if (!guard || guard->folder() != programFolder()) {
    delete guard;
    guard = new InstanceGuard(programFolder(), qApp);
  }
  return *guard;
}

wSplash::wSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("wSplash"));
  setWindowTitle(QStringLiteral("Q7305"));
  setAttribute(Qt::WA_DeleteOnClose);
  HourglassGuard busy;
  resize(460, 240);

  SSPanel = new QLabel(this);
  SSPanel->setObjectName(QStringLiteral("SSPanel"));
  SSPanel->setAlignment(Qt::AlignCenter);
  SSPanel->setGeometry(20, 40, 420, 160);
  QFont f = SSPanel->font();
  f.setPointSize(20);
  f.setBold(true);
  SSPanel->setFont(f);
  SSPanel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  SSPanel->hide();

  SSTran = new QVariantAnimation(this);
  SSTran->setObjectName(QStringLiteral("SSTran_0"));
  SSTran->setStartValue(0.0);
  SSTran->setEndValue(1.0);
  SSTran->setDuration(800);
  SSTran->setEasingCurve(QEasingCurve::OutCubic);
  connect(SSTran, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    reveal_ = v.toReal();
    update();
  });
  connect(SSTran, &QVariantAnimation::finished, this, &wSplash::SSTran_TransitionComplete);

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  TimerProceso = new QTimer(this);
  TimerProceso->setObjectName(QStringLiteral("TimerProceso"));
  TimerProceso->setSingleShot(true);
  TimerProceso->setInterval(1800);
  connect(Timer, &QTimer::timeout, this, &wSplash::Timer_Timer);
  connect(TimerProceso, &QTimer::timeout, this, &wSplash::TimerProceso_Timer);

  installHelpKey();
  sg_CentrarForma(this);
  gsVersion = programVersion();
  gbEncriptarArchivo = true;
  // The timer cannot fire before the event loop runs, which lets the caller show the window first.
  Timer->start(10);
}

void wSplash::Timer_Timer() {
  Timer->stop();
  SSTran->start();
  // Started together with the animation, so the title stands for about one second (1800 - 800 ms)
  // before the procedure runs.
  TimerProceso->start();
}

void wSplash::SSTran_TransitionComplete() {
  SSPanel->setText(QStringLiteral("DEVOLUCIONES\r\nY\r\nCOMPENSACIONES"));
  SSPanel->show();
}

void wSplash::TimerProceso_Timer() {
  TimerProceso->stop();
  ps_IniciaProceso();
}

void wSplash::ps_IniciaProceso() {
  InstanceGuard& guard = programInstanceGuard();
  if (const InstanceGuard::Outcome lock = guard.tryAcquire();
      lock != InstanceGuard::Outcome::Acquired) {
    ui().message(guard.refusalText(lock), QStringLiteral("Error!!!"), MsgIcon::Critical,
                 MsgButtons::Ok);
    endProgram(0);
    return;
  }
  // Closing the start-up window must not end the program while the first window is
  // still to come: hide it now, release it once the procedure has returned.
  const StartupOutcome outcome = runStartup([this] { hide(); });
  hide();
  // Deletion waits for the event loop, so this object is still valid during the switch below.
  deleteLater();
  switch (outcome) {
    case StartupOutcome::Taxpayer:
      openTaxpayerRegister();
      break;
    case StartupOutcome::Login: {
      // Has no parent, so it is not destroyed along with this window.
      auto* login = new wAcceso;
      login->show();
      break;
    }
    case StartupOutcome::NoWindow:
    case StartupOutcome::Ended:
      endProgram(0);
      break;
  }
}

void wSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xE8, 0xEC, 0xF2));
  // The transition: a band that opens from the centre outwards.
  const int h = static_cast<int>(height() * reveal_);
  // At height 240 and reveal_ 0.5, h is 120 and the band starts at y = 60, with 60 pixels free
  // above and below.
  QRect band(0, (height() - h) / 2, width(), h);
  QLinearGradient g(band.topLeft(), band.bottomLeft());
  g.setColorAt(0, QColor(0x10, 0x3A, 0x6E));
  g.setColorAt(1, QColor(0x2F, 0x6D, 0xB5));
  p.fillRect(band, g);
  p.setPen(QColor(0x10, 0x3A, 0x6E));
  // Qt draws a one-pixel outline one pixel past the right and bottom edges, hence the shrink.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace q7305
