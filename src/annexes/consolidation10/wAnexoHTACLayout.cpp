// The header panel of ANEXO 10E over the companies grid: on the left the authorisation
// number, the article and the amounts a to c; on the right d, e, the rate, g and h.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTAC.h"

namespace q7305 {

using namespace annex;

void wAnexoHTAC::layoutPage(int, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  QGridLayout* g = openHeaderPanel(4);
  for (int i = 1; i <= 5; ++i) placeField(i, i - 1, 0);
  for (int i = 6; i <= 10; ++i) placeField(i, i - 6, 4);
  g->addWidget(new QLabel(QStringLiteral("%")), 2, 6);
  closeHeaderPanel(layout);
}

}  // namespace q7305
