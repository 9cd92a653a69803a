// Inside the layer: what the frame of a top-level window offers, told to the
// desktop the program runs on.
//
// On X11 the window manager reads it from the window's Motif hints, written
// exactly (only the functions and decorations offered), and from its size
// hints (a window that cannot be resized has equal minimum and maximum
// sizes).  On Wayland, where the compositor draws title bars
// (xdg-decoration), it draws the window's; elsewhere on Wayland a window with
// a caption carries the layer's own title bar instead of Qt's, which offers minimise and maximise to every
// window and is ended by the compositor when a fixed-size window is maximised: the layer's bar shows the
// title and only the buttons offered, and dragging it moves the window.  Offscreen, neither is done.
//
// Everywhere, a window of a fixed size leaves again at once any full-screen
// or maximised state put on it from outside: a window manager's menu, a
// tool such as wmctrl, a compositor's configure.
//
// A window that is shown where it would not fit on its screen's available
// area (the screen but for the desktop's panels) is moved as little as
// makes it fit, and where it is larger than that area, to the area's top or
// left edge: its title bar and as much of it as fits are on the screen.  On
// Wayland, where the compositor places windows, it is left where it is.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

struct FrameOffer {
  bool caption = false;     // a title bar
  bool systemMenu = false;  // a system-menu box, and with it Close
  bool minimize = false;    // a minimise box
  bool maximize = false;    // a maximise box
};

// Gives `window` (a top-level widget of a fixed size, not shown yet) the
// frame `offer` on the platform it runs on.  Call once, before the window
// is first shown.
void OfferFrame(QWidget& window, const FrameOffer& offer);

// Where a window's frame, `frame` (its title bar and borders included), goes
// so that it is on `available`: moved as little as makes it fit, and to
// the area's left or top edge along a direction in which it is larger.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);
