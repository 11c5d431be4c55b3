/*
 * Gives the payments annexes their common window behaviour, page pieces and worksheet formulas.
 * The constructor attaches the PaymentsGrid to the window's grid; after that, a stored row leads
 * to the header step and afterHeaderStep(), and a stored header leads to afterStore(). The
 * payments' sums enter the worksheet in calculatePaid(), and the other formulas build on fields
 * already calculated, so their order counts. Formula fields are plain indexes, and a minus sign
 * before one means that it is subtracted.
 */
#include "annexes/framework/PaymentsWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "annexes/framework/AnnexGrid.h"
#include "annexes/framework/PendingChanges.h"
#include "annexes/framework/YearRate.h"
#include "controls/CurrencyEdit.h"
#include "grid/DataGrid.h"
#include "session/Session.h"

namespace q7305::annex {

AnnexDef paymentsAnnexDef(const QString& window, const QString& designCaption, const QString& table,
                          const QStringList& pages) {
  AnnexDef d;
  d.windowName = window;
  d.designCaption = designCaption;
  d.table = table;
  d.pages = pages;
  d.closeFirstInTabOrder = true;
  d.showDeclarationLabels();
  d.saveOrder = SaveOrder::CalculateFirst;
  d.readOnlyLook = ReadOnlyLook::PanelsOnly;  // the panels go, the grid stays to be read
  d.labels.save = QStringLiteral("ps_GuardarDatos...");
  d.texts.pendingChanges.text = pendingChangesSpaced();
  return d;
}

// The maps are searched with find(), so a field missing from a table simply gets no caption or
// message label and causes no failure.
FieldDef worksheetField(int i, int page, const WorksheetTables& tables) {
  const auto caption = tables.captions.find(i);
  FieldDef f{
      .index = i,
      .caption = caption == tables.captions.end() ? QString() : QString::fromUtf8(caption->second),
      .page = page,
      .calculated = tables.calculated.count(i) > 0,
      .followsGrids = tables.followsGrids.count(i) > 0};
  // The table of message labels is optional: a null pointer means that no field borrows another's
  // caption.
  if (tables.messageLabels) {
    const auto message = tables.messageLabels->find(i);
    if (message != tables.messageLabels->end()) f.messageLabel = message->second;
  }
  return f;
}

// A "%1" in `list` stays in the text and is filled when the question is shown, as
// closeAskingForPayments() does with its missingText.
QString missingSectionsText(const QString& list, bool warning) {
  QString text = QStringLiteral("No ha capturado datos en la(s) siguiente(s) sección(es): ") + list;
  if (warning)
    text += kCrLf + kCrLf +
            QStringLiteral(
                "Si no registra los datos respectivos, los campos calculados serán incorrectos.");
  return text + kCrLf + kCrLf + kCloseModule;
}

// The base window is built first and payments_ next, so both the grid and the final address of
// payments_ exist when attach() hands them to the handlers.
PaymentsWindow::PaymentsWindow(AnnexDef def, PaymentsDef payments, AfterRow afterRow,
                               QWidget* parent)
    : AnnexWindow(std::move(def), parent), payments_(std::move(payments)), afterRow_(afterRow) {
  payments_.attach(*this, *grid());
}

// The refresh does not depend on bMensaje: the grid is read again even when no message is wanted.
void PaymentsWindow::afterStore(bool bMensaje) {
  if (bMensaje) payments_.storedMessage(*this);
  if (afterRow_ == AfterRow::Refreshed) grid()->grid()->refresh();
}

void PaymentsWindow::afterHeaderStep() {
  if (afterRow_ == AfterRow::Refreshed) grid()->grid()->refresh();
  if (afterRow_ == AfterRow::Focused) grid()->grid()->setFocus();
}

void PaymentsWindow::missingSectionsRefused() { pages()->setCurrentIndex(0); }

// Exactly one question is asked. A profile that cannot edit skips the pending changes, and an
// empty grid replaces the plain closing question. True means the window may close.
bool PaymentsWindow::closeAskingForPayments(const QString& missingText) {
  const Texts& t = def().texts;
  if (canEdit() && hasPendingChanges()) return yes(showMessage(t.pendingChanges));
  if (grid()->rows() == 0) {
    const bool close = yes(showMessage(t.missingSections, missingText));
    if (!close) missingSectionsRefused();
    return close;
  }
  return yes(showMessage(t.closeQuestion));
}

QLabel* PaymentsWindow::addOuterTitle(const QString& text, const QString& name, int position) {
  auto* title = new QLabel(text, this);
  title->setObjectName(name);
  title->setTextFormat(Qt::PlainText);  // its blanks around the dash stay
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  // The title goes into the window only if its layout is a QVBoxLayout; otherwise it remains an
  // unplaced child of the window.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(position, title);
  return title;
}

void PaymentsWindow::wrapHeaderValues() {
  for (int i = 0; i < 7; ++i) headerValue(i)->setWordWrap(true);
}

// Each index must name a CurrencyEdit, since the result of the cast is used directly. ClickFocus
// takes the field out of the Tab order but still lets the mouse focus it.
void PaymentsWindow::lockCalculated(const std::set<int>& fields) {
  for (int i : fields) {
    auto* e = qobject_cast<CurrencyEdit*>(field(i));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = e->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    e->setPalette(palette);
  }
}

QLabel* PaymentsWindow::heading(const QString& text) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// Both ends are included: fields 16 to 18 take rows 1 to 3 below the heading, and the empty row 4
// takes the free height so that the fields stay at the top.
QGridLayout* PaymentsWindow::fieldColumn(const QString& title, int first, int last) const {
  auto* g = new QGridLayout;
  g->addWidget(heading(title), 0, 0, 1, 2);
  int row = 1;
  for (int i = first; i <= last; ++i) {
    g->addWidget(label(i), row, 0);
    g->addWidget(field(i), row++, 1);
  }
  g->setRowStretch(row, 1);
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 2);
  return g;
}

