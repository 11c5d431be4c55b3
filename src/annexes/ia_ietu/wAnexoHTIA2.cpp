#include "annexes/ia_ietu/wAnexoHTIA2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305 {

using namespace annex;

namespace {

const YearsToRecoverGrid::Params kYears{
    .table = QStringLiteral("T_ANEXO_HTIA2_DETALLE"),
    .caption = wAnexoHTIA2::kEjercicios,
    .filingYearRule = QStringLiteral(
        " no puede ser menor al Ejercicio Fiscal indicado, por favor corrija el dato.")};

struct Field {
  int index;
  FieldKind kind;
  const char* caption;
};

// Captions as the messages quote them, blanks included.
const Field kFields[] = {
    {1, FieldKind::Date, "PERIODO INICIAL DEL EJERCICIO FISCAL"},
    {2, FieldKind::Date, "PERIODO FINAL DEL EJERCICIO FISCAL"},
    {3, FieldKind::List, "B. TIPO DE DECLARACIÓN"},
    {4, FieldKind::Date, "C. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN"},
    {5, FieldKind::Text, "D. NÚMERO DE OPERACIÓN"},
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

AnnexDef definition() {
  AnnexDef d;
  d.windowName = QStringLiteral("wAnexoHTIA2");
  d.designCaption = QStringLiteral("ANEXO 2A");
  d.closeFirstInTabOrder = true;
  d.table = QStringLiteral("T_ANEXO_HTIA2");
  d.pages = {QStringLiteral("Datos de los ejercicios a recuperar"),
             QStringLiteral("Datos de la declaración del ejercicio en el cual el ISR por acreditar "
                            "excede al IA")};
  d.headerLabels = 5;
  // The amount's caption follows the request's format (prepare()).
  d.headerCaptions = {QStringLiteral("RFC:"), QStringLiteral("DENOMINACIÓN SOCIAL:"),
                      QStringLiteral("EJERCICIO:"), QStringLiteral("IMPUESTO SOLICITADO:"),
                      QString()};
  d.saveOrder = SaveOrder::CalculateFirst;
  d.calculateForAllProfiles = true;
  d.recalculation = Recalculation::OnEnterAndLeave;
  // Only the worksheet's page is closed to other profiles; the grid keeps its own rule.
  d.readOnlyLook = ReadOnlyLook::Own;
  d.labels.load = QStringLiteral("ps_CargarAnexo2...");
  d.labels.calculate = QStringLiteral("ps_CamposCalculados...");
  d.labels.validate = QStringLiteral("pf_ValidarDatos");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.labels.restore = QStringLiteral("RestaurarDatos...");
  d.labels.remove = QStringLiteral("EliminarRegistro...");
  d.texts.pendingChanges.text =
      QStringLiteral(
          "Existen cambios que están pendientes de guardar, si no los guarda se perderán.") +
      kCrLf + kCrLf + QStringLiteral("¿Realmente desea cerrar el módulo?");
  for (const Field& f : kFields) {
    FieldDef fd{.index = f.index,
                .kind = f.kind,
                .caption = QString::fromUtf8(f.caption),
                .page = 1,
                .calculated = isCalculated(f.index),
                // The formulas overwrite them at every recalculation: nothing to type.
                .readOnly = isCalculated(f.index)};
    if (f.kind == FieldKind::Text) fd.allowed = QStringLiteral("0123456789");
    d.fields.push_back(fd);
  }
  d.grids.push_back(YearsToRecoverGrid::definition(kYears));
  return d;
}

QLabel* heading(const QString& text, const QString& name) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

}  // namespace

wAnexoHTIA2::wAnexoHTIA2(QWidget* parent)
    : AnnexWindow(definition(), parent), years_(*this, kYears) {
  build();
  // The window's one outer page carries its title over the header strip.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* title = new QLabel(
        QStringLiteral("ANEXO 2A  -  IMPUESTO AL ACTIVO POR RECUPERAR DE EJERCICIOS ANTERIORES"),
        this);
    title->setObjectName(QStringLiteral("lblPagina"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    outer->insertWidget(0, title);
  }
  // The two sums beside the grid are shown only: bold, on the tool-tip colour.
  const int names[] = {30, 31};
  for (size_t i = 0; i < grid()->totals().size() && i < 2; ++i) {
    CurrencyEdit* box = grid()->totals()[i];
    box->setObjectName(QStringLiteral("mskCampos%1").arg(names[i]));
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    box->setBackgroundRole(QPalette::ToolTipBase);
    box->setAutoFillBackground(true);
  }
}

void wAnexoHTIA2::layoutPage(int page, QGridLayout* layout,
                             const std::vector<const FieldDef*>& fields) {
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
  layout->addLayout(dates, row++, 1);
  for (int i : {PERIODO_INICIAL, PERIODO_FINAL}) {
    label(i)->setParent(field(i)->parentWidget());
    label(i)->hide();
  }
  for (const FieldDef* f : fields) {
    if (f->index <= PERIODO_FINAL) continue;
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
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblPrincipales4")))
    l->setText(gsIdSolicitud.endsWith(QStringLiteral("32"))
                   ? QStringLiteral("MONTO DEL SALDO SOLICITADO: ")
                   : QStringLiteral("MONTO COMPENSADO:"));
  const QDate now = today();
  for (int i : {PERIODO_INICIAL, PERIODO_FINAL, FECHA_PRESENTACION}) {
    auto* d = qobject_cast<DateCombo*>(field(i));
    d->setMinDate(i == PERIODO_FINAL ? QDate(1990, 1, 1) : QDate(2000, 1, 1));
    d->setMaxDate(now);
  }
  years_.loadDeclarationTypes(qobject_cast<CatalogCombo*>(field(TIPO_DECLARACION)));
  if (!canEdit()) panel(1)->setEnabled(false);
}

void wAnexoHTIA2::calculate() {
  grid()->computeTotals();
  const Currency g = amount(E_ISR) - amount(F_IA);
  setAmount(G_EXCEDENTE, g);
  const Currency h = amount(H_IA_ANTERIORES);
  const Currency i = g < h ? g : h;
  setAmount(I_A_RECUPERAR, i);
  setAmount(M_PENDIENTE, h - i);
}

void wAnexoHTIA2::afterShow(bool stored) {
  auto* combo = qobject_cast<CatalogCombo*>(field(TIPO_DECLARACION));
  // The stored key selects its entry; a key the catalog lacks shows as it is.
  if (stored) combo->setValue(header().field(TIPO_DECLARACION));
  for (int i : {NUMERO_OPERACION, EJERCICIO_ART3})
    if (auto* e = qobject_cast<FilteredLineEdit*>(field(i)))
      if (const int size = header().fieldInfo(i).size; size > 0) e->setMaxLength(size);
  ps_CamposCalculados();
  years_.initColumns();
  grid()->grid()->refresh();
}

QVariant wAnexoHTIA2::storedValue(int index) const {
  if (index != TIPO_DECLARACION) return AnnexWindow::storedValue(index);
  // The description is shown; the key is stored.
  return qobject_cast<CatalogCombo*>(field(index))->value();
}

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
      if (*d > today())
        return fail(index, QStringLiteral("El campo ") + caption +
                               QStringLiteral(" no puede ser mayor a la fecha actual, por favor "
                                              "corrija el dato."));
      return true;
    }
    case TIPO_DECLARACION:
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
  const QDate inicio = parseDate(fieldText(PERIODO_INICIAL)).value_or(QDate());
  const QDate fin = parseDate(fieldText(PERIODO_FINAL)).value_or(QDate());
  const QDate presentacion = parseDate(fieldText(FECHA_PRESENTACION)).value_or(QDate());
  if (fin < inicio)
    return fail(PERIODO_INICIAL,
                campo(PERIODO_INICIAL) + QStringLiteral(" no puede ser mayor al ") +
                    messageCaption(PERIODO_FINAL) + QStringLiteral(", por favor corrija el dato."));
  if (fin > presentacion)
    return fail(FECHA_PRESENTACION,
                campo(FECHA_PRESENTACION) + QStringLiteral(" no puede ser menor al ") +
                    messageCaption(PERIODO_FINAL) + QStringLiteral(", por favor corrija el dato."));
  const QString ejercicio = fieldText(EJERCICIO_ART3);
  const int year = today().year();
  if (!like(ejercicio, u"####"))
    return fail(EJERCICIO_ART3,
                campo(EJERCICIO_ART3) +
                    QStringLiteral(" debe ser de cuatro digitos, por favor corrija el dato."));
  const double value = val(ejercicio);
  if (value == 0)
    return fail(EJERCICIO_ART3,
                campo(EJERCICIO_ART3) +
                    QStringLiteral(" debe er mayor a cero, por favor corrija el dato."));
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

void wAnexoHTIA2::afterStore(bool bMensaje) { years_.afterStore(bMensaje); }

void wAnexoHTIA2::afterHeaderStep() { grid()->grid()->refresh(); }

bool wAnexoHTIA2::closeRule() { return years_.closeRule(); }

}  // namespace q7305
