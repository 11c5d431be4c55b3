#pragma once
// The provisional-payments grid of the income-tax and consolidation annexes (ANEXO 8,
// 8 bis, 9, 9 bis, 10, 10 bis): one row per payment with its month, declaration type,
// operation number and date, four amounts, a compensated amount and the notice of that
// compensation, always these columns in this order. An annex names the table, its columns
// and captions and chooses the rules that differ (PaymentsDef); paymentsGridDef() gives the
// GridDef (the annex adds page, notes and texts), PaymentsGrid wires the window's grid and
// reads the sums the grid feeds into the header.

#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexSums.h"
#include "base/Currency.h"
#include "grid/GridDropDown.h"

namespace q7305::annex {

class AnnexGrid;
class AnnexWindow;

struct PaymentsDef {
  QString table;    // "T_ANEXO_HTRADIV_PP"
  QString caption;  // "PAGOS PROVISIONALES EFECTUADOS"
  // The table columns of grid columns 1 to 10 (PaymentsGrid::Col), their captions and
  // widths (0: the standard width).
  std::array<QString, 10> fields;
  std::array<QString, 10> captions;
  std::array<int, 10> widths{};
  // The caption of grid column `col` (PaymentsGrid::Col, 1 to 10).
  QString& captionOf(int col) { return captions[col - 1]; }
  // Columns 1 to `required` must be typed (and are marked in navy); "%1" in the message is
  // the column's caption.
  int required = 6;
  QString requiredText = QStringLiteral("El campo %1 es requerido, por favor registre el dato.");
  // A typed compensated amount must not be zero.
  bool compensationAboveZero = true;
  // A typed notice needs ten characters, counted on its cleaned text.
  bool noticeOfTen = true;
  // Entering and leaving the grid recalculate the header.
  bool recalcOnFocus = false;
  // The columns whose sums the grid feeds into the header (sums()).
  QStringList sums;
  // The message after the header is stored while the grid holds no payment ("%1": the
  // caption); with payments the window's texts.saved shows instead (storedMessage()).
  QString storedWithoutRows = QStringLiteral("Datos registrados.") + kCrLf + kCrLf +
                              QStringLiteral("Puede continuar con la captura de datos de los %1");
};

// The grid's columns (list columns, key rules, masks, formats) and the texts all these
// grids share; the annex sets page, notes and the texts that are its own.
GridDef paymentsGridDef(const PaymentsDef& def);

class PaymentsGrid {
 public:
  enum Col {
    ID_SOLICITUD,
    MES,
    TIPO_DECLARACION,
    NUMERO,  // operation number
    FECHA,   // date of the payment
    MONTO1,
    MONTO2,
    MONTO3,
    MONTO4,
    COMPENSADO,
    AVISO,  // notice (or reference) of the compensation
    F_CAPTURA
  };
  // The month names a month cell takes, as stored.
  static const QStringList& months();

  explicit PaymentsGrid(PaymentsDef def);
  const PaymentsDef& def() const { return def_; }

  // Wires the window's grid: the declaration-type list ("N" NORMAL, "C" COMPLEMENTARIA) on
  // column 2, the row check, the stored message followed by the header step, the refused
  // new row (grid disabled, focus on Guardar) and the recalculation on focus.
  void attach(AnnexWindow& window, AnnexGrid& grid);
  // The message after the window's header is stored: with payments the window's texts.saved;
  // without any, storedWithoutRows, and the grid's page comes up for them.
  void storedMessage(AnnexWindow& window) const;
  // The sums of `def().sums` over the request's rows, in that order; none without rows (a sum
  // past money's range fails where it is taken).
  std::vector<SumValue> sums() const;
  // Those sums as sums() reads them (the grid's shownSums: a row store may not push one past
  // money's range); none without def().sums.
  std::vector<ShownSums> shownSums() const;
  // The row check: required columns (cleaned as they pass), the date, the compensation and
  // its notice, then extraRules. False when refused (one message shown).
  bool rowChecks(AnnexGrid& g);
  // The annex's own rules after the standard ones.
  std::function<bool(AnnexGrid&)> extraRules;

  GridDropDown SSDDDeclaraciones;

 private:
  // The window's grid and annex, which name a sum that fails (attach()).
  AnnexGrid* grid_ = nullptr;
  QString annex_;
  PaymentsDef def_;
};

}  // namespace q7305::annex
