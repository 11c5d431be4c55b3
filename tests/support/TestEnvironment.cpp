#include "support/TestEnvironment.h"

#include "session/Session.h"

namespace q7305::test {

namespace {
// No box waits on the user while the session's connection holds a transaction: a box with OK
// alone shown then fails the test, whatever the test checks itself.
class OutsideTransactionsUi : public ScriptedUiServices {
 public:
  MsgAnswer message(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                    MsgDefault defaultButton) override {
    if (buttons == MsgButtons::Ok && gcnConexion.inTransaction())
      ADD_FAILURE() << "a box inside a transaction: " << text.toStdString();
    return ScriptedUiServices::message(text, title, icon, buttons, defaultButton);
  }
};
}  // namespace

void TestEnvironment::SetUp() { setUiServices(std::make_unique<OutsideTransactionsUi>()); }

void AppTest::SetUp() {
  scriptedUi()->reset();
  resetSession();
  dir_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(dir_->isValid());
  setProgramFolder(dir_->path());
}

void AppTest::TearDown() {
  resetSession();
  setProgramFolder(QString());
  dir_.reset();
}

}  // namespace q7305::test
