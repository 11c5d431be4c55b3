/*
 * Answers with a fixed area while a ScopedScreenArea guard has set one, otherwise with the
 * available geometry of a real screen.
 */
#include "base/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace q7305 {

namespace {
QRect& fixedArea() {
  static QRect area;  // null: the real screen's
  return area;
}
}  // namespace

QRect screenArea(const QWidget* w) {
  if (!fixedArea().isNull()) return fixedArea();
  const QScreen* screen = w ? w->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Guards nest: each puts back the area it found, so they must end in reverse order.
ScopedScreenArea::ScopedScreenArea(const QRect& area) : previous_(fixedArea()) {
  fixedArea() = area;
}

ScopedScreenArea::~ScopedScreenArea() { fixedArea() = previous_; }

}  // namespace q7305
