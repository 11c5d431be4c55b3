#pragma once
// ANEXO 12A: the bank accounts of a controlled company with the taxed excess of their cash
// deposits and the IDE withheld at the rate of the period's year; the two sums in a totals
// row that ANEXO 12 reads. The grid and the sum boxes store everything: no Guardar.

#include "annexes/framework/TotalsRowWindow.h"

namespace q7305 {

class wAnexoHIDE17A : public annex::TotalsRowWindow {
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

  // The IDE rate in percent (none until the load found it).
  std::optional<double> mdTasa;

 protected:
  void prepare() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
};

}  // namespace q7305
