/*
 * Shows the program's name, credits and version in a box that reveals itself in stages. A short
 * timer starts two animations together; as each finishes, SSTran_TransitionComplete shows its half
 * of the hidden widgets, the upper texts or the lower texts with the buttons. Until the buttons
 * are visible Escape does nothing, though the window's close box works throughout. One button
 * closes the box and the other starts a system information tool found on the machine.
 */
#include "shell/wAcercaQ7305.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "session/Generales.h"
#include "base/ORBECriptoAPI.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Startup.h"

namespace q7305 {

namespace {
QPixmap drawPicture() {
  QPixmap pm(189, 156);
  // A new pixmap holds undefined pixels, so it is cleared first; the corners outside the rounded
  // rectangle stay transparent. The rectangle leaves a margin of 4 on each side: 4 + 181 + 4 = 189
  // wide and 4 + 148 + 4 = 156 high.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 156);
  g.setColorAt(0, QColor(0x2F, 0x6D, 0xB5));
  g.setColorAt(1, QColor(0x10, 0x3A, 0x6E));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 4, 181, 148), 14, 14);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPointSize(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(4, 4, 181, 110), Qt::AlignCenter, QStringLiteral("Q7305"));
  f.setPointSize(9);
  p.setFont(f);
  p.drawText(QRectF(4, 96, 181, 50), Qt::AlignCenter,
             QStringLiteral("Devoluciones y\nCompensaciones"));
  return pm;
}
}  // namespace

// In order of preference: StartSysInfo takes the first one installed.
QStringList wAcercaQ7305::systemInfoTools() {
  return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
          QStringLiteral("gnome-system-monitor")};
}

wAcercaQ7305::wAcercaQ7305(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("wAcercaQ7305"));
  setWindowTitle(QStringLiteral("Acerca de Q7305"));
  HourglassGuard busy;

  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(drawPicture());
  Picture1->setFixedSize(189, 156);

  // The position in this array is the label's index in pnlLeyendas. Entry 1 is skipped below, so
  // no label is created for it and later code must not use that index; entry 5 gets its text from
  // the version numbers.
  const char* texts[] = {"SISTEMA  Q7305",
                         "",
                         "Diseño y programación",
                         "Equipo de desarrollo Q7305",
                         "Este programa se distribuye sin costo para la presentación de "
                         "solicitudes de devolución y avisos de compensación.",
                         ""};
  for (int i = 0; i < 6; ++i) {
    if (i == 1) continue;
    pnlLeyendas[i] = new QLabel(QString::fromUtf8(texts[i]), this);
    pnlLeyendas[i]->setObjectName(QStringLiteral("pnlLeyendas_%1").arg(i));
    pnlLeyendas[i]->setWordWrap(true);
    // Labels, line and buttons start hidden and are shown by SSTran_TransitionComplete.
    pnlLeyendas[i]->hide();
  }
  QFont title = pnlLeyendas[0]->font();
  title.setPointSize(16);
  title.setBold(true);
  pnlLeyendas[0]->setFont(title);
  QFont bold = pnlLeyendas[2]->font();
  bold.setBold(true);
  pnlLeyendas[2]->setFont(bold);
  pnlLeyendas[5]->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(Q7305_VERSION_MAJOR)
                              .arg(Q7305_VERSION_MINOR)
                              .arg(Q7305_VERSION_PATCH));

  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1_0"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  Line1->hide();

  btnOpciones[0] = new QPushButton(QStringLiteral("OK"), this);
  btnOpciones[1] = new QPushButton(QStringLiteral("&Sistema..."), this);
  for (int i = 0; i < 2; ++i) {
    btnOpciones[i]->setObjectName(QStringLiteral("btnOpciones_%1").arg(i));
    btnOpciones[i]->setAutoDefault(false);
    btnOpciones[i]->hide();
    connect(btnOpciones[i], &QPushButton::clicked, this, [this, i] { btnOpciones_Click(i); });
  }
  btnOpciones[0]->setDefault(true);

  auto* text = new QVBoxLayout;
  text->addWidget(pnlLeyendas[0]);
  text->addSpacing(8);
  text->addWidget(pnlLeyendas[2]);
  text->addWidget(pnlLeyendas[3]);
  text->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(Picture1, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(text, 1);
  auto* bottom = new QHBoxLayout;
  auto* info = new QVBoxLayout;
  info->addWidget(pnlLeyendas[4]);
  info->addWidget(pnlLeyendas[5]);
  bottom->addLayout(info, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnOpciones[0]);
  buttons->addWidget(btnOpciones[1]);
  bottom->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Line1);
  layout->addLayout(bottom);
  // The fixed size keeps the window from changing shape as the hidden widgets appear and join the
  // layout.
  setFixedSize(520, 320);

  // The values run from 0 to 1 in 800 ms. Those of the first animation drive the picture's
  // opacity, about 0.5 after 400 ms; the second has no use for its values and serves through its
  // finished signal alone.
  for (int i = 0; i < 2; ++i) {
    SSTran[i] = new QVariantAnimation(this);
    SSTran[i]->setObjectName(QStringLiteral("SSTran_%1").arg(i));
    SSTran[i]->setStartValue(0.0);
    SSTran[i]->setEndValue(1.0);
    SSTran[i]->setDuration(800);
    connect(SSTran[i], &QVariantAnimation::finished, this,
            [this, i] { SSTran_TransitionComplete(i); });
  }
  // The picture fades in with the first transition.
  auto* fade = new QGraphicsOpacityEffect(Picture1);
  // Fully opaque at first, so the picture can be seen until the timer fires and the fade begins.
  fade->setOpacity(1.0);
  Picture1->setGraphicsEffect(fade);
  connect(SSTran[0], &QVariantAnimation::valueChanged, fade,
          [fade](const QVariant& v) { fade->setOpacity(v.toReal()); });

  sg_CentrarForma(this);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, &wAcercaQ7305::Timer_Timer);
  // The timer needs a running event loop, so the reveal begins after the constructor has returned,
  // not inside it.
  Timer->start(10);
}

