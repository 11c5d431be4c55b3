#pragma once
// ANEXO 7B: comparison of the value-added tax of a foreign airline: income and expense
// concept lines in two grids on one detail table, summed into the lettered fields A to J.
// The request always has its header row while the window is open.

#include "annexes/framework/AnnexWindow.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class wAnexoHTIVAB : public annex::AnnexWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_TIPOCONCEPTO,
    A_CVECONCEPTO,
    B_TASA,
    C_PORSERVICIO,
    D_IMPORTE,
    E_BASEIVA,
    F_NOGRAVADO,
    G_IVA0,
    H_IVA10,
    I_IVA11,
    J_IVA15,
    K_IVA16,
    L_FACTOR,
    F_CAPTURA
  };
  // Header fields by column: A to J.
  enum Field { A = 1, B, C, D, E, F, G, H, I, J };

  explicit wAnexoHTIVAB(QWidget* parent = nullptr);

  void btnRestaurar_Click() override;

 protected:
  void prepare() override;
  void calculate() override;
  void fillWithoutRow() override;
  void headerGone() override;
  void afterShow(bool stored) override;
  QVariant storedValue(int index) const override;
  bool closeRule() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  void pageClicked(int page);
  GridDropDown conceptos_[2];
};

}  // namespace q7305
