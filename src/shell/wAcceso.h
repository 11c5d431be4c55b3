#pragma once
// Login window of an office installation: three refused attempts end the program
// at the next press of a button.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace q7305 {

class wAcceso : public QDialog {
  Q_OBJECT
 public:
  explicit wAcceso(QWidget* parent = nullptr);

  // The longest user id the login's box takes.
  static constexpr int kUserIdLength = 15;
  // The user id the login looks for, from what was typed: upper case, no blanks around.
  static QString userId(const QString& typed);

  // Index 0 "Aceptar", 1 "Cancelar".
  void btnOps_Click(int index);
  quint8 failures() const { return failures_; }

  QLineEdit* txtLogin = nullptr;
  QLineEdit* txtPassword = nullptr;
  std::array<QPushButton*, 2> btnOps{};
  QLabel* pnlLogo = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* obj, QEvent* event) override;

 public slots:
  void reject() override;

 private:
  void accept_();
  bool loggedIn_ = false;
  quint8 failures_ = 0;
};

}  // namespace q7305
