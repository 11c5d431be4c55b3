// The fields the VAT annexes fill themselves (taken from the request in ANEXO 1, calculated
// in ANEXO 7 and 7B): Tab never stops on them, so values typed one after another land in
// the fields meant for them, and they show on the information background, readable.

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "annexes/AnnexTestSupport.h"
#include "annexes/iva/wAnexoHTIVA.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "annexes/iva/wAnexoHTIVAB.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

class IvaFilledFieldsTest : public test::AnnexTest {
 protected:
  void SetUp() override {
    AnnexTest::SetUp();
    // ANEXO 1 takes its first fields from the request.
    cn().execute(
        QStringLiteral("UPDATE T_SOLICITUD_32 SET RFC = 'AAA010101AAA', NOMBRE = 'EMPRESA' "
                       "WHERE ID_SOLICITUD = ?"),
        {gsIdSolicitud});
  }
};

// The field whose control holds `w`, or 0.
int fieldOf(const AnnexWindow& win, const QWidget* w) {
  for (const FieldDef& f : win.def().fields)
    if (QWidget* c = win.field(f.index); c && w && (c == w || c->isAncestorOf(w))) return f.index;
  return 0;
}

TEST_P(IvaFilledFieldsTest, TabPassesOverFilledFieldsWhichShowAsFilled) {
  struct Case {
    const char* window;
    std::function<std::unique_ptr<AnnexWindow>()> make;
    int page;
  };
  const std::vector<Case> cases = {
      {"ANEXO 1", [] { return std::make_unique<wAnexoHTIVA1>(); }, 0},
      {"ANEXO 7", [] { return std::make_unique<wAnexoHTIVA>(); }, 0},
      {"ANEXO 7", [] { return std::make_unique<wAnexoHTIVA>(); }, 2},
      {"ANEXO 7B", [] { return std::make_unique<wAnexoHTIVAB>(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " page " + std::to_string(c.page));
    std::unique_ptr<AnnexWindow> w = c.make();
    ASSERT_TRUE(w->load());
    w->show();
    QApplication::setActiveWindow(w.get());
    w->pages()->setCurrentIndex(c.page);
    std::vector<int> editable, filled;
    for (const FieldDef& f : w->def().fields)
      if (f.page == c.page) (f.readOnly || f.calculated ? filled : editable).push_back(f.index);
    ASSERT_FALSE(filled.empty());
    for (int i : filled) {
      QWidget* f = w->field(i);
      EXPECT_EQ(f->palette().color(QPalette::Base), f->palette().color(QPalette::ToolTipBase)) << i;
      EXPECT_EQ(f->palette().color(QPalette::Disabled, QPalette::Text),
                f->palette().color(QPalette::Active, QPalette::Text))
          << i;
      auto* box = qobject_cast<QLineEdit*>(f);
      EXPECT_TRUE(box ? box->isReadOnly() : !f->isEnabled()) << i;
    }
    if (editable.empty()) continue;
    // Tab from the first editable field visits the others in index order, and no other.
    w->field(editable.front())->setFocus();
    std::vector<int> visited{editable.front()};
    for (int k = 0; k < 4 * int(editable.size()) && visited.size() < editable.size(); ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      const int i = fieldOf(*w, QApplication::focusWidget());
      if (i == 0) break;  // past the page's fields
      if (i != visited.back()) visited.push_back(i);
    }
    EXPECT_EQ(visited, editable);
  }
}

Q7305_DB_ENGINES(IvaFilledFieldsTest);

}  // namespace
