/*
 * Builds a tool box whose pages each hold a vertical layout of buttons closed by one stretch. The
 * item methods rely on that stretch being last: new buttons go in before it, the count leaves it
 * out, and a lookup that lands on it finds no button. An item's key is kept twice, captured by the
 * click handler that emits itemClicked and stored as a property of the button for reading back.
 */
#include "controls/ListBar.h"

#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace q7305 {

namespace {
const char* const kKey = "listBarKey";
}

ListBar::ListBar(QWidget* parent) : QWidget(parent) {
  box_ = new QToolBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);
}

int ListBar::addGroup(const QString& caption) {
  auto* page = new QWidget(box_);
  auto* items = new QVBoxLayout(page);
  items->setContentsMargins(4, 8, 4, 8);
  items->setSpacing(10);
  // Takes up the spare height so the buttons stay packed at the top. It must exist before the
  // first item: with it alone, count() - 1 is 0, a valid place to insert.
  items->addStretch(1);
  page->setBackgroundRole(QPalette::Base);
  page->setAutoFillBackground(true);
  return box_->addItem(page, caption);
}

void ListBar::addItem(int group, const QString& caption, const QString& key, const QIcon& icon) {
  // A group index without a page gives null, and the item is then dropped silently.
  QWidget* page = box_->widget(group);
  if (!page) return;
  auto* items = static_cast<QVBoxLayout*>(page->layout());
  auto* button = new QToolButton(page);
  button->setText(caption);
  button->setIcon(icon);
  button->setIconSize(QSize(32, 32));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setProperty(kKey, key);
  connect(button, &QToolButton::clicked, this, [this, key] { emit itemClicked(key); });
  items->insertWidget(items->count() - 1, button);  // before the closing stretch
  // The bar is as wide as its widest caption, so none is cut.
  setMinimumWidth(qMax(minimumWidth(), button->sizeHint().width() + 28));
}

int ListBar::groupCount() const { return box_->count(); }

QToolButton* ListBar::itemButton(int group, int item) const {
  QWidget* page = box_->widget(group);
  if (!page) return nullptr;
  // Asked for item 3 of a group of three, this finds the stretch, which has no widget; further on
  // there is no layout item at all. Both end as nullptr.
  QLayoutItem* li = page->layout()->itemAt(item);
  return li ? qobject_cast<QToolButton*>(li->widget()) : nullptr;
}

int ListBar::itemCount(int group) const {
  QWidget* page = box_->widget(group);
  return page ? page->layout()->count() - 1 : 0;
}

QString ListBar::itemCaption(int group, int item) const {
  QToolButton* b = itemButton(group, item);
  return b ? b->text() : QString();
}

QString ListBar::itemKey(int group, int item) const {
  QToolButton* b = itemButton(group, item);
  return b ? b->property(kKey).toString() : QString();
}

void ListBar::setCurrentGroup(int group) { box_->setCurrentIndex(group); }
int ListBar::currentGroup() const { return box_->currentIndex(); }

void ListBar::clickItem(int group, int item) {
  // Goes through the button's own clicked signal, so listeners get itemClicked just as from the
  // mouse.
  if (QToolButton* b = itemButton(group, item)) b->click();
}

}  // namespace q7305
