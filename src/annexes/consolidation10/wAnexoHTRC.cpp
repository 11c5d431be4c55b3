/*
 * Collects the share of each group company in a grid and turns the rows into one consolidated
 * result and its tax. The definition functions describe the header fields, the grid and the
 * messages, and the constructor passes them to CompaniesWindow before build(). On the way in,
 * rowChecks derives C, G and H of a row through consolidable and writes them into the grid.
 * calculate then takes the sums of G and H by company type from companies_ and carries them
 * through the header to X and Z. Its steps depend on order, because the later formulas read header
 * fields that the earlier ones have just set.
 */
#include "annexes/consolidation10/wAnexoHTRC.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>
#include <set>

#include "annexes/framework/Columns.h"
#include "base/Runtime.h"
#include "grid/DataGrid.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTitle =
    QStringLiteral("ANEXO 10C  -   DETERMINACIÓN DEL RESULTADO FISCAL CONSOLIDADO");

// One header field as plain UTF-8 text, which definition() converts with QString::fromUtf8. The
// tooltip has a second use: validateField appends it to the message that refuses the field.
struct Header {
  int index;
  const char* caption;
  const char* toolTip;
};

const char* const kUtilidadControladas =
    "La suma de las utilidades fiscales de las empresas controladas y que coincide con el "
    "manifestado en la declaración en la que se determina el saldo a favor solicitado.";
const char* const kPerdidaControladas =
    "La suma de las pérdidas fiscales de las empresas controladas y que coincide con el "
    "manifestado en la declaración en la que se determina el saldo a favor solicitado.";
const char* const kControladoraTip =
    "El importe manifestado  por la controladora en la declaración en que determina el saldo "
    "a favor solicitado.";
const char* const kPreviasConsolidacion =
    "El importe de las pérdidas fiscales consolidables que amortiza en el ejercicio al que "
    "corresponde el saldo a favor que se solicita, correspondientes a los ejercicios previos a "
    "la consolidación fiscal de las sociedades controladas.";
const char* const kConsolidadas =
    "El importe de las pérdidas fiscales consolidables que amortiza en el ejercicio al que "
    "corresponde el saldo a favor que se solicita.";
const char* const kConceptos =
    "El importe de estos conceptos manifestados en la declaración  en que determina el saldo a "
    "favor que solicita.";

// The formulas address the fields by index, not by the letter in the caption, and the two orders
// differ near the end: 17 is the rate Y, 18 the result X and 19 the tax Z. A changed index here
// must also be changed in kCalculated, definition(), calculate() and validateField().
const Header kHeader[] = {
    {1, "NO. DE AUTORIZACIÓN DE CONSOLIDACIÓN",
     "Número de oficio con que se autorizó a la controladora la consolidación fiscal."},
    {2, "I. UTILIDAD FISCAL DE LAS CONTROLADAS", kUtilidadControladas},
    {3, "J. PÉRDIDA FISCAL DE LAS CONTROLADAS", kPerdidaControladas},
    {4, "K. UTILIDAD FISCAL DE LA CONTROLADORA", kControladoraTip},
    {5, "L. PÉRDIDA FISCAL DE LA CONTROLADORA", kControladoraTip},
    {6, "M. UTILIDAD/PÉRDIDA FISCAL ( I - J + K - L)", kPreviasConsolidacion},
    {7, "N. PÉRDIDAS FISCALES DE EJERCICIOS ANTERIORES A LA CONSOLIDACIÓN", kPreviasConsolidacion},
    {8, "O. PÉRDIDAS FISCALES CONSOLIDADAS DE  EJERCICIOS ANTERIORES:", kConsolidadas},
    {9, "P. CONCEPTOS QUE SE SUMAN", kConceptos},
    {10, "Q. CONCEPTOS QUE SE RESTAN", kConceptos},
    {11, "R. CONCEPTOS QUE SE SUMAN", kConceptos},
    {12, "S. CONCEPTOS QUE SE RESTAN", kConceptos},
    {13, "T. CONCEPTOS QUE SE SUMAN", kConceptos},
    {14, "U. CONCEPTOS QUE SE RESTAN", kConceptos},
    {15, "V. PÉRDIDAS PROVENIENTES DE LA ENAJENACIÓN DE ACCIONES DE SOCIEDADES CONTROLADAS",
     kConceptos},
    {16, "W. PÉRDIDAS ACUMULABLES POR NO HABERSE APLICADO DENTRO DEL PLAZO ESTABLECIDO",
     kConceptos},
    {17, "Y. TASA DEL EJERCICIO", ""},
    {18, "X. RESULTADO FISCAL CONSOLIDADO ( M - N - O + P - Q + R - S + T - U  + V - W )", ""},
    {19, "Z. IMPUESTO CONSOLIDADO DEL EJERCICIO ( X * Y )", ""},
};
// Exactly the fields that calculate() writes: 2 to 5 take the companies' sums, 6 combines them,
// and 18 and 19 follow from 6. definition() marks them both as calculated and as following the
// grid.
const std::set<int> kCalculated{2, 3, 4, 5, 6, 18, 19};

