// The client area is a persistent surface: paints draw into it, what they
// do not draw stays, and only what they drew goes to the screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

// Colours are 0xRRGGBB with no alpha byte, so a pixel read straight from a QImage has to be masked
// before it is compared.
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;

// A window whose drawing a test can replace between paints, with a count of the paints that ran.
class PaintedWindow : public TWindow {
 public:
  PaintedWindow() : TWindow(nullptr, "Painted") {
    Attr.Style = WS_CAPTION;
    // The frame takes 2 pixels from each dimension and the caption 20 from the height: 302 - 2 =
    // 300 and 152 - 2 - 20 = 130.
    Attr.W = 302;
    Attr.H = 152;  // a 300 x 130 client area
  }
  // Starts as a function that draws nothing, since calling an empty std::function throws when a
  // paint comes before the test sets its own.
  std::function<void(HDC)> paint = [](HDC) {};
  int paints = 0;
  void Paint(HDC PaintDC, PAINTSTRUCT&) override {
    ++paints;
    paint(PaintDC);
  }
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The pixels of `rect` that are not `colour`.
int CountOther(const support::Surface& surface, QRect rect, std::uint32_t colour) {
  int other = 0;
  // QRect's right() and bottom() are the last column and row inside it, hence <=. QRect(10, 19,
  // 40, 21) covers columns 10 to 49 and rows 19 to 39.
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) other += surface.At(x, y) != colour;
  }
  return other;
}

TEST(PaintSurface, APaintThatDrawsPartOfTheSurfaceLeavesTheRestAndFlushesOnlyWhatItDrew) {
  PaintedWindow window;
  support::CreateWindowFor(window);
  support::FlushLog flushes;
  HBITMAP red = support::MakeSolidBitmap(40, 30, Red);
  HBITMAP tile = support::MakeSolidBitmap(19, 17, Blue);
  window.paint = [&](HDC dc) { support::DrawBitmap(dc, red, 10, 10); };
  support::FlushPaint(window);
  ASSERT_EQ(window.paints, 1) << "a new window is painted whole";

  window.paint = [&](HDC dc) {
    // The tiles start at x = 70, 99 and so on to 244. Each is 19 wide with a gap of 10 after it,
    // and the last ends before 263, inside the 300 pixels of the client area.
    for (int i = 0; i < 7; ++i) support::DrawBitmap(dc, tile, 70 + 29 * i, 2);
  };
  // A null rectangle asks for the whole client area; FALSE asks for no erasing, without which the
  // first bitmap could not stay.
  InvalidateRect(window.HWindow, nullptr, FALSE);
  support::FlushPaint(window);
  ASSERT_EQ(window.paints, 2);

  const support::Surface surface = support::ReadSurface(window);
  // The tiles take rows 2 to 18, so this is the part of the red bitmap below them.
  EXPECT_EQ(CountOther(surface, QRect(10, 19, 40, 21), Red), 0) << "the first paint's bitmap stays";
  EXPECT_EQ(surface.At(0, 0), White);
  EXPECT_EQ(surface.At(299, 129), White);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(CountOther(surface, QRect(70 + 29 * i, 2, 19, 17), Blue), 0) << "tile " << i;
    EXPECT_EQ(surface.At(70 + 29 * i + 19, 10), White) << "right of tile " << i;
  }
  const std::vector<RECT> flushed = flushes.Last(window);
  // Seven rectangles and not one around them all, as the gaps were not drawn. The assertion also
  // guards the indexing below.
  ASSERT_EQ(flushed.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    // A RECT's right and bottom lie just outside it, so tile 0 is {70, 2, 89, 19}.
    EXPECT_TRUE(flushed[i] == (RECT{70 + 29 * i, 2, 89 + 29 * i, 19})) << "tile " << i;
  }
  // The paint function refers to these handles, so they are deleted after the last paint that uses
  // them.
  DeleteObject(red);
  DeleteObject(tile);
}

TEST(PaintSurface, ThePaintContextIsLimitedToTheRepaintedRegionButGetDCIsNot) {
  PaintedWindow window;
  support::CreateWindowFor(window);
  // Uses up the first paint of the whole window while the handler draws nothing, so that the next
  // one is limited to the region asked for.
  support::FlushPaint(window);
  HBITMAP red = support::MakeSolidBitmap(100, 100, Red);
  HBITMAP blue = support::MakeSolidBitmap(10, 10, Blue);
  window.paint = [&](HDC dc) {
    support::DrawBitmap(dc, red, 0, 0);
    HDC whole = GetDC(window.HWindow);
    // This square lies wholly outside the invalidated region, so it appears just if the context
    // from GetDC ignores that region, even during a paint.
    support::DrawBitmap(whole, blue, 150, 100);
    ReleaseDC(window.HWindow, whole);
  };
  // Covers columns 5 to 29 and rows 5 to 19, the same 25 x 15 pixels as the QRect checked below.
  const RECT region{5, 5, 30, 20};
  InvalidateRect(window.HWindow, &region, FALSE);
  support::FlushPaint(window);

  const support::Surface surface = support::ReadSurface(window);
  EXPECT_EQ(CountOther(surface, QRect(5, 5, 25, 15), Red), 0);
  // These three points touch the region on its left, right and lower side. The 100 x 100 bitmap
  // covers them all, so without clipping they would be red.
  EXPECT_EQ(surface.At(4, 5), White);
  EXPECT_EQ(surface.At(30, 10), White);
  EXPECT_EQ(surface.At(10, 20), White);
  EXPECT_EQ(CountOther(surface, QRect(150, 100, 10, 10), Blue), 0);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(PaintSurface, RequestsWaitForTheEventLoopAndCoalesceIntoOnePaint) {
  PaintedWindow window;
  support::CreateWindowFor(window);
  support::FlushPaint(window);
  InvalidateRect(window.HWindow, nullptr, FALSE);
  InvalidateRect(window.HWindow, nullptr, FALSE);
  EXPECT_TRUE(support::PaintPending(window));
  EXPECT_EQ(window.paints, 1);
  // Delivers the queued request; until then the count has stayed at the one paint made above.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window.paints, 2);
  EXPECT_FALSE(support::PaintPending(window));
}

TEST(PaintSurface, TheScreenShowsTheSurfaceAgainAfterBeingCoveredWithoutAnotherPaint) {
  PaintedWindow window;
  support::CreateWindowFor(window);
  HBITMAP red = support::MakeSolidBitmap(40, 30, Red);
  window.paint = [&](HDC dc) { support::DrawBitmap(dc, red, 10, 10); };
  QWidget* top = window.HWindow->Top();
  top->show();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(window.paints, 1);

  // Hiding and showing makes the widget draw itself again, which must come from the kept surface
  // and not from another Paint.
  top->hide();
  top->show();
  // Comparing QImages takes their format into account, so the grab is converted before it is
  // compared with the surface.
  const QImage shown = window.HWindow->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(window.paints, 1);
  EXPECT_EQ(shown, window.HWindow->Surface());
  EXPECT_EQ(shown.pixel(20, 20) & 0xFFFFFF, Red);
  DeleteObject(red);
}

}  // namespace
