#pragma once
// ANEXO 8B, 9B and 10B: the amortisation of tax losses of earlier years, one grid row per
// loss year, with the update factors computed from pairs of consumer price indexes (INPC).
// One window on three tables; what differs between them is its declaration.

#include "annexes/carryforward/GridFamilyWindow.h"
#include "base/Currency.h"

namespace q7305 {

class wAnexoPerdidasINPC : public GridFamilyWindow {
  Q_OBJECT
 public:
  // The three annexes this window serves.
  enum class Anexo { HTISR8B, HTISR9B, HTISR10B };
  // Grid columns, in the table's order.
  enum Col {
    ID_SOLICITUD,
    EJERCICIO_FISCAL,
    N_OPERACION,
    F_PRESENTACION,
    A_PERDIDA_FISCAL,
    B_UTILIDAD_FISCAL,
    C_FACTOR_A,
    C_INPC_MR,
    C_INPC_MA,
    D_PERDIDA_FAD,
    E_FACTOR_A,
    E_INPC_MR,
    E_INPC_MA,
    F_PERDIDA_FAA,
    G_AMORTIZACION_PFA,
    H_REMANENTE_PFA,
    I_FACTOR_A,
    I_INPC_MR,
    I_INPC_MA,
    J_PERDIDA_FAS,
    K_AMORTIZACION_RSA,
    L_REMANENTE_PFA,
    F_CAPTURA
  };

  explicit wAnexoPerdidasINPC(Anexo anexo, QWidget* parent = nullptr);

  // The declaration of one of the three annexes.
  static annex::AnnexDef definition(Anexo anexo);

  // The update factor of a more recent INPC over an older one: the quotient cut (not
  // rounded) after four decimals, and "1" when that lies between 0 and 1.
  static QString factorActualizacion(double reciente, double antiguo);
  // An amount times a factor text, computed exactly and rounded to whole units, a half
  // going to the even neighbour; an empty factor gives 0. Overflow beyond the currency range.
  static Currency actualizado(Currency importe, const QString& factor);

 private:
  bool rowChecks(annex::AnnexGrid& g);
};

}  // namespace q7305
