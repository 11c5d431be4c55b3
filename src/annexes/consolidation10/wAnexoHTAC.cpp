/*
 * Determines the consolidated asset value of a group and the tax on it, from ten header fields and
 * a grid of companies. rowChecks() derives C and F of a company row; calculate() takes the sums of
 * F by company type into fields 3 and 4 and works out e and g from them and the typed fields.
 * definition() and companiesDef() describe fields, grid and company rules to CompaniesWindow,
 * which the constructor then builds. Fields are addressed by the index in kHeader, so those
 * numbers tie the table to calculate(), validateField() and definition().
 */
#include "annexes/consolidation10/wAnexoHTAC.h"

#include <QPalette>
#include <QPushButton>
#include <cmath>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/Columns.h"
#include "base/Runtime.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "controls/CatalogCombo.h"
#include "controls/ReadOnlyLook.h"
#include "data/DbError.h"
#include "grid/DataGrid.h"

namespace q7305 {

using namespace annex;

namespace {

const QString kTitle = QStringLiteral("ANEXO 10E - DETERMINACIÓN DEL VALOR DEL ACTIVO CONSOLIDADO");
// Shared by fields 5 and 6, both as tooltip and as the end of their message when they are left
// blank.
const char* const kConceptos =
    "El importe de estos conceptos manifestados en la declaración  en que determina el saldo a "
    "favor que solicita.";

// One header field in compact form; definition() expands it into a FieldDef and adds what depends
// on the kind or the index.
struct Header {
  int index;
  FieldKind kind;
  const char* caption;
  // True for a value the program works out. It also sets followsGrids and leaves the field without
  // a filter on typed characters.
  bool calculated;
  // validateField() appends this text to the message for a blank field 3 to 6 or 8.
  const char* toolTip;
};

// The index values are written as plain numbers in the formulas and checks below, so renumbering
// an entry means changing those as well.
const Header kHeader[] = {
    {1, FieldKind::Text, "NO. DE AUTORIZACIÓN DE LA CONSOLIDACIÓN:", false,
     "Número del oficio  con que se autorizó a la controladora la consolidación fiscal."},
    {2, FieldKind::List, "ART. LIMPAC (2 ó 5A):", false, ""},
    {3, FieldKind::Currency, "a. VALOR DEL ACTIVO DE LAS CONTROLADAS:", true, ""},
    {4, FieldKind::Currency, "b. VALOR DEL ACTIVO DE LA CONTROLADORA:", true, ""},
    {5, FieldKind::Currency, "c. CONCEPTOS ESPECIALES DE CONSOLIDACIÓN SUMAN:", false, kConceptos},
    {6, FieldKind::Currency, "d. CONCEPTOS ESPECIALES DE CONSOLIDACIÓN RESTAN:", false, kConceptos},
    {7, FieldKind::Currency, "e. VALOR DEL ACTIVO CONSOLIDADO (a - b + c - d):", true, ""},
    {8, FieldKind::Numeric, "f. TASA DEL IMPUESTO:", false,
     "La tasa del IMPAC que corresponda en términos de la legislación aplicable."},
    {9, FieldKind::Currency, "g. IMPUESTO DEL EJERCICIO (e * f):", true, ""},
    {10, FieldKind::Currency, "h. IMPUESTO ACTUALIZADO, SI UTILIZA 5A LIMPAC:", false, ""},
};

using C = wAnexoHTAC::Col;

// The rules for the company rows that CompaniesWindow applies through companies_: type,
// percentages, base year and sums.
CompaniesDef companiesDef() {
  CompaniesDef c;
  c.table = QStringLiteral("T_ANEXO_HTAC_SOCIEDADES");
  c.typeColumn = C::CVE_TIPO_SOCIEDAD;
  // Both percentages are checked, although only PART_CONSOLIDABLE enters the formula for F.
  c.percentages = {C::PART_ACCIONES, C::PART_CONSOLIDABLE};
  c.aboveHundred = QStringLiteral(" debe ser menor o igual a cien, por favor corrijalo.");
  c.rangeHelp = true;
  // "1..5" is no percentage: refused, never read as 1.5.
  c.joinPoints = false;
  c.baseYear = C::EJERCICIO_BASE;
  // The single entry is element [0] of what sumsByType() returns; another sum placed before it
  // would change what calculate() puts into a and b.
  c.sums = {QStringLiteral("ACTIVO_CONSOLIDADO")};
  return c;
}

GridDef companiesGridDef() {
  GridDef g;
  g.table = QStringLiteral("T_ANEXO_HTAC_SOCIEDADES");
  // The operation number is part of the key, so one company can appear more than once under the
  // same type as long as each row has a different number.
  g.keyColumns = {QStringLiteral("ID_SOLICITUD"), QStringLiteral("CVE_TIPO_SOCIEDAD"),
                  QStringLiteral("RFC_EMPRESA"), QStringLiteral("CVE_COMPUTO")};
  g.caption = wAnexoHTAC::kSociedades;
  // rowChecks() reaches these cells through Col, and its required-cell loop relies on the columns
  // running from the company type to E without a gap, so the order here and the enum have to
  // agree.
  g.columns = {
      requestIdColumn(),
      companyTypeColumn({.field = "CVE_TIPO_SOCIEDAD",
                         .caption = "TIPO SOCIEDAD*",
                         .width = 125,
                         .help = "Tipo de Sociedad."}),
      rfcColumn({.field = "RFC_EMPRESA",
                 .caption = "RFC DE LA SOCIEDAD*",
                 .width = 125,
                 .help = "RFC de la Sociedad registrado en el DGR."}),
      nameColumn({.field = "NOMBRE_EMPRESA",
                  .caption = "NOMBRE DE LA SOCIEDAD",
                  .width = 130,
                  .help = "Nombre de la Sociedad registrado en el DGR."}),
      {.field = "CVE_COMPUTO",
       .caption = "NO. DE OPERACIÓN*",
       .width = 85,
       .rule = KeyRule::Only,
       .chars = kDigits,
       .help = "Número con el que se registró la recepción de la declaración de cada sociedad "
               "que se indica."},
      yearColumn({.field = "EJERCICIO_BASE",
                  .caption = "EJERCICIO BASE",
                  .width = 70,
                  .help = "Ejercicio fiscal que origina el Valor Promedio de Activos y de "
                          "Deudas."}),
      amountColumn({.field = "VALOR_PROM_ACTIVO",
                    .caption = "A. VALOR PROMEDIO DE ACTIVOS",
                    .width = 105,
                    .help = "Importe del promedio de los activos manifestado en su última "
                            "declaración anual."}),
      amountColumn({.field = "VALOR_PROM_DEUDAS",
                    .caption = "B. VALOR PROMEDIO DE DEUDAS",
                    .width = 105,
                    .help = "Importe del promedio de las deudas manifestado en su última "
                            "declaración anual. "}),
      derivedAmountColumn("VALOR_ACTIVO", "C. VALOR DEL ACTIVO (A - B)", 105),
      percentageColumn({.field = "PART_ACCIONES",
                        .caption = "D. PART. ACCIONARIA",
                        .width = 95,
                        .help = "Porcentaje de participación accionaría que detenta la sociedad "
                                "en el ejercicio."}),
      percentageColumn(
          {.field = "PART_CONSOLIDABLE",
           .caption = "E. PART. CONSOLIDABLE",
           .width = 105,
           .help = "Porcentaje de participación accionaría que detenta la sociedad y que en "
                   "ejercicios fiscales anteriores a 2005 deberá multiplicarse por .60, en "
                   "ejercicios subsecuentes es igual a la accionaría."}),
      derivedAmountColumn("ACTIVO_CONSOLIDADO", "F. VALOR DEL ACTIVO CONSOLIDADO (C x E)", 130),
      captureTimeColumn(),
  };
  g.followsHeader = true;
  // A duplicate company is reported by the grid itself.
  g.handlesErrors = false;
  g.rfcCheck = RfcCheckDef::numero();
  g.notes = {
      QStringLiteral("* Debe ser única la combinación: Tipo Sociedad  + RFC de la Sociedad +  "
                     "No. de Operación."),
      QStringLiteral("El Número de Operación es un dato numérico que en el Acuse de Recibo de la "
                     "Información de la Declaración que proporciona el DGR, en ocasiones, se "
                     "identifica como Folio de Recepción.")};
  // The standard set is assigned first and then adjusted; assigning it after the two changes below
  // would discard them.
  g.texts = GridTexts::rowUpdated();
  g.texts.headerFirst = {QStringLiteral("Para poder registrar los datos de las SOCIEDADES es "
                                        "necesario que primero guarde los datos principales."),
                         64, kAviso};
  g.texts.deletedRow.text = QStringLiteral("El regisro seleccionado se eliminó correctamente.");
  return g;
}

AnnexDef definition() {
  AnnexDef d =
      CompaniesWindow::companiesAnnexDef(QStringLiteral("wAnexoHTAC"), QStringLiteral("ANEXO 10E"),
                                         QStringLiteral("T_ANEXO_HTAC"), kTitle);
  d.labels.load = QStringLiteral("ps_CargarAnexo10E...");
  d.labels.remove = QStringLiteral("Eliminar");
  d.texts.deleted.text.clear();  // deleting the header says nothing more
  // The %1 is left in place for the names of the empty sections.
  d.texts.missingSections.text =
      QStringLiteral("No existen datos en la(s) siguiente(s) sección(es): %1") + kCrLf + kCrLf +
      QStringLiteral(
          "Si no registra los datos respectivos, los campos calculados serán "
          "incorrectos.") +
      kCrLf + kCrLf + kCloseModule;
  // Field 8, the rate, takes six decimals and runs from 0 to 9999.999999. The others get two
  // decimals and bounds of 1e300 either way, which amounts to no limit. Typed amounts accept just
  // digits and a point, while calculated ones have no such filter because a difference may be
  // negative.
  for (const Header& h : kHeader) {
    const int i = h.index;
    const bool amount = h.kind == FieldKind::Currency;
    d.fields.push_back(FieldDef{
        .index = i,
        .kind = h.kind,
        .caption = QString::fromUtf8(h.caption),
        .calculated = h.calculated,
        // a, b and what follows from them; c, d and f come from the stored header row.
        .followsGrids = h.calculated,
        // No minus sign can be typed into an amount.
        .allowed = amount && !h.calculated ? kDigits + QStringLiteral(".") : QString(),
        .decimals = i == 8 ? 6 : 2,
        .minimum = i == 8 ? 0 : -1e300,
        .maximum = i == 8 ? 9999.999999 : 1e300,
        .list = i == 2 ? QStringList{QStringLiteral("2"), wAnexoHTAC::kArticulo5A} : QStringList(),
        .toolTip = QString::fromUtf8(h.toolTip)});
  }
  d.grids.push_back(companiesGridDef());
  return d;
}

}  // namespace

wAnexoHTAC::wAnexoHTAC(QWidget* parent) : CompaniesWindow(definition(), companiesDef(), parent) {
  // C = A - B, F = C x E.
  grid()->setRowCheckReads({{C::VALOR_PROM_ACTIVO, C::VALOR_PROM_DEUDAS, C::VALOR_ACTIVO,
                             C::PART_CONSOLIDABLE, C::ACTIVO_CONSOLIDADO}});
  // Comes before the lines that fetch fields 1 and 2, which work on the built widgets.
  build();
  field(1)->setObjectName(QStringLiteral("txtFields1"));
  // The cast gives null if the field is not a CatalogCombo, and the settings are then skipped.
  if (auto* article = qobject_cast<CatalogCombo*>(field(2))) {
    article->setObjectName(QStringLiteral("SSDBCombo2"));
    // calculate() compares this text exactly with kArticulo5A, so free typing such as "5a" would
    // count as another article.
    article->setListOnly(true);  // picked only
  }
  resize(1260, 860);
}

// Gives C and F of one row, where e is a percentage and not a fraction. With a = 1000, b = 400 and
// e = 60, C is 600 and F is 360. With a = 400 and b = 1000 the result is -600 and -360, or 0 and 0
// when clamp is set.
std::pair<Currency, Currency> wAnexoHTAC::derived(Currency a, Currency b, double e, bool clamp) {
  Currency c = a - b;
  // C is raised to zero before F is computed, so F starts from the value the row shows.
  if (clamp) c = CompaniesGrid::notBelowZero(c);
  // nearbyint rounds to the nearest whole unit, a half to the even one.
  Currency f = Currency::fromDouble(std::nearbyint(c.toDouble() * (e / 100)));
  // With C at zero or above, F can be negative here only if the percentage is.
  if (clamp) f = CompaniesGrid::notBelowZero(f);
  return {c, f};
}

// ---------------------------------------------------------------------------------------
// Show and store

void wAnexoHTAC::afterStore(bool bMensaje) {
  // A silent store leaves without a message.
  if (!bMensaje) return;
  // With companies already in the grid the general text is enough; without them the message sends
  // the user on to the companies grid.
  showMessage(Message{grid()->rows() > 0
                          ? savedGoOnText()
                          : QStringLiteral("Datos registrados.") + kCrLf + kCrLf +
                                QStringLiteral("Puede continuar con la captura de datos de las ") +
                                kSociedades,
                      64, kAviso});
}

void wAnexoHTAC::btnRestaurar_Click() {
  HourglassGuard busy;
  // Restaurar's own box: number and description, no icon, the program's title.
  const auto box = [](long number, const QString& description) {
    // The guard of the outer scope is still alive while a handler runs, so the cursor is reset
    // here or the box would appear under the hourglass.
    ui().resetCursor();
    ui().message(QStringLiteral("Error: ") + QString::number(number) + kCrLf + description,
                 QString());
  };
  try {
    // The grids are refreshed before the data is shown again; if a refresh fails,
    // ps_MostrarDatos() is not reached.
    for (int i = 0; i < gridCount(); ++i) grid(i)->grid()->refresh();
    ps_MostrarDatos();
  } catch (const DbError& e) {
    // The two specific types come before std::exception because they carry a number of their own;
    // other standard exceptions are shown with kInternal. Handling them here matters because Qt
    // does not support exceptions that leave an event handler.
    box(e.number(), e.description());
  } catch (const RuntimeError& e) {
    box(e.number(), e.description());
  } catch (const std::exception& e) {
    box(RuntimeError::kInternal, QString::fromStdString(e.what()));
  }
}

// ---------------------------------------------------------------------------------------
// Formulas and checks

void wAnexoHTAC::calculate() {
  // a and b have to be in their fields before fieldsSum() below reads them.
  setAmount(3, *companies_.sumsByType(kControlada)[0]);
  setAmount(4, *companies_.sumsByType(kControladora)[0]);
  // b is added: the controlling company's assets belong to the group's value.
  const Currency e = fieldsSum(7, {3, 4, 5, -6});
  // The negative index subtracts: a = 1000, b = 500, c = 200 and d = 100 give e = 1600.
  setAmount(7, e);
  // The rate is a percentage: 1600 at 1.8 gives 28.8, stored as 29. The rounding is to whole
  // units, a half going to the even one.
  setAmount(9, fieldValue(9, [&] {
              return Currency::fromDouble(std::nearbyint(e.toDouble() * (val(fieldText(8)) / 100)));
            }));
  // h is typed only under article "5A"; otherwise it is cleared and shaded as g.
  const bool under5A = fieldText(2) == kArticulo5A;
  QWidget* h = field(10);
  // validateField() asks for h according to this state, so it depends on calculate() having run
  // after the last change of article.
  h->setEnabled(under5A);
  // Field 5 is an amount that can be typed into, so its base colour serves as the normal look.
  setFieldBackground(
      h, under5A ? field(5)->palette().color(QPalette::Base) : informationBackground(h));
  // An amount typed under 5A is lost when the article changes. The isEmpty() test avoids writing
  // to a field that is already blank.
  if (!under5A && !isEmpty(10)) setFieldText(10, QString());
}

bool wAnexoHTAC::validateField(int index) {
  // e and g are the program's; h is asked for only while it can be typed.
  if (index == 7 || index == 9 || (index == 10 && !field(10)->isEnabled())) return true;
  // Blanks alone are no authorisation number.
  const QString text = index == 1 ? fieldText(index).trimmed() : fieldText(index);
  if (!text.isEmpty()) return true;
  QString message = def().texts.required.text.arg(messageCaption(index));
  // Adds the field's help text for the amounts a to d and the rate.
  if ((index >= 3 && index <= 6) || index == 8) message += kCrLf + kCrLf + fieldDef(index)->toolTip;
  return failField(index, def().texts.required.withText(message));
}

bool wAnexoHTAC::rowChecks(AnnexGrid& g) {
  // A blank or unreadable amount counts as zero, which lets the first derivation run on a row that
  // is still incomplete.
  const auto amountOf = [&g](int c) {
    return Currency::parse(g.text(c).trimmed()).value_or(Currency());
  };
  // C and F show what the row gives before any check refuses it.
  // A value past money's range names its column.
  const auto derive = [&](bool clamp) {
    const Currency a = amountOf(C::VALOR_PROM_ACTIVO);
    const Currency b = amountOf(C::VALOR_PROM_DEUDAS);
    // The difference is not kept: the call exists so that a result out of range is reported
    // against C. derived() subtracts again below, where a failure would be put down to F.
    g.derived(C::VALOR_ACTIVO, [&] { return a - b; });
    const auto [c, f] = g.derived(C::ACTIVO_CONSOLIDADO, [&] {
      return derived(a, b, val(g.text(C::PART_CONSOLIDABLE)), clamp);
    });
    g.set(C::VALOR_ACTIVO, c.toVariant());
    g.set(C::ACTIVO_CONSOLIDADO, f.toVariant());
  };
  // Unclamped, so a row with A = 400, B = 1000 and E = 60 shows -600 and -360 while it is being
  // checked.
  derive(false);
  // C lies within this range but has just been filled above, so it does not stop the loop; F lies
  // after E and is not examined.
  for (int c = C::CVE_TIPO_SOCIEDAD; c <= C::PART_CONSOLIDABLE; ++c) {
    if (!g.text(c).trimmed().isEmpty()) continue;
    return g.refuseWith(QStringLiteral("El campo ") + g.caption(c).toUpper() +
                        QStringLiteral(" es requerido, por favor registre el dato.") + kCrLf +
                        kCrLf + g.help(c));
  }
  // The format and range checks come after the required ones, so they work on cells that hold
  // something. The first refusal ends the check.
  if (!g.rfc(C::RFC_EMPRESA)) return false;
  if (!companies_.baseYear(g)) return false;
  if (!companies_.percentages(g)) return false;
  // Runs once the percentages are accepted and replaces the provisional figures: the same row now
  // ends with 0 in C and F, the values that go on to the sums.
  derive(true);
  return true;
}

}  // namespace q7305
