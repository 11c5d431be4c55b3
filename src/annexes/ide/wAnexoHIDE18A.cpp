/*
 * Captures the bank accounts of a consolidated group and works out two IDE amounts for a row, the
 * one at the period's rate and the one that consolidates. The builder functions describe the
 * window, grid, totals and share limits as plain data, which the constructor hands to the base
 * class and to companies_. After that rowChecks does the work on a row: it fills and cleans the
 * typed cells, refuses at the first bad one, then writes the locked amounts. The totals row sums
 * the excess and both IDE amounts by company type.
 */
#include "annexes/ide/wAnexoHIDE18A.h"

#include <QLabel>

#include "annexes/framework/Columns.h"
#include "controls/ReadOnlyLook.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTituloMalla = QStringLiteral("Verificación de datos de la malla!!!");
const QString kTipo = QStringLiteral("CVE_TIPO_SOCIEDAD");

// Locked columns hold what rowChecks computes and share the background of the total boxes; an
// editable one passes an invalid QColor, so it asks for no colour of its own. The caller chooses
// the characters: the excess also takes a decimal point, while the other amounts keep to kDigits.
GridColumnDef currencyColumn(const char* field, const char* caption, QString chars, bool locked,
                             const char* help) {
  return {.field = field,
          .caption = caption,
          .kind = ColumnKind::Currency,
          .width = 105,
          .locked = locked,
          .rule = KeyRule::Only,
          .chars = std::move(chars),
          .numberFormat = QStringLiteral("CURRENCY"),
          .help = help,
          .backColor = locked ? infoBackground() : QColor()};
}

AnnexDef definition() {
  // The shared IDE definition has to come first because the assignments below replace parts of it;
  // taken later, it would wipe them out.
  AnnexDef d = IntegracionIDE::ideDefinition();
  d.windowName = QStringLiteral("wAnexoHIDE18A");
  d.designCaption = QStringLiteral("ANEXO 13A");
  d.table = QStringLiteral("T_ANEXO_HIDE18A");
  d.pages = {QStringLiteral("ANEXO 13A - INTEGRACIÓN DEL IDE CONSOLIDADO")};
  d.labels.load = QStringLiteral("ps_CargarAnexo13A...");
  d.labels.save = QStringLiteral("GuardarDatos...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  d.labels.removeAll = QStringLiteral("EliminarDatos...");

  GridDef g = IntegracionIDE::ideGrid(kTituloMalla);
  g.table = QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS");
  // A request may hold several companies and a company several accounts, but the same RFC with the
  // same CLABE stands once per request. The footnote in notes tells the user this rule, so the two
  // have to change together.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_SOCIEDAD"),
                  QStringLiteral("CUENTA_CLABE")};
  // The controlled companies before the controlling one.
  g.orderBy = QStringLiteral("CVE_TIPO_SOCIEDAD, RFC_SOCIEDAD, NOMBRE_BANCO, CUENTA_CLABE");
  g.caption = QStringLiteral("INTEGRACIÓN DEL IDE CONSOLIDADO");
  // The columns stand in the order of the Col enum, since rowChecks and the constructor reach
  // cells by those numbers: CUENTA_CLABE is 5 and comes sixth here. A column added, moved or
  // dropped needs the same change in Col.
  g.columns = {
      requestIdColumn(),
      companyTypeColumn({.field = "CVE_TIPO_SOCIEDAD",
                         .caption = "TIPO DE SOCIEDAD",
                         .help = "Tipo de Sociedad."},
                        false),
      rfcColumn({.field = "RFC_SOCIEDAD",
                 .caption = "RFC DE LA SOCIEDAD*",
                 .width = 110,
                 .rule = KeyRule::Refuse,
                 .chars = ",-' ",
                 .help = "El RFC de la Sociedad a la que se le realizó la retención sobre los "
                         "depósitos efectuados."}),
      nameColumn({.field = "NOMBRE_SOCIEDAD",
                  .caption = "NOMBRE DE LA SOCIEDAD",
                  .width = 145,
                  .help = "El nombre, la denominación o razón social registrada en el DGR de la "
                          "Sociedad."}),
      nameColumn({.field = "NOMBRE_BANCO",
                  .caption = "NOMBRE DEL BANCO",
                  .width = 110,
                  .help = "El nombre de la Institución Bancaria que recaudó el IDE."}),
      {.field = "CUENTA_CLABE",
       .caption = "NO. DE CUENTA CLABE*",
       .width = 155,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "Referencia de la cuenta bancaria a 18 dígitos en la que se efectuaron los "
               "depósitos bancarios gravados."},
      currencyColumn("MONTO_GRAVADOS", "EXCEDENTE GRAVADO", kDigits + QStringLiteral("."), false,
                     "Sumatoria de los depósitos efectuados en la cuenta bancaria de la "
                     "Sociedad."),
      currencyColumn("MONTO_IDE", "IDE", kDigits, true,
                     "Importe del impuesto recaudado de la cuenta bancaria de la Sociedad."),
      currencyColumn("MONTO_PP_ISR", "MONTO DE PP ISR VS. IDE", kDigits, false,
                     "Importe correspondiente al PP de ISR contra el que se acredita IDE, siempre "
                     "y cuando el PP de ISR sea igual o menor al IDE que le fue recaudado."),
      percentageColumn({.field = "PART_ACCIONARIA",
                        .caption = "PART. ACCIONARIA",
                        .width = 90,
                        .help = "Porcentaje de participación accionaria sobre la que la sociedad "
                                "tiene control en la sociedad controlada durante el período o "
                                "ejercicio en que se determina la cantidad a devolver."}),
      currencyColumn("MONTO_IDE_CONSOLIDADO", "IDE CONSOLIDADO", kDigits, true,
                     "Impuesto a los Depósitos en Efectivo multiplicado por el porcentaje de "
                     "participación accionaria."),
      captureTimeColumn(),
  };
  g.texts.finalQuestion.title = QStringLiteral("Confirmar datos de la malla!!!");
  g.texts.stored.title = kTituloMalla;
  g.notes = {
      QStringLiteral("*Debe ser única la combinación de:  RFC de la Sociedad + Cuenta CLABE.")};
  // push_back stores a copy, so g has to be complete by now; a later change to g would not reach
  // d.
  d.grids.push_back(g);
  return d;
}

