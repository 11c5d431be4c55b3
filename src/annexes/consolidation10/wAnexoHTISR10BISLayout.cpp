// The pages of ANEXO 10 bis: the taxes caused in two columns (I.S.R. and IETU), the taxes
// paid under the payments grid, and the balance.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTISR10BIS.h"

namespace q7305 {

using namespace annex;

void wAnexoHTISR10BIS::layoutPage(int page, QGridLayout* layout,
                                  const std::vector<const FieldDef*>&) {
  if (page == 0) {
    layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), A, F), 0, 0);
    layout->addLayout(fieldColumn(QStringLiteral("IETU"), G, J), 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  if (page == 1) {
    // The taxes paid, under the grid.
    auto* taxes = fieldColumn(QStringLiteral("I.S.R."), kPaid.a, kPaid.f);
    taxes->setContentsMargins(0, 0, 0, 0);
    taxes->setVerticalSpacing(2);
    paymentsPanel_ = namedPanel(QStringLiteral("SSPanel4"), taxes);
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), M, T), 0, 0);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

}  // namespace q7305
