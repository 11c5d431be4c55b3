#include "base/WindowFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>
#include <utility>
#include <vector>

#include "base/ScreenArea.h"

namespace q7305 {

namespace {

const QString kContentName = QStringLiteral("scrollContenido");
const QString kPlacerName = QStringLiteral("WindowFit");

// The frame around a window as the manager tells it; none while what it tells does not
// enclose the window (as it may while it is still framing the window).
QMargins marginsOf(const QWidget* w) {
  const QRect f = w->frameGeometry();
  const QRect g = w->geometry();
  if (!f.contains(g)) return {};
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QSize frameSize(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }

// A shown window the manager frames as it frames `window` (no splash, popup or tool window).
bool framedLike(const QWidget* w) {
  if (!w || !w->isWindow() || !w->isVisible()) return false;
  if (w->windowFlags() & Qt::FramelessWindowHint) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

// The size at which the window shows its whole content without scrolling.
QSize naturalSize(const QWidget* window) {
  QSize s = window->size();
  if (!fittedContent(window)) s = s.expandedTo(window->minimumSizeHint());
  return s.expandedTo(window->minimumSize());
}

// Moves every row above the last one of the window's vertical layout into a scroll area that
// takes their place; the rows keep their order, stretch and spacing.
QScrollArea* wrapContent(QWidget* window) {
  auto* outer = qobject_cast<QBoxLayout*>(window->layout());
  if (!outer || outer->direction() != QBoxLayout::TopToBottom || outer->count() < 2) return nullptr;
  // Made inside the window before anything moves, so that no control ever leaves the window:
  // the tab order stays as it was.
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(kContentName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own; Tab scrolls to each control
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(outer->spacing());
  while (outer->count() > 1) {
    const int stretch = outer->stretch(0);
    QLayoutItem* item = outer->takeAt(0);
    if (QWidget* w = item->widget()) {
      const Qt::Alignment alignment = item->alignment();
      delete item;
      inner->addWidget(w, stretch, alignment);
    } else if (QLayout* l = item->layout()) {
      inner->addLayout(l, stretch);
    } else {
      inner->addItem(item);
      inner->setStretch(inner->count() - 1, stretch);
    }
  }
  outer->insertWidget(0, scroll, 1);
  // A control that gets the focus comes into sight, however it got it (Tab, a check that
  // failed on it, a click on its caption).
  QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
    if (now && scroll->widget()->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
  });
  return scroll;
}

// Sizes and centres the window in its screen's area, allowing `frame` around it.
void place(QWidget* window, const QMargins& frame) {
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    return;
  const QRect area = screenArea(window);
  if (area.isEmpty()) return;
  const QRect g = placeInside(naturalSize(window), frame, area, window->minimumSize());
  if (g.size() != window->size()) window->resize(g.size());
  // A window's position is its frame's.
  window->move(g.topLeft() - QPoint(frame.left(), frame.top()));
}

// Places its window again as it shows (its content may have grown since it was fitted), and
// once more when the manager's frame around it turns out other than the one allowed for.
class Placer : public QObject {
 public:
  explicit Placer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kPlacerName);
    window->installEventFilter(this);
  }
  static Placer* of(const QWidget* window) {
    return window->findChild<Placer*>(kPlacerName, Qt::FindDirectChildrenOnly);
  }
  void fitted() {
    fitted_ = true;
    placeNow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show) {
      // The first show after fitting only: shown again, the window stays where the user put it.
      if (std::exchange(fitted_, false)) placeNow();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               window_->isVisible() && !framed_) {
      // Once only: later the user moves the window, or the manager frames it otherwise
      // while it is maximized.
      const QMargins frame = marginsOf(window_);
      if (frame.isNull()) return false;
      framed_ = true;
      if (frame != allowed_) placeNow();
    }
    return false;
  }

 private:
  QWidget* window_;
  QMargins allowed_;
  bool framed_ = false;
  bool fitted_ = false;

  void placeNow() {
    // Known before the window moves: moving it sends events here again.
    allowed_ = frameAllowance(window_);
    place(window_, allowed_);
  }
};

}  // namespace

QMargins frameAllowance(const QWidget* window) {
  if (window && (window->windowFlags() & Qt::FramelessWindowHint)) return {};
  if (framedLike(window))
    if (const QMargins own = marginsOf(window); !own.isNull()) return own;
  std::vector<const QWidget*> others;
  if (window && window->parentWidget()) others.push_back(window->parentWidget()->window());
  others.push_back(QApplication::activeWindow());
  for (const QWidget* w : QApplication::topLevelWidgets()) others.push_back(w);
  for (const QWidget* w : others) {
    if (w == window || !framedLike(w)) continue;
    if (const QMargins m = marginsOf(w); !m.isNull()) return m;
  }
  return {};
}

QRect placeInside(QSize size, const QMargins& frame, const QRect& area, QSize minimum) {
  const QSize s = size.boundedTo(area.size() - frameSize(frame)).expandedTo(minimum);
  const QSize framed = s + frameSize(frame);
  const int left = area.left() + qMax(0, (area.width() - framed.width()) / 2);
  const int top = area.top() + qMax(0, (area.height() - framed.height()) / 2);
  return {QPoint(left + frame.left(), top + frame.top()), s};
}

void fitToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QRect area = screenArea(window);
  if (area.isEmpty()) return;
  const QSize room = area.size() - frameSize(frameAllowance(window));
  const QSize natural = naturalSize(window);
  if (!fittedContent(window) &&
      (natural.width() > room.width() || natural.height() > room.height()) && wrapContent(window)) {
    // The window's minimum follows its layout's, now that the content scrolls; the size it
    // wants stays the whole content's, as much of it as the area takes.
    window->layout()->activate();
    window->resize(natural);
  }
  Placer* placer = Placer::of(window);
  if (!placer) placer = new Placer(window);
  placer->fitted();
}

QScrollArea* fittedContent(const QWidget* window) {
  return window ? window->findChild<QScrollArea*>(kContentName, Qt::FindDirectChildrenOnly)
                : nullptr;
}

}  // namespace q7305
