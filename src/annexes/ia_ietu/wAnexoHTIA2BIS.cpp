#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "controls/NumericEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Generales.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

// The same parameters serve the grid definition added in definition() and the base constructor, so
// both describe one table and one caption. kDeclaracion is an inline static defined in the
// included header, ahead of this constant, and is therefore initialised before it is copied here.
const YearsToRecoverGrid::Params kYears{
    .table = QStringLiteral("T_ANEXO_HTIA2BIS_DETALLE"),
    .caption = wAnexoHTIA2BIS::kDeclaracion,
    .filingYearRule = QStringLiteral(
        " no puede ser menor al ejercicio fiscal indicado, por favor corrija el dato.")};

// After the declaration's five fields; captions as the messages quote them, blanks
// included. Those of 1, 2 and 16 to 21 are not shown: the page shows a row caption and a year
// column instead.
const YearsToRecoverWindow::WorksheetField kFields[] = {
    {6, FieldKind::Currency, "E. IMPUESTO SOBRE LA RENTA CAUSADO"},
    {7, FieldKind::Currency, "F. IMPUESTO SOBRE LA RENTA EFECTIVAMENTE PAGADO "},
    {8, FieldKind::Numeric, "G. EJERCICIO"},
    {9, FieldKind::Currency, "H. MONTO"},
    {10, FieldKind::Currency,
     "I. IMPUESTO SOBRE LA RENTA EFECTIVAMENTE PAGADO QUE EXCEDE AL IMPUESTO AL ACTIVO ( F - H )"},
    {11, FieldKind::Currency,
     "J. 10% DEL IMPAC EFECTIVAMENTE PAGADO DE EJERCICIOS ANTERIORES ( 2E ANVERSO X 10% )"},
    {12, FieldKind::Currency,
     "K. MONTO MÁXIMO DE IMPAC A RECUPERAR EN EL EJERCICIO ( MENOR ENTRE I Y J )"},
    {13, FieldKind::Currency, "L. COMPENSACIONES EFECTUADAS CON ANTERIORIDAD"},
    {14, FieldKind::Currency, "M. DEVOLUCIONES EFECTUADAS CON ANTERIORIDAD"},
    {15, FieldKind::Currency,
     "N. IMPORTE O REMANENTE POR EL QUE PROCEDE LA DEVOLUCIÓN O COMPENSACIÓN ( K - L - M )"},
    {16, FieldKind::Currency, "A. IMPUESTO AL ACTIVO CAUSADO (2007)"},
    {17, FieldKind::Currency, "A. IMPUESTO AL ACTIVO CAUSADO (2006)"},
    {18, FieldKind::Currency, "A. IMPUESTO AL ACTIVO CAUSADO (2005)"},
    {19, FieldKind::Currency, "B. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO (2007)"},
    {20, FieldKind::Currency, "B. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO (2006)"},
    {21, FieldKind::Currency, "B. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO (2005)"},
    {22, FieldKind::Currency,
     "C. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO, QUE RESULTA MENOR"},
    {23, FieldKind::Numeric, "a. EJERCICIO AL QUE CORRESPONDEN LAS CIFRAS"},
    {24, FieldKind::Currency, "b. IMPUESTO AL ACTIVO CAUSADO"},
    {25, FieldKind::Currency, "c. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO"},
    {26, FieldKind::Currency, "D. IMPORTE DEL IMPAC PAGADO PARA DETERMINAR LA DIFERENCIA"},
    {27, FieldKind::Numeric, "E. INPC DEL SEXTO MES DEL EJERCICIO DE QUE SE TRATA"},
    {28, FieldKind::Numeric, "F. INPC DEL SEXTO MES DEL EJERCICIO AL QUE CORRESPONDE AL IMPAC"},
    {29, FieldKind::Numeric, "G. FACTOR DE ACTUALIZACIÓN ( D / E )"},
    {30, FieldKind::Currency,
     "H. IMPORTE DEL IMPAC PAGADO ACTUALIZADO PARA DETERMINAR LA DIFERENCIA"},
};

