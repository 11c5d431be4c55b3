#pragma once
// The columns annex grids share. A helper takes the column as the annex writes it, with
// designated initializers, and sets what makes it that kind of column (the members listed
// beside it); the annex gives the rest (caption, width, help, ...):
//
//   amountColumn({.field = "IMPORTE_RET", .caption = "IMPORTE RETENIDO", .width = 140,
//                 .help = "La cantidad retenida ..."}),
//
// A column that gives a member its helper sets is a definition error (std::logic_error
// when the window is built): a column that differs is written out instead.

#include "annexes/framework/AnnexDefinition.h"

namespace q7305::annex {

inline const QString kDigits = QStringLiteral("0123456789");

// The months by name, in capitals ("ENERO" ... "DICIEMBRE"), as month cells store them and
// month bands head them.
const QStringList& monthNames();

// For a column helper (here or beside another shared grid): a member the helper sets must be
// left out of the column it is given; `untouched` false is the definition error above.
void leftOut(bool untouched, const char* helper, const char* member, const GridColumnDef& c);

// The system's information-background colour (the tooltip colour), on which locked derived
// columns are painted where an annex asks for it.
QColor infoBackground();

// ---- Hidden and derived columns ----
// The request the row belongs to: ID_SOLICITUD, hidden text.
GridColumnDef requestIdColumn();
// The moment the row was captured: F_CAPTURA, hidden date and time.
GridColumnDef captureTimeColumn();
// A currency column the annex's formula fills: locked, shown as an amount.
GridColumnDef computedAmountColumn(const QString& field, const QString& caption,
                                   bool hidden = false);

// ---- Entered columns: what the helper sets; the width it gives when the column gives none ----
// The RFC of a third party: kind Text (the key rule is the annex's); 130.
GridColumnDef rfcColumn(GridColumnDef c);
// A name or company name: kind Text (the key rule is the annex's); 260.
GridColumnDef nameColumn(GridColumnDef c);
// An amount: kind Currency, numberFormat "CURRENCY", digits only (rule, chars); 140.
GridColumnDef amountColumn(GridColumnDef c);
// A date typed as dd/mm/yyyy: kind Date, mask; kColumnWidth.
GridColumnDef dateColumn(GridColumnDef c);
// A year of four digits, kept as text: kind Text, digits only (rule, chars), mask "####";
// kColumnWidth.
GridColumnDef yearColumn(GridColumnDef c);
// A month "01" to "12", kept as text: kind Text, digits only (rule, chars), the twelve months
// as valueList; kColumnWidth.
GridColumnDef monthColumn(GridColumnDef c);

}  // namespace q7305::annex
