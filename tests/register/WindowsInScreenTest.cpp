// Every window of the requests as it opens, on the small screens of laptops and old monitors
// (1024x768 and 1366x768) and on a large one (1280x1024), each less a task bar, the annex
// windows over a request with header data as long as the register passes them: the window,
// frame included, stands inside the screen's available area; every enabled command button is
// in sight without scrolling, and every other control is in sight or can be scrolled into
// sight. On the large screen each window opens as large as where nothing limits it, its content
// unscrolled where its layout fits there. The save dialogs stand inside a small screen too.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "annexes/framework/AnnexRegistry.h"
#include "base/ScreenArea.h"
#include "base/UiServices.h"
#include "base/WindowFit.h"
#include "grid/DataGrid.h"
#include "loader/wValidarArchivo.h"
#include "register/EveryAnnexRequest.h"
#include "register/RegisterFixture.h"
#include "reports/OrbeCrViewer.h"
#include "reports/ReportDocument.h"
#include "requests/formato32/wFormato32.h"
#include "requests/formato41/wFormato41.h"

namespace q7305::test {
namespace {

struct Screen {
  const char* name;
  QRect area;
  bool large;  // every window opens there as designed
};
// One without limit tells the size each window opens at where it fits.
const Screen kUnlimited{"4000x3000", QRect(0, 0, 4000, 3000), true};
const Screen kScreens[] = {{"1280x1024", QRect(0, 0, 1280, 1024 - 40), true},
                           {"1024x768", QRect(0, 0, 1024, 768 - 40), false},
                           {"1366x768", QRect(0, 0, 1366, 768 - 40), false}};

const QStringList kCommands = {QStringLiteral("btnGuardar"), QStringLiteral("btnRestaurar"),
                               QStringLiteral("btnEliminar"), QStringLiteral("btnImprimir"),
                               QStringLiteral("btnCerrar")};

// The scroll areas a control stands in, the innermost first (a grid's or a list's own
// scrolling excluded: the control is the grid).
std::vector<QScrollArea*> scrollAreasAround(QWidget* control, QWidget* window) {
  std::vector<QScrollArea*> areas;
  for (QWidget* w = control->parentWidget(); w && w != window; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) areas.push_back(area);
  return areas;
}

// A control a user reaches by Tab or by the mouse: not a part of a grid, a combo or a tab bar.
bool isControl(QWidget* w, QWidget* window) {
  if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QScrollBar*>(w))
    return false;
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) ||
        qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTabBar*>(p))
      return false;
  return true;
}

// The part of a control that the widgets holding it leave in sight, in window coordinates.
QRect shownPart(const QWidget* control, const QWidget* window) {
  QRect shown = control->rect();
  for (const QWidget* w = control; w != window; w = w->parentWidget()) {
    shown.translate(w->pos());
    shown &= w->parentWidget()->rect();
  }
  return shown;
}
QRect wholeRect(const QWidget* control, const QWidget* window) {
  return {control->mapTo(window, QPoint(0, 0)), control->size()};
}

// The controls shown now: in sight, or brought into sight by scrolling what holds them.
void checkShownControls(QWidget* window, const std::string& where) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!isControl(control, window)) continue;
    const std::string what = where + ", " + control->objectName().toStdString() + " (" +
                             control->metaObject()->className() + ")";
    const std::vector<QScrollArea*> areas = scrollAreasAround(control, window);
    if (areas.empty()) {
      EXPECT_EQ(shownPart(control, window), wholeRect(control, window)) << what << ": not in sight";
      continue;
    }
    for (QScrollArea* area : areas) area->ensureWidgetVisible(control, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(shownPart(control, window).isEmpty()) << what << ": out of reach";
  }
  for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
  }
}

