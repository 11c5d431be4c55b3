#pragma once
// ANEXO 13A: the controlled companies and the controlling company of a consolidated group,
// bank account by bank account, with the taxed excess, the IDE at the rate of the period's
// year, the provisional ISR payment set against it, the shareholding and the consolidated
// IDE; nine sums by company type in a totals row. ANEXO 13 reads the consolidated IDE.

#include "annexes/framework/CompaniesGrid.h"
#include "annexes/ide/IntegracionIDE.h"

namespace q7305 {

class wAnexoHIDE18A : public IntegracionIDE {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_TIPO_SOCIEDAD,
    RFC_SOCIEDAD,
    NOMBRE_SOCIEDAD,
    NOMBRE_BANCO,
    CUENTA_CLABE,
    MONTO_GRAVADOS,
    MONTO_IDE,
    MONTO_PP_ISR,
    PART_ACCIONARIA,
    MONTO_IDE_CONSOLIDADO,
    F_CAPTURA
  };

  explicit wAnexoHIDE18A(QWidget* parent = nullptr);

 protected:
  bool rowChecks(annex::AnnexGrid& g) override;

 private:
  annex::CompaniesGrid companies_;
};

}  // namespace q7305
