#pragma once
// Keeps a top-level window inside the available area of its screen (see ScreenArea), the
// window manager's frame included. A window whose designed size fits keeps it and its layout;
// one that does not takes what the area allows, and its content then scrolls inside it while
// the last row of its layout (the command buttons) stays in sight; where that content is a
// page control, each page scrolls under its tabs, which stay in sight too. A control that
// gets the focus there by the keyboard or by a check comes into sight, scrolled no further
// than needed; one the user clicks stays where it is. The window stands centred in the area.

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace q7305 {

// The frame the window manager puts around `window`: its own once it is framed; before that
// the frame of another framed window of the program (one manager frames them alike); none
// when no window is framed (as without a window manager).
QMargins frameAllowance(const QWidget* window);

// Where a window that wants `size`, with `frame` around it, stands in `area`: its geometry
// without the frame, the size shrunk (not below `minimum`) so that the framed window fits, the
// frame centred. A window that cannot shrink enough has its frame's top left corner at the
// area's, so that its title bar can be reached.
QRect placeInside(QSize size, const QMargins& frame, const QRect& area, QSize minimum = {});

// Fits the top-level window `window` into its screen's available area as it opens (see
// above): when its designed size does not fit, everything above the last row of its layout
// (or the rows of each page, where a page control makes up everything above it) moves into a
// scroll area (once); then it is sized and centred. It is placed again as it
// shows after that (not when shown again later: it stays where the user put it), and once
// more when its frame turns out other than allowed for.
void fitToScreen(QWidget* window);

// The scroll area that holds the content of a window fitToScreen had to shrink (where its pages
// scroll, that of the page shown); null when the window keeps its layout as built.
QScrollArea* fittedContent(const QWidget* window);

}  // namespace q7305
