/*
 * Ends the program, or passes the exit code to an installed handler instead. The flag and the
 * handler live in function-local statics for the life of the process.
 */
#include "session/ProgramEnd.h"

#include <QApplication>
#include <QWidget>

#include "session/Session.h"

namespace q7305 {

namespace {
std::function<void(int)>& handler() {
  static std::function<void(int)> h;
  return h;
}
bool& ending() {
  static bool e = false;
  return e;
}
}  // namespace

void endProgram(int exitCode) {
  // Set before anything else, so the handler and whatever runs during the closing already see
  // programEnding() as true.
  ending() = true;
  if (handler()) {
    handler()(exitCode);
    return;
  }
  try {
    // The recordset is closed before the connection. A failure in either is dropped, so the
    // windows still disappear and the event loop still ends.
    grsAnexos.close();
    if (gcnConexion.isOpen()) gcnConexion.close();
  } catch (...) {
  }
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  QCoreApplication::exit(exitCode);
}

bool programEnding() { return ending(); }

void setEndProgramHandler(std::function<void(int)> h) {
  handler() = std::move(h);
  ending() = false;
}

}  // namespace q7305
