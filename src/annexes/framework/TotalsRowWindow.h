#pragma once
// A grid annex whose sums live in a row of their own: the detail rows in the grid, one
// totals row per request in the window's table (ANEXO 11A, 12A, 13A). The totals row is
// written only by the totals step, which sums the stored detail rows; the boxes under the
// grid show it. The annex declares its grid and its sums, and adds its own row checks and
// load (a rate, for instance) as hooks of AnnexWindow and AnnexGrid.

#include <QVariant>
#include <exception>
#include <optional>

#include "annexes/framework/AnnexSums.h"
#include "annexes/framework/AnnexWindow.h"
#include "data/RowConflict.h"

namespace q7305::annex {

// One column of the totals row: the sum of a detail column, over every row of the request
// or over the rows whose `filterColumn` holds `filterValue`.
struct TotalSumDef {
  QString column;  // the detail column summed
  QString filterColumn;
  QVariant filterValue;
  int decimals = 4;  // the sum rounded half to even to these decimals (0: whole units)
  QString heading;   // the heading over its box
};

struct TotalsRowDef {
  // The totals row's columns 1..n in order; box i + 1 (mskFields) shows column i + 1.
  std::vector<TotalSumDef> sums;
  QString sumsCaption = QStringLiteral("SUMAS:");
  // The boxes in as many rows as captions, each caption at its row's left and the headings
  // over the first row (the sums by company type of ANEXO 13A); none: one row captioned
  // sumsCaption.
  QStringList rowCaptions;
  // The header table of an annex whose calculated fields read these sums: when the request
  // has a row there, the capturing profile is reminded on closing.
  QString dependentTable;
  Message dependentReminder;
  // Guardar and Restaurar offered; off, the grid and the boxes are the only ways to store
  // (ANEXO 12A).
  bool saveCommands = true;
  // A stored empty total shows 0 in its box when the window loads (it shows empty otherwise).
  bool emptyShowsZero = false;
  // Creating the empty totals row disables Guardar and Imprimir too (it enables them
  // otherwise).
  bool emptyRowDisablesCommands = false;
  // The empty-grid question on closing is asked of every editing profile, not only of
  // "REGISTRO" (the empty totals row is still deleted for "REGISTRO" only).
  bool emptyGridWarningForEditors = false;
  // Digits of a CLABE (the check clabe()).
  int clabeLength = 18;
  QString totalsLabel = QStringLiteral("ps_GuardarDatos...");
  Message saveQuestion{QStringLiteral("¿Realmente desea guardar los datos?"), 324,
                       QStringLiteral("Confirmación de datos en malla...")};
  Message saved{QStringLiteral("Los datos se guardaron satisfactoriamente."), 64, kAviso};
  Message deletedAll{QStringLiteral("Registros eliminados."), 64, kAviso};
  // "%1" the grid's caption.
  Message emptyGridClose{QStringLiteral("No ha capturado la %1") + kCrLf + kCrLf + kCloseModule,
                         292, QStringLiteral("Confirmar...")};
  Message pendingClose{
      QStringLiteral("Existen datos pendientes de guardar, se recomienda que los guarde.") + kCrLf +
          kCloseModule,
      292, QStringLiteral("Confirmar...")};
};

class TotalsRowWindow : public AnnexWindow {
  Q_OBJECT
 public:
  // `def` names the totals table (`table`), one grid on the detail table and the page; the
  // boxes of the sums are added here.
  TotalsRowWindow(AnnexDef def, TotalsRowDef totals, QWidget* parent = nullptr);

  const TotalsRowDef& totalsDef() const { return totals_; }
  QWidget* totalBox(int i) const { return field(i + 1); }