using C = wAnexoHTRC::Col;

CompaniesDef companiesDef() {
  CompaniesDef c;
  c.table = QStringLiteral("T_ANEXO_HTRC_SOCIEDADES");
  c.typeColumn = C::CVE_TIPO_SOCIEDAD;
  c.percentages = {C::PART_ACCIONES, C::PART_CONSOLIDABLE};
  // The order counts: calculate() reads entry 0 of each result as the profit G and entry 1 as the
  // loss H.
  c.sums = {QStringLiteral("UTILIDAD_CONSOLIDABLE"), QStringLiteral("PERDIDA_CONSOLIDABLE")};
  // Each entry holds a column, its help for a controlled company and then its help for the
  // controlling one. The columns have a general help text in companiesGridDef() as well, which
  // rowChecks quotes when a value is missing.
  c.typedHelp = {
      {C::RFC_EMPRESA, QStringLiteral("RFC registrado en el DGR de la empresa controlada."),
       QStringLiteral("RFC registrado en el DGR de la empresa controladora.")},
      {C::NOMBRE_EMPRESA,
       QStringLiteral("Nombre oficial registrado en el DGR de la sociedad controlada."),
       QStringLiteral("Nombre oficial registrado en el DGR de la sociedad controladora.")},
      {C::CVE_COMPUTO,
       QStringLiteral("Número de operación con el que se registra la recepción de la última "
                      "declaración anual que se indica."),
       QStringLiteral("Número de operación con que fue recibida la declaración presentada por "
                      "la sociedad controladora en la que se determina el saldo a favor.")},
      {C::ING_ACUMULABLES,
       QStringLiteral("El importe de los ingresos acumulables obtenidos y que deberá coincidir "
                      "con el manifestado en la declaración  de cada sociedad controlada."),
       QStringLiteral("Importe de los ingresos acumulables manifestado por la controladora en la "
                      "declaración en que se determina el saldo a favor solicitado.")},
      {C::DEDS_AUTORIZADAS,
       QStringLiteral("El importe de las deducciones autorizadas efectuadas  y que deberá "
                      "coincidir con el manifestado en la declaración  de cada sociedad "
                      "controlada."),
       QStringLiteral("Importe de las deducciones autorizadas manifestado por la controladora en "
                      "la declaración en que se determina el saldo a favor solicitado.")},
      {C::PART_CONSOLIDABLE,
       QStringLiteral("El porcentaje de participación accionaría que tenga la controladora  y "
                      "que en ejercicios fiscales anteriores a 2005, deberá multiplicarse por "
                      ".60, en ejercicios subsecuentes es igual a la accionaría."),
       QStringLiteral(
           "Porcentaje consolidable de la sociedad controladora y que debe ser igual a 100%.")},
  };
  return c;
}

