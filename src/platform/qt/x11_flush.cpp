#include "qt/x11_flush.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// The most bytes of pixels one put sends: well inside any X server's
// largest request without the big-requests extension (256 KiB); a larger
// region (a full redraw) goes in bands of rows.
constexpr qsizetype kMostBytes = 64 * 1024;

xcb_connection_t* Connection() {
  // The interface is null when Qt runs on another platform than X, and PaintOnScreen then gives
  // up.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The screen stores pixels as the surface does: 24 bits of colour in 32,
// in the byte order of this machine.
bool ScreenMatches(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (screen == nullptr || screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return false;
  }
  bool thirtyTwoBits = false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0; xcb_format_next(&format)) {
    // A depth of 24 says nothing of the storage: a server may pack such pixels into 24 bits, which
    // would not match the surface's 32.
    if (format.data->depth == 24) thirtyTwoBits = format.data->bits_per_pixel == 32;
  }
  bool rgb = false;
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem > 0; xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
      // Only the root window's visual counts; the screen may offer others with different masks.
      if (visual.data->visual_id != screen->root_visual) continue;
      rgb = visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xFF0000 &&
            visual.data->green_mask == 0x00FF00 && visual.data->blue_mask == 0x0000FF;
    }
  }
  return thirtyTwoBits && rgb;
}

}  // namespace

X11Flush::X11Flush(QWidget& client, void* connection)
    : QObject(&client), client_(client), connection_(connection) {}

X11Flush::~X11Flush() {
  // Freed only while the connection it was made on is still Qt's.
  if (gc_ != 0 && Connection() == connection_) {
    xcb_free_gc(static_cast<xcb_connection_t*>(connection_), gc_);
    xcb_flush(static_cast<xcb_connection_t*>(connection_));
  }
}

X11Flush* X11Flush::PaintOnScreen(QWidget& client) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || !ScreenMatches(connection) || client.devicePixelRatioF() != 1.0)
    return nullptr;
  // Workaround (Qt 6.4.2's X11 backing store; docs/desktops.md,
  // "Workarounds"): a native child window that paints on the screen, with
  // no paint engine (ClientWidget::paintEngine), so that Qt keeps none of its
  // pixels in the backing store and its flushes are the layer's puts.
  client.setAttribute(Qt::WA_DontCreateNativeAncestors);
  client.setAttribute(Qt::WA_NativeWindow);
  client.setAttribute(Qt::WA_PaintOnScreen);
  return new X11Flush(client, connection);
}

bool X11Flush::FitsOneRequest(const QRect& rect) {
  return static_cast<qsizetype>(rect.width()) * rect.height() * 4 <= kMostBytes;
}

void X11Flush::Put(const QImage& surface, std::span<const QRect> region) {
  QWindow* window = client_.windowHandle();
  if (window == nullptr || !window->isExposed() || !client_.isVisible()) return;
  if (surface.format() != QImage::Format_RGB32 || client_.devicePixelRatioF() != 1.0) return;
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  const auto target = static_cast<xcb_window_t>(window->winId());
  if (gcWindow_ != target) {
    if (gc_ != 0) xcb_free_gc(connection, gc_);
    gc_ = xcb_generate_id(connection);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, gc_, target, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    gcWindow_ = target;
  }
  // One rectangle round the pieces: the pixels between them are on the
  // screen already, and one put costs less than one for each piece.
  QRect bounds;
  for (const QRect& rect : region) bounds |= rect;
  bounds &= surface.rect();
  if (bounds.isEmpty()) return;
  if (FitsOneRequest(bounds)) {
    PutRect(surface, bounds, target);
  } else {
    for (const QRect& rect : region) {
      const QRect shown = rect & surface.rect();
      if (shown.isEmpty()) continue;
      const int rows = std::max(1, static_cast<int>(kMostBytes / (shown.width() * 4)));
      for (int top = shown.top(); top <= shown.bottom(); top += rows) {
        PutRect(surface, QRect(shown.left(), top, shown.width(), std::min(rows, shown.bottom() + 1 - top)),
                target);
      }
    }
  }
  xcb_flush(connection);
}

void X11Flush::PutRect(const QImage& surface, const QRect& rect, std::uint32_t window) {
  // The rows of the rectangle, one after the other.
  pixels_.resize(static_cast<std::size_t>(rect.width() * rect.height()));
  for (int y = 0; y < rect.height(); ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(surface.constScanLine(rect.top() + y)) + rect.left();
    std::copy(row, row + rect.width(), pixels_.begin() + static_cast<std::ptrdiff_t>(y * rect.width()));
  }
  xcb_put_image(static_cast<xcb_connection_t*>(connection_), XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_,
                static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height()),
                static_cast<std::int16_t>(rect.left()), static_cast<std::int16_t>(rect.top()), 0, 24,
                static_cast<std::uint32_t>(pixels_.size() * 4),
                reinterpret_cast<const std::uint8_t*>(pixels_.data()));
}
