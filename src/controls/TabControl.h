#pragma once
// Tab control: pages numbered from 0, the page shown read and set through tab(),
// and a click notification with the page shown before. Tabs too wide for one row go on
// further rows (TabRowsBar). Disabling the control or
// a page disables every field on it (Qt's enabled state is inherited).

#include <QTabWidget>

namespace q7305 {

class TabControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TabControl(QWidget* parent = nullptr);

  int tab() const { return currentIndex(); }
  // Shows page `index`; the click notification follows as for the user's click.
  void setTab(int index) { setCurrentIndex(index); }
  // Adds a page holding a fresh panel and returns the panel.
  QWidget* addPage(const QString& caption);
  QWidget* page(int index) const { return widget(index); }

 signals:
  // The page changed; `previousTab` is the page shown before (-1 at first).
  void clicked(int previousTab);

 private:
  int previous_ = -1;
};

}  // namespace q7305