  // The totals step. With a totals row: the sums of the stored detail rows are computed,
  // shown and stored. Without one, `emptyRow` creates it holding only the request (the
  // capturing profile's load, the delete of everything); otherwise it is created with the
  // sums at once (so does `emptyRow` over rows the grid shows: rows an earlier build left
  // without it). Nothing for a reading profile. False when it stored nothing (the error box
  // was shown on a failure).
  bool totalsStep(bool emptyRow = false);
  // The stored totals row in the boxes (nothing without one); the buttons stay.
  void ps_MostrarTotales();
  // The lock step of a stored or deleted detail row (the grid's lockFollowed), inside that
  // row's transaction before any sum is read: the totals row taken (takeTotalsRow). A row store
  // under a totals row another user deleted is refused (3197), as a header's is; a delete makes
  // it again. False when it failed (its box given, to show once the transaction has ended) and
  // the row is undone.
  bool lockTotalsRow();
  // The store of the totals row that follows a stored or deleted detail row, inside that
  // row's transaction, into the row lockTotalsRow took: false when it failed (its box given,
  // to show once the transaction has ended) and the row is undone.
  bool followRows();
  // A CLABE of at least totalsDef().clabeLength characters, digits 0-9 only (a pasted one
  // too); else `refusal` with the column's help text ("%1" the caption). Trims it.
  bool clabe(AnnexGrid& g, int col, const Message& refusal);

  void btnGuardar_Click() override;
  void btnRestaurar_Click() override;
  void btnEliminar_Click() override;
  void btnImprimir_Click() override;

 protected:
  void afterShow(bool stored) override;
  bool closeRule() override;
  void layoutPage(int page, QGridLayout* layout,
                  const std::vector<const FieldDef*>& fields) override;

 private:
  // Which sums money cannot hold sums() gives as Null instead of failing: none, the sums of
  // stored rows past the range (one that only its rounding puts past still fails), or all.
  enum class Held { None, PastSums, All };
  // The totals' indexes grouped by their rows (one read per filter), and each group's sums.
  std::vector<std::vector<int>> sumGroups() const;
  std::vector<ShownSums> shownSums() const;
  // The sums as the totals row holds them; a sum past money's range fails naming it, or is
  // Null as `held` says (the first such failure kept in heldPastRange_).
  std::vector<QVariant> sums(Held held = Held::None) const;
  mutable std::exception_ptr heldPastRange_;
  // After a row's totals step, until its `afterStore` or `deleted`: the failure of a sum it
  // held as none (null for none). Unset when the step was undone, or stored no totals.
  std::optional<std::exception_ptr> stepSums_;
  // After a stored or deleted row: the box of a sum held as none.
  void tellSumsPastRange();
  // The request row kept for a row store or a row delete (`store`), inside its transaction:
  // false when the request is gone or the read fails (its box given, under the totals step's
  // label, to show once the transaction has ended).
  bool requestKept(RowStore store);
  // The request's totals row as stored now, read again and kept from other writers until the
  // transaction the caller holds ends (readHeaderForUpdate); made, holding only the request,
  // where there is none (`created`). A row another clerk is making meanwhile is waited for and
  // taken as that clerk made it, never met as a duplicate. False when the request is gone (its
  // box given); throws when the read or the making fails, or (`refuseDeleted`) when another
  // user deleted the totals row the window holds (3197).
  bool takeTotalsRow(bool refuseDeleted, bool& created);
  // The sums written to the totals row taken, but for a row just made by `emptyRow` while the
  // request has no rows stored (it stays empty: true). Throws when a sum or the store fails.
  bool writeTotals(bool emptyRow, bool created, Held held);
  // takeTotalsRow, then writeTotals, in the transaction the caller holds; `madeEmpty` as
  // writeTotals gives it. False when the request is gone.
  bool storeTotals(bool emptyRow, bool& madeEmpty, Held held = Held::None);
  // The request's rows of the grid's table as stored now (`label` names the step that fails).
  qlonglong storedRows(const QString& label) const;
  // The stored totals in the boxes and the buttons as after a stored totals row.
  void showStoredTotals();
  // On closing with no rows shown: the totals row deleted, unless the request has rows now.
  void deleteEmptyTotalsRow();
  void showSums(const std::vector<QVariant>& values);

  TotalsRowDef totals_;
};

}  // namespace q7305::annex
