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
#include <QRegion>
#include <cstdint>
#include <vector>

class QImage;
class QWidget;

class X11Flush final : public QObject {
 public:
  // Makes `client`, the client area of a top-level window not yet shown,
  // paint on the screen when the screen stores pixels as the surface does,
  // at one pixel to the point: then what puts its pixels there, which lives
  // as long as `client` does; null otherwise (not on X, another screen
  // format or scale), and `client` is painted through Qt's backing store.
  static X11Flush* PaintOnScreen(QWidget& client);

  // Puts `rect` of `surface` (what `client` shows, one pixel for one) into
  // the client area's window; false, with nothing sent, when it cannot (a
  // window not exposed, a pixel format or scale other than the screen's, or
  // a rectangle too large for one request), and Qt must flush it.
  bool Put(const QImage& surface, const QRect& rect);
  // Puts all of `region`, in as many puts as it takes.
  void PutAll(const QImage& surface, const QRegion& region);

 private:
  X11Flush(QWidget& client, void* connection);

  QWidget& client_;
  void* connection_;  // the X connection
  std::uint32_t gc_ = 0;
  std::uintptr_t gcWindow_ = 0;
  std::vector<std::uint32_t> pixels_;  // the rows of the last put
};
