#include "base/WindowFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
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

// Scroll areas that follow the focus (fitted content, and the pages made with
// newFocusScroll): Tab brings the control it reaches into sight through the focus rule below,
// not through QScrollArea's own, which centres a control taller than the area, keeps wide
// margins and never scrolls back.
class ContentScroll : public QScrollArea {
 public:
  explicit ContentScroll(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
  }

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// The caption that names `w`: the label whose buddy it is, else the nearest label to its
// left on its line of a grid layout; null when there is none.
QLabel* captionOf(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent) return nullptr;
  for (QLabel* l : parent->findChildren<QLabel*>())
    if (l->buddy() == w && l->isVisible()) return l;
  int row = 0, column = 0;
  if (QGridLayout* g = gridHolding(parent->layout(), w, row, column))
    for (int c = column - 1; c >= 0; --c)
      if (QLayoutItem* item = g->itemAtPosition(row, c); item && item->widget()) {
        auto* l = qobject_cast<QLabel*>(item->widget());
        return l && l->isVisible() ? l : nullptr;
      }
  return nullptr;
}

// Scrolls `scroll` as little as shows `w` and its caption, a few pixels around them (`w` alone
// where both do not fit; a control taller or wider than the area fills it instead), and a
// grid's current cell. Sideways it scrolls back to the start wherever they fit from there,
// so that the captions at the left of the page stay whole.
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
  const QSize extent = scroll->viewport()->size();
  if (QLabel* caption = captionOf(w); caption && content->isAncestorOf(caption)) {
    const QRect both = target | QRect(caption->mapTo(content, QPoint(0, 0)), caption->size());
    if (both.width() + 2 * kMargin <= extent.width() &&
        both.height() + 2 * kMargin <= extent.height())
      target = both;
  }
  const QRect visible(-content->pos(), extent);
  const auto follow = [](QScrollBar* bar, int low, int high, int shownLow, int extent,
                         bool fromStart) {
    low = qMax(low - kMargin, 0);
    high += kMargin;
    int value = shownLow;
    if (fromStart && high <= extent - 1) {
      value = 0;
    } else if (high - low + 1 <= extent) {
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
         visible.height(), false);
  follow(scroll->horizontalScrollBar(), target.left(), target.right(), visible.left(),
         visible.width(), true);
}

// A control that gets the focus in a scroll area that follows the focus comes into sight in
// it and in each such area around it, unless the user clicked it (where it already is:
// scrolling then would move it from under the pointer). Run after the control took the
// focus, when a grid has chosen its current cell.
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
    std::vector<QPointer<QScrollArea>> scrolls;  // the innermost first
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* s = dynamic_cast<ContentScroll*>(p)) scrolls.emplace_back(s);
    if (scrolls.empty()) return false;
    QTimer::singleShot(0, scrolls.front(), [scrolls, control = QPointer<QWidget>(w)] {
      if (!control || !control->hasFocus()) return;
      // The whole control whose part took the focus (a date box with its calendar button); a
      // grid shows its current cell.
      QWidget* shown = control;
      while (!qobject_cast<QAbstractItemView*>(control) && shown->parentWidget() &&
             shown->parentWidget()->focusProxy() == shown)
        shown = shown->parentWidget();
      for (QScrollArea* scroll : scrolls) {
        if (!scroll) continue;
        bringIntoSight(scroll, shown);
      }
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
  scroll->setObjectName(kContentName);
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

// The frame's size of `w`'s window: its own frame, the window itself when it has none yet.
QRect framedRect(const QWidget* w) {
  const QWidget* window = w->window();
  return window->isVisible() ? window->frameGeometry() : window->geometry();
}

// Fits the window into its screen's area, allowing `frame` around it: when the size it wants
// passes the area either way, its content moves into a scroll area first (once); then it is
// sized and centred there, or over the window `over` when one is given.
void fit(QWidget* window, const QMargins& frame, const QWidget* over) {
  const QRect area = screenArea(window);
  if (area.isEmpty()) return;
  const QSize room = area.size() - frameSize(frame);
  const QSize natural = naturalSize(window);
  if (!fittedContent(window) &&
      (natural.width() > room.width() || natural.height() > room.height()) && wrapContent(window)) {
    // The window's minimum follows its layout's, now that the content scrolls; the size it
    // wants stays the whole content's, as much of it as the area takes.
    window->layout()->activate();
    window->resize(natural);
  }
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    return;
  const QRect g = placeInside(naturalSize(window), frame, area, window->minimumSize(),
                              over ? framedRect(over) : QRect());
  if (g.size() != window->size()) window->resize(g.size());
  // A window's position is its frame's.
  window->move(g.topLeft() - QPoint(frame.left(), frame.top()));
}

// Fits its window again as it shows (what it loaded since may have widened it), and once
// more when the manager's frame around it turns out other than the one allowed for.
class Placer : public QObject {
 public:
  explicit Placer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kPlacerName);
    window->installEventFilter(this);
  }
  static Placer* of(const QWidget* window) {
    return window->findChild<Placer*>(kPlacerName, Qt::FindDirectChildrenOnly);
  }
  void fitted(const QWidget* over) {
    over_ = over;
    fitted_ = true;
    placeNow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show) {
      // The first show after fitting only: shown again, the window stays where the user put it.
      if (std::exchange(fitted_, false)) placeNow();
    } else if (event->type() == QEvent::Resize && !fittedContent(window_) && !pending_ &&
               passesArea()) {
      // Widened past the area by what it shows (its layout grows as its controls are polished
      // and filled): fitted once the layout is done.
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!fittedContent(window_) && passesArea()) placeNow();
      });
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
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

  bool passesArea() const {
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
      return false;
    const QRect area = screenArea(window_);
    const QSize room = area.size() - frameSize(allowed_);
    return !area.isEmpty() &&
           (window_->width() > room.width() || window_->height() > room.height());
  }

 private:
  QWidget* window_;
  QPointer<const QWidget> over_;
  QMargins allowed_;
  bool framed_ = false;
  bool fitted_ = false;
  bool pending_ = false;  // a fit waits for the layout

  void placeNow() {
    // Known before the window moves: moving it sends events here again.
    allowed_ = frameAllowance(window_);
    fit(window_, allowed_, over_);
  }
};

