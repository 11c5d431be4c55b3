// The header panel of ANEXO 10E over the companies grid: on the left the authorisation
// number, the article and the amounts a to c; on the right d, e, the rate, g and h.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTAC.h"

namespace q7305 {

using namespace annex;

void wAnexoHTAC::layoutPage(int, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  headerPanel_ = new QWidget;
  headerPanel_->setObjectName(QStringLiteral("SSPanel"));
  auto* g = new QGridLayout(headerPanel_);
  g->setContentsMargins(0, 4, 0, 4);
  g->setVerticalSpacing(3);
  g->setHorizontalSpacing(8);
  const auto place = [&](int index, int row, int column) {
    g->addWidget(label(index), row, column);
    g->addWidget(field(index), row, column + 1);
  };
  for (int i = 1; i <= 5; ++i) place(i, i - 1, 0);
  for (int i = 6; i <= 10; ++i) place(i, i - 6, 4);
  g->addWidget(new QLabel(QStringLiteral("%")), 2, 6);
  // Long captions get the room; an amount needs less.
  g->setColumnStretch(0, 5);
  g->setColumnStretch(1, 2);
  g->setColumnMinimumWidth(3, 16);
  g->setColumnStretch(4, 5);
  g->setColumnStretch(5, 2);
  layout->addWidget(headerPanel_, 0, 0);
}

}  // namespace q7305