GridDef companiesGridDef() {
  GridDef g;
  g.objectName = QStringLiteral("grdDataGrid");
  g.table = QStringLiteral("T_ANEXO_HTRC_SOCIEDADES");
  // The operation number is part of the key, so one RFC may stand in two rows of a request if
  // their operation numbers differ. The note under the grid tells the user the same rule.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("RFC_EMPRESA"),
                  QStringLiteral("CVE_COMPUTO")};
  g.caption = wAnexoHTRC::kSociedades;
  // The columns stand in the order of the enum Col, from ID_SOLICITUD at 0 to F_CAPTURA at 14,
  // because rowChecks and setRowCheckReads address them by those numbers. A column inserted here
  // needs its place in Col too, or the formulas read the neighbouring column.
  g.columns = {
      requestIdColumn(),
      companyTypeColumn(
          {.field = "CVE_TIPO_SOCIEDAD", .caption = "TIPO DE SOCIEDAD", .width = 120}),
      rfcColumn({.field = "RFC_EMPRESA",
                 .caption = "RFC DE LA SOCIEDAD*",
                 .width = 115,
                 .help = "RFC registrado en el DGR de la empresa controlada o controladora que "
                         "consolida su resultado fiscal en el ejercicio en que se determina el "
                         "saldo a favor solicitado."}),
      nameColumn({.field = "NOMBRE_EMPRESA",
                  .caption = "NOMBRE DE LA SOCIEDAD",
                  .width = 200,
                  .help = "Nombre oficial registrado en el DGR de la sociedad controlada o "
                          "controladora que consolida su resultado fiscal en el ejercicio en que "
                          "se determina el saldo a favor solicitado."}),
      {.field = "CVE_COMPUTO",
       .caption = "NO. DE OPERACIÓN*",
       .width = 100,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "Número de operación con de la declaración correspondiente."},
      percentageColumn({.field = "PART_ACCIONES",
                        .caption = "% PART. ACCIONARIA",
                        .width = 90,
                        .help = "Porcentaje de participación accionaría que detenta la sociedad "
                                "en el ejercicio."}),
      amountColumn({.field = "ING_ACUMULABLES",
                    .caption = "A. INGRESOS ACUMULABLES",
                    .width = 115,
                    .help = "El importe de los ingresos acumulables obtenidos y que deberá "
                            "coincidir con el manifestado en la declaración de cada sociedad "
                            "controlada o el Importe de los ingresos acumulables manifestado por "
                            "la controladora en la declaración en que se determina el saldo a "
                            "favor solicitado."}),
      amountColumn({.field = "DEDS_AUTORIZADAS",
                    .caption = "B. DEDUCCIONES AUTORIZADAS",
                    .width = 115,
                    .help = "El importe de las deducciones autorizadas efectuadas  y que deberá "
                            "coincidir con el manifestado en la declaración de cada sociedad "
                            "controlada o el Importe de las deducciones autorizadas manifestado "
                            "por la controladora en la declaración en que se determina el saldo "
                            "a favor solicitado."}),
      derivedAmountColumn("UTILIDAD_O_PERDIDA", "C. UTILIDAD O PÉRDIDA (A-B)", 115),
      amountColumn({.field = "PERDIDAS_FISCALES_9904",
                    .caption = "D. PÉRDIDAS FISCALES (1999-2004)",
                    .width = 115,
                    .help = "El importe de las pérdidas fiscales que se amortizan en el "
                            "ejercicio al 60% de la participación accionaria"}),
      amountColumn({.field = "PERDIDAS_FISCALES_2005",
                    .caption = "E. PÉRDIDAS FISCALES (2005 EN ADELANTE)",
                    .width = 120,
                    .help = "El importe de las pérdidas fiscales que se amortizan en el "
                            "ejercicio al 100% de la participación accionaria"}),
      percentageColumn(
          {.field = "PART_CONSOLIDABLE",
           .caption = "F. % PART. CONSOLIDABLE",
           .width = 95,
           .help = "El porcentaje de participación accionaría que tenga la controladora y que, "
                   "en ejercicios fiscales anteriores a 2005, deberá multiplicarse por .60, en "
                   "ejercicios subsecuentes es igual a la accionaría  o Porcentaje consolidable "
                   "de la sociedad controladora y que debe ser igual a 100%."}),
      derivedAmountColumn("UTILIDAD_CONSOLIDABLE",
                          "G. UTILIDAD CONSOLIDABLE ( C*F-0.4*D*F cuando C es positivo )", 150),
      derivedAmountColumn("PERDIDA_CONSOLIDABLE",
                          "H. PERDIDA CONSOLIDABLE ( C*F cuando C es negativo )", 150),
      captureTimeColumn(),
  };
  g.followsHeader = true;
  g.aboveFields = true;
  // A duplicate company is reported by the grid itself.
  g.handlesErrors = false;
  g.rfcCheck = RfcCheckDef::numero();
  g.notes = {
      QStringLiteral("* Debe ser única la combinación:  RFC de la Sociedad +  No. de Operación.")};
  g.texts.headerFirst = {QStringLiteral("Para poder registrar los datos de las Sociedades es "
                                        "necesario que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.finalQuestion = GridTexts::rowUpdated().finalQuestion;
  g.texts.stored = {QStringLiteral("Los datos se guardaron correctamente."), 64, kAviso};
  g.texts.deletedRow = GridTexts::rowUpdated().deletedRow;
  return g;
}

// Starts from the definition shared by the companies windows, replaces labels and messages, then
// adds the fields of kHeader and the single grid.
AnnexDef definition() {
  // Guardar recalculates first: the calculated fields are required, and a new rate must reach
  // X and Z before they are checked and stored.
  AnnexDef d =
      CompaniesWindow::companiesAnnexDef(QStringLiteral("wAnexoHTRC"), QStringLiteral("ANEXO 10C"),
                                         QStringLiteral("T_ANEXO_HTRC"), kTitle);
  // This concerns field 8, the only caption in kHeader that ends in a colon.
  d.keepColonInMessages = true;
  d.labels.load = QStringLiteral("ps_CargarAnexo10C...");
  d.labels.remove = QStringLiteral("ps_EliminarDatos...");
  d.labels.restore = QStringLiteral("Restaurar");
  d.texts.saveQuestion.title = QStringLiteral("Confirmar...");
  d.texts.deleteQuestion.text =
      QStringLiteral("¿ Realmente desea eliminar todos los datos registrados ?");
  d.texts.deleted = {QStringLiteral("Se eliminaron todos los datos correctamente."), 64, kAviso};
  // afterStore shows this text only when the grid has rows; for an empty grid it builds another
  // one.
  d.texts.saved.text = savedGoOnText(QStringLiteral("Datos registrados correctamente."));
  d.texts.missingSections.text =
      QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): %1") + kCrLf +
      kCrLf + kCloseModule;
  // Three kinds of field come out of the table: 1 is text, 17 a number with four decimals for the
  // rate, and the others are money with two. Since the typed amounts carry no minus sign, the
  // subtractions come from the signs in calculate().
  for (const Header& h : kHeader) {
    const int i = h.index;
    const bool calculated = kCalculated.count(i) > 0;
    d.fields.push_back(
        FieldDef{.index = i,
                 .kind = i == 1    ? FieldKind::Text
                         : i == 17 ? FieldKind::Numeric
                                   : FieldKind::Currency,
                 .caption = QString::fromUtf8(h.caption),
                 .calculated = calculated,
                 .followsGrids = calculated,
                 // No minus sign can be typed into an amount.
                 .allowed = i == 1 || i == 17 ? QString() : kDigits + QStringLiteral("."),
                 .decimals = i == 17 ? 4 : 2,
                 .toolTip = QString::fromUtf8(h.toolTip)});
  }
  d.grids.push_back(companiesGridDef());
  return d;
}

}  // namespace

