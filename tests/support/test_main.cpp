#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // What Qt keeps in the user's settings (the file dialogs' last folder, among others) goes to
  // a folder of the test run, not to the home of whoever runs the tests; so do the programs
  // the tests start.
  QTemporaryDir config;
  if (!config.isValid()) return 2;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new q7305::test::TestEnvironment);
  return RUN_ALL_TESTS();
}
