#pragma once
// ANEXO 10F: the tax stimuli applied in consolidation. Three grids on one table, each on its
// own page and told apart by CVE_GRUPO and CVE_SOCIEDAD: the summary of the stimuli applied,
// the stimuli of the controlling company and those of the controlled companies, with a
// partial and a total sum of each group under its grid.

#include <vector>

#include "annexes/carryforward/ListaEstimulos.h"
#include "annexes/framework/AnnexWindow.h"

namespace q7305 {

class CurrencyEdit;

class wAnexoHTISR10F : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // The groups, in page and grid order.
  enum Grupo { RESUMEN, CONTROLADORA, CONTROLADAS };
  // Grid columns shared by the three grids.
  enum Col { ID_SOLICITUD, CVE_GRUPO, CVE_SOCIEDAD, CVE_ESTIMULO };
  // Grid 0.
  enum Col0 { R_EJERCICIO = 4, R_OTROESTIMULO, R_ESTIMULOD, R_ESTIMULOI, R_ESTIMULOA };
  // Grid 1.
  enum Col1 {
    P_EJERCICIO = 4,
    P_OTROESTIMULO,
    P_FUNDAMENTO,
    P_IMPORTET,
    P_IMPORTEA,
    P_RIMPORTET,
    P_RPERIODOA,
    P_RREMANENTE,
    P_RIMPORTEA,
    P_ESTIMULODA
  };
  // Grid 2.
  enum Col2 {
    S_OTROESTIMULO = 4,
    S_FUNDAMENTO,
    S_EJERCICIO,
    S_IMPORTET,
    S_IMPORTEA,
    S_PARTCONSOLIDA,
    S_IMPORTEAC
  };
  static constexpr int kTotales = 22;

  explicit wAnexoHTISR10F(QWidget* parent = nullptr);
  static annex::AnnexDef definition();

  ListaEstimulos& estimulos() { return SSDDEstimulos; }
  // mskCampos(i), 0 to 21.
  CurrencyEdit* total(int i) const { return mskCampos_.at(i); }

 protected:
  // The sums, and headings tall enough for their bands.
  void afterLoad(bool loaded) override;
  void prepare() override;
  // ps_CamposCalculados: the partial and total sums of the three groups.
  void calculate() override;
  // The partial and the total sums of group `g`'s rows, as calculate() reads them.
  std::vector<annex::ShownSums> sumasDe(int g) const;
  void afterDeleteAll() override;
  bool closeRule() override;
  // Imprimir opens the report also when no grid holds a row.
  bool hasDataToPrint() const override { return true; }

 private:
  void buildTotals(int grupo);
  bool rowChecks(annex::AnnexGrid& g, int grupo);
  bool otroEstimulo(annex::AnnexGrid& g, int col);
  ListaEstimulos SSDDEstimulos;
  std::vector<CurrencyEdit*> mskCampos_;
};

}  // namespace q7305
