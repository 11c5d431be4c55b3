#pragma once
// The grid of earlier fiscal years of asset tax to recover, shared by the worksheets of this
// folder (ANEXO 2A, ANEXO 2A BIS): at most ten rows per request, one per year, each with the
// type and filing date of that year's declaration, the historic and the updated amount. The
// rows follow the worksheet's header row (header-first guard, header step after each row).
//
//   const YearsToRecoverGrid::Params kYears{.table = "T_ANEXO_HTIA2_DETALLE", ...};
//   d.grids.push_back(YearsToRecoverGrid::definition(kYears));        // in the AnnexDef
//   wAnexoHTIA2::wAnexoHTIA2(QWidget* p)
//       : AnnexWindow(definition(), p), years_(*this, kYears) {}       // hooks the grid

#include <QString>

#include "annexes/framework/AnnexDefinition.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class CatalogCombo;

namespace annex {
class AnnexGrid;
class AnnexWindow;
}  // namespace annex

class YearsToRecoverGrid {
 public:
  enum Col { ID_SOLICITUD, A_EJERCICIO, B_CVEDEC, C_FECHAPRE, D_MONTOH, E_MONTOA, F_CAPTURA };

  // What sets the grids of the worksheets apart.
  struct Params {
    QString table;    // the detail table
    QString caption;  // the grid's caption, named by the header-first message
    // The refusal of a filing year before the row's year, after the caption of the date.
    QString filingYearRule;
  };

  // The grid as the worksheet's AnnexDef declares it (page 0, with its two sums).
  static annex::GridDef definition(const Params& params);

  // Hooks the worksheet's grid on `params.table`: drop-down, row limit, row checks, the
  // after-store step. The worksheet outlives this object (it is one of its members).
  YearsToRecoverGrid(annex::AnnexWindow& worksheet, const Params& params);

  annex::AnnexGrid* grid() const { return grid_; }
  // The declaration types, key and description, of the grid's declaration column.
  GridDropDown SSDDDeclaraciones;

  // Reads CAT_TIPO_DECLARACION in key order into the drop-down and into `combo` (the
  // worksheet's own declaration-type field): key, tab, description in upper case; the
  // description shown, the key its value.
  void loadDeclarationTypes(CatalogCombo* combo);
  // The grid's look once it is bound: upper-case caption, dark blue entered columns.
  void initColumns();
  // The end of a worksheet's store: with bMensaje the message that sends the user on (to the
  // grid's page while it holds no row); the grid refreshed.
  void afterStore(bool bMensaje);
  // The worksheet's closing rule: pending changes, then an empty grid, then the question.
  bool closeRule();

 private:
  bool rowChecks(annex::AnnexGrid& g);

  annex::AnnexWindow& worksheet_;
  Params params_;
  annex::AnnexGrid* grid_ = nullptr;
};

}  // namespace q7305
