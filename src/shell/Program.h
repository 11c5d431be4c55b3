#pragma once
// Starts the program in a running QApplication: the start-up window, the help key,
// and a clean end on SIGTERM or SIGINT (the way scripts and tests stop it; the
// program reads no arguments and no environment of its own).

namespace q7305 {

void startProgram();

}  // namespace q7305
