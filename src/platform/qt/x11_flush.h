// Inside the layer: a client area shown straight into its X window.  Qt's
// way there takes five or more requests a flush, and with shared memory a
// round trip whenever a flush overlaps the one before, as the button bar's
// tiles do every tick; a put of the changed rectangle's pixels is one
// request and no wait.
//
// Where the screen stores pixels as the surface does, at one pixel to the
// point, the client area is a window of its own that paints on the screen:
// Qt keeps none of its pixels in the top-level window's backing store, whose
// pages for it are never touched (0.6 MiB the program does not hold), and
// when it is exposed Qt asks it to paint, which puts the surface's pixels
// again.  Elsewhere it is painted through Qt's backing store as on Wayland.
#pragma once

#include <QObject>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

class QImage;
class QWidget;

class X11Flush final : public QObject {
 public:
  // Makes `client`, the client area of a top-level window not yet shown,
  // paint on the screen when the screen stores pixels as the surface does,
  // at one pixel to the point: then what puts its pixels there, which lives
  // as long as `client` does and frees its X resources with it; null
  // otherwise (not on X, another screen format or scale), and `client` is
  // painted through Qt's backing store.
  static X11Flush* PaintOnScreen(QWidget& client);
  ~X11Flush() override;

  // Puts `region` (rectangles) of `surface` (what the client area shows, one pixel for
  // one) into the client area's window: the rectangle round it in one put
  // when that fits one request, else each of its rectangles in bands of
  // rows.  Both the flushes of what was drawn and the exposures come here.
  // Nothing while the window is not exposed: its exposure puts it all.
  void Put(const QImage& surface, std::span<const QRect> region);
  // Whether `rect` goes to the screen in one put.
  static bool FitsOneRequest(const QRect& rect);

 private:
  X11Flush(QWidget& client, void* connection);

  // One request: `rect`, inside the surface and of at most kMostBytes.
  void PutRect(const QImage& surface, const QRect& rect, std::uint32_t window);

  QWidget& client_;
  void* connection_;  // the X connection
  std::uint32_t gc_ = 0;
  std::uint32_t gcWindow_ = 0;         // the window `gc_` was made for
  std::vector<std::uint32_t> pixels_;  // the rows of a put, kept between puts
};
