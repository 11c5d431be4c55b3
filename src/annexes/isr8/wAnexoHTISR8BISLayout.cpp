// The tabs of ANEXO 8 bis: the taxes caused in two columns (I.S.R. and I.E.T.U.) with the
// note on the operation number, the taxes paid over the payments grid, and the balance in
// two columns.

#include <QGridLayout>
#include <QLabel>

#include "annexes/isr8/wAnexoHTISR8BIS.h"

namespace q7305 {

using namespace annex;

namespace {
QLabel* heading(const QString& text) {
  auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* note(const QString& text, const QString& name) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

// A column of caption and field rows under a heading.
QGridLayout* column(const QString& title, const std::vector<std::pair<QLabel*, QWidget*>>& rows) {
  auto* g = new QGridLayout;
  g->addWidget(heading(title), 0, 0, 1, 2);
  int row = 1;
  for (const auto& [caption, control] : rows) {
    g->addWidget(caption, row, 0);
    g->addWidget(control, row++, 1);
  }
  g->setRowStretch(row, 1);
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 2);
  return g;
}
}  // namespace

void wAnexoHTISR8BIS::layoutPage(int page, QGridLayout* layout,
                                 const std::vector<const FieldDef*>&) {
  auto rows = [this](int first, int last) {
    std::vector<std::pair<QLabel*, QWidget*>> out;
    for (int i = first; i <= last; ++i) out.emplace_back(label(i), field(i));
    return out;
  };
  if (page == 0) {
    layout->addLayout(column(QStringLiteral("I.S.R."), rows(16, 25)), 0, 0);
    layout->addLayout(column(QStringLiteral("I.E.T.U."), rows(26, 32)), 0, 1);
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
    paymentsPanel_ = new QWidget;
    paymentsPanel_->setObjectName(QStringLiteral("SSPanel4"));
    auto* g = column(QStringLiteral("I.S.R."), rows(33, 36));
    g->addWidget(note(QStringLiteral("* Debe ser unica la combinación: Mes + Tipo de Declaración + "
                                     "No. de Operación."),
                      QStringLiteral("lblNota1")),
                 5, 0, 1, 2);
    paymentsPanel_->setLayout(g);
    layout->addWidget(paymentsPanel_, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return;
  }
  layout->addLayout(column(QStringLiteral("I.S.R."), rows(37, 43)), 0, 0);
  layout->addLayout(column(QStringLiteral("I.E.T.U"), rows(44, 46)), 0, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
}

}  // namespace q7305
