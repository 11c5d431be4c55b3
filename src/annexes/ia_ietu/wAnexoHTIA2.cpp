/*
 * Describes and checks a two-page worksheet on asset tax (IMPUESTO AL ACTIVO) to be recovered from
 * earlier years: a grid of years, and the fields of one declaration. definition() adds this
 * annex's texts, the fields of kFields and the grid of kYears to the definition shared through
 * YearsToRecoverWindow, whose buildWorksheet() the constructor then calls. calculate() derives
 * three amounts from the typed ones. validateField() checks single fields and, at the last one,
 * hands over to crossChecks() for the rules between fields.
 */
#include "annexes/ia_ietu/wAnexoHTIA2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// Given both to the grid's definition and to the base window's constructor, so that the two work
// with the same table, caption and filing-year text.
const YearsToRecoverGrid::Params kYears{
    .table = QStringLiteral("T_ANEXO_HTIA2_DETALLE"),
    .caption = wAnexoHTIA2::kEjercicios,
    .filingYearRule = QStringLiteral(
        " no puede ser menor al Ejercicio Fiscal indicado, por favor corrija el dato.")};

// After the declaration's five fields; captions as the messages quote them, blanks included.
const YearsToRecoverWindow::WorksheetField kFields[] = {
    {6, FieldKind::Currency, "E. IMPUESTO SOBRE LA RENTA CORRESPONDIENTE AL EJERCICIO"},
    {7, FieldKind::Currency, "F. IMPUESTO AL ACTIVO DEL EJERCICIO"},
    {8, FieldKind::Currency,
     "G. IMPUESTO SOBRE LA RENTA POR ACREDITAR QUE EXCEDE AL IMPUESTO DEL ACTIVO ( E - F )"},
    {9, FieldKind::Currency,
     "H. IMPUESTO AL ACTIVO ACTUALIZADO EFECTIVAMENTE PAGADO EN EJERCICIOS ANTERIORES"},
    {10, FieldKind::Currency, "I. CANTIDAD A RECUPERAR ( G ó H, EL MENOR )"},
    {11, FieldKind::Currency, "J. COMPENSACIONES EFECTUADAS CON ANTERIORIDAD"},
    {12, FieldKind::Currency, "K. DEVOLUCIONES EFECTUADAS CON ANTERIORIDAD"},
    {13, FieldKind::Currency,
     "L.  IMPORTE O REMANENTE POR EL QUE PROCEDE LA DEVOLUCIÓN O COMPENSACIÓN"},
    {14, FieldKind::Currency,
     "M. IMPAC EFECTIVAMENTE PAGADO ACTUALIZADO PENDIENTE DE RECUPERAR ( H - I ) "},
    {15, FieldKind::Currency,
     "A. IMPAC ACTUALIZADO POR RECUPERAR EN LOS 10 EJERCICIOS INMEDIATOS  ANTERIORES AL "
     "EJERCICIO POR EL QUE SOLICITA LA DEVOLUCIÓN"},
    {16, FieldKind::Currency, "B. MONTO MÁXIMO DE IMPAC A RECUPERAR"},
    {17, FieldKind::Currency, "C. IMPORTE DEL IMPAC PAGADO PARA DETERMINAR LA DIFERENCIA"},
    {18, FieldKind::Text, "D. EJERCICIO FISCAL AL QUE CORRESPONDE"},
};

bool isCalculated(int index) { return index == 8 || index == 10 || index == 14; }

// Takes the shared definition by value and extends the copy. The new fields are appended, so
// whatever fields it already holds stay in front.
AnnexDef definition(AnnexDef d) {
  d.windowName = QStringLiteral("wAnexoHTIA2");
  d.designCaption = QStringLiteral("ANEXO 2A");
  d.table = QStringLiteral("T_ANEXO_HTIA2");
  d.pages = {QStringLiteral("Datos de los ejercicios a recuperar"),
             QStringLiteral("Datos de la declaración del ejercicio en el cual el ISR por acreditar "
                            "excede al IA")};
  // The amount's caption follows the request's format (prepare()).
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:"), QStringLiteral("IMPUESTO SOLICITADO:"),
                      QString()};
  d.calculateForAllProfiles = true;
  d.recalculation = Recalculation::OnEnterAndLeave;
  d.labels.load = QStringLiteral("ps_CargarAnexo2...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  for (const auto& f : kFields)
    d.fields.push_back(YearsToRecoverWindow::worksheetField(f, 1, isCalculated(f.index)));
  d.grids.push_back(YearsToRecoverGrid::definition(kYears));
  return d;
}

}  // namespace

