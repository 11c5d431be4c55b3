#pragma once
// ANEXO 7D: foreign-trade operations, one grid row per customs document.

#include "annexes/framework/AnnexWindow.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class wAnexoHTIVAD : public annex::AnnexWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_OPERACION,
    NUM_AGENTE,
    NUM_PEDIMENTO,
    CVE_ADUANA,
    F_PEDIMENTO,
    NOMBRE,
    IMPORTE_OP,
    IMPORTE_IP
  };
  explicit wAnexoHTIVAD(QWidget* parent = nullptr);

 protected:
  void prepare() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  GridDropDown operaciones_;
  GridDropDown aduanas_;
};

}  // namespace q7305
