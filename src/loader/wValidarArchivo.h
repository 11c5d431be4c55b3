#pragma once
// Validation and loading of a request file in an office: the user picks a ".ZPK" file,
// the window checks its version, deciphers every line, validates every section and value
// against the database and, when the whole file is valid and the user agrees, stores it
// in one transaction with its text (T_ARCHIVOS) and its control-number row (T_DATOS_KOR).
// Every refusal is logged in T_ERRORES and can be printed as an error notice.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

#include "loader/ErroresCarga.h"
#include "loader/ValidacionArchivo.h"
#include "request/RequestFileReader.h"

namespace q7305 {

class wValidarArchivo : public QDialog {
  Q_OBJECT
 public:
  explicit wValidarArchivo(QWidget* parent = nullptr);

  // 0 open dialog, 1 validate, 2 close.
  void btnComandos_Click(int index);
  void ps_LimpiarFormulario();
  void ps_ValidarArchivo();
  // Stores the file of txtArchivo; run by the validation after the user's Yes.
  void ps_CargarArchivo();

  QLineEdit* txtArchivo = nullptr;
  std::array<QPushButton*, 3> btnComandos{};
  QGroupBox* fraGenerales = nullptr;
  // lblEtiqueta(0..6) beside lblDatos(0..6); lblEtiqueta(10) and (20) caption the path.
  std::array<QLabel*, 7> lblEtiqueta{};
  QLabel* lblEtiqueta10 = nullptr;
  QLabel* lblEtiqueta20 = nullptr;
  std::array<QLabel*, 7> lblDatos{};

 public slots:
  // The exit question; No keeps the window open.
  void reject() override;

 private:
  // What reading the file gave, with the version gate passed; false after the error tail.
  struct Reading {
    QByteArray bytes;
    DecipheredRequestFile file;
    bool olderVersion = false;
  };
  // The file the validation just deciphered, kept until the user answers: the load reads
  // the file again and deciphers it only when its bytes or its pass phrase changed.
  struct Kept {
    QByteArray bytes;
    QString passPhrase;
    DecipheredRequestFile file;
  };
  std::optional<Kept> kept_;
  enum class Gate { Go, Refused, FirstVersion };
  Gate readFile(const QString& path, Reading& reading, LoaderFailure& failure, bool asLoad);
  void showLabels(const RequestLabels& labels);
  // The error tail: message, T_ERRORES row, report question.
  void ps_ErrorTail(const LoaderFailure& failure, const QString& table);
  void firstVersionBranch(const QString& path);
  void finishStoredLoad(bool askControlNumber);
};

}  // namespace q7305
