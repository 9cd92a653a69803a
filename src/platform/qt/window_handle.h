// Inside the layer: a window handle, the Qt side of a window.  It owns the
// window's widgets, its client area's surface with the pending paint and
// what was drawn since the last flush, its timers and the parts it exposes
// to assistive tools; the rest of the layer goes through its calls.
#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/framework.h"
#include "qt/accessibility.h"
#include "qt/window_widget.h"

struct WindowTimer {
  UINT id;
  int qtTimerId;
};

struct WindowSpec {
  std::function<void(TMessage&)> dispatch;  // the object's routing of a message
  const char* title;                        // Windows-1252
  DWORD style;
  int x;  // CW_USEDEFAULT: left to the window system
  int y;
  int clientWidth;
  int clientHeight;
  const struct MenuTemplate* menu;
  HICON icon;
  HCURSOR cursor;
};

// A class; `struct` only because the public headers declare it so.
struct HWND__ final : private WindowEvents {
 public:
  // Makes a window; the whole client area is then waiting to be painted.
  static HWND Create(const WindowSpec& spec);
  // Destroys the window: with `notify`, WM_DESTROY reaches it first.  Its
  // timers stop, its parts leave the tools' view, then what WhenDestroyed
  // left runs; widgets in the middle of an event go once it is over.
  // Nothing for a window not live.  The object clears its own HWindow.
  static void Destroy(HWND window, bool notify);
  // True for a window that exists.
  static bool IsLive(HWND window);
  // The live window whose client area is `client`, or null.
  static HWND OfClient(const QWidget* client);

  // Dispatches one message through the window's routing; nothing when the
  // window is not live.
  static void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs `action` as if it were a message delivered to the window: the
  // window may be destroyed inside it.  Nothing when it is not live.
  static void RunAsDelivery(HWND window, const std::function<void()>& action);
  // `callback` runs once the window has been destroyed.
  void WhenDestroyed(std::function<void()> callback) { whenDestroyed_ = std::move(callback); }

  QWidget* Top() const { return top_; }        // the top-level window, with the menu bar
  QWidget* Client() const { return client_; }  // the client area, below the menu bar
  // Shows the window and makes it the active one, with the keyboard.
  void Show();

  // The client area's persistent surface: paints draw into it, the screen
  // shows it.
  QImage& Surface() { return surface_; }
  // Where the screen has more than one pixel to the point: the surface at
  // the screen's resolution (its device pixel ratio set), which every
  // drawing call draws into as well, texts at that resolution, and which
  // the screen shows instead.  Null at one pixel to the point.
  QImage* Detail() { return detail_.isNull() ? nullptr : &detail_; }
  // Adds `rect` (cut to the client area) to the pending paint, which runs
  // when the event loop gets to it.
  void Invalidate(const QRect& rect);
  bool PaintPending() const { return !invalid_.isEmpty(); }
  // Runs the pending paint now, if there is one: WM_PAINT, inside which the
  // window may be destroyed.
  void RunPendingPaint();
  // The pending paint's rectangle, which a paint context is limited to; no
  // paint is pending after it.
  QRect TakeInvalid();
  // Records that a drawing call changed `rect` of the surface.
  void NoteDrawn(const QRect& rect);
  // Sends what was drawn since the last flush to the screen and returns it
  // (the pieces, or their bounding rectangle), valid until the next drawing.
  std::span<const QRect> FlushDrawn();

  // Starts timer `id`, again with the new period if it runs; false when Qt
  // has no timer to give.
  bool StartTimer(UINT id, int period);
  // False when timer `id` does not run.
  bool StopTimer(UINT id);
  const std::vector<WindowTimer>& Timers() const { return timers_; }

  // The client area's parts as assistive tools see them, and its focus.
  ClientAccessibility& Accessibility() { return *accessibility_; }

 private:
  explicit HWND__(const WindowSpec& spec);
  ~HWND__();

  void Send(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintRequestArrived() override;
  void TimerExpired(int qtTimerId) override;
  const QImage& Shown() const override { return surface_; }
  const QImage* ShownInDetail() const override { return detail_.isNull() ? nullptr : &detail_; }

  std::function<void(TMessage&)> dispatch_;
  TopLevelWidget* top_;
  ClientWidget* client_ = nullptr;
  std::function<void()> whenDestroyed_;

  QImage surface_;
  QImage detail_;
  QRect invalid_;
  bool paintPosted_ = false;
  // The window icon's pictures at its other sizes, offered to the desktop
  // once the window's first picture is on the screen: reading them and
  // sending them all to the window system (90 KB on X) would otherwise
  // come before it.  Empty once offered.
  QStringList otherIconSizes_;
  static constexpr int DrawnCapacity = 16;
  std::array<QRect, DrawnCapacity> drawn_{};
  int drawnCount_ = 0;
  // On X, where the client area paints on the screen: what of a drawing
  // larger than one put is to be put again, and when (see FlushDrawn).
  QRect putAgain_;
  QTimer putAgainTimer_;

  std::vector<WindowTimer> timers_;
  std::unique_ptr<ClientAccessibility> accessibility_;
};

// The top-level Qt widget of `window`, or null for 0 or a window not live:
// dialogs, message boxes and the help window take it as their parent.
QWidget* TopLevelWidgetOf(HWND window);

// The pixels of `rect`, which ends before its right and bottom edges.
QRect RectOf(const RECT& rect);
