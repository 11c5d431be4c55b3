#pragma once
// ANEXO 7C: suppliers, lessors and service providers, one grid row per operation type and RFC.

#include "annexes/framework/AnnexWindow.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class wAnexoHTIVAC : public annex::AnnexWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_OPERACION,
    RFC,
    NOMBRE,
    MES_UO,
    ANIO_UO,
    NUM_OR,
    IMPORTE_BS,
    IMPORTE_IA,
    F_CAPTURA
  };
  explicit wAnexoHTIVAC(QWidget* parent = nullptr);

 protected:
  void prepare() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  GridDropDown SSDDCatalogos;
};

}  // namespace q7305
