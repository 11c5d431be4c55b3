#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "base/UiServices.h"
#include "support/QtPrinters.h"

namespace q7305::test {

// Installs the scripted UI services once for the whole test program. A box with OK alone shown
// while the session's connection (gcnConexion) is in a transaction fails the test.
class TestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
};

// Base fixture: fresh scripted UI, fresh session, and a temporary program folder.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScriptedUiServices& ui() { return *scriptedUi(); }
  QString programDir() const { return dir_->path(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace q7305::test