// Marks the fields that calculate() writes: I, J, K, N, C, D and G. The two must be kept in
// agreement, since a field written there but not marked here would be defined as one the user
// fills in. Field 30, the updated amount, is not among them and calculate() leaves it alone.
bool isCalculated(int i) {
  return i == 10 || i == 11 || i == 12 || i == 15 || i == 22 || i == 26 || i == 29;
}
// J follows the sum of the grid's updated amounts; K and N follow J.
bool followsGrids(int i) { return i == 11 || i == 12 || i == 15; }

// Takes the declaration's definition by value and completes it, so the worksheet's fields are
// appended behind those already in d.fields. The order of d.pages fixes the page numbers that
// layoutPage() tests: 0 for the declaration, 1 for the income tax data, 2 for the three years.
AnnexDef definition(AnnexDef d) {
  d.windowName = QStringLiteral("wAnexoHTIA2BIS");
  d.designCaption = QStringLiteral("ANEXO 2A BIS");
  d.table = QStringLiteral("T_ANEXO_HTIA2BIS");
  d.pages = {QStringLiteral("Datos de la declaración"),
             QStringLiteral("Datos informativos de la declaración del ejercicio en el cual paga "
                            "efectivamente ISR"),
             QStringLiteral("Determinación del IMPAC menor de los ejercicios 2007, 2006 y 2005")};
  // One amount caption for both request formats.
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:"), QStringLiteral("IMPUESTO SOLICITADO:"),
                      QStringLiteral("IMPORTE DEL SALDO SOLICITADO:")};
  // The window recalculates on its own focus events (connectFieldEvents).
  d.recalculation = Recalculation::OnCommands;
  d.labels.load = QStringLiteral("ps_CargarAnexo2BIS...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos...");
  d.labels.restore = QStringLiteral("ps_RestaurarDatos...");
  d.labels.remove = QStringLiteral("ps_EliminarRegistro...");
  // Indexes up to 15 (N) go to page 1 and those from 16 on to page 2. Moving a field across that
  // border also means changing the index ranges in layoutPage(), which places the fields by
  // number.
  for (const auto& f : kFields) {
    FieldDef fd =
        YearsToRecoverWindow::worksheetField(f, f.index < 16 ? 1 : 2, isCalculated(f.index));
    fd.followsGrids = followsGrids(f.index);
    // The two year fields take no decimals and the bounds of a signed 16-bit integer, far wider
    // than a real year; for 23, validateField() narrows them to four digits and at most the
    // current year. The other numeric fields, 27 to 29, have four decimals, the same place at
    // which updateFactor() cuts.
    if (f.index == 8 || f.index == 23) {
      fd.decimals = 0;
      fd.minimum = -32768;
      fd.maximum = 32767;
    } else if (f.kind == FieldKind::Numeric) {
      fd.decimals = 4;
    }
    d.fields.push_back(fd);
  }
  d.grids.push_back(YearsToRecoverGrid::definition(kYears));
  return d;
}

QLabel* caption(const QString& text, const QString& name) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// definition() runs before the base class exists, so it is a free function that touches no member
// of the window. The worksheet is built from this body and not from the base constructor, where a
// virtual call such as layoutPage() would not reach this class's override.
wAnexoHTIA2BIS::wAnexoHTIA2BIS(QWidget* parent)
    : YearsToRecoverWindow(definition(worksheetDefinition()), kYears, parent) {
  buildWorksheet(QStringLiteral("ANEXO 2A BIS -  IMPUESTO AL ACTIVO PAGADO EN EJERCICIOS "
                                "ANTERIORES POR RECUPERAR. ARTÍCULO TERCERO TRANSITORIO LIETU"),
                 true, 130, 140);
  // Connected last, because field() must already have the widgets to return.
  connectFieldEvents();
  // Wide enough for the three page captions side by side.
  resize(1200, 760);
}