// With every scroll area of the window scrolled to its end, the page tabs shown stay in sight
// from top to bottom (a row of tabs wider than the window may still scroll sideways).
void checkTabsInSight(QWidget* window, const std::string& where) {
  const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>();
  for (QScrollArea* area : areas)
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  QApplication::processEvents();
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (!bar->isVisible()) continue;
    const QRect shown = shownPart(bar, window), whole = wholeRect(bar, window);
    EXPECT_TRUE(!shown.isEmpty() && shown.top() == whole.top() && shown.bottom() == whole.bottom())
        << where << ", " << bar->parentWidget()->objectName().toStdString()
        << ": the tabs scroll away";
  }
  for (QScrollArea* area : areas) area->verticalScrollBar()->setValue(0);
}

class WindowsInScreen : public RegisterTest {
 protected:
  // Checks the window as it shows on `screen`; `sizes` holds each window's size on kUnlimited.
  void check(QWidget* window, const QString& name, const Screen& screen,
             std::map<QString, QSize>& sizes) {
    // Shown, then fitted once more where what it shows widened it.
    QApplication::processEvents();
    QApplication::processEvents();
    const std::string where = name.toStdString() + " on " + screen.name;
    if (screen.area == kUnlimited.area) {
      sizes[name] = window->size();
      leastSizes[name] = window->minimumSizeHint();
      return;
    }
    // (A maximized window, the report preview, is as large as the manager makes it.)
    const QRect frame = window->frameGeometry();
    if (!window->isMaximized())
      EXPECT_TRUE(screen.area.contains(frame)) << where << ": " << frame.x() << "," << frame.y()
                                               << " " << frame.width() << "x" << frame.height();
    if (screen.large) {
      // As large as it opens where nothing limits it; only a window widened for the sums
      // under its grids stops at the screen's sides.
      const QSize room = screen.area.size() - (frame.size() - window->size());
      EXPECT_EQ(window->size(), sizes[name].boundedTo(room)) << where;
      // Its content scrolls only where its layout does not fit.
      const QSize least = leastSizes[name];
      const bool fits = least.width() <= room.width() && least.height() <= room.height();
      if (fits) {
        EXPECT_EQ(fittedContent(window), nullptr) << where << ": its content scrolls";
      } else {
        EXPECT_NE(fittedContent(window), nullptr) << where << ": not fitted";
        if (fittedContent(window)) fittedOnLarge.insert(name);
      }
    }
    // The command buttons never scroll.
    for (const QString& command : kCommands)
      for (auto* button : window->findChildren<QPushButton*>(command))
        if (button->isVisible() && button->isEnabled())
          EXPECT_TRUE(scrollAreasAround(button, window).empty())
              << where << ", " << command.toStdString() << " scrolls";
    // Each page of the window in turn, then the first again as the window opened.
    checkShownControls(window, where);
    checkTabsInSight(window, where);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      if (!tabs->isVisible()) continue;
      for (int p = 1; p < tabs->count(); ++p) {
        if (!tabs->isTabEnabled(p)) continue;
        tabs->setCurrentIndex(p);
        QApplication::processEvents();
        checkShownControls(window, where + ", page " + std::to_string(p));
        checkTabsInSight(window, where + ", page " + std::to_string(p));
      }
      tabs->setCurrentIndex(0);
    }
  }

  // Opens the window as the program does, shows it to `look` at, and closes it.
  template <class W>
  void openForm(const std::function<void(QWidget*)>& look) {
    gbNuevaSolicitud = true;
    gsIdSolicitud.clear();
    {
      W form;
      form.load();
      form.show();
      look(&form);
      form.hide();
    }
    if (grsAnexos.isOpen()) grsAnexos.close();
  }
  // Each window's least size on kUnlimited, its layout's minimum.
  std::map<QString, QSize> leastSizes;
  // The windows whose content scrolls on a large screen.
  std::set<QString> fittedOnLarge;

  void openModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
    ui().modalHandlers.push_back([&look](QDialog* d) {
      d->show();
      look(d);
      return 0;
    });
    open();
  }
};

