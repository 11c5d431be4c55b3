// The sums under the annex grids as each window first shows, on a large screen and a small
// one: every sum box and its heading stand whole inside the window, the window within the
// screen's sides, each box wide enough for the largest sum money holds, no box over another.
// Every page of the window is looked at, and the table names every window with sums under a
// grid. With Q7305_SHOT_DIR set, each window and page is also written there as a picture
// (and, under an X server, the screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <limits>
#include <map>
#include <set>

#include "annexes/framework/AnnexRegistry.h"
#include "base/ScreenArea.h"
#include "controls/CurrencyEdit.h"
#include "register/EveryAnnexRequest.h"
#include "support/DbFixture.h"

namespace q7305 {
namespace {

// The windows with sums under a grid, and how many sum boxes each has over all its pages.
const std::map<QString, int> kSumBoxes = {
    {QStringLiteral("wAnexoHTIVA1"), 1},   {QStringLiteral("wAnexoHTIVAA"), 1},
    {QStringLiteral("wAnexoHTIVAC"), 2},   {QStringLiteral("wAnexoHTIVAD"), 2},
    {QStringLiteral("wAnexoHTIA2"), 2},    {QStringLiteral("wAnexoHTIA2BIS"), 2},
    {QStringLiteral("wAnexoHTISR8C"), 3},  {QStringLiteral("wAnexoHTISR9C"), 3},
    {QStringLiteral("wAnexoHTISR10A"), 3}, {QStringLiteral("wAnexoHIETU19A"), 6},
};

struct Screen {
  const char* name;
  QRect area;
};
const Screen kScreens[] = {{"1280x1024", QRect(0, 0, 1280, 1024)},
                           {"1024x768", QRect(0, 0, 1024, 768)}};

// The width a line edit gives its text: inside its frame, text margins and side margins.
int textRoom(const QLineEdit* edit) {
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = edit->rect();
  opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
  r = r.marginsRemoved(edit->textMargins());
  return r.width() - 2 * 2;  // the line edit's own side margin
}

// Checks the sums of every row of sums shown now, adding each box to `seen`.
void checkShownSums(QDialog* d, const std::string& where, std::set<const QWidget*>& seen) {
  const QRect window = d->rect();
  for (QWidget* row : d->findChildren<QWidget*>(QStringLiteral("totalsRow"))) {
    if (!row->isVisible()) continue;
    // The largest amount money holds, in every box before any is measured.
    for (CurrencyEdit* edit : row->findChildren<CurrencyEdit*>(Qt::FindDirectChildrenOnly))
      edit->setAmount(Currency::fromRaw(std::numeric_limits<qint64>::max()));
    const QRect rowRect(row->mapTo(d, QPoint(0, 0)), row->size());
    std::vector<QRect> boxes;
    const QList<CurrencyEdit*> edits = row->findChildren<CurrencyEdit*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < edits.size(); ++i) {
      CurrencyEdit* edit = edits[i];
      seen.insert(edit);
      const std::string box = where + ", sum " + std::to_string(i);
      EXPECT_TRUE(edit->isVisible()) << box;
      const QRect r(edit->mapTo(d, QPoint(0, 0)), edit->size());
      EXPECT_TRUE(rowRect.contains(r)) << box;
      EXPECT_TRUE(window.contains(r)) << box;
      EXPECT_EQ(edit->visibleRegion(), QRegion(edit->rect())) << box;
      const QString shown = static_cast<QLineEdit*>(edit)->text();
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), textRoom(edit))
          << box << ": " << shown.toStdString();
      for (const QRect& other : boxes) EXPECT_FALSE(other.intersects(r)) << box;
      boxes.push_back(r);
      if (auto* heading = row->findChild<QLabel*>(QStringLiteral("lblSumas%1").arg(i))) {
        const QRect h(heading->mapTo(d, QPoint(0, 0)), heading->size());
        const std::string caption = box + " (" + heading->text().toStdString() + ")";
        EXPECT_TRUE(rowRect.contains(h)) << caption;
        EXPECT_TRUE(window.contains(h)) << caption;
        EXPECT_EQ(h.left(), r.left()) << caption;
        EXPECT_LE(heading->heightForWidth(heading->width()), heading->height()) << caption;
        const QFontMetrics fm(heading->font());
        for (const QString& word : heading->text().split(u' ', Qt::SkipEmptyParts))
          EXPECT_LE(fm.horizontalAdvance(word), heading->contentsRect().width())
              << caption << ": " << word.toStdString();
      }
    }
    if (auto* caption = row->findChild<QLabel*>(QStringLiteral("lblSumaTotal"));
        caption && !caption->text().isEmpty()) {
      EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()),
                caption->contentsRect().width())
          << where << ": " << caption->text().toStdString();
      for (const QRect& b : boxes)
        EXPECT_FALSE(QRect(caption->mapTo(d, QPoint(0, 0)), caption->size()).intersects(b))
            << where;
    }
  }
}

class AnnexSumsInSight : public test::DbTest {};

TEST_P(AnnexSumsInSight, EverySumWholeAtFirstShow) {
  test::storeRequestForEveryAnnex(cn());
  const QStringList names = anexosRegistrados();
  for (const auto& [name, count] : kSumBoxes)
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
  for (const Screen& screen : kScreens) {
    const ScopedScreenArea area(screen.area);
    for (const QString& name : names) {
      const std::string where = name.toStdString() + " on " + screen.name;
      std::set<const QWidget*> seen;
      ui().modalHandlers.push_back([&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        const QString dir = qEnvironmentVariable("Q7305_SHOT_DIR");
        const auto picture = [&](const QString& page) {
          if (dir.isEmpty()) return;
          const QString file = QStringLiteral("%1/%2_%3%4").arg(dir, name, screen.name, page);
          d->grab().save(file + QStringLiteral(".png"));
          // Under an X server, the screen as well.
          if (QGuiApplication::platformName() != u"xcb") return;
          QTest::qWait(300);
          QProcess::execute(
              QStringLiteral("import"),
              {QStringLiteral("-window"), QStringLiteral("root"), file + QStringLiteral("_x.png")});
        };
        picture(QString());
        // (Every window, with sums or not, is kept within the screen: WindowsInScreenTest.)
        if (kSumBoxes.count(name)) {
          EXPECT_GE(d->frameGeometry().left(), screen.area.left()) << where;
          EXPECT_LE(d->frameGeometry().right(), screen.area.right()) << where;
        }
        // Each page in turn, then the first again as the window opened.
        QList<QTabWidget*> pages = d->findChildren<QTabWidget*>();
        checkShownSums(d, where, seen);
        for (QTabWidget* tabs : pages) {
          for (int p = 1; p < tabs->count(); ++p) {
            tabs->setCurrentIndex(p);
            QApplication::processEvents();
            checkShownSums(d, where + ", page " + std::to_string(p), seen);
            picture(QStringLiteral("_%1_%2").arg(tabs->objectName()).arg(p));
          }
          tabs->setCurrentIndex(0);
        }
        return 0;
      });
      EXPECT_TRUE(abrirAnexo(name, nullptr)) << where;
      const auto it = kSumBoxes.find(name);
      EXPECT_EQ(int(seen.size()), it == kSumBoxes.end() ? 0 : it->second) << where;
    }
  }
}

Q7305_DB_ENGINES(AnnexSumsInSight);

}  // namespace
}  // namespace q7305
