// Inside the layer: the Qt widgets of a window.  The top-level widget holds
// the menu bar and the client area; each turns its Qt events into the
// window's messages and hands them up through the window's events.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "platform/types.h"

class X11Flush;

// Where the pointer was last seen over a client area (global coordinates),
// if it was.  On Wayland that is all a program learns of the pointer:
// GetCursorPos answers from it there.
std::optional<QPoint> PointerLastSeen();

// What the widgets of a window hand up to it.  The window fills them in and
// takes them back when it goes: a widget that outlives its window (deleted
// once the event being handled is over) reports nothing.
class WindowEvents {
 public:
  // A message for the window, as the window system sends it; the window may
  // be destroyed inside.
  virtual void Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The paint request of PostPaintRequest has come up in the event loop.
  virtual void PaintRequestArrived() = 0;
  // The client area's Qt timer `qtTimerId` has run out.
  virtual void TimerExpired(int qtTimerId) = 0;
  // What the client area shows, one pixel to the point.
  virtual const QImage& Shown() const = 0;
  // The same at the screen's resolution, where that is not one pixel to the
  // point (its device pixel ratio set), or null: the screen shows this one
  // then.
  virtual const QImage* ShownInDetail() const = 0;

 protected:
  ~WindowEvents() = default;
};

// The client area: shows the window's surface and reports the pointer, the
// keyboard, timers and paint requests.
class ClientWidget final : public QWidget {
 public:
  explicit ClientWidget(QWidget* parent);

  WindowEvents* events = nullptr;
  // On X, where the client area paints on the screen: what puts its pixels
  // there.  Null where it is painted through Qt's backing store.
  X11Flush* onScreen = nullptr;

  // Asks for PaintRequestArrived when the event loop gets to it, behind the
  // messages already queued.
  void PostPaintRequest();

 protected:
  bool event(QEvent* event) override;
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void DeliverPointer(UINT message, QMouseEvent* event);
};

// The top-level window: reports moves (with the client area's origin),
// activation and the window manager's close request.
class TopLevelWidget final : public QWidget {
 public:
  WindowEvents* events = nullptr;
  QWidget* client = nullptr;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
