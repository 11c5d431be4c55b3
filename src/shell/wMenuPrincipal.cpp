/*
 * Builds the session's main window and sends its clicks on to the other windows. A list bar item
 * arrives by its key in SSListBar_ItemClick, which checks the session's profile or account where
 * needed before it opens anything. The header panels reach the about box through the event filter.
 * A timer refreshes the clock, while resizing and splitter moves recompute the status panel
 * widths. Closing asks first, then closes the shared recordset and connection and ends the
 * program.
 */
#include "shell/wMenuPrincipal.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "base/Clock.h"
#include "controls/ListBar.h"
#include "base/ORBECriptoAPI.h"
#include "session/ProfileGate.h"
#include "session/ProgramEnd.h"
#include "session/Session.h"
#include "base/UiServices.h"
#include "shell/Help.h"
#include "shell/RegisterHooks.h"
#include "shell/wAcercaQ7305.h"
#include "shell/wAdministrador.h"
#include "shell/wCambioPassword.h"

namespace q7305 {

namespace {
// 1440 twips to the inch at 96 pixels to the inch.
constexpr int kTwipsPerPixel = 15;

void denied() {
  ui().message(QStringLiteral("Acceso denegado."), QStringLiteral("Aviso!!!"), MsgIcon::Critical,
               MsgButtons::Ok);
}
}  // namespace

// REGISTRO and SOPORTECUENTAS, which wAdministrador also offers as profiles, are not in this list.
QStringList wMenuPrincipal::registerProfiles() {
  return {QStringLiteral("ADMINISTRACION"), QStringLiteral("RECEPCION"), QStringLiteral("ANALISIS"),
          QStringLiteral("SUPERVISION"), QStringLiteral("ESPECIAL")};
}

// wAdministrador compares CVE_MODULO with this same word when it makes sure that an administrator
// remains, so the two must change together.
QStringList wMenuPrincipal::administrationProfiles() { return {QStringLiteral("ADMINISTRACION")}; }

// Looks for the user inside one joined string, so pieces match too: "ANALISTA" and "SUPER" are
// both generic, and so is an empty name. Case counts: "Supervisor" is not.
bool wMenuPrincipal::isGenericAccount(const QString& user) {
  return QStringLiteral("ANALISTARECEPCIONISTACAPTURISTASUPERVISOR")
      .contains(user, Qt::CaseSensitive);
}

wMenuPrincipal::wMenuPrincipal(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("wMenuPrincipal"));
  // The window deletes itself once a close is accepted, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(programFileDescription());

  // List bar: one group, five items.
  SSListBar = new ListBar;
  SSListBar->setObjectName(QStringLiteral("SSListBar"));
  const int group = SSListBar->addGroup(QStringLiteral("MÓDULOS"));
  // SSListBar_ItemClick compares the keys, not the captions; they differ only for "CAMBIO". A key
  // changed here must change there as well.
  const struct {
    const char* caption;
    const char* key;
    QStyle::StandardPixmap icon;
  } items[] = {{"ADMINISTRACIÓN", "ADMINISTRACIÓN", QStyle::SP_FileDialogDetailedView},
               {"TRÁMITES", "TRÁMITES", QStyle::SP_DirIcon},
               {"CAMBIO DE CONTRASEÑA", "CAMBIO", QStyle::SP_DialogResetButton},
               {"AYUDA", "AYUDA", QStyle::SP_DialogHelpButton},
               {"SALIR", "SALIR", QStyle::SP_DialogCloseButton}};
  for (const auto& item : items)
    SSListBar->addItem(group, QString::fromUtf8(item.caption), QString::fromUtf8(item.key),
                       style()->standardIcon(item.icon));
  connect(SSListBar, &ListBar::itemClicked, this, &wMenuPrincipal::SSListBar_ItemClick);
  SSListBar->setMinimumWidth(190);
  // Captions as long as "CAMBIO DE CONTRASEÑA" need the whole width of the bar.
  for (QListWidget* list : SSListBar->findChildren<QListWidget*>()) {
    // Each item gets its own size hint below. The 170 by 80 item fits the 180 by 84 cell, which in
    // turn fits the bar's minimum width of 190.
    list->setUniformItemSizes(false);
    list->setIconSize(QSize(40, 40));
    list->setGridSize(QSize(180, 84));
    for (int i = 0; i < list->count(); ++i) {
      list->item(i)->setTextAlignment(Qt::AlignCenter);
      list->item(i)->setSizeHint(QSize(170, 80));
    }
  }

