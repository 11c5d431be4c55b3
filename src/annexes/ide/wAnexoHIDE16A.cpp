/*
 * Defines the window of ANEXO 11A, a grid of bank accounts with their deposits, taxed excess and
 * IDE, and the totals under it. Two functions complete the shared definitions of IntegracionIDE
 * with this annex's columns, texts and sums, and the constructor passes them on. rowChecks() then
 * validates a row and works out its IDE from the rate the base class loaded into mdTasa. ANEXO 11
 * sums the excess and the IDE of these rows.
 */
#include "annexes/ide/wAnexoHIDE16A.h"

#include <QLabel>

#include "annexes/framework/Columns.h"
#include "controls/ReadOnlyLook.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTituloMalla = QStringLiteral("Validación de datos de la Malla!!!");
// Digits and the decimal point, for the amounts the user types.
const QString kAmountKeys = QStringLiteral("0123456789.");
// An empty period reads this year's rate.
constexpr int kEjercicioSinPeriodo = 2010;

// The two typed amounts share this column; the IDE column is declared apart because it is locked
// and calculated.
GridColumnDef amountColumnWithPoint(const char* field, const char* caption, const char* help) {
  return {.field = field,
          .caption = caption,
          .kind = ColumnKind::Currency,
          .width = 140,
          .rule = KeyRule::Only,
          .chars = kAmountKeys,
          .numberFormat = QStringLiteral("CURRENCY"),
          .help = help};
}

AnnexDef definition() {
  // The shared definition comes first; the lines below add to it.
  AnnexDef d = IntegracionIDE::ideDefinition();
  d.windowName = QStringLiteral("wAnexoHIDE16A");
  d.designCaption = QStringLiteral("ANEXO 11A");
  d.table = QStringLiteral("T_ANEXO_HIDE16A");
  d.pages = {
      QStringLiteral("ANEXO 11A - INTEGRACIÓN DEL IDE PARA CONTRIBUYENTES QUE NO "
                     "CONSOLIDAN")};
  d.labels.load = QStringLiteral("ps_CargaAnexo11A...");
  d.labels.save = QStringLiteral("GuardarDatos...");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.removeAll = QStringLiteral("ps_EliminarRegistros...");

  GridDef g = IntegracionIDE::ideGrid(kTituloMalla);
  g.table = QStringLiteral("T_ANEXO_HIDE16A_DETALLE");
  // The bank's RFC and the CLABE identify a row within one request, so another request may hold
  // the same account. The duplicate rule from ideGrid() and the note below the grid state the same
  // pair.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC4"),
                  QStringLiteral("CUENTA_CLABE5")};
  g.caption = QStringLiteral("INTEGRACIÓN DEL IDE");
  g.columns = {
      requestIdColumn(),
      rfcColumn({.field = "RFC4",
                 .caption = "RFC DE LA INSTITUCIÓN*",
                 .rule = KeyRule::Refuse,
                 .chars = ",-' ",
                 .help = "El RFC de la Institución Bancaria que efectuó la retención sobre los "
                         "dépósitos efectuados."}),
      nameColumn({.field = "NOMBRE_INSTITUCION6",
                  .caption = "NOMBRE DE LA INSTITUCIÓN",
                  .rule = KeyRule::NoApostrophe,
                  .help = "El nombre, la denominación o razón social registrada en el DGR de "
                          "la Institución Bancaria que efectuó la retención."}),
      {.field = "CUENTA_CLABE5",
       .caption = "CLABE BANCARIA*",
       .width = 160,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "Referencia de la cuenta bancaria a 18 dígitos en la que se efectuaron los "
               "depósitos bancarios gravados."},
      amountColumnWithPoint("IMPORTE_DEPOSITOS7", "IMPORTE DEPÓSITOS",
                            "Sumatoria de los depósitos efectuados en el período sobre la que "
                            "se retiene el gravamen."),
      amountColumnWithPoint("EXCEDENTE_GRABADO8", "EXCEDENTE GRAVADO", ""),
      {.field = "IMPORTE_IDE9",
       .caption = "IDE",
       .kind = ColumnKind::Currency,
       .locked = true,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .numberFormat = QStringLiteral("CURRENCY"),
       .backColor = infoBackground()},
      captureTimeColumn(),
  };
  // Only the title is set; the question and its buttons come from ideGrid().
  g.texts.finalQuestion.title = QStringLiteral("Confirmación de datos de la Malla!!!");
  g.notes = {
      QStringLiteral("*Debe ser única la combinación de: RFC de la Institución + CLABE Bancaria.")};
  // The grid is copied here, so it must be complete by now: later changes to `g` would not reach
  // the definition.
  d.grids.push_back(g);
  return d;
}

