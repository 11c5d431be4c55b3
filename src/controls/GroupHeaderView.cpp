#include "controls/GroupHeaderView.h"

#include <QPainter>

namespace q7305 {

GroupHeaderView::GroupHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
  setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
}

void GroupHeaderView::setGroups(const QStringList& groups) {
  groups_ = groups;
  twoLevels_ = false;
  for (const QString& g : groups_)
    if (!g.isEmpty()) twoLevels_ = true;
  updateGeometry();
  viewport()->update();
}

std::pair<int, int> GroupHeaderView::bandOf(int logical) const {
  const QString g = groups_.value(logical);
  int first = logical;
  int last = logical;
  // Neighbours in visual order with the same group share the band.
  const int visual = visualIndex(logical);
  for (int v = visual - 1; v >= 0; --v) {
    const int l = logicalIndex(v);
    if (isSectionHidden(l)) continue;
    if (groups_.value(l) != g) break;
    first = l;
  }
  for (int v = visual + 1; v < count(); ++v) {
    const int l = logicalIndex(v);
    if (isSectionHidden(l)) continue;
    if (groups_.value(l) != g) break;
    last = l;
  }
  return {first, last};
}

QSize GroupHeaderView::sectionSizeFromContents(int logicalIndex) const {
  QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
  if (twoLevels_) s.setHeight(s.height() * 2);
  return s;
}

QSize GroupHeaderView::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  const int line = fontMetrics().height() + 8;
  s.setHeight(qMax(s.height(), line * (twoLevels_ ? 3 : 2)));
  return s;
}

void GroupHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!twoLevels_) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const int bandHeight = rect.height() / 3;
  // Lower part: the column's own caption.
  QRect lower(rect.left(), rect.top() + bandHeight, rect.width(), rect.height() - bandHeight);
  painter->save();
  QHeaderView::paintSection(painter, lower, logicalIndex);
  painter->restore();

  // Upper part: this column's slice of its group band; the text is centred on the
  // whole band and clipped to the slice, so the slices draw one band together.
  const auto [first, last] = bandOf(logicalIndex);
  const int left = sectionViewportPosition(first);
  const int right = sectionViewportPosition(last) + sectionSize(last);
  QRect band(left, rect.top(), right - left, bandHeight);
  QRect slice(rect.left(), rect.top(), rect.width(), bandHeight);
  painter->save();
  painter->setClipRect(slice);
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = band;
  opt.section = logicalIndex;
  opt.text = QString();
  opt.position = QStyleOptionHeader::Middle;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  painter->setPen(palette().color(QPalette::ButtonText));
  painter->drawText(band.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap,
                    groups_.value(logicalIndex));
  painter->restore();
}

}  // namespace q7305
