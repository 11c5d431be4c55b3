#pragma once
// ANEXO 2A: asset tax (IMPAC) of earlier years to recover because income tax exceeded it.
// The worksheet (the declaration of the year, the amounts that give the quantity to
// recover, the data of the IETU law's third article) and the grid of the years to recover;
// the grid's sums are shown beside it and feed no field.

#include "annexes/ia_ietu/YearsToRecoverWindow.h"

namespace q7305 {

class wAnexoHTIA2 : public YearsToRecoverWindow {
  Q_OBJECT
 public:
  // Field indexes of the fields the window treats by name, after the declaration's
  // (YearsToRecoverWindow::DeclarationField).
  enum Field {
    E_ISR = 6,
    F_IA = 7,
    G_EXCEDENTE = 8,
    H_IA_ANTERIORES = 9,
    I_A_RECUPERAR = 10,
    M_PENDIENTE = 14,
    EJERCICIO_ART3 = 18
  };
  static inline const QString kEjercicios = QStringLiteral("DATOS DE LOS EJERCICIOS A RECUPERAR");

  explicit wAnexoHTIA2(QWidget* parent = nullptr);

 protected:
  // The amount's caption after the request's format.
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  QVariant storedValue(int index) const override;
  void showWorksheet(bool stored) override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  // The rules between fields, after every field passed its own check.
  bool crossChecks();
};

}  // namespace q7305
