// Inside the layer: small flushes of a client area put straight into its X
// window.  Qt's way there takes five or more requests a flush, and with
// shared memory a round trip whenever a flush overlaps the one before, as
// the button bar's tiles do every tick; a put of the changed rectangle's
// pixels is one request and no wait.
//
// What is put this way is not in Qt's backing store, whose copy there is
// then out of date; when the window is exposed (uncovered, mapped again),
// Qt would show that copy, so the window first asks Qt to repaint what was
// put, from the surface, which holds the current pixels.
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
  // For the client area `client` of a shown top-level window; it lives as
  // long as `client` does.
  explicit X11Flush(QWidget& client);

  // Puts `rect` of `surface` (what `client` shows, one pixel for one) into
  // the window; false, with nothing sent, when it cannot (not on X, a
  // window not exposed, a pixel format or scale other than the screen's, or
  // a rectangle too large for one request), and Qt must flush it.
  bool Put(const QImage& surface, const QRect& rect);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The screen stores pixels as the surface does: 24 bits of colour in 32,
  // in the byte order of this machine.
  bool ScreenMatches();

  QWidget& client_;
  void* connection_ = nullptr;  // the X connection, once the screen was checked
  QObject* watched_ = nullptr;  // the top-level's window, for its exposures
  std::uint32_t gc_ = 0;
  std::uintptr_t gcWindow_ = 0;
  int screenMatches_ = -1;             // unknown, no, yes
  QRegion put_;                        // put here and not yet repainted by Qt
  std::vector<std::uint32_t> pixels_;  // the rows of the last put
};
