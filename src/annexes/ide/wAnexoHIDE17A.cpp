/*
 * Defines ANEXO 12A as a grid of bank accounts with a totals row and checks each row. The general
 * definition and the grid come from IntegracionIDE and are then adapted with this annex's table,
 * columns and texts. rowChecks cleans and validates what was entered and derives the IDE from the
 * taxed excess and the rate in mdTasa. The totals row adds up both amounts, and ANEXO 12 reads the
 * same two columns from the grid's table, so table and column names are shared between the two
 * annexes.
 */
#include "annexes/ide/wAnexoHIDE17A.h"

#include <QLabel>

#include "annexes/framework/Columns.h"
#include "controls/ReadOnlyLook.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// Title for the grid, its stored message and the refusals of rowChecks.
const QString kTituloMalla = QStringLiteral("Verificación de datos de la malla!!!");

// The base definition and base grid have to be fetched first, because the assignments that follow
// overwrite parts of them.
AnnexDef definition() {
  AnnexDef d = IntegracionIDE::ideDefinition();
  d.windowName = QStringLiteral("wAnexoHIDE17A");
  d.designCaption = QStringLiteral("ANEXO 12A");
  d.table = QStringLiteral("T_ANEXO_HIDE17A");
  d.pages = {QStringLiteral("ANEXO 12A - INTEGRACIÓN DEL IDE EN SOCIEDAD CONTROLADA")};
  d.labels.load = QStringLiteral("ps_CargarAnexo12A...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("ps_MostrarDatos...");
  d.labels.removeAll = QStringLiteral("ps_EliminarDatos...");

  GridDef g = IntegracionIDE::ideGrid(kTituloMalla);
  // ANEXO 12 names this table in tablaAnexoA and sums its IMPORTE_GRAVADO and IMPORTE_IDE; a
  // rename has to be made there too.
  g.table = QStringLiteral("T_ANEXO_HIDE17A_IMPUESTOS");
  // A bank and account pair may occur once per request; the same account number under another RFC
  // is a different row.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_BANCO"),
                  QStringLiteral("CUENTA_CLABE")};
  g.orderBy = QStringLiteral("RFC_BANCO, CUENTA_CLABE");
  g.caption = QStringLiteral("INTEGRACIÓN DEL IDE DE SOCIEDAD CONTROLADA");
  // The order must match the enum Col, whose values rowChecks uses as column indexes. IMPORTE_IDE
  // is locked because rowChecks computes it.
  g.columns = {
      requestIdColumn(),
      rfcColumn({.field = "RFC_BANCO",
                 .caption = "RFC DE LA INSTITUCIÓN*",
                 .rule = KeyRule::Refuse,
                 .chars = ",-' ",
                 .help = "El RFC de la Institución Bancaria que efectuó la retención sobre los "
                         "depósitos efectuados."}),
      nameColumn({.field = "NOMBRE_BANCO",
                  .caption = "NOMBRE DE LA INSTITUCÍON BANCARIA",
                  .help = "El nombre, la denominación o razón social registrada en el DGR de "
                          "la Institución Bancaria que efectuó la retención."}),
      {.field = "CUENTA_CLABE",
       .caption = "NO. DE CUENTA CLABE*",
       .width = 160,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "Referencia de la cuenta bancaria a 18 dígitos en la que se efectuaron los "
               "depósitos bancarios gravados."},
      {.field = "IMPORTE_GRAVADO",
       .caption = "EXCEDENTE GRAVADO",
       .kind = ColumnKind::Currency,
       .width = 140,
       .rule = KeyRule::Only,
       .chars = kDigits + QStringLiteral("."),
       .numberFormat = QStringLiteral("CURRENCY"),
       .help = "Sumatoria de los depósitos efectuados gravados en el período."},
      {.field = "IMPORTE_IDE",
       .caption = "IDE",
       .kind = ColumnKind::Currency,
       .width = 140,
       .locked = true,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .numberFormat = QStringLiteral("CURRENCY"),
       .help = "Importe del impuesto a los depósitos en efectivo recaudado.",
       .backColor = infoBackground()},
      captureTimeColumn(),
  };
  g.texts.finalQuestion.title = QStringLiteral("Confirmar datos de la malla!!!");
  g.texts.stored.title = kTituloMalla;
  g.notes = {QStringLiteral(
      "*Debe ser única la combinación de:  RFC de la Institución + No. de Cuenta CLABE.")};
  d.grids.push_back(g);
  return d;
}