  // Header panels.
  for (int i = 0; i < 3; ++i) {
    SSPanel[i] = new QLabel;
    SSPanel[i]->setObjectName(QStringLiteral("SSPanel_%1").arg(i));
    SSPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel[i]->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse.
    SSPanel[i]->installEventFilter(this);
  }
  SSPanel[0]->setText(QStringLiteral("ADMINISTRACIÓN DE DEVOLUCIONES Y COMPENSACIONES"));
  SSPanel[0]->setAlignment(Qt::AlignCenter);
  SSPanel[0]->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; font-size: 12pt; background: #103a6e; }"));
  SSPanel[1]->setText(QStringLiteral("Devoluciones\r\ny\r\nCompensaciones"));
  SSPanel[1]->setAlignment(Qt::AlignCenter);
  SSPanel[1]->setStyleSheet(QStringLiteral(
      "QLabel { color: #103a6e; font-weight: bold; font-size: 26pt; background: qlineargradient("
      "x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c9d7ea); }"));
  // The trailing blanks keep the right-aligned name off the edge.
  SSPanel[2]->setText(gsNombreLocal + QStringLiteral("     "));
  SSPanel[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SSPanel[2]->setStyleSheet(
      QStringLiteral("QLabel { color: white; font-weight: bold; background: #2f6db5; }"));

  // Splitters: list bar beside three panes; the lower two panes side by side.
  SSSplitter[0] = new QSplitter(Qt::Horizontal);
  SSSplitter[0]->setObjectName(QStringLiteral("SSSplitter_0"));
  auto* right = new QSplitter(Qt::Vertical);
  SSSplitter[1] = right;
  right->setObjectName(QStringLiteral("SSSplitter_1"));
  right->addWidget(SSPanel[0]);
  right->addWidget(SSPanel[1]);
  right->addWidget(SSPanel[2]);
  // Extra height goes to the middle pane; the two strips keep theirs.
  right->setStretchFactor(1, 1);
  SSSplitter[0]->addWidget(SSListBar);
  SSSplitter[0]->addWidget(right);
  SSSplitter[0]->setStretchFactor(1, 1);
  SSSplitter[0]->setSizes({200, 700});
  connect(SSSplitter[0], &QSplitter::splitterMoved, this, &wMenuPrincipal::layoutStatusPanels);
  // The window now owns the splitter and, through it, the list bar and labels created without a
  // parent.
  setCentralWidget(SSSplitter[0]);
  SSPanel[0]->setMinimumHeight(48);
  SSPanel[2]->setMinimumHeight(36);

  // Status bar: six panels.
  for (int i = 1; i <= 6; ++i) {
    // Indexes run from 1 to 6, as in the object names. Panels 2 to 4 stretch, and their minimum
    // width of 1 lets them shrink below their text, which would otherwise keep the window wide.
    StatusBar[i] = new QLabel;
    StatusBar[i]->setObjectName(QStringLiteral("StatusBar_%1").arg(i));
    StatusBar[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(StatusBar[i], i >= 2 && i <= 4 ? 1 : 0);
    if (i >= 2 && i <= 4) StatusBar[i]->setMinimumWidth(1);
  }
  StatusBar[1]->setText(QStringLiteral("VERSIÓN:  ") + gsVersion);
  StatusBar[2]->setText(QStringLiteral("USUARIO:  ") + gsNombreUsuario.toUpper());
  StatusBar[3]->setText(QStringLiteral("FECHA SERVIDOR:  ") + gsFechaServidor);
  StatusBar[4]->setText(QStringLiteral("SERVIDOR:  ") + gsServidorSQL.toUpper());
  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, &wMenuPrincipal::updateClock);
  clock_->start(1000);
  // Fills the date and time at once instead of after the first second; layoutStatusPanels also
  // measures these two panels.
  updateClock();

  resize(1000, 640);
}

void wMenuPrincipal::updateClock() {
  // Read once for both panels, so that date and time cannot fall on different sides of midnight.
  const QDateTime current = now();
  StatusBar[5]->setText(current.date().toString(QStringLiteral("dd/MM/yyyy")));
  StatusBar[6]->setText(current.time().toString(QStringLiteral("HH:mm:ss")));
}

void wMenuPrincipal::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // After the splitters have laid out their panes for the new size.
  QTimer::singleShot(0, this, &wMenuPrincipal::layoutStatusPanels);
}

