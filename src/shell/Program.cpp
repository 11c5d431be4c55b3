/*
 * Prepares the running application before its first window: signals, grid preview and help key are
 * in place when the splash appears. A signal travels as one byte through a socket pair to the
 * event loop, where endProgram runs as ordinary code.
 */
#include "shell/Program.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>

#include "grid/GridPrinter.h"
#include "reports/OrbeCrViewer.h"
#include "session/ProgramEnd.h"
#include "reports/ReportDocument.h"
#include "shell/Help.h"
#include "shell/wSplash.h"

namespace q7305 {

namespace {
int signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions; write is one, Qt's are not.
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

void installTerminationHandler() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
    // Disabled first, so a second signal does not enter here again while endProgram runs.
    notifier->setEnabled(false);
    char c;
    [[maybe_unused]] auto n = ::read(signalPipe[0], &c, 1);
    endProgram(0);
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}
// Printed grids go to the report preview, like every other printout.
void installGridPreview() {
  setGridPreviewHandler([](const GridPrintJob& job) {
    previewDocument(reportDocument(job), QApplication::activeModalWidget());
  });
}
}  // namespace

void startProgram() {
  installTerminationHandler();
  installGridPreview();
  installHelpKey();
  auto* splash = new wSplash;
  splash->show();
}

}  // namespace q7305
