#pragma once
// Keeps a top-level window inside the available area of its screen (see ScreenArea), the
// window manager's frame included. A window whose designed size fits keeps it and its layout;
// one that does not takes what the area allows, and its content then scrolls inside it while
// the last row of its layout (the command buttons) stays in sight; where that content is a
// page control, each page scrolls under its tabs, which stay in sight too. A control that
// gets the focus there by the keyboard or by a check comes into sight with its caption,
// scrolled no further than needed (sideways back to the start where they fit from there);
// where the focus rests on a part of it (a grid's current cell, a tab bar's current tab), or
// the control is wider or taller than the view, the part that holds the focus does. One the
// user clicks stays where it is. The window stands centred in the area; a file
// dialog, centred over the window it serves, inside the area.

#include <QMargins>
#include <QRect>
#include <QSize>

class QGridLayout;
class QLayout;
class QScrollArea;
class QWidget;

namespace q7305 {

// A control drawn its own way whose focus rests on a part of it (a tab bar whose tabs wrap
// onto rows) tells where that part is, so that the part is what comes into sight.
class FocusedPart {
 public:
  // In the control's own coordinates; an empty rectangle where no part holds the focus.
  virtual QRect focusedPart() const = 0;

 protected:
  ~FocusedPart() = default;
};

// The frame the window manager puts around `window`: its own once it is framed; before that
// the frame of another framed window of the program (one manager frames them alike); none
// when no window is framed (as without a window manager).
QMargins frameAllowance(const QWidget* window);

// The grid layout that holds `w`, searched from `layout` down, with the cell of `w`.
QGridLayout* gridHolding(QLayout* layout, const QWidget* w, int& row, int& column);

// Where a window that wants `size` (at least `minimum`), with `frame` around it, stands in
// `area`: its geometry without the frame, the size never more than lets the framed window fit,
// the frame centred in the area, or over `over` where given and moved back inside the area.
QRect placeInside(QSize size, const QMargins& frame, const QRect& area, QSize minimum = {},
                  const QRect& over = {});

// Fits the top-level window `window` into its screen's available area as it opens (see
// above): when the size it wants passes the area in width or height, everything above the last
// row of its layout (or the rows of each page, where a page control makes up everything above
// it) moves into a scroll area (once); then it is sized and centred, its frame allowed for. The
// size it wants comes from the size it was built with and what its layout needs to show its
// content whole, never from the size it has now, so that the same window with the same data
// comes out the same however it got there. It is fitted again as it shows after that, with what
// it loaded meanwhile (not when shown again later: it stays where the user put it), whenever
// what it shows widens it past the area while its content does not scroll yet, and once more
// when its frame turns out other than allowed for. Called again once the window has loaded
// what it shows, it fits it with that at once where it is shown already.
void fitToScreen(QWidget* window);

// Fits `window` again as fitToScreen does, wanting it at least `width` wide where the area
// allows: the width at which something it shows beyond what its layout asks for (the sums
// under a grid's columns) is in sight. A later call replaces the width asked before.
void wantWidth(QWidget* window, int width);

// Fits the dialog `dialog` as fitToScreen does, centred over the window of `over` (over the
// area when null) and moved inside the area where that passes its sides.
void fitOver(QWidget* dialog, const QWidget* over);

// A scroll area for a page of controls (the caller sets its widget): no Tab stop of its own,
// and a control that gets the focus in it comes into sight with its caption as in fitted
// content (above).
QScrollArea* newFocusScroll(QWidget* parent = nullptr);

// The scroll area that holds the content of a window fitToScreen had to shrink (where its pages
// scroll, that of the page shown); null when the window keeps its layout as built.
QScrollArea* fittedContent(const QWidget* window);

}  // namespace q7305
