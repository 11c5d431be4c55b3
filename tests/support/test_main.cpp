#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  // Offscreen, unless a test run asks for the X platform (its key scheme binds more edits than
  // offscreen's): then on the X server scripts/test.sh starts, and never without it.
  const QByteArray platform = qgetenv("Q7305_TEST_PLATFORM");
  if (platform.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    const QByteArray display = qgetenv("Q7305_TEST_DISPLAY");
    if (display.isEmpty()) {
      std::fprintf(stderr,
                   "Q7305_TEST_DISPLAY no está definida: las pruebas en la plataforma %s "
                   "necesitan el servidor X que arranca scripts/test.sh\n",
                   platform.constData());
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", display);
  }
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
