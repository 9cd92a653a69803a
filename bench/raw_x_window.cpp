// The floor of the idle benchmark: the least an X client with the program's
// window and tick does.  A window of the main window's size; every 60 ms
// the seven 19 x 17 tiles of the button bar get their next frame, sent as
// one image of the strip they lie in, clipped to the tiles (two requests a
// tick).  Plain Xlib, no toolkit; it runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The tiles' left edges in the client area, each 19 x 17 at y 2; the client
// area lies below a 20-pixel menu bar.
constexpr std::array<int, 7> kLefts = {70, 99, 128, 157, 186, 215, 244};
constexpr int kTileWidth = 19, kTileHeight = 17, kTop = 20 + 2;
constexpr int kStripLeft = 70, kStripWidth = 244 + kTileWidth - 70;

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "raw_x_window: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 409, 426, 0,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "Lexmora");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStripWidth * kTileHeight));
  XImage* strip = XCreateImage(display, DefaultVisual(display, screen),
                               static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), kStripWidth, kTileHeight, 32, 0);
  std::array<XRectangle, kLefts.size()> tiles{};
  for (std::size_t i = 0; i < kLefts.size(); ++i) {
    tiles[i] = XRectangle{static_cast<short>(kLefts[i] - kStripLeft), 0, kTileWidth, kTileHeight};
  }
  XSetClipRectangles(display, gc, kStripLeft, kTop, tiles.data(), static_cast<int>(tiles.size()), YXBanded);

  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  const itimerspec period{{0, 60'000'000}, {0, 60'000'000}};
  timerfd_settime(timer, 0, &period, nullptr);
  std::array<pollfd, 2> waits{pollfd{ConnectionNumber(display), POLLIN, 0}, pollfd{timer, POLLIN, 0}};
  std::uint32_t frame = 0;
  for (;;) {
    XFlush(display);
    if (poll(waits.data(), waits.size(), -1) < 0) continue;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if ((waits[1].revents & POLLIN) == 0) continue;
    std::uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) != sizeof expirations) continue;
    ++frame;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = (frame * 0x010203u + static_cast<std::uint32_t>(i)) & 0xFFFFFFu;
    XPutImage(display, window, gc, strip, 0, 0, kStripLeft, kTop, kStripWidth, kTileHeight);
  }
}