// setLayout() makes the panel the owner of the layout and the parent of the widgets in it.
QWidget* PaymentsWindow::namedPanel(const QString& name, QLayout* layout) {
  auto* w = new QWidget;
  w->setObjectName(name);
  w->setLayout(layout);
  return w;
}

QWidget* PaymentsWindow::paidTaxesPanel(const QString& name,
                                        const std::vector<std::pair<int, int>>& rows) {
  auto* g = new QGridLayout;
  g->addWidget(heading(QStringLiteral("I.S.R.")), 0, 1);
  g->addWidget(heading(QStringLiteral("IMPAC")), 0, 2);
  int r = 1;
  // Only the first field's label is placed, so its caption has to suit both amounts of the row.
  for (const auto& [isr, impac] : rows) {
    g->addWidget(label(isr), r, 0);
    g->addWidget(field(isr), r, 1);
    g->addWidget(field(impac), r++, 2);
  }
  g->setColumnStretch(0, 2);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(2, 1);
  return namedPanel(name, g);
}

void PaymentsWindow::stretchPairColumns(QGridLayout* layout, int rows) {
  layout->setRowStretch(rows, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(2, 3);
  layout->setColumnStretch(3, 2);
}

// Needs a PaymentsDef with two sums, as isrImpacPayments() gives, because entries 0 and 1 are read
// without a test. A sum without a value counts as 0.
void IsrImpacWindow::calculatePaid(const PaidColumn& isr, const PaidColumn& impac) {
  const auto sums = payments_.sums();
  setAmount(isr.a, sums[0].value_or(Currency()));
  setAmount(impac.a, sums[1].value_or(Currency()));
  for (const PaidColumn& p : {isr, impac}) {
    // d must come before the total that reads it: a 100, b 20 and c 5 give d 125, and with e 10
    // the total is 135.
    setFieldsSum(p.d, {p.a, p.b, p.c});
    setFieldsSum(p.total, {p.d, p.e});
  }
}

void IsrImpacWindow::calculateIsrCaused() {
  setFieldsSum(C, {A, -B});
  setFieldsSum(E, {C, -D});
  setFieldsSum(I, {F, -H});
  setFieldsSum(L, {I, -J, -K});
}

void IsrImpacWindow::captionWithRate(int field, const QString& tax, const QString& head,
                                     const QString& withoutRate) {
  // yearRate() may have nothing for the year in gsPeriodo; the caption then goes without a
  // percentage instead of showing a wrong one.
  const auto rate = yearRate(tax, gsPeriodo);
  label(field)->setText(rate ? head + QStringLiteral(" (") + rateText(*rate) + QStringLiteral("%)")
                             : withoutRate);
}

std::map<int, const char*> isrOfTheYearCaptions(
    std::initializer_list<std::pair<const int, const char*>> own) {
  std::map<int, const char*> captions = {
      {16, "A. TOTAL DE INGRESOS"},
      {17, "B. DEDUCCIONES AUTORIZADAS"},
      {18, "C. UTILIDAD (PERDIDA) FISCAL (A - B)"},
      {19, "D. AMORTIZACIÓN DE PERDIDAS FISCALES DE EJERCICIOS ANTERIORES"},
      {20, "E. RESULTADO FISCAL (C - D)"},
      {21, "F. IMPUESTO DEL EJERCICIO"},
      {22, "G. REDUCCIONES ISR"},
      {23, "H. OTROS ACREDITAMIENTOS"},
      {24, "I. ESTIMULOS FISCALES"},
  };
  // insert() leaves existing keys alone, so `own` can add captions from 25 on but cannot reword
  // those of 16 to 24.
  captions.insert(own);
  return captions;
}

// The letters run without a gap from 16 to 25, unlike IsrImpacWindow's, which skip G. With F 1000,
// G 100, H 50 and I 50, J is 800.
void calculateIsrOfTheYear(AnnexWindow& w) {
  enum { A = 16, B, C, D, E, F, G, H, I, J };
  w.setFieldsSum(C, {A, -B});
  w.setFieldsSum(E, {C, -D});
  w.setFieldsSum(J, {F, -G, -H, -I});
}

}  // namespace q7305::annex
