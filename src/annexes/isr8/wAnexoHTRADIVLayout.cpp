// The pages of ANEXO 8: under the payments grid the taxes paid (I.S.R. and IMPAC side by
// side), the taxes caused in two columns, and the balance in two columns.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "annexes/isr8/wAnexoHTRADIV.h"

namespace q7305 {

using namespace annex;

void wAnexoHTRADIV::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page == 0) {
    // Rows a to e and the total: caption, I.S.R., IMPAC.
    paymentsPanel_ = paidTaxesPanel(QStringLiteral("SSPanel4"),
                                    {{13, 14}, {15, 59}, {16, 60}, {17, 61}, {18, 62}, {19, 63}});
    layout->addWidget(paymentsPanel_, 0, 0);
    return;
  }
  if (page == 1) {
    // The ISR column (A to L) beside the IMPAC column (M to W).
    QGridLayout* isr = fieldColumn(QStringLiteral("I.S.R."), A, L);
    auto* impac = new QGridLayout;
    impac->addWidget(heading(QStringLiteral("IMPAC")), 0, 0, 1, 2);
    int row = 1;
    for (int i = 31; i <= 45; ++i) {
      if (i == 35 || i == 36 || i == 38) continue;
      impac->addWidget(label(i), row, 0);
      if (i == 34) {
        // O1 "y" O2 "y" the base year.
        auto* o = new QHBoxLayout;
        for (int k : {34, 35}) field(k)->setMinimumWidth(90);
        field(36)->setMinimumWidth(50);
        o->addWidget(field(34), 2);
        o->addWidget(new QLabel(QStringLiteral("y")));
        o->addWidget(field(35), 2);
        o->addWidget(new QLabel(QStringLiteral("y")));
        label(36)->setWordWrap(false);
        o->addWidget(label(36));
        o->addWidget(field(36), 1);
        impac->addLayout(o, row++, 1);
        continue;
      }
      impac->addWidget(field(i), row++, 1);
    }
    impac->addWidget(field(38), row, 1);
    impac->setRowStretch(row + 1, 1);
    impac->setColumnStretch(0, 3);
    impac->setColumnStretch(1, 2);
    layout->addLayout(isr, 0, 0);
    layout->addLayout(impac, 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  // The balance: caption, ISR, IMPAC.
  layout->addWidget(heading(QStringLiteral("ISR")), 0, 1);
  layout->addWidget(heading(QStringLiteral("IMPAC")), 0, 2);
  for (int r = 0; r < 5; ++r) {
    layout->addWidget(label(46 + r), r + 1, 0);
    layout->addWidget(field(46 + r), r + 1, 1);
    layout->addWidget(field(51 + r), r + 1, 2);
  }
  layout->setColumnStretch(0, 2);
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(2, 1);
}

}  // namespace q7305