void wAcercaQ7305::Timer_Timer() {
  Timer->stop();
  Picture1->hide();
  // Both run for the same time but finish independently, so neither half of the window may rely on
  // the other being shown already.
  SSTran[0]->start();
  SSTran[1]->start();
  Picture1->show();  // shown through its fade
}

void wAcercaQ7305::SSTran_TransitionComplete(int index) {
  // Index 0 reveals the title and credits, the other index the lower half. Showing the buttons
  // also unlocks Escape, since reject() looks at whether the first one is visible.
  if (index == 0) {
    Picture1->show();
    for (int i : {0, 2, 3}) pnlLeyendas[i]->show();
  } else {
    pnlLeyendas[4]->show();
    pnlLeyendas[5]->show();
    Line1->show();
    btnOpciones[0]->show();
    btnOpciones[1]->show();
    btnOpciones[0]->setFocus();
  }
}

void wAcercaQ7305::reject() {
  // Escape is ignored while the reveal is running; afterwards it closes the box as usual.
  if (btnOpciones[0]->isVisible()) QDialog::reject();
}

void wAcercaQ7305::closeEvent(QCloseEvent* event) {
  event->accept();  // the close box always closes
  // Calls done() directly because QDialog's own close handling goes through reject(), which would
  // do nothing before the buttons appear.
  done(QDialog::Rejected);
}

void wAcercaQ7305::btnOpciones_Click(int index) {
  if (index == 0)
    accept();
  else
    StartSysInfo();
}

void wAcercaQ7305::StartSysInfo() {
  // Tools that are not installed are passed over, but the first one found is the only one tried.
  // With hardinfo2 absent and hardinfo present, hardinfo is started; if that start fails, the loop
  // breaks and the message appears without trying kinfocenter. A detached tool keeps running after
  // this program ends.
  for (const QString& tool : systemInfoTools()) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) continue;
    if (QProcess::startDetached(path, {})) return;
    break;
  }
  ui().message(QStringLiteral("La información del sistema es inaccesible en este momento."),
               programFileDescription(), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace q7305
