// The two pages of ANEXO 14: A to K.e on the first, L to T on the second in the order of the
// letters, with the operation number beside M.f, the notice beside S (each caption under its
// box) and the notes on the fields summed from ANEXO 14A.

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "annexes/ia_ietu/wAnexoHIETU19.h"

namespace q7305 {

using namespace annex;

QLabel* wAnexoHIETU19::heading(int page) const {
  auto* l = new QLabel(QStringLiteral("DETERMINACIÓN DE LOS IMPUESTOS CAUSADOS Y SALDO A FAVOR"));
  l->setObjectName(QStringLiteral("lblEncabezado%1").arg(page));
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

void wAnexoHIETU19::layoutPage(int page, QGridLayout* layout, const std::vector<const FieldDef*>&) {
  layout->addWidget(heading(page), 0, 0, 1, 3);
  int row = 1;
  auto line = [&](int i) {
    layout->addWidget(label(i), row, 0);
    layout->addWidget(field(i), row, 1);
    ++row;
  };
  // A text box beside an amount, its caption under it.
  auto beside = [&](int amount, int box) {
    layout->addWidget(label(amount), row, 0);
    layout->addWidget(field(amount), row, 1);
    auto* under = new QVBoxLayout;
    under->setSpacing(0);
    under->addWidget(field(box));
    label(box)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    under->addWidget(label(box));
    layout->addLayout(under, row, 2);
    ++row;
  };
  auto note = [&](const QString& text, const QString& name, int firstRow, int rows) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    layout->addWidget(l, firstRow, 2, rows, 1, Qt::AlignLeft | Qt::AlignVCenter);
  };
  if (page == 0) {
    for (int i = A; i <= Ke; ++i) line(i);
  } else {
    line(L);
    line(M);
    const int first = row;
    for (int i = Ma; i <= Me; ++i) line(i);
    note(QStringLiteral("<-- Se obtienen del Anexo 14A"), QStringLiteral("lblNota0"), first,
         row - first);
    beside(Mf, NO_OPERACION);
    line(Mg);
    line(N);
    note(QStringLiteral("<-- Se obtiene del Anexo 14A"), QStringLiteral("lblNota1"), row, 1);
    line(O);
    line(P);
    line(Q);
    line(R);
    beside(S, FOLIO_AVISO);
    line(T);
  }
  layout->setRowStretch(row, 1);
  layout->setColumnStretch(0, 5);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(2, 2);
}

}  // namespace q7305
