#pragma once
// Column headings of a DataGrid in one or two levels: when columns carry a group
// caption, a band spanning the neighbouring columns of the same group is drawn
// above their own captions.

#include <QHash>
#include <QHeaderView>
#include <utility>

namespace q7305 {

class GroupHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  explicit GroupHeaderView(QWidget* parent = nullptr);

  // The group of each logical column (empty texts: no band text). Two levels are
  // shown when any group is given.
  void setGroups(const QStringList& groups);
  const QStringList& groups() const { return groups_; }
  bool twoLevels() const { return twoLevels_; }
  // First and last logical column of the band that holds `logical`.
  std::pair<int, int> bandOf(int logical) const;

  // Tall enough for every visible caption wrapped at its column's width, accents included.
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void changeEvent(QEvent* event) override;

 private:
  // Height of a column's own caption wrapped at its width, and of the group band.
  int captionHeight(int logicalIndex) const;
  int bandHeight() const;

  QStringList groups_;
  bool twoLevels_ = false;
  // One-level size of each caption at each column width, as measured: laying a wrapped
  // caption out is the costly part of a header's size, and lists re-bind with the same
  // captions. Emptied when the font or the style changes.
  mutable QHash<std::pair<QString, int>, QSize> captionSizes_;
};

}  // namespace q7305
