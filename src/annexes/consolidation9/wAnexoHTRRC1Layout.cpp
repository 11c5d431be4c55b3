// The pages of ANEXO 9: under the payments grid the taxes paid (I.S.R. and IMPAC side by
// side); the taxes caused and the balance, each as two columns of captions and fields.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "annexes/consolidation9/wAnexoHTRRC1.h"

namespace q7305 {

using namespace annex;

void wAnexoHTRRC1::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page == 0) {
    // Rows a to e and the total: caption, I.S.R., IMPAC.
    paymentsPanel_ = paidTaxesPanel(QStringLiteral("SSPanel4"),
                                    {{13, 14}, {15, 64}, {16, 65}, {17, 66}, {18, 67}, {19, 68}});
    layout->addWidget(paymentsPanel_, 0, 0);
    return;
  }
  // Two columns, ISR on the left and IMPAC on the right, row by row as the worksheet reads
  // (0: nothing on that side).
  struct Row {
    int isr, impac;
  };
  const std::vector<Row> rows =
      page == 1 ? std::vector<Row>{{20, 34}, {21, 35}, {22, 36}, {23, 37}, {24, 39}, {0, 40},
                                   {25, 41}, {0, 42},  {26, 43}, {27, 44}, {28, 45}, {29, 46},
                                   {30, 47}, {31, 48}, {32, 49}, {33, 50}}
                : std::vector<Row>{{51, 56}, {52, 57}, {53, 58}, {54, 59}, {55, 60}};
  auto* head = addLabel(page == 1 ? 71 : 70, QString());
  head->setText(QStringLiteral("<b>I.S.R.</b>"));
  head->setAlignment(Qt::AlignCenter);
  layout->addWidget(head, 0, 0, 1, 2);
  layout->addWidget(heading(QStringLiteral("IMPAC")), 0, 2, 1, 2);
  int r = 1;
  for (const Row& row : rows) {
    if (row.isr) {
      layout->addWidget(label(row.isr), r, 0);
      layout->addWidget(field(row.isr), r, 1);
    }
    if (row.impac == 37) {
      // The two INPC, A and B, under one caption.
      layout->addWidget(label(37), r, 2);
      auto* both = new QHBoxLayout;
      both->addWidget(new QLabel(QStringLiteral("A")));
      both->addWidget(field(37), 1);
      both->addWidget(new QLabel(QStringLiteral("B")));
      both->addWidget(field(38), 1);
      layout->addLayout(both, r, 3);
    } else if (row.impac) {
      if (QLabel* l = label(row.impac)) layout->addWidget(l, r, 2);
      layout->addWidget(field(row.impac), r, 3);
    }
    ++r;
  }
  stretchPairColumns(layout, r);
}

}  // namespace q7305
