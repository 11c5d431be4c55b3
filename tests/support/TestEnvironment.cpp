#include "support/TestEnvironment.h"

#include "session/Session.h"

namespace q7305::test {

void TestEnvironment::SetUp() { setUiServices(std::make_unique<ScriptedUiServices>()); }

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
