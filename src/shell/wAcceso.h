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

  // The longest user id and password the login's boxes take.
  static constexpr int kUserIdLength = 15;
  static constexpr int kPasswordLength = 25;
  // The user id the login looks for, from what was typed: upper case, no blanks around.
  static QString userId(const QString& typed);

  // What the login makes of an account as stored, the one home of it: the login itself and
  // the rule that keeps the office an administrator decide by it. NotFound: no F_BAJA (the
  // login's view reads F_BAJA IS NULL: `fBaja` is Null exactly where the engine answers so),
  // a password some password the box takes matches, and an id some text the box takes looks
  // up (userId() of itself, and of a text within the box: ß typed is SS) are what it looks
  // for; NullAl, AlPastRange: found with its password, then refused for its AL (errors 94 and
  // 6), Admitted only with an AL the session holds (a number that rounds into its range), put
  // in `al`.
  enum class Admission { Admitted, NotFound, NullAl, AlPastRange };
  static Admission admission(const QVariant& uid, const QVariant& pwd, const QVariant& fBaja,
                             const QVariant& al, qint16* sessionAl = nullptr);
  // Whether the login lets the account in with its password.
  static bool admits(const QVariant& uid, const QVariant& pwd, const QVariant& fBaja,
                     const QVariant& al) {
    return admission(uid, pwd, fBaja, al) == Admission::Admitted;
  }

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
