#pragma once
// Ending the program at once, as the start-up, the login and the main window do:
// the session's connection is closed, every window disappears and the event loop
// returns. Callers return right after calling it. Tests replace the ending.

#include <functional>

namespace q7305 {

void endProgram(int exitCode = 0);
// True once endProgram has run (until a test resets it).
bool programEnding();
// Tests: record the ending instead of leaving the event loop. An empty handler
// restores the real ending; installing any handler clears programEnding().
void setEndProgramHandler(std::function<void(int)> handler);

}  // namespace q7305