// Amounts recalculate on entering and on leaving, numbers and texts on entering, dates and the
// list on leaving. A new INPC value therefore reaches the factor when a following amount, number
// or text gets the focus, not on leaving its own field.
void wAnexoHTIA2BIS::connectFieldEvents() {
  auto recalc = [this] { ps_CamposCalculados(); };
  for (const FieldDef& f : def().fields) {
    QWidget* w = field(f.index);
    switch (f.kind) {
      case FieldKind::Currency: {
        // The cast gives null if the control is not of the class expected for its kind; connect()
        // then only prints a warning and the field would not recalculate.
        auto* e = qobject_cast<CurrencyEdit*>(w);
        connect(e, &CurrencyEdit::gotFocus, this, recalc);
        connect(e, &CurrencyEdit::lostFocus, this, recalc);
        break;
      }
      case FieldKind::Numeric:
        connect(qobject_cast<NumericEdit*>(w), &NumericEdit::gotFocus, this, recalc);
        break;
      case FieldKind::Date:
        connect(qobject_cast<DateCombo*>(w), &DateCombo::lostFocus, this, recalc);
        break;
      case FieldKind::List: {
        auto* c = qobject_cast<CatalogCombo*>(w);
        // Entering the declaration type counts as a change.
        connect(c, &CatalogCombo::gotFocus, this, [this] {
          btnGuardar->setEnabled(true);
          btnRestaurar->setEnabled(true);
        });
        connect(c, &CatalogCombo::lostFocus, this, recalc);
        break;
      }
      case FieldKind::Text:
        connect(qobject_cast<FilteredLineEdit*>(w), &FilteredLineEdit::gotFocus, this, recalc);
        break;
      default:
        break;
    }
  }
}

