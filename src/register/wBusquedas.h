#pragma once
// The search dialog of the registers: one criterion over the list query of the calling
// register's current format (GENERALES_F32 or GENERALES_F41), the count of the requests it
// finds, and the hand-over of the statement with its bound values to the register's list.

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace q7305 {

class CatalogCombo;
class Connection;
class DateCombo;
class FilteredLineEdit;

// A search ready to run: the list statement, its count and the values both bind.
struct Busqueda {
  QString sentencia;  // "SELECT * FROM GENERALES_F32 WHERE ..."
  QString conteo;     // "SELECT COUNT(*) FROM GENERALES_F32 WHERE ..."
  QVariantList valores;
  bool todo = false;  // the criterion is "%" alone: the user is asked first
};

class wBusquedas : public QDialog {
  Q_OBJECT
 public:
  // Loads the dialog (reads the concept list; a failure throws to the caller's trap).
  explicit wBusquedas(QWidget* parent = nullptr);
  ~wBusquedas() override;

  QGroupBox* SSFrame = nullptr;
  std::array<QRadioButton*, 7> optCampos{};
  std::array<QLabel*, 2> lblDatos{};
  FilteredLineEdit* txtCriterio = nullptr;
  CatalogCombo* SSDBConceptos = nullptr;
  QWidget* picPeriodo = nullptr;
  std::array<DateCombo*, 2> SSCalendario{};
  QLabel* lblSeparador = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void optCampos_Click(int index);
  void OKButton_Click();
  // The search the controls describe for format "32" or "41"; false after the message
  // of a missing or wrong criterion (the focus is then in the box concerned).
  bool construirBusqueda(const QString& formato, Busqueda& busqueda);
  int opcion() const;

 private:
  void cargarConceptos();
  // The dialog's own connection, opened with the dialog and kept for every search (its
  // statements stay prepared); opened again after a search it failed.
  Connection& propia();

  std::unique_ptr<Connection> propia_;
};

}  // namespace q7305
