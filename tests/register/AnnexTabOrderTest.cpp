// Where the Tab key starts in every annex window once its data are shown: on Cerrar in the
// windows that put it first, then on through the fields in column order; elsewhere not on
// Cerrar.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <set>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "register/AnnexFolders.h"
#include "session/Session.h"
#include "support/DbFixture.h"
#include "register/EveryAnnexRequest.h"

namespace q7305 {
namespace {

class AnnexTabOrder : public test::DbTest {};

// The stops the Tab key visits from the window on, in order.
std::vector<QWidget*> tabStops(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled())
      out.push_back(w);
  return out;
}

TEST_P(AnnexTabOrder, CerrarComesFirstWhereTheWindowPutsIt) {
  const std::set<QString> closeFirst = {
      "wAnexoHTIVA1",     "wAnexoHTIVAB",  "wAnexoHTRADIV",   "wAnexoHTISR8BIS",
      "wAnexoHTRDIV",     "wAnexoHTISR8ABIS", "wAnexoHTRRC1", "wAnexoHTISR9BIS",
      "wAnexoHTISR10BIS", "wAnexoHTRC",    "wAnexoHTAC",      "wAnexoHIETU19",
      "wAnexoHTIA2",      "wAnexoHTIA2BIS"};
  test::storeRequestForEveryAnnex(cn());
  int seen = 0;
  for (const QString& name : anexosRegistrados()) {
    ui().modalHandlers.push_back([&](QDialog* d) {
      auto* w = qobject_cast<annex::AnnexWindow*>(d);
      if (!w) return 0;
      const bool focusOnClose = d->focusWidget() == w->btnCerrar;
      d->show();
      const std::vector<QWidget*> stops = tabStops(d);
      const bool first = !stops.empty() && stops.front() == w->btnCerrar;
      EXPECT_EQ(first, closeFirst.count(name) == 1)
          << name.toStdString() << ", first stop: "
          << (stops.empty() ? std::string("none")
                            : stops.front()->objectName().toStdString() + " (" +
                                  stops.front()->metaObject()->className() + ")");
      if (first) {
        ++seen;
        EXPECT_TRUE(focusOnClose) << name.toStdString() << " opens with the focus elsewhere";
        // After Cerrar the fields keep their column order.
        int last = 0;
        for (QWidget* stop : stops)
          for (int i = 1; i < w->miUltimoCampo; ++i)
            if (QWidget* f = w->field(i); f && (stop == f || f->isAncestorOf(stop))) {
              EXPECT_GE(i, last) << name.toStdString() << ": field " << i << " after " << last;
              last = i;
            }
        // Shown again (Restaurar), Cerrar stays first.
        w->btnRestaurar_Click();
        EXPECT_EQ(tabStops(d).front(), w->btnCerrar) << name.toStdString();
      }
      return 0;
    });
    EXPECT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
  }
  EXPECT_EQ(seen, int(closeFirst.size()));
}

Q7305_DB_ENGINES(AnnexTabOrder);

}  // namespace
}  // namespace q7305