void fitWindow(QWidget* window, const QWidget* over) {
  if (!window || !window->isWindow() || screenArea(window).isEmpty()) return;
  Placer* placer = Placer::of(window);
  if (!placer) placer = new Placer(window);
  placer->fitted(over);
}

}  // namespace

QGridLayout* gridHolding(QLayout* layout, const QWidget* w, int& row, int& column) {
  if (!layout) return nullptr;
  if (auto* g = qobject_cast<QGridLayout*>(layout)) {
    if (const int i = g->indexOf(w); i >= 0) {
      int rowSpan = 0, columnSpan = 0;
      g->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      return g;
    }
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QGridLayout* g = gridHolding(layout->itemAt(i)->layout(), w, row, column)) return g;
  return nullptr;
}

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

QRect placeInside(QSize size, const QMargins& frame, const QRect& area, QSize minimum,
                  const QRect& over) {
  const QSize room = area.size() - frameSize(frame);
  const QSize s = size.expandedTo(minimum).boundedTo(room);
  const QSize framed = s + frameSize(frame);
  const QRect centre = over.isEmpty() ? area : over;
  // Centred over `centre`, then moved back inside the area where that passes its sides.
  const auto start = [](int length, int centreLow, int centreLength, int areaLow, int areaLength) {
    return qMax(areaLow,
                qMin(centreLow + (centreLength - length) / 2, areaLow + areaLength - length));
  };
  const int left = start(framed.width(), centre.left(), centre.width(), area.left(), area.width());
  const int top = start(framed.height(), centre.top(), centre.height(), area.top(), area.height());
  return {QPoint(left + frame.left(), top + frame.top()), s};
}

void fitToScreen(QWidget* window) { fitWindow(window, nullptr); }

void fitOver(QWidget* dialog, const QWidget* over) {
  fitWindow(dialog, over ? over->window() : nullptr);
}

QScrollArea* newFocusScroll(QWidget* parent) {
  auto* scroll = new ContentScroll(parent);
  FocusFollower::install();
  return scroll;
}

QScrollArea* fittedContent(const QWidget* window) {
  if (!window) return nullptr;
  const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>(kContentName);
  for (QScrollArea* area : areas)
    if (area->isVisibleTo(window)) return area;
  return areas.isEmpty() ? nullptr : areas.first();
}

}  // namespace q7305
