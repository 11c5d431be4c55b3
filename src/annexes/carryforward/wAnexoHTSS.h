#pragma once
// ANEXO A: where the balance in the taxpayer's favour comes from, one grid row per
// sub-origin chosen from the catalog list, with the reference the sub-origin asks for.

#include "annexes/framework/AnnexWindow.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class wAnexoHTSS : public annex::AnnexWindow {
  Q_OBJECT
 public:
  // Grid columns as the window lays them out (not the table's order).
  enum Col { ID_SOLICITUD, CVE_SUBORIGEN, F_CAPTURA, REFERENCIA };
  // Columns of the sub-origin list.
  enum ListCol { LST_CLAVE, LST_IMPUESTO, LST_DESCRIPCION, LST_LEYENDA };
  static constexpr int kMaxReferencia = 100;

  explicit wAnexoHTSS(QWidget* parent = nullptr);

  GridDropDown& subOrigenes() { return SSDBDropDown; }
  // The legend of a sub-origin key ("" when it asks for no reference or is unknown).
  QString leyenda(const QString& clave) const;

  void btnRestaurar_Click() override;
  void btnEliminar_Click() override;

 protected:
  // This window's own button states and row height.
  void afterLoad(bool loaded) override;
  void prepare() override;
  bool closeRule() override;

 private:
  bool rowChecks(annex::AnnexGrid& g);
  void afterDelete();
  GridDropDown SSDBDropDown;
};

}  // namespace q7305