// Makes the first status panel as wide as the list bar and shares what the date and time leave
// among panels 2 to 4.
void wMenuPrincipal::layoutStatusPanels() {
  const int first = SSListBar->width();
  StatusBar[1]->setFixedWidth(first);
  // With a width of 1000, a bar of 200 and hints of 80 and 70, 650 pixels remain: 650 * 15 / 3 -
  // 140 = 3110 twips, so each panel may take up to 207 pixels. Below 28 remaining pixels the
  // result is negative.
  const int twips =
      (width() - (first + StatusBar[5]->sizeHint().width() + StatusBar[6]->sizeHint().width())) *
          kTwipsPerPixel / 3 -
      140;
  if (twips < 0) return;  // too narrow: the panels keep their widths
  // A ceiling, not a floor: the window must still be free to shrink.
  for (int i = 2; i <= 4; ++i) StatusBar[i]->setMaximumWidth(twips / kTwipsPerPixel);
}

void wMenuPrincipal::SSListBar_ItemClick(const QString& key) {
  // Case does not matter in a key, but accents do. An unknown key does nothing.
  const QString k = key.toUpper();
  if (k == QStringLiteral("SALIR")) {
    // Goes through closeEvent, so leaving from the bar asks the same question as closing the
    // window.
    close();
  } else if (k == QStringLiteral("AYUDA")) {
    showProgramHelp();
  } else if (k == QStringLiteral("TRÁMITES")) {
    if (fg_PerfilAdmitido(gsPerfil, registerProfiles()))
      openOfficeRegister(this);
    else
      denied();
  } else if (k == QStringLiteral("ADMINISTRACIÓN")) {
    if (fg_PerfilAdmitido(gsPerfil, administrationProfiles())) {
      // The dialog lives on the stack and is destroyed when this block ends. Its constructor
      // closes and reopens gcnConexion, as wCambioPassword's does, so neither is built before its
      // check has passed.
      wAdministrador dlg(this);
      ui().showModal(&dlg);
    } else {
      denied();
    }
  } else if (k == QStringLiteral("CAMBIO")) {
    if (isGenericAccount(gsUsuario)) {
      ui().message(
          QStringLiteral("No se permite modificar la contraseña de las cuentas genericas."),
          QStringLiteral("Aviso!!!"), MsgIcon::Critical, MsgButtons::Ok);
    } else {
      wCambioPassword dlg(this);
      ui().showModal(&dlg);
    }
  }
}

// The index is ignored: all three panels open the same box.
void wMenuPrincipal::SSPanel_Click(int) {
  wAcercaQ7305 dlg(this);
  ui().showModal(&dlg);
}

bool wMenuPrincipal::eventFilter(QObject* obj, QEvent* event) {
  // The type is tested first because the cast holds only for mouse events.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < 3; ++i)
      if (obj == SSPanel[i]) {
        SSPanel_Click(i);
        // The click is used up here; everything else goes to the base class.
        return true;
      }
  }
  return QMainWindow::eventFilter(obj, event);
}

void wMenuPrincipal::closeEvent(QCloseEvent* event) {
  // When the program is already ending, the window closes without asking again.
  if (programEnding()) {
    event->accept();
    return;
  }
  ui().resetCursor();
  if (ui().message(QStringLiteral("¿ Desea finalizar su sesión ?"), QStringLiteral("Confirmar"),
                   MsgIcon::Question, MsgButtons::YesNo, MsgDefault::First) == MsgAnswer::No) {
    event->ignore();
    return;
  }
  try {
    // The recordset is closed before the connection. Errors are swallowed, because a failed close
    // must not keep the session from ending.
    grsAnexos.close();
    if (gcnConexion.isOpen()) gcnConexion.close();
  } catch (...) {
  }
  event->accept();
  endProgram(0);
}

}  // namespace q7305
