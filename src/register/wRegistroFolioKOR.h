#pragma once
// The control-number entry: records, changes or removes the control number (KOR) of the
// current request gsIdSolicitud in T_DATOS_KOR. The number is typed twice and checked
// for form, year, sequence, office and uniqueness among the taxpayers of its format.

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace q7305 {

class FilteredLineEdit;
class Panel;

class wRegistroFolioKOR : public QDialog {
  Q_OBJECT
 public:
  // `folioVisto`: the number the clerk saw on the request when the entry was opened (empty:
  // none); a number stored meanwhile by another clerk is told, not replaced.
  explicit wRegistroFolioKOR(QWidget* parent = nullptr, const QString& folioVisto = QString());

  // lblEtiqueta elements 0, 1, 2 and 10 exist (as the window names them).
  std::array<QLabel*, 11> lblEtiqueta{};
  std::array<FilteredLineEdit*, 2> txtNumero{};
  std::array<QRadioButton*, 2> optOpciones{};
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  Panel* SSPanel = nullptr;

  // True when the number passes every rule; false after the message of the first it breaks.
  bool fp_ValidarFolio(const QString& sFolio);
  void OKButton_Click();

 private:
  bool registrar(const QString& folio, bool eliminar);

  QString folioVisto_;
};

}  // namespace q7305

namespace q7305 {
// Shows the control-number entry modally, without owner, for gsIdSolicitud (the register's
// command and the request-file loader after a stored request); `folioVisto` is the number its
// opener showed the clerk on that request (empty: none).
void abrirRegistroFolioKOR(const QString& folioVisto);
}  // namespace q7305
