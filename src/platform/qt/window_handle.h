// Inside the layer: what a window handle stands for, and the calls the
// layer's parts use to deliver messages to a window and to paint it.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "platform/framework.h"
#include "platform/user.h"

class ClientWidget;
class QMenuBar;
class QWidget;

struct WindowTimer {
  UINT id;
  int qtTimerId;
  TIMERPROC callback;
};

// A part of the client area that assistive tools are told of (see
// platform/accessible.h).
struct ExposedPart {
  int id;
  QRect area;        // client coordinates
  QString text;      // a button's name, or what a text reads
  std::function<void()> press;  // set for a button only
  unsigned accessibleId = 0;    // its interface among Qt's accessible ones
};

struct HWND__ {
  TWindowsObject* object = nullptr;
  QWidget* top = nullptr;         // the top-level Qt window
  ClientWidget* client = nullptr; // the client area, below the menu bar
  QMenuBar* menuBar = nullptr;    // null for a window without a menu

  // The client area's persistent surface: paints draw into it, the screen
  // shows it.
  QImage surface;

  // The pending paint: the part of the client area to repaint.
  QRect invalid;
  bool paintPosted = false;

  // What drawing calls put on the surface since the last flush to the screen.
  static constexpr int DrawnCapacity = 16;
  std::array<QRect, DrawnCapacity> drawn{};
  int drawnCount = 0;
  // What the last flush sent to the screen (bounding rectangles), for tests.
  std::vector<QRect> lastFlushed;

  std::vector<WindowTimer> timers;

  // Sorted by id.
  std::vector<ExposedPart> parts;
};

namespace platform_window {

struct WindowSpec {
  const char* title;  // Windows-1252
  DWORD style;
  int x;              // CW_USEDEFAULT: left to the window system
  int y;
  int clientWidth;
  int clientHeight;
  const struct MenuTemplate* menu;
  HICON icon;
  HCURSOR cursor;
};

// Makes the Qt side of a window for `object`; the whole client area is
// then waiting to be painted.
HWND CreateWindowHandle(TWindowsObject* object, const WindowSpec& spec);
// Destroys the window: with `notify`, WM_DESTROY reaches the object first.
// Kills its timers, sets the object's HWindow to 0, and, for the main
// window, ends the message loop.
void DestroyWindowHandle(HWND window, bool notify);
// True for a window that exists.
bool IsLiveWindow(HWND window);

// Dispatches one message to the window's object through its routing table.
void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs `action` as if it were a message delivered to the window: the window
// may be destroyed inside it.  Nothing runs when the window is gone.
void RunAsDelivery(HWND window, const std::function<void()>& action);

// Runs the pending paint now, if there is one: WM_PAINT to the window.
void RunPendingPaint(HWND window);
// The rectangle a paint context of the window is limited to: the pending
// paint's, taken by BeginPaint.
QRect TakeInvalid(HWND window);
// Records that a drawing call changed `rect` of the surface.
void NoteDrawn(HWND window, const QRect& rect);
// Sends what was drawn since the last flush to the screen.
void FlushDrawn(HWND window);

}  // namespace platform_window

namespace platform_app {
// The main window has been destroyed: the message loop ends.
void MainWindowDestroyed();
}  // namespace platform_app
