// The pages of ANEXO 10D: under each grid the kind's sum; the summary as a table of eleven
// rows by total, declared amount and difference.

#include <QGridLayout>
#include <QLabel>

#include "annexes/consolidation10/wAnexoHTIRC.h"

namespace q7305 {

using namespace annex;

void wAnexoHTIRC::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  if (page < kResumen) {
    QLabel* l = label(boxField(page));
    l->setWordWrap(false);
    layout->addWidget(l, 0, 1, Qt::AlignRight);
    layout->addWidget(field(boxField(page)), 0, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(2, 1);
    return;
  }
  const QString headings[] = {QStringLiteral("CONCEPTO  "), QStringLiteral("IMPORTE TOTAL"),
                              QStringLiteral("IMPORTE SEGÚN DECLARACIÓN"),
                              QStringLiteral("DIFERENCIA")};
  for (int c = 0; c < 4; ++c) {
    auto* h = new QLabel(QStringLiteral("<b>%1</b>").arg(headings[c].toHtmlEscaped()));
    h->setObjectName(QStringLiteral("lblLetreros%1").arg(c));
    h->setAlignment(Qt::AlignCenter);
    h->setWordWrap(true);
    layout->addWidget(h, 0, c);
  }
  // Each row: the field whose label names it, then its total, declared and difference.
  const int rows[11][4] = {{19, 19, 20, 21}, {2, 1, 2, 3},     {5, 4, 5, 6},     {8, 7, 8, 9},
                           {22, 22, 23, 24}, {25, 25, 26, 27}, {11, 10, 11, 12}, {14, 13, 14, 15},
                           {17, 16, 17, 18}, {28, 28, 29, 30}, {31, 31, 32, 33}};
  for (int r = 0; r < 11; ++r) {
    layout->addWidget(label(rows[r][0]), r + 1, 0);
    for (int c = 1; c < 4; ++c) layout->addWidget(field(rows[r][c]), r + 1, c);
  }
  for (int k = 0; k < kKinds; ++k)
    label(declaredField(k))->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
  layout->setColumnStretch(0, 4);
  for (int c = 1; c < 4; ++c) layout->setColumnStretch(c, 1);
  layout->setRowStretch(12, 1);
}

}  // namespace q7305
