/*
 * Fills in the two variants of payments grid, one summing ISR and IMPAC and one summing ISR alone.
 * For each, a first function gives the PaymentsDef (fields, captions, required columns, sums) and
 * a second passes such a definition through paymentsGridDef() and then overrides page, notes and
 * texts. An annex can therefore change the PaymentsDef between the two calls and have the change
 * reach the grid.
 */
#include "annexes/framework/PaymentsKinds.h"

namespace q7305::annex {

namespace {
const QString kHeaderFirst = QStringLiteral(
    "Para poder capturar los Pagos Provisionales es necesario que primero guarde los datos "
    "principales.");
}  // namespace

PaymentsDef isrImpacPayments(const QString& table, const QString& caption,
                             const std::array<int, 10>& widths) {
  PaymentsDef p;
  p.table = table;
  p.caption = caption;
  // Fields, captions and widths are matched by position, index 0 being PaymentsGrid::MES, so all
  // three must be reordered together.
  p.fields = {
      "MES",         "TIPO_DECLARACION", "CVE_COMPUTO",    "F_PRESENTACION",   "MONTO_ISR",
      "MONTO_IMPAC", "MONTO_EFECTIVO",   "MONTO_ESTIMULO", "MONTO_COMPENSADO", "NUMERO_AVISO"};
  p.captions = {"MES*",
                "TIPO DE DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "IMPAC",
                "EFECTIVO",
                "ESTIMULO",
                "COMPENSACIÓN",
                "AVISO DE COMPENSACIÓN"};
  p.widths = widths;
  // Six reaches as far as MONTO2, here MONTO_IMPAC; the asterisks in the captions do not decide
  // what is required.
  p.required = 6;
  // The order matters: IsrImpacWindow::calculatePaid() takes the first sum as ISR and the second
  // as IMPAC.
  p.sums = {QStringLiteral("MONTO_ISR"), QStringLiteral("MONTO_IMPAC")};
  return p;
}

PaymentsDef isrPayments(const QString& table, const QString& caption, const QString& fourthField,
                        const QString& fourthCaption, const std::array<int, 10>& widths) {
  PaymentsDef p;
  p.table = table;
  p.caption = caption;
  p.fields = {"MES_PAGO",         "CVE_TIPODECLARACION", "N_OPERACION",      "F_PRESENTACION",
              "MONTO_ISR",        "MONTO_EFECTIVO",      "MONTO_ACREDITADO", fourthField,
              "MONTO_COMPENSADO", "REF_COMPENSADO"};
  p.captions = {"MES*",
                "TIPO DECLARACIÓN*",
                "NO. DE OPERACIÓN*",
                "FECHA DE OPERACIÓN",
                "ISR",
                "EFECTIVO",
                "OTROS ACREDITAMIENTOS",
                fourthCaption,
                "COMPENSACIÓN",
                "REFERENCIA DE LA COMPENSACIÓN"};
  p.widths = widths;
  // Eight reaches MONTO4, so the annex's fourth amount is required as well.
  p.required = 8;
  p.recalcOnFocus = true;
  p.sums = {QStringLiteral("MONTO_ISR")};
  return p;
}

GridDef isrImpacGridDef(const PaymentsDef& p) {
  GridDef g = paymentsGridDef(p);
  g.page = 0;
  g.aboveFields = true;
  g.notes = {QStringLiteral("* Debe ser unica la combinación: Mes + Tipo de Declaración + No. de "
                            "Operación."),
             QStringLiteral("El Número de Operación es un dato numérico que en el Acuse de Recibo "
                            "de la Información de la Declaración que proporciona el DGR, en "
                            "ocasiones, se identifica como Folio de Recepción.")};
  g.texts.headerFirst = {kHeaderFirst, 64, kAviso};
  // PaymentsGrid's afterStore handler shows this message after a row, as it does whenever the text
  // is not empty.
  g.texts.stored = GridTexts::rowUpdated().stored;
  // Only the wording is replaced; the rest of the question stays as paymentsGridDef() set it.
  g.texts.deleteQuestion.text = QStringLiteral("Se eliminara(n) %1 registro(s). ¿Esta seguro?");
  return g;
}

GridDef isrGridDef(const PaymentsDef& p) {
  GridDef g = paymentsGridDef(p);
  g.page = 1;
  // Has to follow paymentsGridDef(), which sets it to false.
  g.handlesErrors = true;
  g.texts.duplicateRule = QStringLiteral(
      "La combinación de datos: MES + TIPO DEVOLUCIÓN + NO. OPERACION, no debe duplicarse.");
  g.texts.otherError.text = QStringLiteral("Campo: %1") + kCrLf + QStringLiteral("%2") + kCrLf +
                            QStringLiteral("Código: %3") + kCrLf + QStringLiteral("%4");
  g.texts.headerFirst = {kHeaderFirst, 64, kAviso};
  g.texts.deletedRow = {QStringLiteral("El registro se eliminó correctamente."), 64, kAviso};
  return g;
}

}  // namespace q7305::annex