TotalsRowDef totalsDefinition() {
  TotalsRowDef t;
  // The order numbers the total boxes from 0, so the IDE is totalBox(2), which the constructor
  // colours. Moving an entry means changing that index too.
  t.sums = {
      {.column = QStringLiteral("IMPORTE_DEPOSITOS7"), .heading = QStringLiteral("DEPÓSITOS")},
      {.column = QStringLiteral("EXCEDENTE_GRABADO8"),
       .heading = QStringLiteral("EXCEDENTE GRAVADO")},
      {.column = QStringLiteral("IMPORTE_IDE9"), .decimals = 0, .heading = QStringLiteral("IDE")}};
  // ANEXO 11 takes its sums from this annex when it loads, so what it has stored can fall behind
  // after a change here; the reminder tells the user so.
  t.dependentTable = QStringLiteral("T_ANEXO_HIDE16");
  t.dependentReminder = {
      QStringLiteral("Si agregó, eliminó o actualizó algún monto, es necesario que actualice los "
                     "datos del Anexo 11, porque sus campos calculados dependen de los montos "
                     "registrados en este Anexo."),
      64, kAviso};
  return t;
}

}  // namespace

wAnexoHIDE16A::wAnexoHIDE16A(QWidget* parent)
    : IntegracionIDE(definition(), totalsDefinition(), {.emptyPeriodYear = kEjercicioSinPeriodo},
                     parent) {
  // The excess is checked below the deposits, and the IDE comes from the excess.
  grid()->setRowCheckReads({{IMPORTE_DEPOSITOS7, EXCEDENTE_GRABADO8, IMPORTE_IDE9}});
  // The IDE column wears the colour of the IDE total box.
  setFieldBackground(totalBox(2), infoBackground());
  resize(1080, 680);  // every column of the grid in sight
}

// The order of the steps matters: texts are trimmed and cleaned before their format is checked,
// and the amounts are checked before the IDE is derived from them. The first rule broken ends the
// check with its message.
bool wAnexoHIDE16A::rowChecks(AnnexGrid& g) {
  // Adds the column's help as a second paragraph; the rules that end in a colon lead into it.
  const auto refuse = [&g](int col, const QString& rule, bool withHelp = true) {
    QString text = QStringLiteral("El campo ") + g.caption(col).toUpper() + rule;
    if (withHelp) text += kCrLf + kCrLf + g.help(col);
    return g.refuseWith(text, 16, kTituloMalla);
  };
  for (int c : {RFC4, NOMBRE_INSTITUCION6, CUENTA_CLABE5}) g.trimmed(c);
  for (int c : {RFC4, NOMBRE_INSTITUCION6, CUENTA_CLABE5, IMPORTE_DEPOSITOS7}) {
    if (g.emptyWhenCleaned(c))
      return refuse(c, QStringLiteral(" es requerido, por favor registre el dato:"));
    // The cleaned text goes back into the cell, so the RFC and CLABE checks below see it. The
    // deposits are only tested for being empty, as they are an amount and not a text.
    if (c != IMPORTE_DEPOSITOS7) g.set(c, fg_LimpiarCadena(g.text(c)));
  }
  if (!g.rfc(RFC4)) return false;
  if (!clabe(g, CUENTA_CLABE5,
             {QStringLiteral("El campo %1 es incorrecto, por favor corrija el dato."), 16,
              kTituloMalla}))
    return false;
  for (int c : {IMPORTE_DEPOSITOS7, EXCEDENTE_GRABADO8}) {
    if (g.number(c) == 0)
      return refuse(c, QStringLiteral(" debe ser mayor a cero, por favor registre el dato:"));
  }
  // The excess must be strictly smaller: deposits of 20,000 with an excess of 5,000 pass, while
  // 20,000 with 20,000 is refused.
  if (g.number(IMPORTE_DEPOSITOS7) <= g.number(EXCEDENTE_GRABADO8))
    return refuse(EXCEDENTE_GRABADO8, QStringLiteral(" debe ser menor a ") +
                                          g.caption(IMPORTE_DEPOSITOS7).toUpper() +
                                          QStringLiteral(", por favor corrija el dato."));
  // The IDE at four decimals, as the amount column keeps it.
  g.set(IMPORTE_IDE9,
        g.derived(IMPORTE_IDE9, [&] {
           // An excess of 1,234.56 at 3 percent gives 37.0368. A missing rate counts as 0.
           return Currency::fromDouble(g.number(EXCEDENTE_GRABADO8) * mdTasa.value_or(0) / 100.0);
         }).toVariant());
  return true;
}

}  // namespace q7305
