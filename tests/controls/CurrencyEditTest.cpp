// The amount box: empty apart from zero, its money format, its changes, the range of money and
// the window's filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "base/Currency.h"
#include "base/KeyFilter.h"
#include "base/RuntimeError.h"
#include "base/UiServices.h"
#include "controls/CurrencyEdit.h"
#include "support/TestEnvironment.h"

using namespace q7305;

namespace {

class CurrencyEditTest : public test::AppTest {};

TEST_F(CurrencyEditTest, KeepsEmptyApartFromZeroAndShowsTheFormat) {
  CurrencyEdit m;
  EXPECT_TRUE(m.isEmpty());
  EXPECT_TRUE(m.value().isNull());
  EXPECT_EQ(m.text(), QString());

  QTest::keyClicks(&m, QStringLiteral("0"));
  ASSERT_FALSE(m.value().isNull());
  EXPECT_EQ(Currency::fromVariant(m.value()), Currency());

  m.setValue(QVariant());
  EXPECT_TRUE(m.value().isNull());
  QTest::keyClicks(&m, QStringLiteral("1234.567x"));  // two decimals unless set
  EXPECT_EQ(m.text(), QStringLiteral("1234.56"));
  EXPECT_EQ(Currency::fromVariant(m.value()), Currency::fromRaw(12345600));
  EXPECT_EQ(m.formattedText(), QStringLiteral("$1,234.56"));

  // The windows write totals as "0" followed by a sum.
  m.setText(QStringLiteral("0") + QStringLiteral("98765.4321"));
  EXPECT_EQ(m.amount(), Currency::fromRaw(987654321));
  EXPECT_EQ(m.formattedText(), QStringLiteral("$98,765.43"));
  m.setText(QStringLiteral("$1,000.50"));
  EXPECT_EQ(m.text(), QStringLiteral("1000.5"));
  m.setText(QStringLiteral("abc"));
  EXPECT_TRUE(m.isEmpty());
}

// A form's change mark follows the value: the text shown for it on entering and leaving, or
// the amount written again, is no change.
TEST_F(CurrencyEditTest, TellsAChangeOfItsValueOnly) {
  QWidget window;
  auto* m = new CurrencyEdit(&window);
  auto* other = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  m->setText(QStringLiteral("1500.5"));
  QSignalSpy changed(m, &CurrencyEdit::valueChanged);
  m->setFocus();
  EXPECT_EQ(m->QLineEdit::text(), QStringLiteral("1500.5"));
  other->setFocus();
  EXPECT_EQ(m->QLineEdit::text(), QStringLiteral("$1,500.50"));
  m->setAmount(Currency::fromText(u"1500.50"));
  m->setText(QStringLiteral("$1,500.50"));
  EXPECT_EQ(changed.count(), 0);
  // Typed, cleared and written by the program: each a change, read at once.
  m->setFocus();
  QTest::keyClick(m, Qt::Key_End);
  QTest::keyClick(m, Qt::Key_Backspace);
  EXPECT_EQ(m->amount(), Currency::fromText(u"1500"));
  EXPECT_EQ(changed.count(), 1);
  m->clear();
  EXPECT_TRUE(m->isEmpty());
  EXPECT_EQ(changed.count(), 2);
  m->setText(QStringLiteral("12345678901234567890"));
  EXPECT_TRUE(m->isTooLarge());
  EXPECT_EQ(changed.count(), 3);
  m->setAmount(std::nullopt);
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(CurrencyEditTest, StopsAtTheRangeOfMoney) {
  CurrencyEdit m;
  m.setDecimals(4);
  // Typing: each key that would take the amount beyond the range is refused with a beep.
  QTest::keyClicks(&m, QStringLiteral("12345678901234567890"));
  EXPECT_EQ(m.text(), QStringLiteral("123456789012345"));
  EXPECT_EQ(ui().beeps, 5);
  m.clear();
  QTest::keyClicks(&m, QStringLiteral("922337203685477.5807"));  // the largest amount
  EXPECT_EQ(m.amount(), Currency::max());
  m.clear();
  QTest::keyClicks(&m, QStringLiteral("-922337203685477.58089"));
  EXPECT_EQ(m.amount(), Currency::min());
  // Inserting in front of a full amount is refused too.
  m.setText(QStringLiteral("922337203685477"));
  m.setFocus();
  m.home(false);
  ui().beeps = 0;
  QTest::keyClicks(&m, QStringLiteral("1"));
  EXPECT_EQ(m.amount(), Currency::fromUnits(922337203685477LL));
  EXPECT_EQ(ui().beeps, 1);
  // A paste beyond the range is refused whole, not cut to what fits.
  m.setAmount(std::nullopt);
  QApplication::clipboard()->setText(QStringLiteral("12345678901234567890"));
  m.pasteFiltered();
  EXPECT_TRUE(m.isEmpty());
  EXPECT_EQ(ui().beeps, 2);

  // A number beyond the range put in by the program stays what it is: not empty, its text
  // kept, and reading its amount is an overflow (never a silent Null or zero).
  m.setText(QStringLiteral("12345678901234567890"));
  EXPECT_TRUE(m.isTooLarge());
  EXPECT_FALSE(m.isEmpty());
  EXPECT_EQ(m.text(), QStringLiteral("12345678901234567890"));
  EXPECT_EQ(m.formattedText(), QStringLiteral("12345678901234567890"));
  EXPECT_THROW(m.amount(), RuntimeError);
  EXPECT_THROW(m.value(), RuntimeError);
  m.setAmount(Currency::fromUnits(5));
  EXPECT_FALSE(m.isTooLarge());
  EXPECT_EQ(m.text(), QStringLiteral("5"));
}

TEST_F(CurrencyEditTest, RunsTheWindowFilterFirst) {
  CurrencyEdit m;
  m.setAllowNegative(true);
  // ANEXO-style filter: only digits and the point, others beep.
  m.keyPress = [](int& key) {
    if (key == keys::kBackspace) return;
    upperCaseKey(key);
    if (!QStringLiteral("0123456789.").contains(QChar(key))) {
      q7305::ui().beep();
      key = 0;
    }
  };
  QTest::keyClicks(&m, QStringLiteral("-12.5"));
  EXPECT_EQ(m.text(), QStringLiteral("12.5"));
  EXPECT_EQ(ui().beeps, 1);
}

}  // namespace
