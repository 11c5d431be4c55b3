/*
 * Builds a sidebar of collapsible groups, each an icon list on its own tool box page. The index
 * returned by addGroup is the group number the other methods take, so groups come before their
 * items. An item carries its key as hidden data, and clicks, activation and clickItem all send
 * that key out through itemClicked.
 */
#include "common/ListBar.h"

#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace q7305 {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

ListBar::ListBar(QWidget* parent) : QWidget(parent) {
  box_ = new QToolBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);
}

int ListBar::addGroup(const QString& caption) {
  auto* list = new QListWidget(box_);
  // Icon mode by default flows left to right, wraps and lets items be dragged; the next three
  // settings make it one fixed column.
  list->setViewMode(QListView::IconMode);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(false);
  list->setMovement(QListView::Static);
  list->setIconSize(QSize(32, 32));
  list->setSpacing(8);
  list->setWordWrap(true);
  list->setUniformItemSizes(true);
  list->setGridSize(QSize(120, 72));
  connect(list, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit itemClicked(item->data(kKeyRole).toString()); });
  // Activation also covers the keyboard, such as Enter on the current item.
  connect(list, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit itemClicked(item->data(kKeyRole).toString()); });
  return box_->addItem(list, caption);
}

// Null for a group number out of range, which callers must test before using the list.
QListWidget* ListBar::groupList(int group) const {
  return qobject_cast<QListWidget*>(box_->widget(group));
}

void ListBar::addItem(int group, const QString& caption, const QString& key, const QIcon& icon) {
  QListWidget* list = groupList(group);
  if (!list) return;
  // Constructing the item with the list as parent appends it and gives the list ownership. An
  // unknown group has already returned, adding nothing.
  auto* item = new QListWidgetItem(icon, caption, list);
  item->setData(kKeyRole, key);
  item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

int ListBar::groupCount() const { return box_->count(); }

int ListBar::itemCount(int group) const {
  QListWidget* list = groupList(group);
  return list ? list->count() : 0;
}

QString ListBar::itemCaption(int group, int item) const {
  QListWidget* list = groupList(group);
  return list && list->item(item) ? list->item(item)->text() : QString();
}

QString ListBar::itemKey(int group, int item) const {
  QListWidget* list = groupList(group);
  return list && list->item(item) ? list->item(item)->data(kKeyRole).toString() : QString();
}

void ListBar::setCurrentGroup(int group) { box_->setCurrentIndex(group); }
int ListBar::currentGroup() const { return box_->currentIndex(); }

// Emits the key as a user's click would, but changes neither the open group nor the selected item.
void ListBar::clickItem(int group, int item) {
  QListWidget* list = groupList(group);
  if (list && list->item(item)) emit itemClicked(list->item(item)->data(kKeyRole).toString());
}

}  // namespace q7305
