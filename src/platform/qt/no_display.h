// Inside the layer: the GUI application made, or a plain word when there is
// no display to show the window on.
//
// Qt ends a program that cannot reach a display with four lines about its
// platform plugins and an abort (a core dump, status 134).  The program says
// instead, in one line on standard error, that there is no display and why,
// and ends with status 1.
#pragma once

class QApplication;

// Makes the application object from `argc` and `argv`, which must outlive
// it.  When Qt can start no window system (no DISPLAY and no
// WAYLAND_DISPLAY, or none that can be reached), writes one line,
// "lexmora: no display to show the window on (...)", and ends the process
// with status 1; it does not return then.  Qt's other messages while the
// application is made go on as Qt would have written them.
QApplication* MakeApplicationOrSayNoDisplay(int& argc, char** argv);