// Page 0 keeps the base class's layout; the other two are filled row by row, with r as the next
// free row. The loops run over consecutive field indexes, so they also place fields that have no
// name in the enum, such as 24.
void wAnexoHTIA2BIS::layoutPage(int page, QGridLayout* layout,
                                const std::vector<const FieldDef*>& fields) {
  if (page == 0) {
    AnnexWindow::layoutPage(page, layout, fields);
    return;
  }
  auto row = [&](int& r, int i) {
    layout->addWidget(label(i), r, 0);
    layout->addWidget(field(i), r++, 1);
  };
  // Gives a label that is not placed the same parent as its field, so that it is destroyed with
  // the page instead of being left without an owner. The field must already have its parent
  // widget, which is why the calls come after the field is laid out.
  auto hideLabel = [&](int i) {
    label(i)->setParent(field(i)->parentWidget());
    label(i)->hide();
  };
  int r = 0;
  if (page == 1) {
    layout->addWidget(heading(QStringLiteral("DATOS INFORMATIVOS DE LA DECLARACIÓN DEL EJERCICIO "
                                             "EN EL CUAL PAGA EFECTIVAMENTE IMPUESTO SOBRE LA "
                                             "RENTA"),
                              QStringLiteral("lblEncabezado0")),
                      r++, 0, 1, 2);
    // The period's two dates share one row; their own captions serve the messages only.
    auto* dates = new QHBoxLayout;
    dates->addWidget(field(PERIODO_INICIAL));
    dates->addWidget(field(PERIODO_FINAL));
    dates->addStretch(1);
    layout->addWidget(
        caption(QStringLiteral("A. EJERCICIO FISCAL"), QStringLiteral("lblEjercicioFiscal")), r, 0);
    // The two date fields get their parent widget here, when their row joins the page's layout;
    // the hideLabel() calls read that parent and must stay below this line.
    layout->addLayout(dates, r++, 1);
    hideLabel(PERIODO_INICIAL);
    hideLabel(PERIODO_FINAL);
    for (int i = TIPO_DECLARACION; i <= F_ISR_PAGADO; ++i) row(r, i);
    layout->addWidget(
        caption(QStringLiteral("IMPAC ACTUALIZADO MENOR DE LOS TRES EJERCICIOS ANTERIORES"),
                QStringLiteral("lblImpacMenor")),
        r++, 0, 1, 2);
    for (int i = G_EJERCICIO; i <= N_PROCEDENTE; ++i) row(r, i);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    return;
  }
  // Page 2: the table of the three years, then the year without IMPAC and the update.
  layout->addWidget(heading(QStringLiteral("DETERMINACIÓN DEL IMPUESTO AL ACTIVO MENOR DE LOS "
                                           "EJERCICIOS FISCALES 2007, 2006 Y 2005"),
                            QStringLiteral("lblEncabezado1")),
                    r++, 0, 1, 4);
  // Newest year first, the same order as the field indexes of rows A and B, so a column number
  // picks both the heading and the field.
  const char* years[] = {"2007", "2006", "2005"};
  for (int c = 0; c < 3; ++c) {
    auto* y = new QLabel(QStringLiteral("<b>%1</b>").arg(QLatin1String(years[c])));
    y->setObjectName(QStringLiteral("lblAnio%1").arg(years[c]));
    y->setAlignment(Qt::AlignCenter);
    layout->addWidget(y, r, c + 1);
  }
  ++r;
  const char* rows[] = {"A. IMPUESTO AL ACTIVO CAUSADO",
                        "B. IMPUESTO AL ACTIVO EFECTIVAMENTE PAGADO HISTÓRICO"};
  for (int k = 0; k < 2; ++k) {
    layout->addWidget(caption(QString::fromUtf8(rows[k]), QStringLiteral("lblRenglon%1").arg(k)), r,
                      0);
    for (int c = 0; c < 3; ++c) {
      // CAUSADO_2007 is 16, so row B (k = 1) under 2005 (c = 2) gives 16 + 3 + 2 = 21,
      // PAGADO_2005. This holds while the six indexes stay consecutive.
      const int i = CAUSADO_2007 + 3 * k + c;
      layout->addWidget(field(i), r, c + 1);
      hideLabel(i);
    }
    ++r;
  }
  row(r, C_MENOR);
  layout->addWidget(heading(QStringLiteral("EN CASO DE NO HABER PAGADO IMPUESTO AL ACTIVO DURANTE "
                                           "LOS EJERCICIOS FISCALES 2007, 2006 Y 2005"),
                            QStringLiteral("lblEncabezado2")),
                    r++, 0, 1, 4);
  for (int i = EJERCICIO_CIFRAS; i <= PAGADO_SIN_IMPAC; ++i) row(r, i);
  layout->addWidget(heading(QStringLiteral("ACTUALIZACIÓN DEL IMPUESTO AL ACTIVO DEL EJERCICIO "
                                           "QUE SE CONSIDERA PARA DETERMINAR LA DIFERENCIA"),
                            QStringLiteral("lblEncabezado3")),
                    r++, 0, 1, 4);
  for (int i = D_IMPAC_PAGADO; i <= H_IMPAC_ACTUALIZADO; ++i) row(r, i);
  layout->setColumnStretch(0, 3);
  for (int c = 1; c <= 3; ++c) layout->setColumnStretch(c, 1);
}

// The result depends on the order of the rules. With 0, 300 and 200 the rule for x gives 200. With
// 0, 0 and 500 the rules for one zero leave 0, since they still compare with the other zero year,
// and the last rule replaces it with 500. Three zeros give 0.
Currency wAnexoHTIA2BIS::smallestPaid(Currency x, Currency y, Currency z) {
  const Currency zero;
  Currency c;
  // Each rule that applies replaces the result of the ones before it.
  if (x > zero && y > zero && z > zero) c = std::min({x, y, z});
  if (x == zero) c = y < z ? y : z;
  if (y == zero) c = x < z ? x : z;
  if (z == zero) c = x < y ? x : y;
  // Two years at zero leave a single payment, which has to win over the 0 found by the three rules
  // above; placed before them, these lines would be overwritten.
  if (y == zero && z == zero && x > zero) c = x;
  if (x == zero && z == zero && y > zero) c = y;
  if (x == zero && y == zero && z > zero) c = z;
  // 10.50 becomes 10 and 11.50 becomes 12.
  return c.round(0);
}

