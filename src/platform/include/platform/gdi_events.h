// Bitmaps as a watcher sees them come and go, and what goes to the screen:
// the test library installs one to check which resources the program loads,
// in which order it lets them go and what its drawing sends to the screen.
// The program never installs one.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform_gdi_events {

class Watcher {
 public:
  virtual ~Watcher() = default;
  // LoadBitmap made `bitmap` from the resource `name`.
  virtual void Loaded(HBITMAP bitmap, const char* name) = 0;
  // DeleteObject is about to delete `bitmap`.
  virtual void Deleted(HBITMAP bitmap) = 0;
  // What the window's drawing changed went to the screen: these rectangles
  // of its client area, nothing more.
  virtual void Flushed(HWND, const std::vector<RECT>&) {}
};

// Installs `watcher` (nullptr for none), which the caller keeps alive;
// returns the one installed before.
Watcher* SetWatcher(Watcher* watcher);

}  // namespace platform_gdi_events
