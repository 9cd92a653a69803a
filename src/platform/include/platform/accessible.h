// What assistive tools (screen readers) learn of a window's client area.
//
// The program draws its client area itself, so the layer cannot see what is
// on it; the program names the parts a sighted user reads and presses
// instead.  Each part is a button with an id of the program's choosing, a
// place in client coordinates, a name (Windows-1252) and one action, Press.
// Tools list a window's parts in the order of their ids.  Nothing here
// changes what is drawn or adds a key binding.
#pragma once

#include <functional>

#include "platform/types.h"

// Makes `part` of `window` a button named `name` at `area`.  A tool's press
// runs `press` later, as a message of its own, while the window exists.
// Exposing an existing part again replaces it; tools are told when a part
// appears and when its name changes, and a screen reader speaks the new
// name of the part that has the focus.
void ExposeButton(HWND window, int part, const RECT& area, const char* name, std::function<void()> press);

// Makes `part` of `window` (exposed now or later) the object that has the
// focus whenever the window's client area has the keyboard, as the window
// does while it is active: tools are told each time the window gets the
// keyboard back, so that a screen reader reads that part.
void FocusPart(HWND window, int part);