// Testing !(f > 0) also turns away a NaN divisor, which f <= 0 would let through. For a positive
// divisor, 125 / 120 = 1.04166... gives 1.0416.
QString wAnexoHTIA2BIS::updateFactor(double e, double f) {
  if (!(f > 0)) return QStringLiteral("0");
  return decimalCut(e / f, 4);
}

// A worked case: F 1000 and H 400 give I 600; updated amounts adding up to 5000 give J 500; K is
// the smaller of them, 500; with L 100 and M 50, N is 350. K has to be written to its field before
// N is worked out, because fieldsSum() takes it from there.
void wAnexoHTIA2BIS::calculate() {
  // The sums must be fresh before totalSums() is read below, or J would follow an earlier state of
  // the grid.
  grid()->computeTotals();
  // A negative index subtracts its field, so this is F minus H. When H is the larger, the excess
  // is held at 0.
  Currency i = fieldsSum(I_EXCEDENTE, {F_ISR_PAGADO, -H_MONTO});
  if (i < Currency()) i = Currency();
  setAmount(I_EXCEDENTE, i);
  const std::vector<SumValue>& sums = grid()->totalSums();
  // Position 1 is the sum of the updated amounts. If the grid has no such sum, or it has no value,
  // it counts as 0, and J and K become 0 with it.
  const Currency sumaA = sums.size() > 1 ? sums[1].value_or(Currency()) : Currency();
  const Currency j = sumaA * 0.1;
  setAmount(J_DIEZ_PORCIENTO, j);
  const Currency k = i < j ? i : j;
  setAmount(K_MONTO_MAXIMO, k);
  Currency n = fieldsSum(N_PROCEDENTE, {K_MONTO_MAXIMO, -L_COMPENSACIONES, -M_DEVOLUCIONES});
  if (n < Currency()) n = Currency();
  setAmount(N_PROCEDENTE, n);
  const Currency c = fieldValue(C_MENOR, [this] {
    return smallestPaid(amount(PAGADO_2007), amount(PAGADO_2006), amount(PAGADO_2005));
  });
  setAmount(C_MENOR, c);
  const Currency sinImpac = amount(PAGADO_SIN_IMPAC);
  // D is the larger of C and field 25. When nothing was paid in 2007, 2006 and 2005, C is 0 and
  // the amount of the other year takes its place.
  setAmount(D_IMPAC_PAGADO, c < sinImpac ? sinImpac : c);
  setFieldText(G_FACTOR,
               updateFactor(val(fieldText(E_INPC_EJERCICIO)), val(fieldText(F_INPC_IMPAC))));
}

void wAnexoHTIA2BIS::showWorksheet(bool stored) {
  // The stored values are shown as stored; only the sums beside the grid are read.
  if (stored)
    grid()->showTotals();
  else
    for (CurrencyEdit* box : grid()->totals()) box->setText(QString());
}

// A combo without a key gives the first field of grsFecha instead; the other fields are left to
// the base class.
QVariant wAnexoHTIA2BIS::storedValue(int index) const {
  if (index != TIPO_DECLARACION) return AnnexWindow::storedValue(index);
  // The description is shown; the key is stored.
  const QVariant key = qobject_cast<CatalogCombo*>(field(index))->value();
  return key.isNull() ? grsFecha.field(0) : key;
}

