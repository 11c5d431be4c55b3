#include "controls/FittingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace q7305 {

namespace {
// The least width a long text takes, in characters as wide as the font's average or a digit,
// whichever is wider (so that an amount never breaks): a word wider than that breaks.
constexpr int kLeastCharacters = 24;

bool isBlank(QChar c) { return c.isSpace(); }

// Where each line of `text` starts and how many characters it holds, in lines of `width`
// pixels: broken at blanks (which stay at the end of their line), and within a word only where
// that word alone is wider than `width`. `span(a, b)` is the width characters a to b take.
template <class Span>
std::vector<std::pair<int, int>> linesOf(const QString& text, const std::vector<bool>& between,
                                         int width, const Span& span) {
  std::vector<std::pair<int, int>> lines;
  const int n = int(text.size());
  int start = 0;
  while (start < n) {
    int end = -1;  // the end of the last word that fits on the line
    int word = start;
    while (word < n && isBlank(text[word])) ++word;
    const int firstWord = word;
    while (word < n) {
      int wordEnd = word;
      while (wordEnd < n && !isBlank(text[wordEnd])) ++wordEnd;
      if (span(start, wordEnd) > width) break;
      end = wordEnd;
      word = wordEnd;
      while (word < n && isBlank(text[word])) ++word;
    }
    if (end < 0) {
      if (firstWord >= n) {  // blanks alone
        end = n;
      } else {
        // A word wider than the line alone: as much of it as fits, one character at least.
        end = firstWord + 1;
        while (end < n && !between[size_t(end)]) ++end;
        for (int p = end + 1; p <= n && !isBlank(text[p - 1]); ++p)
          if (between[size_t(p)] && span(start, p) <= width) end = p;
      }
    }
    int next = end;
    while (next < n && isBlank(text[next])) ++next;
    lines.emplace_back(start, next - start);
    start = next;
  }
  return lines;
}
}  // namespace

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QSize FittingLabel::extra() const {
  const QMargins m = contentsMargins();
  return {m.left() + m.right() + 2 * margin(), m.top() + m.bottom() + 2 * margin()};
}

QSize FittingLabel::oneLine() const { return QLabel::sizeHint() - extra(); }

bool FittingLabel::fits() const {
  if (wordWrap() || textFormat() != Qt::PlainText || indent() > 0) return false;
  measure();
  return widestWhole() < int(std::ceil(span(0, int(measuredText_.size()))));
}

void FittingLabel::measure() const {
  if (measuredText_ == text() && measuredFont_ == font() && !places_.empty()) return;
  measuredText_ = text();
  measuredFont_ = font();
  // Measured as the lines are drawn, by the text layout: a width rounded from the font's
  // metrics can be a fraction short of it, and the word then breaks at the edge.
  QTextLayout layout(measuredText_, measuredFont_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setNumColumns(int(measuredText_.size()));
  layout.endLayout();
  const int n = int(measuredText_.size());
  const QFontMetricsF fm(measuredFont_);
  places_.assign(size_t(n) + 1, 0);
  between_.assign(size_t(n) + 1, true);
  overhang_.assign(size_t(n) + 1, 0);
  for (int i = 0; i <= n; ++i) {
    places_[size_t(i)] = line.isValid() ? line.cursorToX(i) : 0;
    between_[size_t(i)] = layout.isValidCursorPosition(i);
    // A glyph that reaches past its advance (the last "A" of a bold word) needs that room too.
    if (i > 0) overhang_[size_t(i)] = qMax<qreal>(0, -fm.rightBearing(measuredText_[i - 1]));
  }
}

qreal FittingLabel::span(int from, int to) const {
  return places_[size_t(to)] - places_[size_t(from)] + overhang_[size_t(to)];
}

int FittingLabel::widestWhole() const {
  measure();
  const QFontMetrics fm(font());
  const int cap =
      qMax(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0'))) * kLeastCharacters;
  const QString& t = measuredText_;
  qreal widest = 0;
  for (int i = 0, n = int(t.size()); i < n;) {
    if (isBlank(t[i])) {
      ++i;
      continue;
    }
    int end = i;
    while (end < n && !isBlank(t[end])) ++end;
    widest = qMax(widest, span(i, end));
    i = end;
  }
  return qMin(int(std::ceil(widest)), cap);
}

QSize FittingLabel::minimumSizeHint() const {
  const QSize own = QLabel::minimumSizeHint();
  if (!fits()) return own;
  return {qMin(own.width(), widestWhole() + extra().width()), own.height()};
}

bool FittingLabel::hasHeightForWidth() const { return fits() || QLabel::hasHeightForWidth(); }

int FittingLabel::layOut(QTextLayout& layout, int width) const {
  measure();
  // Narrower than its least width (a window short of room), the label draws its words whole
  // all the same, cut at its edge, rather than break them.
  const int room = std::max({width, widestWhole(), 1});
  const Qt::Alignment across =
      QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
  // The lines are cut here; the layout only lays out the characters of each.
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setFont(font());
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  const auto span = [this](int a, int b) { return this->span(a, b); };
  for (const auto& [start, length] : linesOf(measuredText_, between_, room, span)) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setNumColumns(length);
    qreal x = 0;
    if (across & (Qt::AlignRight | Qt::AlignHCenter)) {
      int end = start + length;
      while (end > start && isBlank(measuredText_[end - 1])) --end;
      const qreal free = width - this->span(start, end);
      x = across & Qt::AlignRight ? free : free / 2;
    }
    line.setPosition(QPointF(qMax<qreal>(x, 0), y));
    y += line.height();
  }
  layout.endLayout();
  return int(std::ceil(y));
}

int FittingLabel::heightForWidth(int width) const {
  if (!fits()) return QLabel::heightForWidth(width);
  if (width >= QLabel::sizeHint().width()) return QLabel::sizeHint().height();
  QTextLayout layout(text());
  return qMax(layOut(layout, width - extra().width()), oneLine().height()) + extra().height();
}

void FittingLabel::paintEvent(QPaintEvent* event) {
  if (!fits() || width() >= QLabel::sizeHint().width()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  QTextLayout layout(text());
  const int height = layOut(layout, room.width());
  // Placed up and down as the label's alignment asks, within the room it has.
  int top = room.top();
  if (alignment() & Qt::AlignVCenter)
    top += (room.height() - height) / 2;
  else if (alignment() & Qt::AlignBottom)
    top += room.height() - height;
  painter.setPen(palette().color(foregroundRole()));
  layout.draw(&painter, QPointF(room.left(), qMax(top, room.top())));
}

}  // namespace q7305
