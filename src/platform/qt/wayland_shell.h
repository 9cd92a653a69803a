// Inside the layer: what the program tells a Wayland compositor beyond what
// Qt tells it, and what of Qt's own requests it holds back.
//
// Dialogs.  A program on Wayland cannot place its windows; it names each
// dialog's owner (xdg_toplevel.set_parent, which Qt sends), and that is all
// kwin needs to centre a dialog over its owner.  Mutter 43 centres only
// windows it takes for dialogs, and on Wayland it takes a window for one only
// when the GTK shell protocol (gtk_shell1, which Qt does not speak) has marked
// it modal.  Where the compositor offers that protocol, the layer marks each
// modal dialog so, before its first picture reaches the compositor, which is
// when the compositor places it.
//
// Activation.  Qt 6.4 asks the compositor to activate the focused window
// (xdg_activation_v1) whenever the focus moves from one widget to another,
// also inside a window that has the keyboard already: dozens of requests in
// a session, which kwin refuses and logs.  The layer stops those; a window
// is then activated only where the program asks for it (activateWindow).
//
// Qt 6.4 also crashes asking for an activation while the window it takes
// for the focused one has no platform window left, as a menu that has just
// closed has until the compositor has handed the keyboard on (seen: Help
// from the menu on mutter, 4 of 24 runs under load; a null dereference in
// QWaylandXdgSurface::requestActivate).  The layer asks through
// ActivateWindow, which asks nothing then: the compositor gives a new window
// the keyboard itself, and the keyboard back to a window whose modal closed.
//
// Title bars.  A compositor that offers to draw windows' title bars
// (xdg-decoration, as kwin does) draws them for every window Qt does not
// take for a frameless one, with only the buttons the window's sizes allow.
//
// Elsewhere than on Wayland, CompositorDrawsTitleBars is false,
// MarkModalDialog and KeepActivationToTheProgram do nothing, and
// ActivateWindow is activateWindow.
#pragma once

class QWidget;

// Marks `dialog` (a modal top-level widget that has just been shown, with
// its owner as parent) as a modal dialog, where the compositor speaks the GTK
// shell protocol.  The mark lasts until the dialog is hidden; a later
// showing needs another call.
void MarkModalDialog(QWidget& dialog);

// Stops Qt's activation requests on focus changes.  Call once, after the
// application object has been made and before any window is shown.
void KeepActivationToTheProgram();

// Asks for `window` (a shown top-level widget) to be made the active
// window, with the keyboard; on Wayland, not while the focused window has
// no platform window.
void ActivateWindow(QWidget& window);

// True on Wayland when the compositor offers to draw the windows' title bars
// (zxdg_decoration_manager_v1); asked of the compositor once.
bool CompositorDrawsTitleBars();
