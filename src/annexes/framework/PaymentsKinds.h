#pragma once
// The two kinds of provisional-payments grid of the income-tax and consolidation annexes:
// ISR and IMPAC (ANEXO 8, 9, 10) and ISR alone (ANEXO 8 bis, 9 bis, 10 bis). Each gives the
// table columns, captions, rules and texts its annexes share; the annex names its table,
// caption and widths and changes what it words otherwise.

#include <array>

#include "annexes/framework/PaymentsGrid.h"

namespace q7305::annex {

// ISR and IMPAC: MES, TIPO_DECLARACION, CVE_COMPUTO, F_PRESENTACION, MONTO_ISR, MONTO_IMPAC,
// MONTO_EFECTIVO, MONTO_ESTIMULO, MONTO_COMPENSADO, NUMERO_AVISO; six columns required; the
// ISR and IMPAC sums feed the header.
PaymentsDef isrImpacPayments(const QString& table, const QString& caption,
                             const std::array<int, 10>& widths);

// ISR alone: MES_PAGO, CVE_TIPODECLARACION, N_OPERACION, F_PRESENTACION, MONTO_ISR,
// MONTO_EFECTIVO, MONTO_ACREDITADO, the annex's fourth amount, MONTO_COMPENSADO,
// REF_COMPENSADO; eight columns required; entering and leaving the grid recalculate; the
// ISR sum feeds the header.
PaymentsDef isrPayments(const QString& table, const QString& caption, const QString& fourthField,
                        const QString& fourthCaption, const std::array<int, 10>& widths);

// The ISR and IMPAC grid over the taxes paid on page 0, with the notes on its key and on
// the operation number, "Registro actualizado correctamente." after a row and its own
// delete question (ANEXO 9 and 10).
GridDef isrImpacGridDef(const PaymentsDef& p);

// The ISR grid on page 1, which answers its own failed stores (the duplicate rule, "Código:
// "), with its header-first and deleted-row messages.
GridDef isrGridDef(const PaymentsDef& p);

}  // namespace q7305::annex
