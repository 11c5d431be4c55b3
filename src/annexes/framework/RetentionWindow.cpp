/*
 * Joins a header annex window to its retention grids and lays out the amounts typed against them.
 * The constructor wires the grids first, so a refusal handler added later wraps the one already
 * there. Panels are kept by kind number, and the hooks run after showing and storing use them and
 * the grids' message.
 */
#include "annexes/framework/RetentionWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/CurrencyEdit.h"

namespace q7305::annex {

RetentionWindow::RetentionWindow(AnnexDef def, RetentionDef retentions, QWidget* parent)
    : AnnexWindow(std::move(def), parent), retentions_(std::move(retentions)) {
  // The default first grid is 0, so kind k is grid k; afterRefusedRow() counts on this.
  retentions_.attach(*this);
}

QWidget* RetentionWindow::totalsPanel(int kind) const {
  return kind >= 0 && kind < int(totals_.size()) ? totals_[kind] : nullptr;
}

void RetentionWindow::afterRefusedRow(const std::function<void()>& then) {
  for (int k = 0; k < int(retentions_.def().kinds.size()); ++k) {
    AnnexGrid* g = grid(k);
    // Copied before being replaced, so repeated calls chain, earliest handler first.
    auto refused = g->insertRefused;
    g->insertRefused = [refused, then] {
      if (refused) refused();
      then();
    };
  }
}

std::vector<CurrencyEdit*> RetentionWindow::amountFields() const {
  std::vector<CurrencyEdit*> amounts;
  for (const FieldDef& f : def().fields)
    if (auto* e = qobject_cast<CurrencyEdit*>(field(f.index))) amounts.push_back(e);
  return amounts;
}

void RetentionWindow::buildWindow(int width, int height) {
  build();
  for (CurrencyEdit* e : amountFields()) saveOnAnyKey(e);
  btnCerrar->setFocus();
  resize(width, height);
}

void RetentionWindow::addTotalsPanel(int kind, QGridLayout* layout, const QString& name,
                                     const QString& note) {
  auto* panel = new QWidget;
  panel->setObjectName(name);
  auto* g = new QGridLayout(panel);
  for (int r = 0; r < 3; ++r) {
    // Kind 1, for example, puts fields 4, 5 and 6 in rows 0 to 2.
    const int i = sumField(kind) + r;
    label(i)->setWordWrap(false);
    g->addWidget(label(i), r, 1, Qt::AlignRight);
    g->addWidget(field(i), r, 2);
  }
  label(declaredField(kind))->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
  if (!note.isEmpty()) {
    auto* l = new QLabel(note, panel);
    l->setObjectName(QStringLiteral("lblNota%1").arg(kind));
    g->addWidget(l, 3, 0, 1, 3);
  }
  g->setColumnStretch(0, 3);
  g->setColumnStretch(2, 1);
  // Kinds skipped over get null entries, hence the null test in afterShow().
  if (int(totals_.size()) <= kind) totals_.resize(kind + 1, nullptr);
  totals_[kind] = panel;
  layout->addWidget(panel, 0, 0);
}

void RetentionWindow::afterShow(bool) {
  // Panels are only ever disabled here, not enabled again.
  if (canEdit()) return;
  for (QWidget* p : totals_)
    if (p) p->setEnabled(false);
}

void RetentionWindow::afterStore(bool bMensaje) {
  if (bMensaje) retentions_.storedMessage(*this);
}

}  // namespace q7305::annex
