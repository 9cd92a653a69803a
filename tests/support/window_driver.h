// Driving a window without waiting on real time: delivering messages,
// placing the pointer, running paints and reading the window's surface.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/gdi_events.h"

namespace support {

// Creates the window (as Run does for the main window, without showing it
// or running a loop), so that it has an HWindow, a surface and its timer.
void CreateWindowFor(TWindow& window);

// A window whose class carries the program's icon resource `icon`.
class IconicWindow final : public TWindow {
 public:
  explicit IconicWindow(const char* icon) : TWindow(nullptr, "Iconic"), icon_(icon) {}
  void GetWindowClass(WNDCLASS& AWndClass) override;

 private:
  const char* icon_;
};

// Dispatches a message to the window now, through its routing table.
void Send(TWindowsObject& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// One WM_TIMER of timer 1.
void Tick(TWindowsObject& window);
// The window's timers as the window system holds them.
struct TimerSetting {
  UINT id;
  int period;  // ms
  bool operator==(const TimerSetting&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const TimerSetting& timer) {
    return out << "timer " << timer.id << " of " << timer.period << " ms";
  }
};
std::vector<TimerSetting> TimersOf(TWindow& window);
// Runs out timer `id` of the window once, as its period's end does, through
// the window system's delivery; false when the window has no such timer.
bool FireTimer(TWindow& window, UINT id);
// A menu command, as choosing the menu item sends it.
void Command(TWindowsObject& window, int id);
// What a window's menu bar hands its messages to: delivery to the window
// while it lives, as the window's own menu bar has.
std::function<void(UINT, WPARAM, LPARAM)> MessagesTo(TWindow& window);

// Puts the pointer where GetCursorPos + ScreenToClient will find it at
// (x, y) of the window's client area.
void PlacePointer(TWindow& window, int x, int y);

// Presses or releases the left mouse button at (x, y) of the window's client
// area as Qt reports it, for the layer to deliver or not: a point outside
// the client area is one the window does not hear of.
void QtPress(TWindow& window, int x, int y);
void QtRelease(TWindow& window, int x, int y);

// Whether the wait cursor is on: set by SetCursor(IDC_WAIT) and not yet
// taken back by the arrow.
bool WaitCursorOn();

// Runs the window's pending paint now, if one was requested.
void FlushPaint(TWindow& window);
// True while a paint has been requested and not yet run.
bool PaintPending(TWindow& window);

// A bitmap of one colour (0xRRGGBB), as LoadBitmap gives, for drawing tests.
HBITMAP MakeSolidBitmap(int width, int height, std::uint32_t rgb);

// Draws `bitmap` at its natural size at (x, y) of `dc` through a memory
// context, as the program draws its bitmaps.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);

// The client area's surface as 0xRRGGBB pixels, row by row.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Surface ReadSurface(TWindow& window);

// While it lives, keeps what each window's last flush sent to the screen.
class FlushLog final : platform_gdi_events::Watcher {
 public:
  FlushLog();
  ~FlushLog() override;
  // The rectangles the window's last flush sent: what its drawing calls
  // changed, nothing more.
  std::vector<RECT> Last(const TWindow& window) const;

 private:
  void Loaded(HBITMAP, const char*) override {}
  void Deleted(HBITMAP) override {}
  void Flushed(HWND window, const std::vector<RECT>& rects) override { last_[window] = rects; }
  platform_gdi_events::Watcher* previous_;
  std::map<HWND, std::vector<RECT>> last_;
};

}  // namespace support
