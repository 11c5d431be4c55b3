#pragma once
// ANEXO 12A: the bank accounts of a controlled company with the taxed excess of their cash
// deposits and the IDE withheld at the rate of the period's year; the two sums in a totals
// row that ANEXO 12 reads. The grid and the sum boxes store everything: no Guardar.

#include "annexes/ide/IntegracionIDE.h"

namespace q7305 {

class wAnexoHIDE17A : public IntegracionIDE {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    RFC_BANCO,
    NOMBRE_BANCO,
    CUENTA_CLABE,
    IMPORTE_GRAVADO,
    IMPORTE_IDE,
    F_CAPTURA
  };

  explicit wAnexoHIDE17A(QWidget* parent = nullptr);

 protected:
  bool rowChecks(annex::AnnexGrid& g) override;
};

}  // namespace q7305
