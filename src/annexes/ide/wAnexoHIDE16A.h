#pragma once
// ANEXO 11A: the bank accounts of a taxpayer outside a consolidated group, with their cash
// deposits, the taxed excess and the IDE withheld at the rate of the period's year; the
// sums in a totals row that ANEXO 11 reads.

#include "annexes/ide/IntegracionIDE.h"

namespace q7305 {

class wAnexoHIDE16A : public IntegracionIDE {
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

 protected:
  bool rowChecks(annex::AnnexGrid& g) override;
};

}  // namespace q7305