wAnexoHTIA2::wAnexoHTIA2(QWidget* parent)
    : YearsToRecoverWindow(definition(worksheetDefinition()), kYears, parent) {
  // The two sums beside the grid are shown only.
  buildWorksheet(
      QStringLiteral("ANEXO 2A  -  IMPUESTO AL ACTIVO POR RECUPERAR DE EJERCICIOS ANTERIORES"),
      false, 30, 31);
}

void wAnexoHTIA2::layoutPage(int page, QGridLayout* layout,
                             const std::vector<const FieldDef*>& fields) {
  // Only the declaration's page is laid out by hand; the other keeps the framework's arrangement.
  if (page != 1) {
    AnnexWindow::layoutPage(page, layout, fields);
    return;
  }
  int row = 0;
  layout->addWidget(heading(QStringLiteral("DATOS INFORMATIVOS DE LA DECLARACIÓN DEL EJERCICIO EN "
                                           "EL CUAL PAGA EFECTIVAMENTE IMPUESTO SOBRE LA RENTA"),
                            QStringLiteral("lblEncabezado0")),
                    row++, 0, 1, 2);
  // The period's two dates share one row; their own captions serve the messages only.
  auto* periodo = new QLabel(QStringLiteral("A. EJERCICIO FISCAL"));
  periodo->setObjectName(QStringLiteral("lblEjercicioFiscal"));
  auto* dates = new QHBoxLayout;
  dates->addWidget(field(PERIODO_INICIAL));
  dates->addWidget(new QLabel(QStringLiteral("-")));
  dates->addWidget(field(PERIODO_FINAL));
  dates->addStretch(1);
  layout->addWidget(periodo, row, 0);
  // The row advances only here, because the caption on the left and the two dates on the right
  // share it.
  layout->addLayout(dates, row++, 1);
  // The two captions get no cell in the grid, so they are given the dates' parent and hidden. This
  // follows the adding of the dates' layout, since Qt may give the date fields a new parent at
  // that point.
  for (int i : {PERIODO_INICIAL, PERIODO_FINAL}) {
    label(i)->setParent(field(i)->parentWidget());
    label(i)->hide();
  }
  for (const FieldDef* f : fields) {
    // The period's dates already have their row above; laying them out again would move them out
    // of it.
    if (f->index <= PERIODO_FINAL) continue;
    // Field 15 opens the second block, whose captions start again at A, so its heading goes in
    // just before it.
    if (f->index == 15)
      layout->addWidget(heading(QStringLiteral("DATOS INFORMATIVOS DEL ARTÍCULO TERCERO DE LA LEY "
                                               "DEL IETU"),
                                QStringLiteral("lblEncabezado1")),
                        row++, 0, 1, 2);
    layout->addWidget(label(f->index), row, 0);
    layout->addWidget(field(f->index), row, 1);
    ++row;
  }
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

void wAnexoHTIA2::prepare() {
  // Sets the fifth header caption, left empty in definition(). A request number ending in 32 shows
  // the requested balance, any other the compensated amount. If the label is not found, the text
  // is simply skipped.
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblPrincipales4")))
    l->setText(gsIdSolicitud.endsWith(QStringLiteral("32"))
                   ? QStringLiteral("MONTO DEL SALDO SOLICITADO: ")
                   : QStringLiteral("MONTO COMPENSADO:"));
  YearsToRecoverWindow::prepare();
}

void wAnexoHTIA2::calculate() {
  grid()->computeTotals();
  // A negative index subtracts that field, so this is E less F; the first argument names the field
  // the result is for.
  const Currency g = fieldsSum(G_EXCEDENTE, {E_ISR, -F_IA});
  setAmount(G_EXCEDENTE, g);
  const Currency h = amount(H_IA_ANTERIORES);
  const Currency i = g < h ? g : h;
  setAmount(I_A_RECUPERAR, i);
  setFieldsSum(M_PENDIENTE, {H_IA_ANTERIORES, -I_A_RECUPERAR});
}

// The flag is ignored: the computed amounts are worked out afresh whatever its value.
void wAnexoHTIA2::showWorksheet(bool) {
  limitToColumn(EJERCICIO_ART3);
  ps_CamposCalculados();
}

QVariant wAnexoHTIA2::storedValue(int index) const {
  // Only the declaration type differs between what is shown and what is stored. Its field has to
  // be a CatalogCombo, which validateField() relies on as well.
  if (index != TIPO_DECLARACION) return AnnexWindow::storedValue(index);
  // The description is shown; the key is stored.
  return qobject_cast<CatalogCombo*>(field(index))->value();
}

// Dates and the declaration type have their own rules here; the remaining fields go to the
// framework's check. A false result means the fault has already been reported through failField().
bool wAnexoHTIA2::validateField(int index) {
  const QString caption = messageCaption(index);
  auto fail = [&](int i, const QString& text) { return failField(i, Message{text, 16, kAviso}); };
  switch (index) {
    case PERIODO_INICIAL:
    case PERIODO_FINAL:
    case FECHA_PRESENTACION: {
      const auto d = parseDate(fieldText(index));
      if (!d)
        return fail(index, QStringLiteral("El campo ") + caption +
                               QStringLiteral(" es incorrecto, por favor corrija el dato."));
      // Today's date itself is accepted.
      if (*d > today())
        return fail(index, QStringLiteral("El campo ") + caption +
                               QStringLiteral(" no puede ser mayor a la fecha actual, por favor "
                                              "corrija el dato."));
      return true;
    }
    case TIPO_DECLARACION:
      // Text that is not an entry of the list is refused, and so is a box without a selection.
      if (!qobject_cast<CatalogCombo*>(field(index))->isListItem())
        return fail(index, QStringLiteral("El campo ") + caption +
                               QStringLiteral(" es requerido, por favor seleccione un dato de la "
                                              "lista."));
      return true;
    case EJERCICIO_ART3:
      // The last field: once it passes, the rules between fields.
      return AnnexWindow::validateField(index) && crossChecks();
    default:
      return AnnexWindow::validateField(index);
  }
}

bool wAnexoHTIA2::crossChecks() {
  auto fail = [&](int i, const QString& text) { return failField(i, Message{text, 16, kAviso}); };
  auto campo = [&](int i) { return QStringLiteral("El campo ") + messageCaption(i); };
  // A text that does not parse becomes a null QDate, which Qt orders before every valid date. A
  // missing end date is therefore refused by the first comparison below when the start is valid.
  const QDate inicio = parseDate(fieldText(PERIODO_INICIAL)).value_or(QDate());
  const QDate fin = parseDate(fieldText(PERIODO_FINAL)).value_or(QDate());
  const QDate presentacion = parseDate(fieldText(FECHA_PRESENTACION)).value_or(QDate());
  // A period that starts and ends on the same day passes.
  if (fin < inicio)
    return fail(PERIODO_INICIAL,
                campo(PERIODO_INICIAL) + QStringLiteral(" no puede ser mayor al ") +
                    messageCaption(PERIODO_FINAL) + QStringLiteral(", por favor corrija el dato."));
  // The declaration may be filed on the last day of the period, but not before it.
  if (fin > presentacion)
    return fail(FECHA_PRESENTACION,
                campo(FECHA_PRESENTACION) + QStringLiteral(" no puede ser menor al ") +
                    messageCaption(PERIODO_FINAL) + QStringLiteral(", por favor corrija el dato."));
  const QString ejercicio = fieldText(EJERCICIO_ART3);
  const int year = today().year();
  // Each # stands for one digit, so exactly four are needed; "98" and "20A5" stop here and val()
  // below gets plain digits only.
  if (!like(ejercicio, u"####"))
    return fail(EJERCICIO_ART3,
                campo(EJERCICIO_ART3) +
                    QStringLiteral(" debe ser de cuatro digitos, por favor corrija el dato."));
  const double value = val(ejercicio);
  // After the pattern test only "0000" can reach this; testing it before the range gives it a
  // message of its own.
  if (value == 0)
    return fail(EJERCICIO_ART3,
                campo(EJERCICIO_ART3) +
                    QStringLiteral(" debe er mayor a cero, por favor corrija el dato."));
  // Both ends of the range are accepted: during 2024 the years 2004 to 2024 pass, while 2003 and
  // 2025 are refused.
  if (value < year - 20)
    return fail(EJERCICIO_ART3, campo(EJERCICIO_ART3) + QStringLiteral(" debe ser mayor a ") +
                                    QString::number(year - 20) +
                                    QStringLiteral(", por favor corrija el dato."));
  if (value > year)
    return fail(
        EJERCICIO_ART3,
        campo(EJERCICIO_ART3) +
            QStringLiteral(" no puede ser mayor al año actual, por favor corrija el dato."));
  return true;
}

}  // namespace q7305