wAnexoHTRC::wAnexoHTRC(QWidget* parent) : CompaniesWindow(definition(), companiesDef(), parent) {
  // C = A - B; G and H from C, D and F.
  grid()->setRowCheckReads(
      {{C::ING_ACUMULABLES, C::DEDS_AUTORIZADAS, C::UTILIDAD_O_PERDIDA, C::PERDIDAS_FISCALES_9904,
        C::PART_CONSOLIDABLE, C::UTILIDAD_CONSOLIDABLE, C::PERDIDA_CONSOLIDABLE}});
  // Called from this constructor and not from the base one, where virtual calls such as layoutPage
  // would not yet reach this class.
  build();
  for (int i = 0; i < 3; ++i) headerValue(i)->setWordWrap(true);
  resize(1240, 900);
}

// At most one of the pair differs from zero. With C = 1000, D = 200 and F = 60 the share is 0.6,
// so G = 600 - 0.4 × 200 × 0.6 = 552 and H = 0. G itself can fall below zero: C = 100, D = 1000
// and F = 100 give 100 - 400 = -300, which stays in G and is not moved to H.
std::pair<Currency, Currency> wAnexoHTRC::consolidable(Currency c, Currency d, double f) {
  // The participation in double precision: a 32-bit one moves G by whole units on large C.
  const double share = f / 100;
  // nearbyint rounds to the nearest whole unit, a half to the even one.
  if (c > Currency())
    return {Currency::fromDouble(std::nearbyint(c.toDouble() * share - 0.4 * d.toDouble() * share)),
            Currency()};
  // D plays no part in a loss. C = -500 with F = 60 gives -300, returned as H = 300, because H is
  // kept as a positive amount that calculate() subtracts.
  if (c < Currency())
    return {Currency(), Currency::fromDouble(std::nearbyint(c.toDouble() * share)).abs()};
  // With C at zero D is ignored too, so it cannot produce a negative G by itself.
  return {Currency(), Currency()};
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTRC::afterStore(bool bMensaje) {
  // A store made without messages ends here and also leaves the current page as it is.
  if (!bMensaje) return;
  if (grid()->rows() > 0) {
    showMessage(def().texts.saved);
    return;
  }
  // The header is stored but no company is registered yet, so the message names the grid's section
  // and the window then turns to the first page.
  showMessage(Message{QStringLiteral("Datos registrados correctamente.") + kCrLf + kCrLf +
                          QStringLiteral("Puede continuar con la captura de datos ") + kSociedades,
                      64, kAviso});
  pages()->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTRC::calculate() {
  auto a = [this](int i) { return amount(i); };
  // Negative sums too: a large D makes a company's G negative.
  const std::vector<SumValue> controladas = companies_.sumsByType(kControlada);
  const std::vector<SumValue> controladora = companies_.sumsByType(kControladora);
  // Fields 2 to 5 must be set before field 6 is summed from them. Controlled companies with G =
  // 900 and H = 200, and a controlling one with G = 500 and H = 0, give M = 900 - 200 + 500 - 0 =
  // 1200.
  setAmount(2, *controladas[0]);
  setAmount(3, *controladas[1]);
  setAmount(4, *controladora[0]);
  setAmount(5, *controladora[1]);
  // A result beyond money's range names its field.
  setAmount(6, fieldsSum(6, {2, -3, 4, -5}));
  // The sign of each index is the sign of its term, as in the caption of X. M = 1200, N = 100, O =
  // 50, P = 20 and zeros elsewhere give X = 1070. The result stays in a local until its sign is
  // known, so a negative X never reaches field 18.
  const Currency x = fieldsSum(18, {6, -7, -8, 9, -10, 11, -12, 13, -14, 15, -16});
  if (x < Currency()) {
    // A negative result is shown and stored as 0, and so is its tax.
    setAmount(18, Currency());
    setAmount(19, Currency());
    return;
  }
  setAmount(18, x);
  // The rate is typed as a percentage, hence the division by 100: X = 1070 at a rate of 30 gives Z
  // = 321. The product is computed inside fieldValue so that an overflow is reported against field
  // 19.
  setAmount(19, fieldValue(19, [&] { return x.multiply(val(fieldText(17)) / 100); }));
}

// Unlike the one in wAnexoHTRAC, this override does not call the base check, so what stands here
// is the whole test: the rate must be above zero and the other fields must not be blank.
// Calculated fields pass through it too, which is why they have to be filled beforehand.
bool wAnexoHTRC::validateField(int index) {
  const FieldDef* f = fieldDef(index);
  // A field without a definition still gets its message, only without the help text.
  const QString tip = kCrLf + kCrLf + (f ? f->toolTip : QString());
  if (index == 17) {
    if (val(fieldText(17)) > 0) return true;
    return failField(index, Message{QStringLiteral("El campo ") + messageCaption(index) +
                                        QStringLiteral(" debe ser mayor cero, por favor "
                                                       "registre el dato.") +
                                        tip,
                                    16, kAviso});
  }
  // Blanks alone are no authorisation number.
  if (!fieldText(index).trimmed().isEmpty()) return true;
  // The caption is put into the required text before the tooltip is appended, so a percent sign in
  // the tooltip cannot be taken for a placeholder.
  return failField(index, def().texts.required.withText(
                              def().texts.required.text.arg(messageCaption(index)) + tip));
}

// Checks a row and then fills in its derived columns. The first failure ends it, so C, G and H are
// written only for a row that passed the required, RFC and percentage checks.
bool wAnexoHTRC::rowChecks(AnnexGrid& g) {
  // The range relies on the order of Col: it runs from the company type to F, leaving out the
  // request id before it and G, H and the capture time after it. C lies inside the range but is
  // computed below, so it is skipped. E is required although no formula here uses it.
  for (int c = C::CVE_TIPO_SOCIEDAD; c <= C::PART_CONSOLIDABLE; ++c) {
    if (c == C::UTILIDAD_O_PERDIDA) continue;
    if (!g.emptyWhenCleaned(c)) continue;
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(c).toUpper() +
                            QStringLiteral(" es requerido, por favor registre el dato.") + kCrLf +
                            kCrLf + g.help(c),
                        16, QStringLiteral("Error!!!"));
  }
  if (!g.rfc(C::RFC_EMPRESA)) return false;
  if (!companies_.percentages(g)) return false;
  // Empty cells were refused above; text that still does not parse as money counts as zero.
  const Currency a = Currency::parse(g.text(C::ING_ACUMULABLES)).value_or(Currency());
  const Currency b = Currency::parse(g.text(C::DEDS_AUTORIZADAS)).value_or(Currency());
  const Currency d = Currency::parse(g.text(C::PERDIDAS_FISCALES_9904)).value_or(Currency());
  // Computed through derived() so that a difference beyond money's range is reported against
  // column C. A = 1500 and B = 1000 give C = 500, and with D = 0 and F = 60 the row ends with G =
  // 300 and H = 0.
  const Currency c = g.derived(C::UTILIDAD_O_PERDIDA, [&] { return a - b; });
  g.set(C::UTILIDAD_O_PERDIDA, c.toVariant());
  // A gain gives G, a loss H: the one that passes money's range is named.
  const auto [gain, loss] =
      g.derived(c > Currency() ? C::UTILIDAD_CONSOLIDABLE : C::PERDIDA_CONSOLIDABLE,
                [&] { return consolidable(c, d, val(g.text(C::PART_CONSOLIDABLE))); });
  // Both columns are written each time, zero included, so a row edited from a gain to a loss does
  // not keep its old G in the sums.
  g.set(C::UTILIDAD_CONSOLIDABLE, gain.toVariant());
  g.set(C::PERDIDA_CONSOLIDABLE, loss.toVariant());
  return true;
}

}  // namespace q7305
