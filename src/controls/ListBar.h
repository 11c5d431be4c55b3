#pragma once
// List bar of the main window: groups of large items (icon over caption), one
// group open at a time; a click on an item reports the item's key.

#include <QIcon>
#include <QString>
#include <QWidget>

class QToolBox;
class QToolButton;

namespace q7305 {

class ListBar : public QWidget {
  Q_OBJECT
 public:
  explicit ListBar(QWidget* parent = nullptr);

  // Returns the group's index.
  int addGroup(const QString& caption);
  // Adds an item to a group; `key` is what itemClicked reports.
  void addItem(int group, const QString& caption, const QString& key, const QIcon& icon = {});
  int groupCount() const;
  int itemCount(int group) const;
  QString itemCaption(int group, int item) const;
  QString itemKey(int group, int item) const;
  QToolButton* itemButton(int group, int item) const;
  void setCurrentGroup(int group);
  int currentGroup() const;
  // Acts as a click on the item.
  void clickItem(int group, int item);

 signals:
  void itemClicked(const QString& key);

 private:
  QToolBox* box_;
};

}  // namespace q7305