TEST_P(WindowsInScreen, OpenInsideTheScreenWithTheirCommandsInSight) {
  using Look = std::function<void(QWidget*)>;
  std::vector<std::pair<QString, std::function<void(const Look&)>>> windows = {
      {QStringLiteral("wFormato32"), [this](const Look& l) { openForm<wFormato32>(l); }},
      {QStringLiteral("wFormato41"), [this](const Look& l) { openForm<wFormato41>(l); }},
      {QStringLiteral("wSolicitudA"),
       [](const Look& l) {
         gsPerfil = QStringLiteral("REGISTRO");
         wSolicitudA w;
         w.show();
         w.tmrInicio_Timer();
         l(&w);
       }},
      {QStringLiteral("wSolicitud"),
       [](const Look& l) {
         gsPerfil = QStringLiteral("RECEPCION");
         wSolicitud w;
         w.show();
         w.tmrInicio_Timer();
         l(&w);
       }},
      {QStringLiteral("wValidarArchivo"),
       [](const Look& l) {
         wValidarArchivo w;
         w.show();
         l(&w);
       }},
      {QStringLiteral("wReporteador"),
       [this](const Look& l) { openModal([] { previewDocument(ReportDocument{}); }, l); }},
  };
  storeRequestForEveryAnnex(cn());
  const QString request = gsIdSolicitud;
  for (const QString& name : anexosRegistrados())
    windows.push_back({name, [this, name, request](const Look& l) {
                         gsIdSolicitud = request;
                         gsPerfil = QStringLiteral("REGISTRO");
                         showLongHeader();
                         openModal([&name] { EXPECT_TRUE(abrirAnexo(name, nullptr)); }, l);
                       }});

  std::map<QString, QSize> sizes;
  std::vector<Screen> screens{kUnlimited};
  screens.insert(screens.end(), std::begin(kScreens), std::end(kScreens));
  for (const Screen& screen : screens) {
    const ScopedScreenArea area(screen.area);
    for (const auto& [name, open] : windows)
      open([&, name = name](QWidget* w) { check(w, name, screen, sizes); });
  }
  EXPECT_EQ(sizes.size(), windows.size());
  // The header that would widen them most wraps instead: ANEXO 8, 9 and 14, which it took
  // past 1280 pixels on one line, keep their layout there.
  for (const QString name : {QStringLiteral("wAnexoHTRADIV"), QStringLiteral("wAnexoHTRRC1"),
                             QStringLiteral("wAnexoHIETU19")})
    EXPECT_FALSE(fittedOnLarge.count(name)) << name.toStdString() << " widened by its header";
}

// The width of the window's widest page: of the window, and of what each of its scroll areas
// holds, every page of its page controls shown in turn (the first one again at the end).
int widestPage(QWidget* window) {
  const auto widest = [window] {
    QApplication::processEvents();
    int w = window->width();
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
      if (area->isVisible() && area->widget()) w = qMax(w, area->widget()->width());
    return w;
  };
  int w = widest();
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    for (int p = 1; p < tabs->count(); ++p) {
      tabs->setCurrentIndex(p);
      w = qMax(w, widest());
    }
    tabs->setCurrentIndex(0);
  }
  return w;
}

