#pragma once
// The program's help: the file named Q7305.CHM in the program folder is the help
// setting; the guide shipped beside it is its HTML counterpart (Q7305.html), shown
// in a help window of ours. F1 opens it from every window.

#include <QString>

namespace q7305 {

// The configured help file (Q7305.CHM in the program folder).
QString helpFile();
// The HTML guide shown for it.
QString helpGuidePath();
// Opens (or raises) the help window; reports a missing guide.
void showProgramHelp();
// Makes F1 open the help in every window of the program.
void installHelpKey();

}  // namespace q7305
