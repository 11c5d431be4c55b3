// The pages of ANEXO 10: under the payments grid the taxes paid (I.S.R. and IMPAC side by
// side); the taxes caused and the balance, each section with its ISR column on the left
// and its IMPAC column on the right.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTRAC.h"

namespace q7305 {

using namespace annex;

namespace {
QLabel* heading(const QString& text) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setAlignment(Qt::AlignCenter);
  return l;
}
}  // namespace

void wAnexoHTRAC::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page == 0) {
    // Rows a to h and the total: caption, I.S.R., IMPAC.
    paymentsPanel_ = new QWidget;
    paymentsPanel_->setObjectName(QStringLiteral("SSPanel3"));
    auto* g = new QGridLayout(paymentsPanel_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    g->addWidget(heading(QStringLiteral("I.S.R.")), 0, 1);
    g->addWidget(heading(QStringLiteral("IMPAC")), 0, 2);
    const int rows[9][2] = {{13, 14}, {15, 48}, {46, 49}, {16, 50}, {17, 51},
                            {47, 52}, {18, 53}, {19, 54}, {20, 55}};
    for (int r = 0; r < 9; ++r) {
      g->addWidget(label(rows[r][0]), r + 1, 0);
      g->addWidget(field(rows[r][0]), r + 1, 1);
      g->addWidget(field(rows[r][1]), r + 1, 2);
    }
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    layout->addWidget(paymentsPanel_, 0, 0);
    return;
  }
  // Two sections; in each, ISR on the left and IMPAC on the right, row by row.
  struct Section {
    const char* title;
    std::vector<std::pair<int, int>> rows;
  };
  const Section sections[] = {
      {"DETERMINACIÓN DE LOS IMPUESTOS CAUSADOS",
       {{21, 32}, {22, 33}, {23, 34}, {24, 35}, {25, 36}, {26, 37}}},
      {"DETERMINACIÓN DEL SALDO A FAVOR", {{27, 38}, {28, 39}, {29, 40}, {30, 41}, {31, 42}}},
  };
  int r = 0;
  for (const Section& s : sections) {
    layout->addWidget(heading(QString::fromUtf8(s.title)), r++, 0, 1, 4);
    layout->addWidget(heading(QStringLiteral("I.S.R.")), r, 0, 1, 2);
    layout->addWidget(heading(QStringLiteral("IMPAC")), r++, 2, 1, 2);
    for (const auto& [isr, impac] : s.rows) {
      layout->addWidget(label(isr), r, 0);
      layout->addWidget(field(isr), r, 1);
      layout->addWidget(label(impac), r, 2);
      layout->addWidget(field(impac), r, 3);
      ++r;
    }
  }
  layout->setRowStretch(r, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(2, 3);
  layout->setColumnStretch(3, 2);
}

}  // namespace q7305
