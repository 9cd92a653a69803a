// The client area's persistent surface: paint requests, the paint's
// region, and sending only what was drawn to the screen.
#include <QRegion>

#include "platform/user.h"
#include "qt/window_handle.h"
#include "qt/window_widget.h"

void InvalidateRect(HWND window, const RECT* rect, BOOL) {
  if (!platform_window::IsLiveWindow(window)) return;
  const QRect whole = window->surface.rect();
  // RECT leaves out its right and bottom edges while QRect's corner points are included, hence the
  // - 1: left 0 and right 10 give columns 0 to 9, a width of 10.
  const QRect asked =
      rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & whole
           : whole;
  if (asked.isEmpty()) return;
  // A single rectangle is kept, so separate requests grow it to the box around them all.
  window->invalid |= asked;
  // While a request is outstanding, further calls only widen the rectangle.
  if (!window->paintPosted) {
    window->paintPosted = true;
    window->client->PostPaintRequest();
  }
}

namespace platform_window {

void RunPendingPaint(HWND window) {
  if (!IsLiveWindow(window) || window->invalid.isEmpty()) return;
  Deliver(window, WM_PAINT, 0, 0);
}

QRect TakeInvalid(HWND window) {
  if (!IsLiveWindow(window)) return QRect();
  const QRect taken = window->invalid;
  // Emptied on taking, so that whatever is invalidated afterwards starts a fresh rectangle.
  window->invalid = QRect();
  return taken;
}

void NoteDrawn(HWND window, const QRect& rect) {
  if (rect.isEmpty()) return;
  if (window->drawnCount == HWND__::DrawnCapacity) {
    // Too many pieces: send their bounding rectangle instead.
    QRect all = rect;
    for (const QRect& piece : window->drawn) all |= piece;
    window->drawn[0] = all;
    window->drawnCount = 1;
    return;
  }
  window->drawn[static_cast<std::size_t>(window->drawnCount++)] = rect;
}

void FlushDrawn(HWND window) {
  if (!IsLiveWindow(window) || window->drawnCount == 0) return;
  // Copied before the count is reset, and even when the client is hidden.
  window->lastFlushed.assign(window->drawn.begin(), window->drawn.begin() + window->drawnCount);
  if (window->client->isVisible()) {
    QRegion region;
    region.setRects(window->drawn.data(), window->drawnCount);
    window->client->update(region);
  }
  // Reset in either case: pieces drawn while the client is hidden are dropped, not kept for later.
  window->drawnCount = 0;
}

}  // namespace platform_window
