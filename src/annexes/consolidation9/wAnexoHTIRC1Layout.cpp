// The pages of ANEXO 9A: under each grid its sum, the amount declared and the difference;
// the summary with the three kinds, their sum and the amounts of the declaration.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation9/wAnexoHTIRC1.h"

namespace q7305 {

using namespace annex;

void wAnexoHTIRC1::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page < kResumen) {
    addTotalsPanel(page, layout, QStringLiteral("SSPanelDatos%1").arg(page + 3));
    return;
  }
  auto* heading = new QLabel(
      QStringLiteral("<b>DETERMINACIÓN DEL IMPUESTO ACREDITABLE RETENIDO CONTROLADAS</b>"));
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading, 0, 0, 1, 2);
  // a, b, c and their sum, then d to h.
  const int rows[] = {15, 16, 17, 18, 10, 11, 12, 13, 14};
  int r = 1;
  for (int i : rows) {
    layout->addWidget(label(i), r, 0);
    layout->addWidget(field(i), r, 1);
    ++r;
  }
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(r, 1);
}

}  // namespace q7305
