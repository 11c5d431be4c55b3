#pragma once
// ANEXO 10A: the amortisation of tax losses that a company of the consolidated group (the
// controlling one or a controlled one) declared before it entered consolidation, one grid row
// per company, year and operation, with the remainder of a loss left over from an earlier
// application and the total amortised.

#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class wAnexoHTISR10A : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // Grid columns, in the table's order; H, L and N are the worksheet's column letters.
  enum Col {
    ID_SOLICITUD,
    CVE_SOCIEDAD,
    RFC_SOCIEDAD,
    NOMBRE_SOCIEDAD,
    C_EJERCICIO,
    D_NOPERACION,
    E_PERDIDAFD,
    F_PERDIDAFAA,
    G_PARTCONSOL,
    H_IMPORTEA,
    I_REMANENTEPAR,
    J_EJERCICIOUAR,
    K_REMANENTEAR,
    L_IMPORTEAR,
    M_REMANENTEPAR,
    N_IMPORTETA,
    F_CAPTURA
  };

  explicit wAnexoHTISR10A(QWidget* parent = nullptr);

  // The framework's load, then headings tall enough for the captions and their bands, and
  // Imprimir and Eliminar enabled whatever the rows. The registry's opener calls it through
  // the window's own type.
  bool load();

  static annex::AnnexDef definition();

  // Delete-all; a request without rows is told so. The buttons stay as they are.
  void btnEliminar_Click() override;

 protected:
  bool closeRule() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  bool remanente(annex::AnnexGrid& g);
  // ps_CamposCalculados: the three sums, for the editing profiles only (the grid skips them
  // for the others).
  void totales();
};

}  // namespace q7305
