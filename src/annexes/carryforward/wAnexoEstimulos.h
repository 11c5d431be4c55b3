#pragma once
// ANEXO 8C and 9C: the tax stimuli applied in the balance of the request, one grid row per
// stimulus (chosen from the stimuli in force for the request's format) and origin year, with
// the remainder of a stimulus applied partly in an earlier period. One window on two tables;
// what differs between them is its declaration.

#include "annexes/carryforward/ListaEstimulos.h"
#include "annexes/carryforward/GridFamilyWindow.h"

namespace q7305 {

class wAnexoEstimulos : public GridFamilyWindow {
  Q_OBJECT
 public:
  // The two annexes this window serves.
  enum class Anexo { HTISR8C, HTISR9C };
  // Grid columns, in the table's order.
  enum Col {
    ID_SOLICITUD,
    A_CVEESTIMULO,
    B_EJERCICIO,
    A_OTROESTIMULO,
    A_FUNDAMENTO,
    C_IMPORTET,
    D_IMPORTEA,
    E_RPERIODOA,
    F_RNOPERACION,
    G_RREMANENTE,
    H_RIMPORTEA,
    I_ESTIMULOA,
    F_CAPTURA
  };

  explicit wAnexoEstimulos(Anexo anexo, QWidget* parent = nullptr);

  // The declaration of one of the two annexes.
  static annex::AnnexDef definition(Anexo anexo);

  ListaEstimulos& estimulos() { return SSDDEstimulos; }

 protected:
  // The stimulus list; without any stimulus in force the load ends before the rows.
  void prepare() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  bool remanente(annex::AnnexGrid& g);
  ListaEstimulos SSDDEstimulos;
};

}  // namespace q7305
