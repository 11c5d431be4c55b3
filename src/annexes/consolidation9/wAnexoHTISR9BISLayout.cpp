// The pages of ANEXO 9 bis: the taxes caused in two columns (I.S.R. and IETU) with the note
// on the operation number, the taxes paid over the payments grid, and the balance.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation9/wAnexoHTISR9BIS.h"

namespace q7305 {

using namespace annex;

namespace {
QLabel* heading(const QString& text) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// A column of caption and field rows under a heading.
QGridLayout* column(const QString& title, const std::vector<std::pair<QLabel*, QWidget*>>& rows) {
  auto* g = new QGridLayout;
  g->addWidget(heading(title), 0, 0, 1, 2);
  int row = 1;
  for (const auto& [caption, control] : rows) {
    g->addWidget(caption, row, 0);
    g->addWidget(control, row++, 1);
  }
  g->setRowStretch(row, 1);
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 2);
  return g;
}
}  // namespace

void wAnexoHTISR9BIS::layoutPage(int page, QGridLayout* layout,
                                 const std::vector<const FieldDef*>&) {
  auto rows = [this](int first, int last) {
    std::vector<std::pair<QLabel*, QWidget*>> out;
    for (int i = first; i <= last; ++i) out.emplace_back(label(i), field(i));
    return out;
  };
  if (page == 0) {
    layout->addLayout(column(QStringLiteral("I.S.R."), rows(16, 28)), 0, 0);
    layout->addLayout(column(QStringLiteral("IETU"), rows(29, 32)), 0, 1);
    auto* note = new QLabel(QStringLiteral(
        "El Número de Operación es un dato numérico que en el Acuse de Recibo de la Información "
        "de la Declaración que proporciona el DGR, en ocasiones, se identifica como Folio de "
        "Recepción."));
    note->setObjectName(QStringLiteral("lblNota0"));
    note->setWordWrap(true);
    layout->addWidget(note, 1, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    return;
  }
  if (page == 1) {
    // The taxes paid, over the grid.
    paymentsPanel_ = new QWidget;
    paymentsPanel_->setObjectName(QStringLiteral("SSPanel4"));
    paymentsPanel_->setLayout(column(QStringLiteral("I.S.R."), rows(33, 37)));
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(column(QStringLiteral("I.S.R."), rows(38, 45)), 0, 0);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

}  // namespace q7305
