/*
 * Gives QTabWidget a TabRowsBar and turns its currentChanged signal into clicked, which carries
 * the page being left.
 */
#include "controls/TabControl.h"

#include "controls/TabRowsBar.h"

namespace q7305 {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new TabRowsBar(this));
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    const int before = previous_;
    // Stored before the signal goes out, so a slot that switches pages again finds the right
    // value.
    previous_ = index;
    if (before != index) emit clicked(before);
  });
}

QWidget* TabControl::addPage(const QString& caption) {
  auto* page = new QWidget(this);
  addTab(page, caption);
  return page;
}

}  // namespace q7305
