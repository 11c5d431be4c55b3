/*
 * Carries what the windows built on the grid of years do alike, as their base class. A derived
 * window completes worksheetDefinition(), hands it to the constructor and calls buildWorksheet()
 * from its own constructor; prepare() then sets limits and lists, and afterShow() finishes the
 * display. Rules about the grid's rows belong to years_, so the store and closing steps here only
 * forward to it.
 */
#include "annexes/ia_ietu/YearsToRecoverWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include "annexes/framework/PendingChanges.h"
#include "base/Clock.h"
#include "controls/CatalogCombo.h"
#include "controls/CurrencyEdit.h"
#include "controls/DateCombo.h"
#include "controls/FilteredLineEdit.h"
#include "data/Recordset.h"
#include "grid/DataGrid.h"

namespace q7305 {

using namespace annex;

namespace {

// Captions as the messages quote them.
const YearsToRecoverWindow::WorksheetField kDeclaration[] = {
    {1, FieldKind::Date, "PERIODO INICIAL DEL EJERCICIO FISCAL"},
    {2, FieldKind::Date, "PERIODO FINAL DEL EJERCICIO FISCAL"},
    {3, FieldKind::List, "B. TIPO DE DECLARACIÓN"},
    {4, FieldKind::Date, "C. FECHA DE PRESENTACIÓN DE LA DECLARACIÓN"},
    {5, FieldKind::Text, "D. NÚMERO DE OPERACIÓN"},
};

}  // namespace

AnnexDef YearsToRecoverWindow::worksheetDefinition() {
  AnnexDef d;
  d.closeFirstInTabOrder = true;
  d.headerLabels = 5;
  d.saveOrder = SaveOrder::CalculateFirst;
  // Only the worksheet's pages are closed to other profiles; the grid keeps its own rule.
  d.readOnlyLook = ReadOnlyLook::Own;
  d.labels.calculate = QStringLiteral("ps_CamposCalculados...");
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.texts.pendingChanges.text = pendingChangesSpaced();
  // Page 1, because page 0 is the grid's; the window has to list its pages in that order.
  for (const WorksheetField& f : kDeclaration) d.fields.push_back(worksheetField(f, 1, false));
  return d;
}

FieldDef YearsToRecoverWindow::worksheetField(const WorksheetField& f, int page, bool calculated) {
  FieldDef fd{.index = f.index,
              .kind = f.kind,
              .caption = QString::fromUtf8(f.caption),
              .page = page,
              .calculated = calculated,
              .readOnly = calculated};
  if (f.kind == FieldKind::Text) fd.allowed = QStringLiteral("0123456789");
  return fd;
}

// The label is created without a parent, so the layout or widget it is put in has to take it over.
// The text goes inside HTML tags, so a < or & in it is read as markup.
QLabel* YearsToRecoverWindow::heading(const QString& text, const QString& name) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

// years_ is constructed after the base class and looks its grid up there at once, so def must
// already declare a grid on years.table, or the constructor throws.
YearsToRecoverWindow::YearsToRecoverWindow(AnnexDef def, const YearsToRecoverGrid::Params& years,
                                           QWidget* parent)
    : AnnexWindow(std::move(def), parent), years_(*this, years) {}

void YearsToRecoverWindow::buildWorksheet(const QString& title, bool wrapTitle, int firstSum,
                                          int secondSum) {
  build();
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
    auto* l = new QLabel(title, this);
    l->setObjectName(QStringLiteral("lblPagina"));
    if (wrapTitle) l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    outer->insertWidget(0, l);
  }
  const int names[] = {firstSum, secondSum};
  // Totals are named by position: with firstSum = 20 the first box becomes mskCampos20. Fewer than
  // two totals is accepted, and boxes after the second are left as they are.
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

void YearsToRecoverWindow::prepare() {
  const QDate now = today();
  for (int i : {PERIODO_INICIAL, PERIODO_FINAL, FECHA_PRESENTACION}) {
    // The cast relies on these three indexes being declared as FieldKind::Date in kDeclaration.
    auto* d = qobject_cast<DateCombo*>(field(i));
    d->setMinDate(i == PERIODO_FINAL ? QDate(1990, 1, 1) : QDate(2000, 1, 1));
    d->setMaxDate(now);
  }
  years_.loadDeclarationTypes(qobject_cast<CatalogCombo*>(field(TIPO_DECLARACION)));
  // Counting starts at 1, which leaves the grid's page enabled.
  if (!canEdit())
    for (int page = 1; page < int(def().pages.size()); ++page) panel(page)->setEnabled(false);
}

// A record not yet stored leaves the type's combo untouched here. The grid is refreshed last,
// after initColumns() has set its colours.
void YearsToRecoverWindow::afterShow(bool stored) {
  auto* combo = qobject_cast<CatalogCombo*>(field(TIPO_DECLARACION));
  // The stored key selects its entry; a key the catalog lacks shows as it is.
  if (stored) combo->setValue(header().field(TIPO_DECLARACION));
  limitToColumn(NUMERO_OPERACION);
  showWorksheet(stored);
  years_.initColumns();
  grid()->grid()->refresh();
}

void YearsToRecoverWindow::showField(const FieldDef& f, const QVariant& value) {
  if (f.index != TIPO_DECLARACION) return AnnexWindow::showField(f, value);
  // A key the catalog lacks shows as it is.
  qobject_cast<CatalogCombo*>(field(TIPO_DECLARACION))->setValue(value);
}

// The field index doubles as the column's position in the header's recordset. A control of another
// class, or a column reporting no positive size, gets no limit.
void YearsToRecoverWindow::limitToColumn(int index) {
  if (auto* e = qobject_cast<FilteredLineEdit*>(field(index)))
    if (const int size = header().fieldInfo(index).size; size > 0) e->setMaxLength(size);
}

void YearsToRecoverWindow::afterStore(bool bMensaje) { years_.afterStore(bMensaje); }

void YearsToRecoverWindow::afterHeaderStep() { grid()->grid()->refresh(); }

bool YearsToRecoverWindow::closeRule() { return years_.closeRule(); }

}  // namespace q7305
