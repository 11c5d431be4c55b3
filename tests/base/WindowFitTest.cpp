// Fitting a window into the screen's available area: where a framed window stands and how
// large it is, and a window whose content is larger than the area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "base/ScreenArea.h"
#include "base/WindowFit.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class WindowFitTest : public test::AppTest {};

TEST_F(WindowFitTest, AFramedWindowStandsCentredInsideTheArea) {
  const QRect small(0, 0, 1024, 728), wide(0, 40, 1366, 728);
  const QMargins frame(4, 24, 4, 4);
  struct Case {
    const char* what;
    QSize size;
    QMargins frame;
    QRect area;
    QSize minimum;
    QRect placed;
    QRect over = {};
  };
  const Case cases[] = {
      {"fits: centred with its frame", {800, 600}, frame, small, {}, {112, 74, 800, 600}},
      {"too wide and too high", {1240, 900}, frame, small, {}, {4, 24, 1016, 700}},
      {"too high only, area below a top bar", {1060, 805}, frame, wide, {}, {153, 64, 1060, 700}},
      {"no frame", {1060, 740}, {}, small, {}, {0, 0, 1024, 728}},
      {"a minimum past the area: no larger than the area, title bar in reach",
       {900, 800},
       frame,
       small,
       {900, 800},
       {62, 24, 900, 700}},
      {"centred over its window",
       {400, 300},
       frame,
       small,
       {},
       {350, 310, 400, 300},
       {100, 100, 900, 700}},
      {"over a window near the corner: moved back inside",
       {800, 600},
       frame,
       small,
       {},
       {220, 124, 800, 600},
       {600, 300, 400, 300}},
      {"wider than the area, over a window",
       {1197, 540},
       frame,
       small,
       {},
       {4, 90, 1016, 540},
       {300, 200, 400, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeInside(c.size, c.frame, c.area, c.minimum, c.over), c.placed) << c.what;
}

// A window designed 1060x760 whose content needs 1100x900, a field at its top and one at its
// bottom, and its command buttons in the last row.
struct TallWindow {
  QDialog window;
  QLineEdit* top = new QLineEdit(&window);
  QWidget* body = new QWidget(&window);
  QLineEdit* bottom = new QLineEdit(&window);
  QPushButton* save = new QPushButton(QStringLiteral("&Guardar"), &window);
  QPushButton* close = new QPushButton(QStringLiteral("&Cerrar"), &window);

  TallWindow() {
    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(new QLabel(QStringLiteral("TÍTULO"), &window));
    outer->addWidget(top);
    body->setMinimumSize(1100, 800);
    outer->addWidget(body, 1);
    outer->addWidget(bottom);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    window.resize(1060, 760);
  }
  std::vector<QWidget*> tabOrder() {
    std::vector<QWidget*> order;
    for (QWidget* w = top; order.size() < 4; w = w->nextInFocusChain())
      if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    return order;
  }
};

TEST_F(WindowFitTest, ContentScrollsAboveTheCommandsWhereTheWindowDoesNotFit) {
  for (const QRect& area : {QRect(0, 0, 1024, 728), QRect(0, 40, 1366, 728)}) {
    const ScopedScreenArea screen(area);
    TallWindow t;
    const std::vector<QWidget*> order = t.tabOrder();
    fitToScreen(&t.window);
    t.window.show();
    QApplication::processEvents();
    const std::string where = std::to_string(area.width()) + " wide";
    EXPECT_TRUE(area.contains(t.window.frameGeometry())) << where;
    QScrollArea* content = fittedContent(&t.window);
    ASSERT_NE(content, nullptr) << where;
    for (QPushButton* b : {t.save, t.close}) {
      EXPECT_FALSE(content->isAncestorOf(b)) << where;
      EXPECT_EQ(b->visibleRegion(), QRegion(b->rect())) << where;
    }
    EXPECT_TRUE(content->isAncestorOf(t.top) && content->isAncestorOf(t.bottom)) << where;
    EXPECT_EQ(t.tabOrder(), order) << where;
    // The bottom field is out of sight until it gets the focus.
    EXPECT_TRUE(t.bottom->visibleRegion().isEmpty()) << where;
    QApplication::setActiveWindow(&t.window);
    t.bottom->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(t.bottom->visibleRegion().isEmpty()) << where;
  }
  // Where it fits, its layout stays as built and it opens as large as its content needs.
  const ScopedScreenArea screen(QRect(0, 0, 1280, 1024));
  TallWindow t;
  fitToScreen(&t.window);
  t.window.show();
  QApplication::processEvents();
  EXPECT_EQ(fittedContent(&t.window), nullptr);
  EXPECT_EQ(t.window.size(), t.window.size().expandedTo(t.window.minimumSizeHint()));
  EXPECT_GE(t.window.height(), 800);
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(t.window.frameGeometry()));
  // Moved by the user and shown again, it stays where it was put; fitted again as it loads
  // anew, it stands in the middle once more.
  t.window.move(10, 20);
  t.window.hide();
  t.window.show();
  EXPECT_EQ(t.window.pos(), QPoint(10, 20));
  t.window.hide();
  fitToScreen(&t.window);
  t.window.show();
  EXPECT_NE(t.window.pos(), QPoint(10, 20));
  EXPECT_LE(
      (t.window.frameGeometry().center() - QRect(0, 0, 1280, 1024).center()).manhattanLength(), 2);
}

// A window that fits as it is fitted and is widened by what it loads afterwards (a long text
// in its header) is fitted again as it shows: inside the area, its commands in sight.
TEST_F(WindowFitTest, AWindowWidenedByWhatItLoadsIsFittedAsItShows) {
  const QRect area(0, 0, 1280, 1024 - 40);
  const ScopedScreenArea screen(area);
  QDialog window;
  auto* header = new QLabel(&window);
  auto* field = new QLineEdit(&window);
  auto* close = new QPushButton(QStringLiteral("&Cerrar"), &window);
  auto* outer = new QVBoxLayout(&window);
  outer->addWidget(header);
  outer->addWidget(field);
  outer->addWidget(close);
  window.resize(960, 680);
  fitToScreen(&window);
  EXPECT_EQ(fittedContent(&window), nullptr);
  header->setText(QString(200, u'W'));
  ASSERT_GT(window.minimumSizeHint().width(), area.width());
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  ASSERT_NE(fittedContent(&window), nullptr);
  EXPECT_TRUE(fittedContent(&window)->isAncestorOf(header));
  EXPECT_EQ(close->visibleRegion(), QRegion(close->rect()));
}

// A page that scrolls with the focus: no Tab stop of its own; Tab brings each field into
// sight with its caption, and back to a field at the left the page scrolls back sideways.
TEST_F(WindowFitTest, TheFocusScrollShowsTheCaptionAndScrollsBackSideways) {
  QDialog window;
  QScrollArea* scroll = newFocusScroll(&window);
  auto* page = new QWidget;
  auto* form = new QGridLayout(page);
  QLineEdit* fields[3];
  QLabel* captions[3];
  QWidget* compound = nullptr;
  QPushButton* button = nullptr;
  for (int i = 0; i < 3; ++i) {
    captions[i] = new QLabel(QStringLiteral("Renglón %1:").arg(i), page);
    form->addWidget(captions[i], i * 6, 0);
    form->setRowMinimumHeight(i * 6 + 1, 200);
    if (i != 1) {
      fields[i] = new QLineEdit(page);
      form->addWidget(fields[i], i * 6, 1);
      continue;
    }
    // The second one far to the right, a box whose text takes its focus, a button beside it.
    compound = new QWidget(page);
    auto* row = new QHBoxLayout(compound);
    row->setContentsMargins(0, 0, 0, 0);
    fields[i] = new QLineEdit(compound);
    button = new QPushButton(QStringLiteral("..."), compound);
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(fields[i]);
    row->addWidget(button);
    compound->setFocusProxy(fields[i]);
    form->addWidget(compound, i * 6, 3);
  }
  form->setColumnMinimumWidth(1, 200);
  form->setColumnMinimumWidth(2, 700);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(&window);
  outer->addWidget(scroll);
  window.resize(600, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  QApplication::processEvents();
  EXPECT_FALSE(scroll->focusPolicy() & Qt::TabFocus);
  const auto inSight = [&](QWidget* w) {
    const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    return shown.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  };
  QScrollBar* sideways = scroll->horizontalScrollBar();
  fields[0]->setFocus(Qt::TabFocusReason);
  // Tab, then Shift+Tab back: each field in sight; a field with its caption where both fit,
  // the page then back at its left edge; far right, scrolled sideways.
  const int order[] = {1, 2, 1, 0};
  for (int k = 0; k < 4; ++k) {
    const int i = order[k];
    QTest::keyClick(QApplication::focusWidget(), k < 2 ? Qt::Key_Tab : Qt::Key_Backtab,
                    k < 2 ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), fields[i]) << k;
    EXPECT_TRUE(inSight(fields[i])) << k;
    if (i == 1) {
      EXPECT_GT(sideways->value(), 0) << k;
      EXPECT_TRUE(inSight(button)) << k;
    } else {
      EXPECT_TRUE(inSight(captions[i])) << k;
      EXPECT_EQ(sideways->value(), 0) << k;
    }
    if (i == 2) EXPECT_GT(scroll->verticalScrollBar()->value(), 0);  // low on the page
  }
}

// A control wider than its page: where the focus lands on it by the keyboard, the part that
// holds the focus comes into sight, not the whole control (which cannot be): a page control's
// current tab, the page scrolled far the other way; a box at the far end of a wide compound.
TEST_F(WindowFitTest, TheFocusScrollShowsThePartOfAWideControlThatHoldsTheFocus) {
  QDialog window;
  QScrollArea* scroll = newFocusScroll(&window);
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  auto* before = new QLineEdit(page);
  auto* tabs = new QTabWidget(page);
  for (const char* caption : {"DATOS", "PAGOS", "RESUMEN"}) {
    auto* tabPage = new QWidget;
    tabPage->setMinimumSize(1400, 60);
    tabs->addTab(tabPage, QString::fromLatin1(caption));
  }
  // A compound as wide, whose box at its right end takes its focus.
  auto* compound = new QWidget(page);
  auto* line = new QHBoxLayout(compound);
  line->addSpacing(1300);
  auto* far = new QLineEdit(compound);
  line->addWidget(far);
  compound->setFocusProxy(far);
  auto* after = new QLineEdit(page);
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(tabs), compound,
                     static_cast<QWidget*>(after)})
    rows->addWidget(w);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(&window);
  outer->addWidget(scroll);
  window.resize(500, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  QApplication::processEvents();
  const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
  const auto inSight = [&](QWidget* w, QRect part) {
    return view.contains(part.translated(w->mapToGlobal(QPoint(0, 0))));
  };
  QScrollBar* sideways = scroll->horizontalScrollBar();
  struct Step {
    const char* what;
    QWidget* from;
    int scrolledTo;  // sideways, before the Tab
    bool back;
    QWidget* focus;
  };
  const Step steps[] = {
      {"the first tab, the page scrolled to its right end", before, sideways->maximum(), false,
       tabs->tabBar()},
      {"the box at the compound's right end, the page at its left", tabs->tabBar(), 0, false, far},
      {"back onto the tabs, the page at its right end", compound, sideways->maximum(), true,
       tabs->tabBar()},
  };
  tabs->setCurrentIndex(0);
  for (const Step& step : steps) {
    step.from->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    sideways->setValue(step.scrolledTo);
    QTest::keyClick(step.from, step.back ? Qt::Key_Backtab : Qt::Key_Tab,
                    step.back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), step.focus) << step.what;
    const QRect part = step.focus == tabs->tabBar() ? tabs->tabBar()->tabRect(0) : far->rect();
    EXPECT_TRUE(inSight(step.focus, part)) << step.what << ", scrolled to " << sideways->value();
  }
}

}  // namespace
}  // namespace q7305
