#include "base/WindowFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

#include "base/ScreenArea.h"

namespace q7305 {

namespace {

const QString kContentName = QStringLiteral("scrollContenido");
const QString kPlacerName = QStringLiteral("WindowFit");

// The frame around a shown window as the manager tells it now (the widget's own idea of it
// may lag behind); none while the manager has told nothing that makes sense yet.
QMargins marginsOf(const QWidget* w) {
  if (const QWindow* handle = w->windowHandle(); handle && w->isVisible()) {
    const QMargins m = handle->frameMargins();
    return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0 ? m : QMargins();
  }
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
  // While set, the fitted content's scroll areas ask for their whole content, so that the
  // window's layout tells the size at which nothing would scroll (see wholeMinimum).
  static inline bool measuringWhole = false;

  QSize minimumSizeHint() const override {
    if (!measuringWhole || objectName() != kContentName || !widget())
      return QScrollArea::minimumSizeHint();
    const int f = 2 * frameWidth();
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(f, f);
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

// The part of `control` that holds its focus, in its own coordinates: a grid's current cell,
// a tab bar's current tab (where the bar draws it); null where no part of it does.
QRect focusedPartOf(const QWidget* control) {
  QRect part;
  if (const auto* drawn = dynamic_cast<const FocusedPart*>(control)) {
    part = drawn->focusedPart();
  } else if (const auto* view = qobject_cast<const QAbstractItemView*>(control)) {
    if (const QRect cell = view->visualRect(view->currentIndex()); cell.isValid())
      part = QRect(view->viewport()->mapTo(control, cell.topLeft()), cell.size());
  } else if (const auto* bar = qobject_cast<const QTabBar*>(control)) {
    if (bar->currentIndex() >= 0) part = bar->tabRect(bar->currentIndex());
  }
  return part & control->rect();
}

// Scrolls `scroll` as little as shows `whole` (the control that `focused` is part of, or
// `focused` itself) and its caption, a few pixels around them: only the part of `focused` that
// holds the focus where it has one, or where the control is wider or taller than the view;
// the part alone where it and the caption do not both fit (a part larger than the view fills
// it instead). Sideways it scrolls back to the start wherever they fit from there, so that
// the captions at the left of the page stay whole.
void bringIntoSight(QScrollArea* scroll, QWidget* whole, QWidget* focused) {
  QWidget* content = scroll->widget();
  if (!content || !content->isAncestorOf(focused)) return;
  const auto inContent = [content](const QWidget* w, const QRect& r) {
    return r.translated(w->mapTo(content, QPoint(0, 0)));
  };
  constexpr int kMargin = 6;
  const QSize extent = scroll->viewport()->size();
  QRect target = inContent(whole, whole->rect());
  const QRect part = focusedPartOf(focused);
  if (!part.isEmpty())
    target = inContent(focused, part);
  else if (target.width() > extent.width() || target.height() > extent.height())
    target = inContent(focused, focused->rect());
  if (QLabel* caption = captionOf(whole); caption && content->isAncestorOf(caption)) {
    const QRect both = target | inContent(caption, caption->rect());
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
      // grid shows its current cell, a tab bar its current tab, not the page control around.
      QWidget* whole = control;
      const bool part =
          qobject_cast<QAbstractItemView*>(control) || !focusedPartOf(control).isEmpty();
      while (!part && whole->parentWidget() && whole->parentWidget()->focusProxy() == whole)
        whole = whole->parentWidget();
      for (QScrollArea* scroll : scrolls)
        if (scroll) bringIntoSight(scroll, whole, control);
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

// The least size of the window's layout with the content it had to scroll shown whole: what
// it needs to show everything without scrolling, whether its content scrolls already or not.
QSize wholeMinimum(QWidget* window) {
  const QList<ContentScroll*> scrolls = window->findChildren<ContentScroll*>(kContentName);
  // The layouts keep the sizes they were told: each one between a scroll area and the window
  // asks again, with the scroll areas measuring whole and once more after.
  const auto askAgain = [&] {
    for (ContentScroll* scroll : scrolls)
      for (QWidget* w = scroll; w && w != window; w = w->parentWidget()) w->updateGeometry();
  };
  ContentScroll::measuringWhole = true;
  askAgain();
  const QSize whole = window->minimumSizeHint();
  ContentScroll::measuringWhole = false;
  askAgain();
  return whole;
}

bool maximized(const QWidget* window) {
  return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// Places its window inside the area as fitToScreen tells (see WindowFit.h): from the size it
// was built with, what its layout needs with its content whole and the width it asked for;
// never from the size it has now, so that it comes out the same whatever happened to it on
// the way. It places it as it is fitted, again as it first shows after that (with what it
// loaded meanwhile), when what it shows widens it past the area, and again when the manager
// frames it otherwise than allowed for or, while it opens, puts it elsewhere than placed, which
// the window's own events or those of its platform window may tell first.
class Placer : public QObject {
 public:
  explicit Placer(QWidget* window) : QObject(window), window_(window), designed_(window->size()) {
    setObjectName(kPlacerName);
    window->installEventFilter(this);
  }
  static Placer* of(const QWidget* window) {
    return window->findChild<Placer*>(kPlacerName, Qt::FindDirectChildrenOnly);
  }
  void fitted(const QWidget* over) {
    over_ = over;
    // The size its builder gave it since it was placed last (not a shown window's, which
    // may be the manager's or the user's, or lag behind what was asked of it).
    if (!window_->isVisible() && window_->size() != placed_) designed_ = window_->size();
    // Hidden, it is placed again as it shows, with what it loads meanwhile.
    fitted_ = !window_->isVisible();
    placeNow();
  }
  void wantWidth(int width) {
    wanted_ = width;
    placeNow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && type == QEvent::Show) {
      watchPlatformWindow();
      // The first show after fitting only: shown again, the window stays where the user put it.
      if (std::exchange(fitted_, false)) {
        opening_ = true;
        corrected_ = 0;
        QTimer::singleShot(kOpeningMs, this, [this] { opening_ = false; });
        placeNow();
      }
    } else if (watched == window_ && type == QEvent::Resize && !fittedContent(window_) &&
               !pending_ && passesArea()) {
      // Widened past the area by what it shows (its layout grows as its controls are polished
      // and filled): fitted once the layout is done.
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!fittedContent(window_) && passesArea()) placeNow();
      });
    }
    // Moved or resized by the program itself (not by the manager's answer): it stays so.
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize) && !placing_ &&
        !event->spontaneous())
      opening_ = false;
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) &&
        window_->isVisible() && !maximized(window_) && corrected_ < kCorrections) {
      // The manager tells the frame late, and at first sometimes wrongly, and may take a
      // place asked of it before the frame was known for the frame's: the window is placed
      // again whenever its frame turns out other than the one allowed for, and while it opens
      // whenever it stands elsewhere than placed (later, the user moved it). A manager that
      // keeps it otherwise has the last word.
      const QMargins frame = marginsOf(window_);
      if (!frame.isNull() &&
          (frame != allowed_ || (opening_ && window_->geometry() != placedAt_))) {
        ++corrected_;
        placeNow();
      }
    }
    return false;
  }

 private:
  QWidget* window_;
  QPointer<const QWidget> over_;
  QPointer<QWindow> platformWindow_;
  QSize designed_;  // as its builder made it
  QSize placed_;    // as it was placed last
  int wanted_ = 0;  // the width it asked for beyond its layout's
  QMargins allowed_;
  QRect placedAt_;  // where
  static constexpr int kCorrections = 6;
  static constexpr int kOpeningMs = 1000;
  int corrected_ = 0;     // places for the manager's answers
  bool opening_ = false;  // the manager is still answering its first show
  bool placing_ = false;
  bool fitted_ = false;
  bool pending_ = false;  // a fit waits for the layout

  // The manager tells the platform window of its frame, sometimes without a move or resize
  // of the window itself.
  void watchPlatformWindow() {
    QWindow* handle = window_->windowHandle();
    if (!handle || handle == platformWindow_) return;
    platformWindow_ = handle;
    handle->installEventFilter(this);
  }

  bool passesArea() const {
    if (maximized(window_)) return false;
    const QRect area = screenArea(window_);
    const QSize room = area.size() - frameSize(allowed_);
    return !area.isEmpty() &&
           (window_->width() > room.width() || window_->height() > room.height());
  }

  // The size at which the window shows its whole content without scrolling.
  QSize naturalSize() const {
    return designed_.expandedTo(wholeMinimum(window_)).expandedTo(window_->minimumSize());
  }

  void placeNow() {
    // Known before the window moves: moving it sends events here again.
    allowed_ = frameAllowance(window_);
    const QRect area = screenArea(window_);
    if (area.isEmpty()) return;
    if (QLayout* layout = window_->layout()) layout->activate();
    const QSize room = area.size() - frameSize(allowed_);
    const QSize natural = naturalSize();
    // When the size it wants passes the area either way, its content scrolls (once); its
    // minimum follows its layout's from then on.
    if (!fittedContent(window_) &&
        (natural.width() > room.width() || natural.height() > room.height()) &&
        wrapContent(window_))
      window_->layout()->activate();
    if (maximized(window_)) return;
    // The width it asked for only widens it, within the area.
    const QSize wanted(qMax(natural.width(), wanted_), natural.height());
    const QRect g = placeInside(wanted, allowed_, area, window_->minimumSize(),
                                over_ ? framedRect(over_) : QRect());
    placed_ = g.size();
    placedAt_ = g;
    // Placed by the window itself, not by its frame, which the window's own idea of may lag
    // behind the manager's.
    const QScopedValueRollback<bool> placing(placing_, true);
    window_->setGeometry(g);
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

void wantWidth(QWidget* window, int width) {
  if (!window || !window->isWindow() || screenArea(window).isEmpty()) return;
  Placer* placer = Placer::of(window);
  if (!placer) placer = new Placer(window);
  placer->wantWidth(width);
}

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
