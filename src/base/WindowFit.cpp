#include "base/WindowFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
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

// Scroll areas of fitted content: Tab brings the control it reaches into sight through the
// focus rule below, not through QScrollArea's own, which centres a control taller than the
// area and keeps wide margins.
class ContentScroll : public QScrollArea {
 public:
  explicit ContentScroll(QWidget* parent) : QScrollArea(parent) {
    setObjectName(kContentName);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
  }

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// Scrolls `scroll` as little as shows `w`, a few pixels around it: a control taller or wider
// than the area fills it instead, and a grid shows its current cell.
void bringIntoSight(QScrollArea* scroll, QWidget* w) {
  QWidget* content = scroll->widget();
  if (!content || !content->isAncestorOf(w)) return;
  QRect target(w->mapTo(content, QPoint(0, 0)), w->size());
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    const QRect cell = view->visualRect(view->currentIndex());
    if (cell.isValid())
      target &= QRect(view->viewport()->mapTo(content, cell.topLeft()), cell.size());
  }
  constexpr int kMargin = 6;
  const QRect visible(-content->pos(), scroll->viewport()->size());
  const auto follow = [](QScrollBar* bar, int low, int high, int shownLow, int extent) {
    low = qMax(low - kMargin, 0);
    high += kMargin;
    int value = shownLow;
    if (high - low + 1 <= extent) {
      if (low < shownLow)
        value = low;
      else if (high > shownLow + extent - 1)
        value = high - extent + 1;
    } else if (shownLow < low) {
      value = low;
    } else if (shownLow + extent - 1 > high) {
      value = high - extent + 1;
    }
    if (value != shownLow) bar->setValue(value);
  };
  follow(scroll->verticalScrollBar(), target.top(), target.bottom(), visible.top(),
         visible.height());
  follow(scroll->horizontalScrollBar(), target.left(), target.right(), visible.left(),
         visible.width());
}

// A control that gets the focus in fitted content comes into sight, unless the user clicked
// it (where it already is: scrolling then would move it from under the pointer). Run after
// the control took the focus, when a grid has chosen its current cell.
class FocusFollower : public QObject {
 public:
  static void install() {
    static FocusFollower* follower = nullptr;
    if (follower) return;
    follower = new FocusFollower(qApp);
    qApp->installEventFilter(follower);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) return false;
    auto* w = static_cast<QWidget*>(watched);
    QPointer<QScrollArea> scroll;
    for (QWidget* p = w->parentWidget(); p && !scroll; p = p->parentWidget())
      if (p->objectName() == kContentName) scroll = qobject_cast<QScrollArea*>(p);
    if (!scroll) return false;
    QTimer::singleShot(0, scroll, [scroll, control = QPointer<QWidget>(w)] {
      if (scroll && control && control->hasFocus()) bringIntoSight(scroll, control);
    });
    return false;
  }

 private:
  using QObject::QObject;
};

// Moves the first `rows` rows of `from` into a scroll area made inside `owner` (before
// anything moves, so that no control leaves the window and the tab order stays as it was),
// which takes their place; the rows keep their order, stretch and spacing.
QScrollArea* scrollRows(QWidget* owner, QBoxLayout* from, int rows) {
  auto* scroll = new ContentScroll(owner);
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(from->spacing());
  for (int k = 0; k < rows; ++k) {
    const int stretch = from->stretch(0);
    QLayoutItem* item = from->takeAt(0);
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
  from->insertWidget(0, scroll, 1);
  FocusFollower::install();
  return scroll;
}

QBoxLayout* verticalLayout(const QWidget* w) {
  auto* box = w ? qobject_cast<QBoxLayout*>(w->layout()) : nullptr;
  return box && box->direction() == QBoxLayout::TopToBottom ? box : nullptr;
}

// The page control that makes up all the rows above the last one, each page laid out in rows.
QTabWidget* pageControlAbove(QBoxLayout* outer) {
  if (outer->count() != 2) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(outer->itemAt(0)->widget());
  if (!tabs || tabs->count() == 0) return nullptr;
  for (int p = 0; p < tabs->count(); ++p)
    if (QBoxLayout* page = verticalLayout(tabs->widget(p)); !page || page->count() == 0)
      return nullptr;
  return tabs;
}

// Makes the content above the last row of the window's vertical layout scroll: the rows of
// each page where a page control makes up that content, so that its tabs stay in sight;
// else every row above the last. False when the window is not laid out so.
bool wrapContent(QWidget* window) {
  QBoxLayout* outer = verticalLayout(window);
  if (!outer || outer->count() < 2) return false;
  if (QTabWidget* tabs = pageControlAbove(outer)) {
    for (int p = 0; p < tabs->count(); ++p) {
      QWidget* page = tabs->widget(p);
      QBoxLayout* rows = verticalLayout(page);
      scrollRows(page, rows, rows->count());
    }
    // The window's layout asks the page control again for the size it needs.
    tabs->updateGeometry();
    outer->invalidate();
    return true;
  }
  scrollRows(window, outer, outer->count() - 1);
  return true;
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
  if (!window) return nullptr;
  const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>(kContentName);
  for (QScrollArea* area : areas)
    if (area->isVisibleTo(window)) return area;
  return areas.isEmpty() ? nullptr : areas.first();
}

}  // namespace q7305
