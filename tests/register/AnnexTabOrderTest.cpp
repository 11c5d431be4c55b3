// Where the Tab key starts in every annex window once its data are shown: on Cerrar in the
// windows that put it first, then on through the fields in column order; elsewhere not on
// Cerrar. And where it goes: one cycle reaches every control and comes round.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "annexes/framework/AnnexRegistry.h"
#include "annexes/framework/AnnexWindow.h"
#include "base/ScreenArea.h"
#include "controls/TabRowsBar.h"
#include "register/AnnexFolders.h"
#include "register/EveryAnnexRequest.h"
#include "session/Session.h"
#include "support/DbFixture.h"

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
      "wAnexoHTIVA1",     "wAnexoHTIVAB",  "wAnexoHTRADIV",   "wAnexoHTISR8BIS",  "wAnexoHTRDIV",
      "wAnexoHTISR8ABIS", "wAnexoHTRRC1",  "wAnexoHTISR9BIS", "wAnexoHTISR10BIS", "wAnexoHTRC",
      "wAnexoHTAC",       "wAnexoHIETU19", "wAnexoHTIA2",     "wAnexoHTIA2BIS"};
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

// The control a widget with the focus is part of: the grid, list or date box around it.
QWidget* controlOf(QWidget* w, const QWidget* window) {
  QWidget* control = w;
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    const QWidget* proxy = p->focusProxy();  // a part of it that takes its focus
    if ((proxy && p->isAncestorOf(proxy) && (proxy == control || proxy->isAncestorOf(control))) ||
        qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) ||
        qobject_cast<QAbstractSpinBox*>(p))
      control = p;
  }
  return control;
}

// The controls of the window the user can reach by the keyboard now (those shown, enabled and
// taking the focus by Tab); a scroll area is none.
std::set<QWidget*> reachable(QWidget* window) {
  std::set<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isVisible() && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !qobject_cast<QScrollBar*>(w) &&
        !qobject_cast<QScrollArea*>(w))
      out.insert(controlOf(w, window));
  return out;
}

std::string nameOf(const QWidget* w) {
  return w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
}

// The part of the focused widget `w` that holds the focus, in window coordinates: a tab bar's
// current tab where the bar draws it, a grid's current cell, else the whole widget.
QRect focusedPart(QWidget* w, const QWidget* window) {
  QRect part = w->rect();
  if (auto* bar = qobject_cast<TabRowsBar*>(w)) {
    part = bar->shownTabRect(bar->currentIndex());
  } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    const QRect cell = view->visualRect(view->currentIndex());
    if (cell.isValid())
      part = QRect(view->viewport()->mapTo(w, cell.topLeft()), cell.size()) & w->rect();
  }
  return part.translated(w->mapTo(window, QPoint(0, 0)));
}

// The focused part lies inside every scroll area around it; one larger than the view fills it
// that way, but for a few pixels at an edge.
void checkInSight(QWidget* focus, const QWidget* window, const std::string& where) {
  const QRect part = focusedPart(focus, window);
  const auto shows = [](int shown, int part, int view) {
    return part <= view ? shown == part : shown >= view - 8;
  };
  for (QWidget* p = focus->parentWidget(); p && p != window; p = p->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(p);
    if (!area) continue;
    const QRect view(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
    const QRect shown = part & view;
    EXPECT_TRUE(shows(shown.width(), part.width(), view.width()) &&
                shows(shown.height(), part.height(), view.height()))
        << where << ": " << focus->objectName().toStdString() << " ("
        << focus->metaObject()->className() << ") at " << part.x() << "," << part.y() << " "
        << part.width() << "x" << part.height() << ", the view at " << view.x() << "," << view.y()
        << " " << view.width() << "x" << view.height();
  }
}

// One Tab cycle from Cerrar (Ctrl+Tab out of a grid, whose cells Tab walks): every reachable
// control once, then Cerrar again; the part of each stop that holds the focus in sight.
void checkTabCycle(annex::AnnexWindow* w, const std::string& where) {
  w->btnCerrar->setFocus(Qt::TabFocusReason);
  const std::set<QWidget*> before = reachable(w);
  std::vector<QWidget*> visited{w->btnCerrar};
  bool round = false;
  for (int step = 0; step < 300 && !round; ++step) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << where << ": the focus left the window";
    bool inGrid = false;
    for (QWidget* p = focus; p && p != w; p = p->parentWidget())
      inGrid = inGrid || qobject_cast<QAbstractItemView*>(p);
    QTest::keyClick(focus, Qt::Key_Tab, inGrid ? Qt::ControlModifier : Qt::NoModifier);
    QWidget* now = QApplication::focusWidget();
    ASSERT_TRUE(now && now->window() == w) << where << ": the focus left the window";
    QApplication::processEvents();  // the page follows the focus
    checkInSight(now, w, where);
    QWidget* control = controlOf(now, w);
    round = control == w->btnCerrar;
    if (!round) visited.push_back(control);
  }
  EXPECT_TRUE(round) << where << ": Tab never comes back to Cerrar";
  // The controls open all along (leaving a field may close another one, by the window's rules).
  const std::set<QWidget*> after = reachable(w);
  std::set<QWidget*> expected;
  for (QWidget* c : after)
    if (before.count(c)) expected.insert(c);
  std::set<QWidget*> seen;
  for (QWidget* c : visited) {
    EXPECT_TRUE(seen.insert(c).second) << where << ": " << nameOf(c) << " reached twice";
    EXPECT_TRUE(before.count(c) || after.count(c)) << where << ": " << nameOf(c) << " is a stop";
  }
  for (QWidget* c : expected)
    EXPECT_TRUE(seen.count(c)) << where << ": " << nameOf(c) << " never reached";
}

