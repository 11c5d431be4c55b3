#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "base/UiServices.h"
#include "support/QtPrinters.h"

namespace q7305::test {

// Installs the scripted UI services once for the whole test program. A box, a question, a file
// dialog or a modal window shown while a connection of the program (the session's gcnConexion or
// one the program opened itself) is in a transaction fails the test. A connection a test opens
// to stand for another user is marked so (Connection::markAsAnotherUsers) and not watched.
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