// A taxpayer's name as long as its column (150 characters) widens no annex window on a small
// screen: each page is no wider than over the ordinary name, the header's name wrapping within
// the room it has, whole. With Q7305_SHOT_DIR set, each window is also written there as a
// picture under both names.
TEST_P(WindowsInScreen, ALongNameWidensNoAnnexPage) {
  const ScopedScreenArea area(QRect(0, 0, 1024, 768 - 40));
  storeRequestForEveryAnnex(cn());
  const QString request = gsIdSolicitud;
  const QString ordinary = QStringLiteral("COMERCIALIZADORA DEL GOLFO SA DE CV");
  const QString longName = QStringLiteral(
      "COMERCIALIZADORA E IMPORTADORA DE PRODUCTOS AGRÍCOLAS Y GANADEROS DEL GOLFO DE MÉXICO Y "
      "DEL SURESTE, PARA LA EXPORTACIÓN A CENTROAMÉRICA, S.A. DE C.V.");
  ASSERT_EQ(longName.size(), 150);
  for (const QString& name : anexosRegistrados()) {
    std::map<QString, int> widths;
    for (const QString& denominacion : {ordinary, longName}) {
      gsIdSolicitud = request;
      gsPerfil = QStringLiteral("REGISTRO");
      showLongHeader();
      gsDenominacion = denominacion;
      openModal([&name] { EXPECT_TRUE(abrirAnexo(name, nullptr)); },
                [&](QWidget* w) {
                  if (const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR"); !dir.isEmpty()) {
                    QTest::qWait(200);
                    w->grab().save(dir + u'/' + name +
                                   (denominacion == longName ? QStringLiteral("_nombre_largo.png")
                                                             : QStringLiteral("_nombre.png")));
                  }
                  widths[denominacion] = widestPage(w);
                  if (auto* shown = w->findChild<QLabel*>(QStringLiteral("lblDatosPrincipales1")))
                    EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()))
                        << name.toStdString() << ": the name is cut";
                });
    }
    EXPECT_LE(widths[longName], widths[ordinary]) << name.toStdString();
  }
}

// The save dialogs of Crear archivo ("Guardar archivo como...") and of a report preview's
// "Exportar a PDF...", wide enough for a request file's name where the screen allows, stand
// on a small screen inside its area, centred over their window, Guardar and Cancelar in
// sight.
TEST_P(WindowsInScreen, SaveDialogsStandInsideTheScreenOverTheirWindow) {
  const QRect area(0, 0, 1024, 768 - 40);
  const ScopedScreenArea screen(area);
  const QString name = QStringLiteral("GODE561231GR8") + QString(40, u'9') + QStringLiteral(".ZPK");
  const auto look = [&](QWidget* over, const QString& title, const QString& filter) {
    const std::string where = title.toStdString();
    std::unique_ptr<QFileDialog> d(
        newFileDialog(over, title, QDir::tempPath() + u'/' + name, filter, true));
    d->show();
    QApplication::processEvents();
    const QRect frame = d->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << where << ": " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    // Centred over its window, but where that would pass a side of the area.
    const QPoint off = frame.center() - over->frameGeometry().center();
    EXPECT_TRUE(qAbs(off.x()) <= 1 || frame.left() == area.left() || frame.right() == area.right())
        << where << ": " << off.x() << " pixels sideways";
    EXPECT_TRUE(qAbs(off.y()) <= 1 || frame.top() == area.top() || frame.bottom() == area.bottom())
        << where << ": " << off.y() << " pixels up or down";
    QStringList shown;
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->isVisible() && shownPart(b, d.get()) == wholeRect(b, d.get())) shown << b->text();
    for (const QString& button : {QStringLiteral("Guardar"), QStringLiteral("Cancelar")})
      EXPECT_TRUE(shown.contains(button))
          << where << ": " << button.toStdString() << " out of sight";
  };
  openForm<wFormato32>([&](QWidget* w) {
    look(w, QStringLiteral("Guardar archivo como..."),
         QStringLiteral("Archivos de solicitud (*.ZPK)"));
  });
  openModal([] { previewDocument(ReportDocument{}); },
            [&](QWidget* w) {
              look(w, QStringLiteral("Exportar a PDF"), QStringLiteral("Archivos PDF (*.pdf)"));
            });
}

