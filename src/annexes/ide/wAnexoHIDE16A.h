#pragma once
// ANEXO 11A: the bank accounts of a taxpayer outside a consolidated group, with their cash
// deposits, the taxed excess and the IDE withheld at the rate of the period's year; the
// sums in a totals row that ANEXO 11 reads.

#include "annexes/framework/TotalsRowWindow.h"

namespace q7305 {

class wAnexoHIDE16A : public annex::TotalsRowWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    RFC4,
    NOMBRE_INSTITUCION6,
    CUENTA_CLABE5,
    IMPORTE_DEPOSITOS7,
    EXCEDENTE_GRABADO8,
    IMPORTE_IDE9,
    F_CAPTURA
  };

  explicit wAnexoHIDE16A(QWidget* parent = nullptr);

  // The IDE rate in percent (none until the load found it).
  std::optional<double> mdTasa;

 protected:
  void prepare() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
};

}  // namespace q7305
