// The worksheets of ANEXO 2A, 2A BIS and 14 closed with a typed change: the capturing profile
// is asked the spaced pending-changes question, and No keeps the window open.

#include <QTest>
#include <functional>
#include <memory>

#include "annexes/GridAnnexSupport.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "annexes/ia_ietu/wAnexoHTIA2.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "base/Clock.h"
#include "base/Runtime.h"

using namespace q7305;

namespace {

class PendingClose : public test::AnnexTest {
 protected:
  ScopedClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};
};

TEST_P(PendingClose, ATypedChangeAsksTheSpacedQuestion) {
  struct Case {
    const char* annex;
    std::function<std::unique_ptr<annex::AnnexWindow>()> make;
    int typedField;  // a digits-only field
  };
  const Case cases[] = {
      {"2A", [] { return std::make_unique<wAnexoHTIA2>(); }, 5},
      {"2A BIS", [] { return std::make_unique<wAnexoHTIA2BIS>(); }, 5},
      {"14", [] { return std::make_unique<wAnexoHIETU19>(); }, wAnexoHIETU19::NO_OPERACION},
  };
  gsPerfil = QStringLiteral("REGISTRO");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.annex);
    const auto w = c.make();
    ASSERT_TRUE(w->load());
    w->field(c.typedField)->setFocus();
    QTest::keyClicks(w->field(c.typedField), QStringLiteral("123"));
    EXPECT_TRUE(w->btnGuardar->isEnabled());
    test::expectCloseAsks(*w, test::kPendingCloseQuestion);  // No: Form_Unload refuses
  }
}

Q7305_DB_ENGINES(PendingClose);

}  // namespace
