// The pointer: its position and the system's cursors.
#include <QCursor>
#include <QGuiApplication>

#include "platform/user.h"
#include "qt/gdi_objects.h"
#include "qt/window_handle.h"
#include "qt/window_system.h"

namespace {

HCURSOR__ arrowCursor{Qt::ArrowCursor};
HCURSOR__ waitCursor{Qt::WaitCursor};
HCURSOR__ blankCursor{Qt::BlankCursor};
HCURSOR currentCursor = &arrowCursor;
bool overriding = false;

}  // namespace

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  // Qt on Wayland knows the pointer only from where it entered a window.
  // Workaround (Qt 6.4.2; docs/desktops.md, "Workarounds").
  const QPoint at = OnWayland() && PointerLastSeen() ? *PointerLastSeen() : QCursor::pos();
  *point = POINT{at.x(), at.y()};
  return TRUE;
}

void ScreenToClient(HWND window, POINT* point) {
  if (!point || !HWND__::IsLive(window)) return;
  const QPoint at = window->Client()->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{at.x(), at.y()};
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  if (instance || !IsIntResource(name)) return nullptr;  // no cursors of the program's own
  if (name == IDC_ARROW) return &arrowCursor;
  if (name == IDC_WAIT) return &waitCursor;
  return nullptr;
}

// The wait cursor (or none, for 0) overrides every window's cursor until the
// arrow is set again, which gives each window back its own.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = currentCursor;
  const HCURSOR shown = cursor ? cursor : &blankCursor;
  if (shown == currentCursor) return previous;
  if (shown == &arrowCursor) {
    QGuiApplication::restoreOverrideCursor();
    overriding = false;
  } else if (overriding) {
    QGuiApplication::changeOverrideCursor(QCursor(shown->shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shown->shape));
    overriding = true;
  }
  // Qt hands the change to the window system at once, without waiting for
  // the event loop.
  currentCursor = shown;
  return previous == &blankCursor ? nullptr : previous;
}