// Checks one field and reports the first rule it breaks through failField(), whose result is
// returned. Dates and the declaration type are checked here without the base class; the year and
// the last field pass the base class's check first and then the extra rules.
bool wAnexoHTIA2BIS::validateField(int index) {
  const QString campo = QStringLiteral("El campo ") + messageCaption(index);
  auto fail = [&](const QString& rest) {
    return failField(index, Message{campo + rest, 16, kAviso});
  };
  switch (index) {
    case PERIODO_INICIAL:
    case PERIODO_FINAL:
    case FECHA_PRESENTACION:
      // The pickers offer no later date than today: only the date itself is checked.
      if (!parseDate(fieldText(index)))
        return fail(QStringLiteral(" es incorrecto, por favor corrija el dato."));
      return true;
    case TIPO_DECLARACION:
      if (!qobject_cast<CatalogCombo*>(field(index))->isListItem())
        return fail(QStringLiteral(" es requerido, por favor seleccione un dato de la lista."));
      return true;
    case EJERCICIO_CIFRAS: {
      if (!AnnexWindow::validateField(index)) return false;
      const QString text = fieldText(index);
      // The pattern is tested before the value. 99 stops here for its length, while 0000 has four
      // digits and is caught by the test for zero below.
      if (!like(text, u"####"))
        return fail(QStringLiteral(" debe ser de cuatro dígitos, por favor corrija el dato."));
      const double year = val(text);
      if (year == 0)
        return fail(QStringLiteral(" debe ser mayor a cero, por favor corrija el dato."));
      // The current year itself is accepted.
      if (year > today().year())
        return fail(
            QStringLiteral(" no puede ser mayor al año actual, por favor corrija el dato."));
      return true;
    }
    case H_IMPAC_ACTUALIZADO:
      // The last field: once it passes, the rules between fields.
      return AnnexWindow::validateField(index) && crossChecks();
    default:
      return AnnexWindow::validateField(index);
  }
}

// Stops at the first broken rule, so the user gets one message about one field at a time. Equal
// values pass: a period may begin and end on the same day, and the tax paid may equal the tax
// caused.
bool wAnexoHTIA2BIS::crossChecks() {
  const QString corrija = QStringLiteral(", por favor corrija el dato.");
  auto fail = [&](int i, const QString& text) {
    return failField(i,
                     Message{QStringLiteral("El campo ") + messageCaption(i) + text, 16, kAviso});
  };
  auto notAbove = [&](int i, int limit) {
    return fail(i,
                QStringLiteral(" no puede ser mayor al campo ") + messageCaption(limit) + corrija);
  };
  // An unreadable date becomes a null QDate here instead of an exception; validateField() has its
  // own message for that case.
  const QDate inicio = parseDate(fieldText(PERIODO_INICIAL)).value_or(QDate());
  const QDate fin = parseDate(fieldText(PERIODO_FINAL)).value_or(QDate());
  if (fin < inicio) return notAbove(PERIODO_INICIAL, PERIODO_FINAL);
  // Index i - 3 is the tax caused in the same year: 19 is compared with 16, 20 with 17 and 21 with
  // 18.
  for (int i = PAGADO_2007; i <= PAGADO_2005; ++i)
    if (amount(i) > amount(i - 3)) return notAbove(i, i - 3);
  // F is the divisor of the update factor and E its dividend, so a zero in either would leave G at
  // zero.
  for (int i : {E_INPC_EJERCICIO, F_INPC_IMPAC})
    if (val(fieldText(i)) == 0) return fail(i, QStringLiteral(" debe ser mayor a cero") + corrija);
  return true;
}

// Redraw is switched off around the base class's work and must be switched on again afterwards, or
// the grid would go on showing its old state.
void wAnexoHTIA2BIS::afterStore(bool bMensaje) {
  grid()->grid()->setRedraw(false);
  YearsToRecoverWindow::afterStore(bMensaje);
  grid()->grid()->setRedraw(true);
}

}  // namespace q7305
