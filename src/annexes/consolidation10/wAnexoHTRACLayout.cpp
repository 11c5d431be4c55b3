// The pages of ANEXO 10: under the payments grid the taxes paid (I.S.R. and IMPAC side by
// side); the taxes caused and the balance, each section with its ISR column on the left
// and its IMPAC column on the right.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTRAC.h"

namespace q7305 {

using namespace annex;

void wAnexoHTRAC::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page == 0) {
    // Rows a to h and the total: caption, I.S.R., IMPAC, tight.
    paymentsPanel_ =
        paidTaxesPanel(QStringLiteral("SSPanel3"), {std::begin(kTaxesPaid), std::end(kTaxesPaid)});
    auto* g = static_cast<QGridLayout*>(paymentsPanel_->layout());
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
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
  stretchPairColumns(layout, r);
}

}  // namespace q7305