TotalsRowDef totalsDefinition() {
  TotalsRowDef t;
  // Three sums for each kind of row, not rounded.
  const std::pair<QString, QVariant> kinds[] = {
      {kTipo, kControlada}, {kTipo, kControladora}, {QString(), QVariant()}};
  // The sums are pushed kind by kind, so a sum's position is 3 times the kind plus the column: the
  // controlling company's consolidated IDE is 1 * 3 + 2 = 5. The row captions below follow the
  // same order of kinds. The last kind names no filter column because its row totals both types.
  for (const auto& [column, value] : kinds) {
    t.sums.push_back({.column = QStringLiteral("MONTO_GRAVADOS"),
                      .filterColumn = column,
                      .filterValue = value,
                      .heading = QStringLiteral("MONTO GRAVADO")});
    t.sums.push_back({.column = QStringLiteral("MONTO_IDE"),
                      .filterColumn = column,
                      .filterValue = value,
                      .heading = QStringLiteral("IDE")});
    t.sums.push_back({.column = QStringLiteral("MONTO_IDE_CONSOLIDADO"),
                      .filterColumn = column,
                      .filterValue = value,
                      .heading = QStringLiteral("IDE CONSOLIDADO")});
  }
  t.rowCaptions = {QStringLiteral("SOCIEDADES CONTROLADAS:"),
                   QStringLiteral("SOCIEDAD CONTROLADORA:"), QStringLiteral("TOTALES:")};
  t.saved.text.clear();  // Guardar reports nothing
  t.emptyRowDisablesCommands = true;
  t.dependentTable = QStringLiteral("T_ANEXO_HIDE18");
  t.dependentReminder = {
      QStringLiteral("Si agregó, eliminó o modificó algún monto, es necesario que actualice los "
                     "datos del Anexo 13, porque algunos campos calculados dependen de los montos "
                     "registrados en este Anexo."),
      64, kAviso};
  return t;
}

CompaniesDef companiesDefinition() {
  CompaniesDef c;
  c.table = QStringLiteral("T_ANEXO_HIDE18A_IMPUESTOS");
  c.typeColumn = wAnexoHIDE18A::CVE_TIPO_SOCIEDAD;
  c.percentages = {wAnexoHIDE18A::PART_ACCIONARIA};
  // Both texts begin with a space and lack a subject, so they read well only after a field's name.
  c.aboveHundred = QStringLiteral(" debe ser menor o igual a cien, por favor corrijalo.");
  c.notAboveZero = QStringLiteral(" debe ser mayor a cero, por favor corrijalo.");
  return c;
}

}  // namespace

