// The pages of ANEXO 10 bis: the taxes caused in two columns (I.S.R. and IETU), the taxes
// paid under the payments grid, and the balance.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTISR10BIS.h"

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

void wAnexoHTISR10BIS::layoutPage(int page, QGridLayout* layout,
                                  const std::vector<const FieldDef*>&) {
  auto rows = [this](int first, int last) {
    std::vector<std::pair<QLabel*, QWidget*>> out;
    for (int i = first; i <= last; ++i) out.emplace_back(label(i), field(i));
    return out;
  };
  if (page == 0) {
    layout->addLayout(column(QStringLiteral("I.S.R."), rows(16, 21)), 0, 0);
    layout->addLayout(column(QStringLiteral("IETU"), rows(22, 25)), 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  if (page == 1) {
    // The taxes paid, under the grid.
    paymentsPanel_ = new QWidget;
    paymentsPanel_->setObjectName(QStringLiteral("SSPanel4"));
    auto* taxes = column(QStringLiteral("I.S.R."), rows(26, 31));
    taxes->setContentsMargins(0, 0, 0, 0);
    taxes->setVerticalSpacing(2);
    paymentsPanel_->setLayout(taxes);
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(column(QStringLiteral("I.S.R."), rows(32, 39)), 0, 0);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

}  // namespace q7305
