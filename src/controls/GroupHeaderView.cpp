#include "controls/GroupHeaderView.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace q7305 {

GroupHeaderView::GroupHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
  setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  // A caption wraps at its column's width: a narrower or wider column may need another
  // height (the table view lays itself out again on this signal).
  connect(this, &QHeaderView::sectionResized, this, [this] { emit geometriesChanged(); });
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { emit geometriesChanged(); });
}

int GroupHeaderView::bandHeight() const { return fontMetrics().height() + 8; }

int GroupHeaderView::captionHeight(int logicalIndex) const {
  const QString text =
      model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
              : QString();
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const int width = qMax(sectionSize(logicalIndex) - 2 * margin - 2, 8);
  const QRect r = fontMetrics().boundingRect(QRect(0, 0, width, 100000),
                                             Qt::AlignCenter | Qt::TextWordWrap, text);
  // Room above the first line for the accents of capitals ("Ñ", "Ó").
  return r.height() + 2 * margin + fontMetrics().descent();
}

void GroupHeaderView::setGroups(const QStringList& groups) {
  groups_ = groups;
  twoLevels_ = false;
  for (const QString& g : groups_)
    if (!g.isEmpty()) twoLevels_ = true;
  updateGeometry();
  emit geometriesChanged();  // the captions came with the groups: the height may change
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
  auto measure = [&] {
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    s.setHeight(qMax(s.height(), captionHeight(logicalIndex)));
    return s;
  };
  QSize s;
  const QAbstractItemModel* m = model();
  // A caption with an icon, a font of its own or the sort arrow is measured every time.
  if (!m || m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid() ||
      m->headerData(logicalIndex, orientation(), Qt::FontRole).isValid() ||
      (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)) {
    s = measure();
  } else {
    const std::pair<QString, int> key{
        m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
        sectionSize(logicalIndex)};
    const auto known = captionSizes_.constFind(key);
    if (known != captionSizes_.constEnd()) {
      s = *known;
    } else {
      s = measure();
      if (captionSizes_.size() > 4096) captionSizes_.clear();
      captionSizes_.insert(key, s);
    }
  }
  if (twoLevels_) s.setHeight(s.height() + bandHeight());
  return s;
}

void GroupHeaderView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    captionSizes_.clear();
  QHeaderView::changeEvent(event);
}

QSize GroupHeaderView::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  const int line = fontMetrics().height() + 8;
  int height = line * 2;
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i)) height = qMax(height, sectionSizeFromContents(i).height());
  if (twoLevels_) height = qMax(height, line * 3);
  s.setHeight(height);
  return s;
}

void GroupHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!twoLevels_) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const int bandHeight = this->bandHeight();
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