wAnexoHIDE18A::wAnexoHIDE18A(QWidget* parent)
    : IntegracionIDE(definition(), totalsDefinition(), {}, parent),
      companies_(companiesDefinition()) {
  // The IDE and the consolidated IDE from the type, the excess, the payment and the share; the
  // controlling company takes the request's RFC and name.
  grid()->setRowCheckReads({{CVE_TIPO_SOCIEDAD, MONTO_GRAVADOS, MONTO_IDE, MONTO_PP_ISR,
                             PART_ACCIONARIA, MONTO_IDE_CONSOLIDADO},
                            {CVE_TIPO_SOCIEDAD, RFC_SOCIEDAD, NOMBRE_SOCIEDAD}});
  // One box for each sum of totalsDefinition, three kinds by three amounts; the count has to
  // follow that list.
  for (int i = 0; i < 9; ++i) setFieldBackground(totalBox(i), infoBackground());
  resize(1260, 720);
}

// Goes from presence to form to range and only then to the consolidated amount, returning false at
// the first check that fails. The formulas rely on this order: by then the excess, the payment and
// the share are known to be filled in and not 0.
bool wAnexoHIDE18A::rowChecks(AnnexGrid& g) {
  // The column's help follows the message after a blank line. refuseWith's result is handed back
  // so that a check can refuse and leave in one return.
  const auto refuse = [&g](int col, const QString& text) {
    return g.refuseWith(text + kCrLf + kCrLf + g.help(col), 16, kTituloMalla);
  };
  // Going left to right matters: the type is settled first because it decides where the RFC and
  // the name come from. MONTO_IDE is skipped since it is computed further down and may still be
  // empty on a new row.
  for (int c = CVE_TIPO_SOCIEDAD; c <= PART_ACCIONARIA; ++c) {
    if (c == MONTO_IDE) continue;
    // A type that names neither kind of company counts as no type.
    if (c == CVE_TIPO_SOCIEDAD && g.text(c).trimmed() != kControlada &&
        g.text(c).trimmed() != kControladora)
      g.set(c, QVariant());
    if (g.emptyWhenCleaned(c))
      return refuse(c, QStringLiteral("El campo ") + g.caption(c).toUpper() +
                           QStringLiteral(" es requerido, por favor registre el dato:"));
    // This happens while the loop is still on the type, so the required check on the RFC and the
    // name sees the header's values, and whatever was typed there is replaced.
    if (c == CVE_TIPO_SOCIEDAD && g.text(c).trimmed() == kControladora) {
      // The controlling company is the request's taxpayer.
      g.set(RFC_SOCIEDAD, headerValue(0)->text());
      g.set(NOMBRE_SOCIEDAD, headerValue(1)->text());
    }
    // Only the columns before the amounts are cleaned as text; the amounts and the share keep what
    // was typed.
    if (c < MONTO_GRAVADOS) g.set(c, fg_LimpiarCadena(g.text(c)));
  }
  // The RFC and CLABE checks wait for the end of the loop so that they see the cleaned text.
  if (!g.rfc(RFC_SOCIEDAD)) return false;
  if (!clabe(g, CUENTA_CLABE,
             {QStringLiteral("El campo %1 es incorrecto, por favor corrija el dato."), 16,
              kTituloMalla}))
    return false;
  // An empty cell was already refused in the loop, so this catches a zero that was typed.
  for (int c : {MONTO_GRAVADOS, MONTO_PP_ISR, PART_ACCIONARIA})
    if (g.number(c) == 0)
      return refuse(c, QStringLiteral("El valor del campo ") + g.caption(c).toUpper() +
                           QStringLiteral(" es incorrecto.") + kCrLf +
                           QStringLiteral("Debe ser mayor a cero."));
  // The rate is a percentage: at a rate of 2, an excess of 50,000 gives 1,000. Without a rate the
  // IDE becomes 0. The cell gets the amount as Currency, while ide itself stays a double for the
  // base below.
  const double ide = g.number(MONTO_GRAVADOS) * mdTasa.value_or(0) / 100.0;
  g.set(MONTO_IDE, g.derived(MONTO_IDE, [&] { return Currency::fromDouble(ide); }).toVariant());
  // The share has to pass before it multiplies anything; its limits are worded in
  // companiesDefinition.
  if (!companies_.percentages(g)) return false;
  // A controlled company consolidates the smaller of its IDE and its provisional payment.
  const double pago = g.number(MONTO_PP_ISR);
  // With an IDE of 1,000, a payment of 800 makes a controlled company's base 800 and a payment of
  // 1,500 makes it 1,000. The controlling company takes its IDE whatever the payment is.
  const double base = g.text(CVE_TIPO_SOCIEDAD) == kControlada && !(ide < pago) ? pago : ide;
  g.set(MONTO_IDE_CONSOLIDADO,
        g.derived(MONTO_IDE_CONSOLIDADO, [&] {
           // The share is a percentage as well: 60 on a base of 800 consolidates 480.
           return Currency::fromDouble(g.number(PART_ACCIONARIA) / 100.0 * base);
         }).toVariant());
  return true;
}

}  // namespace q7305
