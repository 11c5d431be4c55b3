#pragma once
// A tab bar whose tabs go on as many rows as they need when one row is too narrow for
// them, so that every caption shows whole instead of scrolling out of sight. Each row is
// stretched to the full width, in tab order from the top. While one row holds them all
// it is the plain tab bar.

#include <QList>
#include <QRect>
#include <QTabBar>

#include "base/WindowFit.h"

namespace q7305 {

class TabRowsBar : public QTabBar, public FocusedPart {
  Q_OBJECT
 public:
  explicit TabRowsBar(QWidget* parent = nullptr);

  // The rows the tabs take at the width they are given.
  int rowCount() const;
  // Where tab `index` is drawn and clicked.
  QRect shownTabRect(int index) const;
  // The current tab where it is drawn: the part of the bar that holds its focus.
  QRect focusedPart() const override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The width the rows fill: the tab control's own, or the bar's when it stands alone.
  int rowWidth() const;
  // One rectangle per tab when they need more than one row; empty when one row holds them.
  QList<QRect> wrappedRects(int width) const;
  int tabAtPoint(const QPoint& p) const;

  int hover_ = -1;
};

}  // namespace q7305
