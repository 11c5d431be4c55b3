#pragma once
// ANEXO 1: the CPR declaration behind a value-added-tax refund (taxpayer, legal
// representative, CPR, balance, review percentages) and the grid of the 20 main suppliers.
// While no row is stored the taxpayer's data come from the Formato 32 request.

#include "annexes/framework/AnnexWindow.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class wAnexoHTIVA1 : public annex::AnnexWindow {
  Q_OBJECT
 public:
  enum Col {
    ID_SOLICITUD,
    CVE_OPERACION,
    PRO_RFC,
    PRO_NOMBRE,
    MONTO_AL0,
    MONTO_AL10,
    MONTO_AL11,
    MONTO_AL15,
    MONTO_AL16,
    MONTO_IVA10,
    MONTO_IVA11,
    MONTO_IVA15,
    MONTO_IVA16,
    MONTO_TOTAL,
    F_CAPTURA
  };
  static inline const QString kProveedores =
      QStringLiteral("DATOS DE LOS 20 PRINCIPALES PROVEEDORES");

  explicit wAnexoHTIVA1(QWidget* parent = nullptr);

 protected:
  void prepare() override;
  void calculate() override;
  bool validateField(int index) override;
  void fillWithoutRow() override;
  void afterShow(bool stored) override;
  void afterStore(bool bMensaje) override;
  void afterHeaderStep() override;
  void missingSectionsRefused() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const annex::FieldDef*>& fields) override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  GridDropDown SSDDTipoOperaciones;
};

}  // namespace q7305
