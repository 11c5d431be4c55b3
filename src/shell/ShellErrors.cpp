/*
 * Shows a caught database error in a message box, and places windows in the middle of their
 * screen.
 */
#include "shell/ShellErrors.h"

#include "common/UiServices.h"

namespace q7305 {

void showFailure(const QString& label, const DbError& error) {
  ui().resetCursor();
  ui().message(QStringLiteral("Error: %1\r\n%2\r\n%3")
                   .arg(error.number())
                   .arg(error.source(), error.description()),
               label + QStringLiteral("..."), MsgIcon::Critical, MsgButtons::Ok);
}

}  // namespace q7305

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace q7305 {

void centerForm(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  // The screen's own origin counts: on a 1920-wide screen starting at x 1920, an 800-wide window
  // goes to 1920 + 560 = 2480.
  w->move(s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2);
}

}  // namespace q7305
