// What assistive tools (screen readers) learn of a window's client area.
//
// The program draws its client area itself, so the layer cannot see what is
// on it; the program names the parts a sighted user reads instead: texts,
// and buttons a tool may press.  Each part has an id of the program's
// choosing, a place in client coordinates and a text (Windows-1252).  Tools
// list a window's parts in the order of their ids.  Nothing here changes
// what is drawn or adds a key binding.
#pragma once

#include <functional>

#include "platform/types.h"

// Makes `part` of `window` a button named `name` at `area`.  A tool's press
// runs `press` later, as a message of its own, while the window exists.
// Exposing an existing part again replaces it.
void ExposeButton(HWND window, int part, const RECT& area, const char* name, std::function<void()> press);

// Makes `part` of `window` a text at `area` reading the `length` bytes of
// `text`.  Tools are told when a part appears and when its text changes.
void ExposeText(HWND window, int part, const RECT& area, const char* text, int length);
