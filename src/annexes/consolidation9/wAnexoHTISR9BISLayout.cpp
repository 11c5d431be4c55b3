// The pages of ANEXO 9 bis: the taxes caused in two columns (I.S.R. and IETU) with the note
// on the operation number, the taxes paid over the payments grid, and the balance.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation9/wAnexoHTISR9BIS.h"

namespace q7305 {

using namespace annex;

void wAnexoHTISR9BIS::layoutPage(int page, QGridLayout* layout,
                                 const std::vector<const FieldDef*>&) {
  if (page == 0) {
    layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), A, M), 0, 0);
    layout->addLayout(fieldColumn(QStringLiteral("IETU"), N, P), 0, 1);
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
    paymentsPanel_ = namedPanel(QStringLiteral("SSPanel4"),
                                fieldColumn(QStringLiteral("I.S.R."), kPaid.a, kPaid.e));
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), kBalance.a, kBalance.h), 0, 0);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 1);
}

}  // namespace q7305
