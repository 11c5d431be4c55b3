// The tabs of ANEXO 8 bis: the taxes caused in two columns (I.S.R. and I.E.T.U.) with the
// note on the operation number, the taxes paid over the payments grid, and the balance in
// two columns.

#include <QGridLayout>
#include <QLabel>

#include "annexes/isr8/wAnexoHTISR8BIS.h"

namespace q7305 {

using namespace annex;

namespace {
QLabel* note(const QString& text, const QString& name) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}
}  // namespace

void wAnexoHTISR8BIS::layoutPage(int page, QGridLayout* layout,
                                 const std::vector<const FieldDef*>&) {
  if (page == 0) {
    layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), A, J), 0, 0);
    layout->addLayout(fieldColumn(QStringLiteral("I.E.T.U."), K, Q), 0, 1);
    layout->addWidget(note(QStringLiteral("El Número de Operación es un dato numérico que en el "
                                          "Acuse de Recibo de la Información de la Declaración "
                                          "que proporciona el DGR, en ocasiones, se identifica "
                                          "como Folio de Recepción."),
                           QStringLiteral("lblNota0")),
                      1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  if (page == 1) {
    // The taxes paid, over the grid, with the rule of the grid's key.
    auto* g = fieldColumn(QStringLiteral("I.S.R."), kPaid.a, kPaid.e);
    g->addWidget(note(QStringLiteral("* Debe ser unica la combinación: Mes + Tipo de Declaración + "
                                     "No. de Operación."),
                      QStringLiteral("lblNota1")),
                 5, 0, 1, 2);
    paymentsPanel_ = namedPanel(QStringLiteral("SSPanel4"), g);
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(fieldColumn(QStringLiteral("I.S.R."), kBalance.a, kBalance.g), 0, 0);
  layout->addLayout(fieldColumn(QStringLiteral("I.E.T.U"), kBalance.h, kBalance.j), 0, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
}

}  // namespace q7305
