// Inside the layer: the Qt widgets of a window.  The top-level widget holds
// the menu bar and the client area; each turns its Qt events into the
// window's messages.
#pragma once

#include <QWidget>

#include "platform/types.h"

// Records where the pointer was seen over a client area (global
// coordinates).  On Wayland that is all a program learns of the pointer:
// GetCursorPos answers from it there.
void NotePointerSeen(QPoint global);

// The client area: shows the window's surface and reports the pointer, the
// keyboard, timers and paint requests.
class ClientWidget final : public QWidget {
 public:
  ClientWidget(HWND window, QWidget* parent);

  // Null once the window has been destroyed: events arriving after that are
  // dropped.
  HWND window;

  // Asks for the window's pending paint to run when the event loop gets to it.
  void PostPaintRequest();

 protected:
  bool event(QEvent* event) override;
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

// The top-level window: reports moves, activation and the window manager's
// close request.
class TopLevelWidget final : public QWidget {
 public:
  explicit TopLevelWidget(HWND window);

  HWND window;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
