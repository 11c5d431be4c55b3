#pragma once
// The annex list of the current request (gsIdSolicitud): one button per annex, enabled by
// the request's marks in SQL_ANEXOS_32 / SQL_ANEXOS_41, the prerequisites of the profile
// "REGISTRO", and the annex windows opened modally by name.

#include <QDialog>
#include <QString>
#include <array>

class QGroupBox;
class QPushButton;

namespace q7305 {

class wListaAnexos : public QDialog {
  Q_OBJECT
 public:
  // Buttons 1 to 34 follow the mark columns; 35 and 36 are ANEXO 7C and ANEXO 7D, which
  // have no mark and are always enabled.
  static constexpr int kBotones = 36;

  // Loads the window: reopens the session connection and reads the request's marks.
  // A failed read throws to the caller.
  explicit wListaAnexos(QWidget* parent = nullptr);

  QGroupBox* SSFrame = nullptr;
  std::array<QPushButton*, kBotones + 1> SSComandos{};  // [0] unused
  QPushButton* btnCerrar = nullptr;

  void SSComandos_Click(int index);

  // Caption and window of button i (1 to 36).
  static QString caption(int index);
  static QString ventana(int index);

 private:
  // True when the profile "REGISTRO" may open button i; false after its message.
  bool prerrequisito(int index);
};

}  // namespace q7305
