// Every typed numeric box of the annexes that has a range holds its value to it: typed key by
// key into the real window's box, a value past either end stops at the key that would take it
// there (with a beep, the text left as it was), a deletion's key included, and the ends
// themselves are taken. A minus
// where the range has no negatives is dropped without a beep, as in every unsigned box.
// ANEXO 8's only box with a range (38) is calculated and takes no keys.

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "annexes/AnnexTestSupport.h"
#include "annexes/TypedRows.h"
#include "annexes/consolidation10/wAnexoHTAC.h"
#include "annexes/consolidation9/wAnexoHTIRC1.h"
#include "annexes/consolidation9/wAnexoHTISR9BIS.h"
#include "annexes/consolidation9/wAnexoHTRRC1.h"
#include "annexes/ia_ietu/wAnexoHIETU19.h"
#include "annexes/ia_ietu/wAnexoHTIA2BIS.h"
#include "annexes/iva/wAnexoHTIVA1.h"
#include "controls/NumericEdit.h"

using namespace q7305;
using namespace q7305::annex;

namespace {

// Typed key by key (over `over` where set: the value the box holds when the clerk enters it by
// Tab, which selects it), then the keys `then` (a cursor move, a deletion): what the box then
// shows, and the beeps heard.
struct Typed {
  const char* keys;
  const char* shown;
  int beeps;
  std::vector<Qt::Key> then = {};
  const char* over = nullptr;
};

struct RangeCase {
  const char* name;
  std::function<std::unique_ptr<AnnexWindow>()> open;
  std::vector<int> fields;  // the boxes that share the range
  const char* lowest;       // the ends, taken as typed
  const char* highest;
  Typed below;  // a value past each end
  Typed above;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// A year of the SMALLINT columns.
const Typed kBelowYear{"-32769", "-3276", 1};
const Typed kAboveYear{"32768", "3276", 1};
// No sign below a zero minimum.
const Typed kNegative{"-1", "1", 0};

const RangeCase kCases[] = {
    {"Anexo1Year",
     test::annexWindow<wAnexoHTIVA1>(),
     {35},
     "-32768",
     "32767",
     kBelowYear,
     kAboveYear},
    // A date typed into the year (01/01/2024) stops at the digit that passes 32767.
    {"Anexo1YearTypedAsADate",
     test::annexWindow<wAnexoHTIVA1>(),
     {35},
     "-32768",
     "32767",
     kBelowYear,
     {"01012024", "010120", 2}},
    {"Anexo1Percentages",
     test::annexWindow<wAnexoHTIVA1>(),
     {46, 47, 48, 49, 50, 51, 53},
     "0",
     "100",
     kNegative,
     {"100.1", "100.", 1}},
    // 99.5, then the point deleted by ← and Backspace, would read 995.
    {"Anexo1PercentageByADeletion",
     test::annexWindow<wAnexoHTIVA1>(),
     {46},
     "0",
     "100",
     kNegative,
     {"99.5", "99.5", 1, {Qt::Key_Left, Qt::Key_Backspace}}},
    // The minus of a value typed over the one the box holds starts it.
    {"Anexo1YearOverAValue",
     test::annexWindow<wAnexoHTIVA1>(),
     {35},
     "-32768",
     "32767",
     {"-32769", "-3276", 1, {}, "500"},
     kAboveYear},
    {"Anexo2ABisYears",
     test::annexWindow<wAnexoHTIA2BIS>(),
     {8, 23},
     "-32768",
     "32767",
     kBelowYear,
     kAboveYear},
    {"Anexo9Participation",
     test::annexWindow<wAnexoHTRRC1>(),
     {31},
     "0",
     "100",
     kNegative,
     {"100.000001", "100.00000", 1}},
    {"Anexo9InpcAndFactor",
     test::annexWindow<wAnexoHTRRC1>(),
     {37, 38, 39},
     "0",
     "9999.999999",
     kNegative,
     {"10000", "1000", 1}},
    {"Anexo9Bis",
     test::annexWindow<wAnexoHTISR9BIS>(),
     {wAnexoHTISR9BIS::K},
     "0",
     "100",
     kNegative,
     {"101", "10", 1}},
    {"Anexo9A",
     test::annexWindow<wAnexoHTIRC1>(),
     {12},
     "0",
     "100",
     kNegative,
     {"100.5", "100.", 1}},
    {"Anexo10E",
     test::annexWindow<wAnexoHTAC>(),
     {8},
     "0",
     "9999.999999",
     kNegative,
     {"9999.9999991", "9999.999999", 1}},
    {"Anexo14",
     test::annexWindow<wAnexoHIETU19>(),
     {wAnexoHIETU19::F},
     "0",
     "9999.9999",
     kNegative,
     {"10000", "1000", 1}},
};

class NumericRanges : public test::AnnexFixture, public ::testing::WithParamInterface<RangeCase> {
 public:
  static std::string name(const ::testing::TestParamInfo<RangeCase>& info) {
    return info.param.name;
  }

 protected:
  // The box not in the database: one engine.
  Engine engine() const override { return Engine::Sqlite; }
};

TEST_P(NumericRanges, AValuePastEitherEndIsRefusedAtTheKey) {
  const RangeCase& c = GetParam();
  std::unique_ptr<AnnexWindow> w = c.open();
  ASSERT_TRUE(w->load()) << texts().join(u'|').toStdString();
  w->show();
  QApplication::setActiveWindow(w.get());
  for (int field : c.fields) {
    auto* box = qobject_cast<NumericEdit*>(w->field(field));
    ASSERT_NE(box, nullptr) << field;
    const auto type = [&](const char* keys, const char* over = nullptr) {
      if (over) {
        box->clearFocus();
        box->setText(QString::fromLatin1(over));
      }
      box->setFocus(over ? Qt::TabFocusReason : Qt::OtherFocusReason);
      QApplication::processEvents();  // the select-all on entry
      if (!over) box->clear();
      ui().beeps = 0;
      QTest::keyClicks(box, QString::fromLatin1(keys));
    };
    for (const char* end : {c.lowest, c.highest}) {
      SCOPED_TRACE(testing::Message() << "field " << field << ": " << end);
      type(end);
      EXPECT_EQ(box->text(), QString::fromLatin1(end));
      EXPECT_EQ(ui().beeps, 0);
    }
    for (const Typed& past : {c.below, c.above}) {
      SCOPED_TRACE(testing::Message() << "field " << field << ": " << past.keys);
      type(past.keys, past.over);
      for (const Qt::Key key : past.then) QTest::keyClick(box, key);
      EXPECT_EQ(box->text(), QString::fromLatin1(past.shown));
      EXPECT_EQ(ui().beeps, past.beeps);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Annexes, NumericRanges, ::testing::ValuesIn(kCases), NumericRanges::name);

}  // namespace