// The order of the sums is also the index of their boxes: totalBox(1) in the constructor is the
// IDE.
TotalsRowDef totalsDefinition() {
  TotalsRowDef t;
  // The sums as the amount columns hold them: not rounded.
  t.sums = {{.column = QStringLiteral("IMPORTE_GRAVADO"), .heading = QStringLiteral("EXCEDENTE")},
            {.column = QStringLiteral("IMPORTE_IDE"), .heading = QStringLiteral("IDE")}};
  t.saveCommands = false;
  t.emptyShowsZero = true;
  t.emptyRowDisablesCommands = true;
  t.emptyGridWarningForEditors = true;
  // The table of ANEXO 12, whose calculated fields start from these sums; hence the reminder to
  // update that annex after an amount changes.
  t.dependentTable = QStringLiteral("T_ANEXO_HIDE17");
  t.dependentReminder = {
      QStringLiteral("Si agregó o actualizó algún monto, es necesario que actualice los datos del "
                     "Anexo 12 porque sus campos calculados dependen de los montos registrados "
                     "en este Anexo."),
      64, kAviso};
  return t;
}

}  // namespace

wAnexoHIDE17A::wAnexoHIDE17A(QWidget* parent)
    : IntegracionIDE(definition(), totalsDefinition(), {.periodNeedsYear = true}, parent) {
  // Ties the excess to the IDE that rowChecks derives from it.
  grid()->setRowCheckReads({{IMPORTE_GRAVADO, IMPORTE_IDE}});  // the IDE from the excess
  // The IDE column wears the colour of the IDE sum box.
  setFieldBackground(totalBox(1), infoBackground());
  resize(1000, 660);
}

// The checks run from presence to form to amount and stop at the first refusal, so the IDE is
// derived only for a row that has passed them.
bool wAnexoHIDE17A::rowChecks(AnnexGrid& g) {
  // Adds the column's help under the message, so the user sees what the field expects.
  const auto refuse = [&g](int col, const QString& text) {
    return g.refuseWith(text + kCrLf + kCrLf + g.help(col), 16, kTituloMalla);
  };
  // The list order decides which missing field is reported first. IMPORTE_IDE is absent because it
  // is filled below.
  for (int c : {RFC_BANCO, NOMBRE_BANCO, CUENTA_CLABE, IMPORTE_GRAVADO}) {
    if (g.emptyWhenCleaned(c))
      return refuse(c, QStringLiteral("El campo ") + g.caption(c).toUpper() +
                           QStringLiteral(" es requerido, por favor registre el dato:"));
    // The cleaned text is written back before the RFC and CLABE checks, so these and the key
    // columns work on the same form. The amount is numeric and stays as entered.
    if (c != IMPORTE_GRAVADO) g.set(c, fg_LimpiarCadena(g.text(c)));
  }
  if (!g.rfc(RFC_BANCO)) return false;
  if (!clabe(g, CUENTA_CLABE,
             {QStringLiteral("El valor del campo %1 es incorrecto, por favor corrija el dato."), 16,
              kTituloMalla}))
    return false;
  // A zero excess is refused on its own, as the IDE derived from it would be zero as well.
  if (g.number(IMPORTE_GRAVADO) == 0)
    return refuse(IMPORTE_GRAVADO, QStringLiteral("El valor del campo ") +
                                       g.caption(IMPORTE_GRAVADO).toUpper() +
                                       QStringLiteral(" es incorrecto.") + kCrLf +
                                       QStringLiteral("Debe ser mayor a cero."));
  // The IDE as the amount column keeps it (four decimals), not rounded further.
  g.set(IMPORTE_IDE,
        g.derived(IMPORTE_IDE, [&] {
           // The rate is a percentage: 1,234.56 at a rate of 3 gives 37.0368, kept with its four
           // decimals. Without a rate the IDE becomes 0 and the row is not refused for it.
           return Currency::fromDouble(g.number(IMPORTE_GRAVADO) * mdTasa.value_or(0) / 100.0);
         }).toVariant());
  return true;
}

}  // namespace q7305
