#pragma once
// The companies grid of the consolidation annexes (ANEXO 10C, 10E, 13A): one row per company
// of the group with its type, "CONTROLADA" or "CONTROLADORA" chosen from a list, its RFC
// (the "número" form of the RFC check), participation percentages typed with at most six
// decimals and amounts whose derived columns the annex computes. The header sums what the
// rows give by company type. An annex declares its columns with the helpers below, its
// texts and which help texts follow the row's type (CompaniesDef); CompaniesGrid wires the
// window's grid and gives the percentage checks and the sums by type.

#include <QStringList>
#include <vector>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexSums.h"
#include "base/Currency.h"

namespace q7305::annex {

class AnnexGrid;
class AnnexWindow;

inline const QString kControlada = QStringLiteral("CONTROLADA");
inline const QString kControladora = QStringLiteral("CONTROLADORA");

// The company type: text picked from the list "CONTROLADA", "CONTROLADORA"; a typed key is
// refused with the list message (kind, rule, valueList); kColumnWidth. With
// `refusesTyping` off every key goes into the cell, raised to upper case (ANEXO 13A).
GridColumnDef companyTypeColumn(GridColumnDef c, bool refusesTyping = true);
// A participation in percent: a number typed with digits and "." (kind, rule, chars); 100.
GridColumnDef percentageColumn(GridColumnDef c);
// An amount the annex's row check derives: computedAmountColumn on infoBackground().
GridColumnDef derivedAmountColumn(const QString& field, const QString& caption, int width);

// A help text that follows the type of the row holding the current cell.
struct TypedHelp {
  int column = 0;
  QString controlada;  // on a row of type "CONTROLADA"
  QString other;       // on any other row (the controlling company, or no type yet)
};

struct CompaniesDef {
  QString table;                                            // "T_ANEXO_HTRC_SOCIEDADES"
  int typeColumn = 1;                                       // the company-type column
  QString typeField = QStringLiteral("CVE_TIPO_SOCIEDAD");  // its table column
  // Help texts switched whenever the current cell moves (none: the set-up texts stay).
  std::vector<TypedHelp> typedHelp;
  // The percentage columns, in the order they are cut and range-checked.
  std::vector<int> percentages;
  // "El campo " + caption in upper case + the rule: above 100, 0 or less, no number after
  // the cut. With rangeHelp the first two end with two line breaks and the column's help.
  QString aboveHundred = QStringLiteral(" no puede ser mayor a 100, por favor corrijalo.");
  QString notAboveZero = QStringLiteral(" debe ser mayor a cero, por favor corrijalo.");
  QString notNumber = QStringLiteral(" es incorrecto, por favor corrija el dato.");
  bool rangeHelp = false;
  // ".." becomes "." before the cut.
  bool joinPoints = true;
  // The columns the header sums by company type (sumsByType()).
  QStringList sums;
  // The base-year column (-1: none) and the first year it takes; the last is today's year.
  int baseYear = -1;
  int firstYear = 1990;
};

class CompaniesGrid {
 public:
  explicit CompaniesGrid(CompaniesDef def);
  const CompaniesDef& def() const { return def_; }

  // Wires the window's grid: help texts by type on every cell move, the stored message
  // followed by the header step, the deleted message followed by it too, and the refused
  // new row (grid disabled).
  void attach(AnnexWindow& window, AnnexGrid& grid);
  // The help texts of the current row's type on their columns.
  void followType(AnnexGrid& grid) const;
  // Every percentage column cut to six decimals and written back, then each range-checked
  // (above 0, at most 100), in declaration order. False when refused (one message shown).
  bool percentages(AnnexGrid& g) const;
  // The base year: its text read as a number of digits only (anything else reads 0), from
  // def().firstYear to today's year. The two messages ("es incorrecto", "no puede ser mayor
  // al año actual") end with two line breaks and the column's help. False when refused.
  bool baseYear(AnnexGrid& g) const;
  // A derived amount held at 0 when its formula gives less.
  static Currency notBelowZero(Currency value) { return value < Currency() ? Currency() : value; }
  // The sums of def().sums over the request's stored rows of `type`, in that order, on the
  // session connection; 0 for a type without rows (a sum past money's range fails where it is
  // taken).
  std::vector<SumValue> sumsByType(const QString& type) const;
  // Those sums of `type` as sumsByType() reads them (both types are the grid's shownSums: a
  // row store may not push one past money's range).
  ShownSums typeSums(const QString& type) const;

 private:
  CompaniesDef def_;
  // The window's grid and annex, which name a sum that fails (attach()).
  AnnexGrid* grid_ = nullptr;
  QString annex_;
};

}  // namespace q7305::annex
