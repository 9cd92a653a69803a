// What the screen shows of the main window at the screen's scale: run at
// one, one and a half and two pixels to the point (QT_SCALE_FACTOR, set
// for each run in this folder's CMakeLists.txt).  The card's text and the
// lettered name below the card are drawn at the screen's resolution; the
// artwork is enlarged so that its lines keep one width; at one pixel to the
// point the screen shows the surface as it is.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/user.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"

namespace {

// Where the side's text is written: client pixels, right and bottom
// excluded.
constexpr QRect TextBand(66, 190, 300, 22);
// Where the program's name is lettered below the card.
constexpr QRect NameBox(140, 303, 141, 62);

class ScreenAtScale : public ::testing::Test {
 protected:
  void SetUp() override {
    support::CreateWindowFor(window);
    std::strcpy(Word, "Quick brown fox jumps over 42");
    side = 0;
    start = 0;
    InvalidateRect(window.HWindow, nullptr, FALSE);
    support::FlushPaint(window);
    const QPixmap grabbed = window.HWindow->Client()->grab();
    ratio = grabbed.devicePixelRatio();
    screen = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  }

  QRgb Surface(int x, int y) const { return window.HWindow->Surface().pixel(x, y) & 0xFFFFFF; }
  QRgb Screen(int x, int y) const { return screen.pixel(x, y) & 0xFFFFFF; }

  TTarnwickWindow window{nullptr, "Lexmora"};
  QImage screen;  // what the client area shows, in the screen's pixels
  qreal ratio = 1;
};

TEST_F(ScreenAtScale, AtOnePixelToThePointTheScreenShowsTheSurface) {
  if (ratio != 1) GTEST_SKIP() << "at scale " << ratio;
  ASSERT_EQ(screen.size(), window.HWindow->Surface().size());
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) ASSERT_EQ(Screen(x, y), Surface(x, y)) << x << "," << y;
}

// Text enlarged from one pixel to the point shows every one of its grey
// edge pixels as a square of equal pixels; text drawn at the screen's
// resolution has edges one screen pixel wide.
TEST_F(ScreenAtScale, TheCardsTextIsDrawnAtTheScreensResolution) {
  if (ratio != 2) GTEST_SKIP() << "counted in squares of two pixels; at scale " << ratio;
  int edges = 0;
  int repeated = 0;
  for (int y = TextBand.top(); y <= TextBand.bottom(); ++y) {
    for (int x = TextBand.left(); x <= TextBand.right(); ++x) {
      const QRgb square[] = {Screen(2 * x, 2 * y), Screen(2 * x + 1, 2 * y), Screen(2 * x, 2 * y + 1),
                             Screen(2 * x + 1, 2 * y + 1)};
      bool grey = false;
      for (QRgb pixel : square) grey |= pixel != 0x000000 && pixel != 0xFFFFFF;
      if (!grey) continue;
      ++edges;
      repeated += square[0] == square[1] && square[0] == square[2] && square[0] == square[3];
    }
  }
  ASSERT_GT(edges, 50) << "no text drawn";
  EXPECT_LT(repeated * 4, edges) << repeated << " of " << edges << " edge squares are one pixel repeated";
}

// The name is lettered in black with dark grey edges on the cyan field:
// enlarged, every square of two pixels holding an edge would be one colour.
TEST_F(ScreenAtScale, TheNameBelowTheCardIsDrawnAtTheScreensResolution) {
  if (ratio != 2) GTEST_SKIP() << "counted in squares of two pixels; at scale " << ratio;
  constexpr QRgb Cyan = 0x00FFFF, Black = 0x000000;
  int edges = 0;
  int repeated = 0;
  for (int y = NameBox.top(); y <= NameBox.bottom(); ++y) {
    for (int x = NameBox.left(); x <= NameBox.right(); ++x) {
      const QRgb square[] = {Screen(2 * x, 2 * y), Screen(2 * x + 1, 2 * y), Screen(2 * x, 2 * y + 1),
                             Screen(2 * x + 1, 2 * y + 1)};
      bool edge = false;
      for (QRgb pixel : square) edge |= pixel != Cyan && pixel != Black;
      if (!edge) continue;
      ++edges;
      repeated += square[0] == square[1] && square[0] == square[2] && square[0] == square[3];
    }
  }
  ASSERT_GT(edges, 100) << "no name drawn";
  EXPECT_LT(repeated * 4, edges) << repeated << " of " << edges << " edge squares are one pixel repeated";
}

// The stack of cards left of the front card: vertical black lines one
// pixel wide in the artwork, white on either side.  Each carries the ink of its width at the
// screen's scale, wherever it falls on the screen's pixels.
TEST_F(ScreenAtScale, TheCardStacksLinesKeepOneWidth) {
  const int row = 209;  // through the middle of the drawn card
  std::vector<int> lines;
  for (int x = 1; x < 64; ++x) {
    if (Surface(x, row) == 0x000000 && Surface(x - 1, row) == 0xFFFFFF && Surface(x + 1, row) == 0xFFFFFF)
      lines.push_back(x);
  }
  ASSERT_GE(lines.size(), 4u) << "the stack's lines were not found";
  const int screenRow = static_cast<int>(std::floor((row + 0.5) * ratio));
  for (int x : lines) {
    // The ink of the screen's pixels that the line and half of each of its
    // neighbours cover, against the white card between the lines.
    const int from = static_cast<int>(std::floor((x - 0.5) * ratio));
    const int to = static_cast<int>(std::ceil((x + 1.5) * ratio));
    double ink = 0;
    for (int column = from; column < to; ++column) ink += (255 - qGray(Screen(column, screenRow))) / 255.0;
    EXPECT_NEAR(ink, ratio, 0.05) << "the line at " << x << " at scale " << ratio;
  }
}

}  // namespace
