// The declarations frame of an annex (Declarations.h): its layout beside the header labels,
// the limits of its dates, the check of one row at the index of its date, and the chain of
// operation numbers after the field pass.

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include "annexes/framework/AnnexWindow.h"
#include "base/Clock.h"
#include "base/Runtime.h"
#include "controls/DateCombo.h"

namespace q7305::annex {

// Reads def_.declarations without a test, so it may run only for an annex that declares the frame.
// Each control goes into fields_ under its field index, which is how fieldText and the row checks
// below reach it.
QWidget* AnnexWindow::buildDeclarations() {
  const DeclarationsDef& d = *def_.declarations;
  auto* box = new QGroupBox(d.caption, this);
  box->setObjectName(QStringLiteral("SSFrame"));
  auto* g = new QGridLayout(box);
  const char* headings[4] = {"TIPO DECLARACIÓN", "NO. DE OPERACIÓN", "IMPORTE DECLARADO", "FECHA"};
  for (int c = 0; c < 4; ++c) {
    auto* h = new QLabel(QString::fromUtf8(headings[c]), box);
    h->setObjectName(QStringLiteral("lblFrame%1").arg(c));
    g->addWidget(h, 0, c, Qt::AlignCenter);
  }
  // Row 0 holds the headings, so the data start at 1 while the caption names count from 0
  // (lblFrameRow0).
  int row = 1;
  for (const DeclarationRow& r : d.rows) {
    auto* caption = new QLabel(r.caption, box);
    caption->setObjectName(QStringLiteral("lblFrameRow%1").arg(row - 1));
    g->addWidget(caption, row, 0);
    int column = 1;
    // This order has to match headings 1 to 3; column 0 is the row's caption.
    for (int index : {r.number, r.amount, r.date}) {
      QWidget* control = makeControl(*fieldDef(index));
      control->setMinimumWidth(index == r.date ? 115 : 100);
      fields_[index] = control;
      g->addWidget(control, row, column++);
    }
    ++row;
  }
  g->setColumnStretch(1, 1);
  g->setColumnStretch(2, 1);
  g->setColumnStretch(3, 1);
  return box;
}

void AnnexWindow::prepareDeclarations() {
  if (!def_.declarations) return;
  for (const DeclarationRow& r : def_.declarations->rows) {
    if (auto* date = qobject_cast<DateCombo*>(field(r.date))) {
      date->setMinDate(r.earliest);
      date->setMaxDate(today());
    }
  }
}

// A negative message.page leaves the current page as it is; otherwise the page is turned before
// the message is given.
bool AnnexWindow::failDeclaration(int index, const FrameMessage& message) {
  if (message.page >= 0 && pages_ && pages_->currentIndex() != message.page)
    pages_->setCurrentIndex(message.page);
  return failField(index,
                   Message{message.text, def_.declarations->buttons, def_.declarations->title});
}

// The date decides: without one the row passes only if number and amount are empty too; with one,
// both are required.
bool AnnexWindow::checkDeclarationRow(const DeclarationRow& r) {
  const DeclarationsDef& d = *def_.declarations;
  const QString date = fieldText(r.date);
  if (date.isEmpty()) {
    if (!isEmpty(r.number) || !isEmpty(r.amount)) return failDeclaration(r.date, r.dateRequired);
    return true;
  }
  // A row rule answers with its refusal text, empty meaning accepted, and replaces both the parse
  // and the future-date test below.
  if (d.dateRule) {
    const QString refusal = d.dateRule(date);
    if (!refusal.isEmpty())
      return failDeclaration(r.date, {r.dateInvalid.text + refusal, r.dateInvalid.page});
  } else {
    const auto typed = parseDate(date);
    if (!typed) return failDeclaration(r.date, r.dateInvalid);
    // Today itself passes.
    if (*typed > today()) return failDeclaration(r.date, r.dateFuture);
  }
  if (isEmpty(r.number)) return failDeclaration(r.number, r.numberRequired);
  if (isEmpty(r.amount)) return failDeclaration(r.amount, r.amountRequired);
  return true;
}

bool AnnexWindow::checkDeclarationChain() {
  const DeclarationsDef& d = *def_.declarations;
  // Runs from the last pair down, reading rows 0 to 4. With numbers only in rows 0 and 3, k = 2
  // stops at row 2 with chain[2]; row 1 is reported only once row 2 is filled.
  for (int k = 3; k >= 0; --k)
    if (!isEmpty(d.rows[k + 1].number) && isEmpty(d.rows[k].number))
      return failDeclaration(d.rows[k].number, {d.chain[k]});
  return true;
}

}  // namespace q7305::annex
