#include "controls/FittingLabel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace q7305 {

namespace {
// The least width a long text takes, in average characters: a word wider than that breaks.
constexpr int kLeastCharacters = 24;
}  // namespace

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QSize FittingLabel::extra() const {
  const QMargins m = contentsMargins();
  return {m.left() + m.right() + 2 * margin(), m.top() + m.bottom() + 2 * margin()};
}

QSize FittingLabel::oneLine() const { return QLabel::sizeHint() - extra(); }

bool FittingLabel::fits() const {
  return !wordWrap() && textFormat() == Qt::PlainText && indent() <= 0 &&
         minimumSizeHint().width() < QLabel::minimumSizeHint().width();
}

QSize FittingLabel::minimumSizeHint() const {
  const QSize own = QLabel::minimumSizeHint();
  if (wordWrap() || textFormat() != Qt::PlainText || indent() > 0) return own;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QFontMetrics fm(font());
  int longest = 0;
  for (const QString& word : text().split(blanks, Qt::SkipEmptyParts))
    longest = qMax(longest, fm.horizontalAdvance(word));
  const int least = qMin(longest, fm.averageCharWidth() * kLeastCharacters) + extra().width();
  return {qMin(own.width(), least), own.height()};
}

bool FittingLabel::hasHeightForWidth() const { return fits() || QLabel::hasHeightForWidth(); }

int FittingLabel::layOut(QTextLayout& layout, int width) const {
  QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()));
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setFont(font());
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(qMax(width, 1));
    line.setPosition(QPointF(0, y));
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
