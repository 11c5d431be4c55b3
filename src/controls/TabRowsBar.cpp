#include "controls/TabRowsBar.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabWidget>
#include <algorithm>

namespace q7305 {

TabRowsBar::TabRowsBar(QWidget* parent) : QTabBar(parent) {
  setElideMode(Qt::ElideNone);
  setUsesScrollButtons(false);
  setExpanding(false);
}

int TabRowsBar::rowWidth() const {
  // The tab control gives its bar at most its own width; the few pixels off cover the
  // style's margin at the bar's left.
  if (auto* control = qobject_cast<QTabWidget*>(parentWidget()))
    return std::max(1, control->width() - 4);
  return std::max(1, width());
}

namespace {
// The first tab of each row when rows take tabs in order, each as many as fit in `width`
// (at least one).
QList<int> rowStarts(const QList<int>& widths, int width) {
  QList<int> starts;
  for (int i = 0, used = 0; i < widths.size(); ++i) {
    if (starts.isEmpty() || used + widths[i] > width) {
      starts << i;
      used = 0;
    }
    used += widths[i];
  }
  return starts;
}
}  // namespace

QList<QRect> TabRowsBar::wrappedRects(int width) const {
  const int n = count();
  QList<int> widths;
  int total = 0, widest = 0, height = 0;
  for (int i = 0; i < n; ++i) {
    const QSize s = tabSizeHint(i);
    widths << s.width();
    total += s.width();
    widest = std::max(widest, s.width());
    height = std::max(height, s.height());
  }
  if (total <= width) return {};

  // As few rows as the width allows, their tabs shared out as evenly as that many rows
  // let: the narrowest fill width that still needs no more rows.
  const qsizetype rows = rowStarts(widths, width).size();
  int low = std::max(widest, total / int(rows)), high = std::max(width, low);
  while (low < high) {
    const int mid = (low + high) / 2;
    if (rowStarts(widths, mid).size() <= rows)
      high = mid;
    else
      low = mid + 1;
  }
  const QList<int> starts = rowStarts(widths, low);

  // The selected tab's row lies next to the page, the rows turned round as a whole so
  // that their order stays the tabs' order read from the row after it.
  qsizetype selectedRow = starts.size() - 1;
  for (qsizetype r = 0; r < starts.size(); ++r)
    if (currentIndex() >= starts[r]) selectedRow = r;
  QList<QRect> rects(n);
  for (qsizetype r = 0; r < starts.size(); ++r) {
    const int first = starts[r];
    const int last = r + 1 < starts.size() ? starts[r + 1] - 1 : n - 1;
    const int y = int((r - selectedRow - 1 + 2 * starts.size()) % starts.size()) * height;
    int used = 0;
    for (int i = first; i <= last; ++i) used += widths[i];
    // Each row spans the whole width, its spare width shared out among its tabs.
    const int spare = std::max(0, width - used), tabs = last - first + 1;
    int x = 0;
    for (int i = first; i <= last; ++i) {
      const int w = i == last ? std::max(widths[i], width - x) : widths[i] + spare / tabs;
      rects[i] = QRect(x, y, w, height);
      x += w;
    }
  }
  return rects;
}

namespace {
// The height the wrapped rows take together.
int rowsHeight(const QList<QRect>& rects) {
  int bottom = -1;
  for (const QRect& r : rects) bottom = std::max(bottom, r.bottom());
  return bottom + 1;
}
}  // namespace

int TabRowsBar::rowCount() const {
  const QList<QRect> rects = wrappedRects(rowWidth());
  if (rects.isEmpty()) return count() > 0 ? 1 : 0;
  return rowsHeight(rects) / rects.first().height();
}

QRect TabRowsBar::shownTabRect(int index) const {
  const QList<QRect> rects = wrappedRects(rowWidth());
  if (rects.isEmpty()) return tabRect(index);
  return rects.value(index);
}

QRect TabRowsBar::focusedPart() const {
  return currentIndex() >= 0 ? shownTabRect(currentIndex()) : QRect();
}

QSize TabRowsBar::sizeHint() const {
  const QList<QRect> rects = wrappedRects(rowWidth());
  if (rects.isEmpty()) return QTabBar::sizeHint();
  return {rowWidth(), rowsHeight(rects)};
}

QSize TabRowsBar::minimumSizeHint() const {
  // As narrow as the widest tab: below the width of one row the tabs wrap.
  QSize least;
  for (int i = 0; i < count(); ++i) least = least.expandedTo(tabSizeHint(i));
  return least;
}

int TabRowsBar::tabAtPoint(const QPoint& p) const {
  const QList<QRect> rects = wrappedRects(rowWidth());
  for (int i = 0; i < rects.size(); ++i)
    if (rects[i].contains(p)) return i;
  return -1;
}

bool TabRowsBar::event(QEvent* e) {
  // While wrapped, the plain bar's idea of where its tabs are is wrong: hovering is ours.
  switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
      if (!wrappedRects(rowWidth()).isEmpty()) {
        const int over = e->type() == QEvent::HoverLeave
                             ? -1
                             : tabAtPoint(static_cast<QHoverEvent*>(e)->position().toPoint());
        if (over != hover_) {
          hover_ = over;
          update();
        }
        return true;
      }
      hover_ = -1;
      break;
    default:
      break;
  }
  return QTabBar::event(e);
}

void TabRowsBar::paintEvent(QPaintEvent* e) {
  const QList<QRect> rects = wrappedRects(rowWidth());
  if (rects.isEmpty()) {
    QTabBar::paintEvent(e);
    return;
  }
  QStylePainter painter(this);
  const auto drawTab = [&](int i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    option.rect = rects[i];
    option.state.setFlag(QStyle::State_MouseOver, i == hover_ && isTabEnabled(i));
    painter.drawControl(QStyle::CE_TabBarTab, option);
  };
  for (int i = 0; i < count(); ++i)
    if (i != currentIndex()) drawTab(i);
  // The selected tab last, so that it stands over its neighbours.
  if (currentIndex() >= 0) drawTab(currentIndex());
}

void TabRowsBar::mousePressEvent(QMouseEvent* e) {
  if (wrappedRects(rowWidth()).isEmpty()) {
    QTabBar::mousePressEvent(e);
    return;
  }
  if (e->button() == Qt::LeftButton) {
    const int i = tabAtPoint(e->position().toPoint());
    if (i >= 0 && isTabEnabled(i)) setCurrentIndex(i);
  }
  e->accept();
}

void TabRowsBar::mouseMoveEvent(QMouseEvent* e) {
  if (wrappedRects(rowWidth()).isEmpty())
    QTabBar::mouseMoveEvent(e);
  else
    e->accept();
}

void TabRowsBar::mouseReleaseEvent(QMouseEvent* e) {
  if (wrappedRects(rowWidth()).isEmpty())
    QTabBar::mouseReleaseEvent(e);
  else
    e->accept();
}

}  // namespace q7305
