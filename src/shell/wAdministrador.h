#pragma once
// Administration of the catalogs and the user accounts: one editable grid per tab,
// each writing straight to its table. Generic accounts cannot be deleted, nor the last
// account the login admits as an administrator taken away; a user id is stored as the
// login looks for it; the user grid never shows a stored password and stores typed ones
// as hashes.

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>
#include <array>

namespace q7305 {

class DataGrid;
class PasswordDelegate;

class wAdministrador : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTabs = 10;
  static constexpr int kUserTab = 8;

  explicit wAdministrador(QWidget* parent = nullptr);

  // The table each tab shows, in tab order.
  static const std::array<const char*, kTabs>& tables();
  // Profiles offered in the user grid.
  static QStringList profiles();
  // True when the user id is (a piece of) a generic account.
  static bool isGenericAccount(const QString& uid);

  void SSTab_Click(int tab);
  void btnImprimir_Click();

  QTabWidget* SSTab = nullptr;
  std::array<QFrame*, kTabs> SSPanel{};
  std::array<DataGrid*, kTabs> SSOleDBGrid{};
  QFrame* picButtons = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPushButton* btnCerrar = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 public slots:
  void reject() override;

 private:
  void initColumns(int tab);
  void beforeDelete(int tab, bool& cancel, bool& displayPrompt);
  void userIdAsTheLoginFindsIt(bool& cancel);
  bool keepsAnAdministrator(bool deleting);
  bool askToClose();
  PasswordDelegate* passwordDelegate_ = nullptr;
  bool closing_ = false;
};

}  // namespace q7305
