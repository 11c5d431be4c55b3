#pragma once
// Password change of the session's own account.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace q7305 {

class wCambioPassword : public QDialog {
  Q_OBJECT
 public:
  explicit wCambioPassword(QWidget* parent = nullptr);

  // Index 0 "Aceptar"; any other closes the window.
  void btnOpciones_Click(int index);

  std::array<QLabel*, 3> lblEtiquetas{};
  std::array<QLineEdit*, 3> txtContrasena{};  // name, new password, confirmation
  std::array<QPushButton*, 2> btnOpciones{};

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace q7305
