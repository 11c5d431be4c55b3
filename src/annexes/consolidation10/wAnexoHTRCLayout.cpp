// The header panel of ANEXO 10C under the companies grid: on the left the authorisation
// number, the sums I to L, M, N and O, then the rate and the results; on the right the three
// groups of special consolidation concepts, V and W.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTRC.h"

namespace q7305 {

using namespace annex;

namespace {
QLabel* groupCaption(const QString& text) {
  auto* l = new QLabel(text);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  l->setObjectName(QStringLiteral("lblPrincipales"));
  l->setWordWrap(true);
  return l;
}
}  // namespace

void wAnexoHTRC::layoutPage(int, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  QGridLayout* g = openHeaderPanel(0);
  int r = 0;
  for (int i = 1; i <= 8; ++i) placeField(i, r++, 0);
  placeField(17, r, 0);
  g->addWidget(new QLabel(QStringLiteral("%")), r++, 2);
  placeField(18, r++, 0);
  placeField(19, r++, 0);
  const char* groups[] = {
      "CONCEPTOS ESPECIALES DE CONSOLIDACIÓN",
      "CONCEPTOS ESPECIALES DE CONSOLIDACIÓN POR MODIFICACIÓN DE PARTICIPACIÓN ACCIONARIA",
      "CONCEPTOS ESPECIALES DE CONSOLIDACIÓN POR DESINCORPORACIÓN O DESCONSOLIDACIÓN"};
  r = 0;
  for (int k = 0; k < 3; ++k) {
    g->addWidget(groupCaption(QString::fromUtf8(groups[k])), r++, 4, 1, 2);
    placeField(9 + 2 * k, r++, 4);
    placeField(10 + 2 * k, r++, 4);
  }
  placeField(15, r++, 4);
  placeField(16, r++, 4);
  closeHeaderPanel(layout);
}

}  // namespace q7305