// The header data of a request as most show them.
void showOrdinaryHeader() {
  gsRFC = QStringLiteral("AAA010101AAA");
  gsDenominacion = QStringLiteral("EMPRESA SA DE CV");
  gsPeriodo = QStringLiteral("012009 - 122009");
  gsEjercicioCompensado = gsPeriodo;
  gsImpuestoSolicitado = QStringLiteral("IVA");
  gdImporteSaldo = 15000.0;
  gsTipoDeclaracion = QStringLiteral("NORMAL");
  gsFechaPresentacion = QStringLiteral("15/02/2010");
}

// With its header stored, one Tab cycle in every annex window, on each of its pages, reaches
// every control once and comes back to Cerrar; Ctrl+Tab leaves a grid. On a large screen with
// the request's data as long as the register passes them, and on a small one, where pages
// scroll sideways, with those and with ordinary data: each stop's focused part comes into
// sight, a tab bar's current tab too.
TEST_P(AnnexTabOrder, OneTabCycleReachesEveryControlOnceAndComesRound) {
  struct Screen {
    const char* name;
    QRect area;
    void (*header)();
  };
  const Screen screens[] = {
      {"1280x1024", QRect(0, 0, 1280, 1024 - 40), test::showLongHeader},
      {"1024x768", QRect(0, 0, 1024, 768 - 40), test::showLongHeader},
      {"1024x768, ordinary header", QRect(0, 0, 1024, 768 - 40), showOrdinaryHeader}};
  test::storeRequestForEveryAnnex(cn(), QStringLiteral("012009 - 122009"));
  std::set<QString> stored;
  for (const Screen& screen : screens) {
    const ScopedScreenArea area(screen.area);
    for (const QString& name : anexosRegistrados()) {
      screen.header();
      QString table;
      ui().modalHandlers.push_back([&](QDialog* d) {
        if (auto* w = qobject_cast<annex::AnnexWindow*>(d)) table = w->def().table;
        return 0;
      });
      ASSERT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
      // (A window may store its header as it opens.)
      if (!table.isEmpty() && stored.insert(table).second &&
          cn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + cn().quoted(table) +
                          QStringLiteral(" WHERE ID_SOLICITUD = ?"),
                      {gsIdSolicitud})
                  .toInt() == 0)
        cn().execute(
            QStringLiteral("INSERT INTO %1 (ID_SOLICITUD) VALUES (?)").arg(cn().quoted(table)),
            {gsIdSolicitud});
      ui().modalHandlers.push_back([&](QDialog* d) {
        auto* w = qobject_cast<annex::AnnexWindow*>(d);
        if (!w) return 0;
        d->show();
        QApplication::setActiveWindow(d);
        const std::string where = name.toStdString() + " on " + screen.name;
        checkTabCycle(w, where);
        for (QTabWidget* tabs : d->findChildren<QTabWidget*>()) {
          if (!tabs->isVisible()) continue;
          for (int p = 1; p < tabs->count(); ++p) {
            if (!tabs->isTabEnabled(p)) continue;
            tabs->setCurrentIndex(p);
            QApplication::processEvents();
            checkTabCycle(w, where + ", page " + std::to_string(p));
          }
          tabs->setCurrentIndex(0);
        }
        return 0;
      });
      ASSERT_TRUE(abrirAnexo(name, nullptr)) << name.toStdString();
    }
  }
}

Q7305_DB_ENGINES(AnnexTabOrder);

}  // namespace
}  // namespace q7305
