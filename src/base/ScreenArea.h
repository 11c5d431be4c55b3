#pragma once
// The part of the screen a window may take (the screen less its panels and task bars): the
// available geometry of the window's screen in the program, a fixed area in tests, so that
// a window's opening size can be checked for a small screen and a large one alike.

#include <QRect>

class QWidget;

namespace q7305 {

// The available area of the screen `w` stands on (the primary screen when it has none);
// an empty rectangle when there is no screen at all.
QRect screenArea(const QWidget* w);

// A fixed available area for the life of the guard, then the one in force before.
class ScopedScreenArea {
 public:
  explicit ScopedScreenArea(const QRect& area);
  ~ScopedScreenArea();
  ScopedScreenArea(const ScopedScreenArea&) = delete;
  ScopedScreenArea& operator=(const ScopedScreenArea&) = delete;

 private:
  QRect previous_;
};

}  // namespace q7305