// On a screen low enough that Formato 41's back page scrolls under its tabs (its grid
// shrinks first), a click on a cell of its grid,
// the first one into the grid too, takes that cell where the pointer is and leaves the page
// where it was, wherever the page stands; Tab into the grid shows its current cell.
TEST_P(WindowsInScreen, AClickOnAGridCellLeavesTheScrolledPageWhereItWas) {
  const ScopedScreenArea screen(QRect(0, 0, 1024, 500));
  const QString id = QStringLiteral("GODE561231GR81401202612000041");
  insert41(id, QStringLiteral("GODE561231GR8"), QStringLiteral("EMPRESA"),
           QDateTime(QDate(2012, 5, 2), QTime(10, 0)));
  for (int k = 1; k <= 12; ++k)
    cn().execute(QStringLiteral("INSERT INTO T_REMANENTES (ID_SOLICITUD, NO_CONTROL, "
                                "CANTIDAD_COMPENSA) VALUES (?, ?, ?)"),
                 {id, QString::number(k), Currency::fromText(u"100").toVariant()});
  gsPerfil = QStringLiteral("REGISTRO");
  gbNuevaSolicitud = false;
  gsIdSolicitud = id;
  for (const bool pageAtEnd : {false, true}) {
    const std::string where = pageAtEnd ? "page at its end" : "page at its top";
    wFormato41 form;
    form.load();
    form.show();
    QApplication::setActiveWindow(&form);
    form.SSTab->setTab(1);
    QApplication::processEvents();
    QScrollArea* page = fittedContent(&form);
    ASSERT_NE(page, nullptr) << "the back page does not scroll";
    EXPECT_FALSE(page->isAncestorOf(form.SSTab->findChild<QTabBar*>()));
    auto* view = form.SSOleDBGrid->findChild<QAbstractItemView*>();
    ASSERT_TRUE(view && view->isEnabled() && view->model()->rowCount() >= 12);
    QScrollBar* bar = page->verticalScrollBar();
    if (pageAtEnd) bar->setValue(bar->maximum());
    form.btnCerrar->setFocus();
    QApplication::processEvents();
    // The first row of the grid that the page shows wholly, below the row that is current.
    const QRect viewport(page->viewport()->mapTo(&form, QPoint(0, 0)), page->viewport()->size());
    int row = -1;
    for (int r = 1; r < view->model()->rowCount() && row < 0; ++r) {
      const QRect cell = view->visualRect(view->model()->index(r, 1));
      if (viewport.contains(QRect(view->viewport()->mapTo(&form, cell.topLeft()), cell.size())))
        row = r;
    }
    ASSERT_GE(row, 0) << where << ": no row in sight";
    const int before = bar->value();
    const QPoint point = view->visualRect(view->model()->index(row, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), before) << where;
    EXPECT_EQ(view->currentIndex().row(), row) << where;
    EXPECT_EQ(view->indexAt(point).row(), row) << where << ": the row moved from the pointer";
    // Tab from the last field above the grid, the page at its top: the grid shows its current
    // cell, the page scrolled no further than needed.
    form.txtCampos.at(37)->setFocus();
    QApplication::processEvents();
    bar->setValue(0);
    QApplication::processEvents();
    QTest::keyClick(form.txtCampos.at(37), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), view) << where;
    const QRect cell = view->visualRect(view->currentIndex());
    EXPECT_TRUE(
        viewport.contains(QRect(view->viewport()->mapTo(&form, cell.topLeft()), cell.size())))
        << where << ": the current cell is out of sight";
    const QRect shownCell(view->viewport()->mapTo(&form, cell.topLeft()), cell.size());
    if (bar->value() > 0)
      EXPECT_GE(shownCell.bottom(), viewport.bottom() - 20) << where << ": scrolled too far";
    // Tab walks the cells; Ctrl+Tab leaves the grid for the control after it, and
    // Ctrl+Shift+Tab for the one before it.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view) << where;
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    QWidget* after = QApplication::focusWidget();
    EXPECT_TRUE(after && after->window() == &form && !form.SSOleDBGrid->isAncestorOf(after))
        << where << ": Ctrl+Tab stays in the grid";
    EXPECT_EQ(form.SSTab->currentIndex(), 1) << where;
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.txtCampos.at(37)) << where;
    form.hide();
  }
  if (grsAnexos.isOpen()) grsAnexos.close();
}

Q7305_DB_ENGINES(WindowsInScreen);

}  // namespace
}  // namespace q7305::test
