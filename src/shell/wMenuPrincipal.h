#pragma once
// Main window of an office installation: who works, where, with which version, and
// the modules in a list bar, each behind its gate.

#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTimer>
#include <array>

namespace q7305 {

class ListBar;

class wMenuPrincipal : public QMainWindow {
  Q_OBJECT
 public:
  explicit wMenuPrincipal(QWidget* parent = nullptr);

  // A click on the list-bar item with this key.
  void SSListBar_ItemClick(const QString& key);
  // A click on a header panel.
  void SSPanel_Click(int index);

  // The profiles the two gated modules admit.
  static QStringList registerProfiles();
  static QStringList administrationProfiles();
  // Generic accounts may not change their password here.
  static bool isGenericAccount(const QString& user);

  ListBar* SSListBar = nullptr;
  std::array<QLabel*, 3> SSPanel{};
  std::array<QLabel*, 7> StatusBar{};  // panels 1..6; element 0 unused
  std::array<QSplitter*, 2> SSSplitter{};

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* obj, QEvent* event) override;

 private:
  void updateClock();
  void layoutStatusPanels();
  QTimer* clock_ = nullptr;
};

}  // namespace q7305
