// The drawing calls on window, screen and memory contexts.
#include <gtest/gtest.h>

#include <QRect>
#include <string>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "support/window_driver.h"

namespace {

// Colours are 0xRRGGBB, the layout in which surface pixels are compared here. A Windows COLORREF
// has red in the low byte instead, so the two can't be mixed.
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;

// A 100 x 60 client area, painted white, with a context on it.
class DrawingTest : public ::testing::Test {
 protected:
  // The first paint is flushed before the context is taken, so that it can't come later and wipe
  // out what a test has drawn.
  void SetUp() override {
    window.Attr.Style = WS_POPUP;
    window.Attr.W = 100;
    window.Attr.H = 60;
    support::CreateWindowFor(window);
    support::FlushPaint(window);
    dc = GetDC(window.HWindow);
  }
  void TearDown() override { ReleaseDC(window.HWindow, dc); }

  // Copies `width` x `height` of `bitmap` from (sx, sy) to (x, y).
  BOOL Copy(HBITMAP bitmap, int x, int y, int width, int height, int sx = 0, int sy = 0) {
    // Source and target get the same width and height, because StretchBlt refuses a copy that
    // scales.
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    const BOOL done = StretchBlt(dc, x, y, width, height, memory, sx, sy, width, height, SRCCOPY);
    // Deleting the context also frees the bitmap selected into it. Callers delete their bitmap
    // right after Copy, and DeleteObject refuses one that is still selected.
    DeleteDC(memory);
    return done;
  }
  // The pixels that are not `colour` in `rect`, and in all the rest.
  std::pair<int, int> Count(QRect rect, std::uint32_t colour, std::uint32_t rest = White) {
    const support::Surface surface = support::ReadSurface(window);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        // An empty QRect contains no pixel, so Count(QRect(), White) compares the whole surface
        // with `rest` and its first number is 0.
        if (rect.contains(x, y)) {
          inside += surface.At(x, y) != colour;
        } else {
          outside += surface.At(x, y) != rest;
        }
      }
    }
    // These are counts of mismatches: {0, 0} means that the whole surface is as expected.
    return {inside, outside};
  }

  TWindow window{nullptr, "Drawing"};
  HDC dc = nullptr;
};

TEST_F(DrawingTest, ALoadedBitmapIsCopiedPixelForPixelAtItsNaturalSize) {
  HBITMAP probe = LoadBitmap(ProgramInstance(), "Probe_BMP");
  // The whole bitmap at (40, 20); from its second column on at (60, 20),
  // which starts with the pixels stored in the low halves of bytes.
  support::DrawBitmap(dc, probe, 40, 20);
  EXPECT_TRUE(Copy(probe, 60, 20, 2, 2, 1, 0));
  struct Pixel {
    int x, y;
    std::uint32_t colour;
  };
  // The probe is 3 x 2 pixels: red, green, blue above white, black, red. The white points at (43,
  // 20), (40, 22) and (62, 20) lie just past the copies, so one that is a pixel too wide or too
  // tall fails as well.
  const Pixel expected[] = {
      {40, 20, Red},   {41, 20, Green}, {42, 20, Blue},  {40, 21, White}, {41, 21, Black},
      {42, 21, Red},   {43, 20, White}, {40, 22, White}, {60, 20, Green}, {61, 20, Blue},
      {60, 21, Black}, {61, 21, Red},   {62, 20, White},
  };
  const support::Surface surface = support::ReadSurface(window);
  for (const Pixel& p : expected) EXPECT_EQ(surface.At(p.x, p.y), p.colour) << p.x << "," << p.y;
  DeleteObject(probe);
}

// A loaded bitmap's pixels are read where the program stores them; one
// drawn into gets pixels of its own, and another load of it stays as stored.
TEST_F(DrawingTest, DrawingIntoALoadedBitmapChangesThatBitmapOnly) {
  // Both are loaded before anything is drawn, so pixels shared between the two loads would show
  // the change in `other` too.
  HBITMAP drawnInto = LoadBitmap(ProgramInstance(), "Probe_BMP");
  HBITMAP other = LoadBitmap(ProgramInstance(), "Probe_BMP");
  HBITMAP blue = support::MakeSolidBitmap(2, 1, Blue);
  HDC memory = CreateCompatibleDC(dc);
  SelectObject(memory, drawnInto);
  HDC source = CreateCompatibleDC(dc);
  SelectObject(source, blue);
  // Two blue pixels at (1, 1) cover the last two columns of the second row: white, black, red
  // becomes white, blue, blue.
  EXPECT_TRUE(StretchBlt(memory, 1, 1, 2, 1, source, 0, 0, 2, 1, SRCCOPY));
  // Both contexts go before the bitmaps are used again, since a bitmap can be in only one context
  // at a time and isn't deleted while it is in one.
  DeleteDC(source);
  DeleteDC(memory);
  support::DrawBitmap(dc, drawnInto, 10, 10);
  support::DrawBitmap(dc, other, 20, 10);
  const support::Surface surface = support::ReadSurface(window);
  const std::uint32_t expected[2][2][3] = {
      {{Red, Green, Blue}, {White, Blue, Blue}},  // drawn into
      {{Red, Green, Blue}, {White, Black, Red}},  // as stored
  };
  for (int bitmap = 0; bitmap < 2; ++bitmap) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // Bitmap 0 was drawn at x = 10 and bitmap 1 at x = 20, hence 10 * (bitmap + 1).
        EXPECT_EQ(surface.At(10 * (bitmap + 1) + x, 10 + y), expected[bitmap][y][x])
            << bitmap << ": " << x << "," << y;
      }
    }
  }
  DeleteObject(blue);
  DeleteObject(drawnInto);
  DeleteObject(other);
}

TEST_F(DrawingTest, CopiesAreCutToTheSurfaceAndToTheSource) {
  struct Case {
    int x, y, width, height, sourceX, sourceY;
    QRect drawn;
  };
  // A copy loses the columns and rows that have no target or no source pixel, and the rest stays
  // in place. At (-5, -3), 10 x 10 loses 5 columns and 3 rows, leaving 5 x 7 at the origin. With
  // source x = -4 the first 4 target columns get nothing, so drawing starts at 14 and is 6 wide.
  const Case cases[] = {
      {-5, -3, 10, 10, 0, 0, QRect(0, 0, 5, 7)},      // over the top-left corner
      {95, 55, 10, 10, 0, 0, QRect(95, 55, 5, 5)},    // over the bottom-right corner
      {200, 10, 10, 10, 0, 0, QRect()},               // wholly outside
      {10, 10, 10, 10, 5, 6, QRect(10, 10, 5, 4)},    // source partly outside the bitmap
      {10, 10, 10, 10, -4, 0, QRect(14, 10, 6, 10)},  // source starting left of the bitmap
  };
  for (const Case& c : cases) {
    // The window is painted white again for each case, or blue left by the case before would count
    // as drawn outside.
    HBITMAP white = support::MakeSolidBitmap(100, 60, White);
    support::DrawBitmap(dc, white, 0, 0);
    DeleteObject(white);
    HBITMAP blue = support::MakeSolidBitmap(10, 10, Blue);
    // A copy that is cut still reports success, even when nothing of it is left to draw.
    EXPECT_TRUE(Copy(blue, c.x, c.y, c.width, c.height, c.sourceX, c.sourceY));
    EXPECT_EQ(Count(c.drawn, Blue), std::make_pair(0, 0)) << c.x << "," << c.y;
    DeleteObject(blue);
  }
}

TEST_F(DrawingTest, NoBitmapDrawsNothingAndFailsNothing) {
  support::DrawBitmap(dc, nullptr, 10, 10);
  HDC memory = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(memory, nullptr), nullptr);
  // No bitmap was ever selected into this context, yet copying from it succeeds and leaves the
  // window white.
  EXPECT_TRUE(StretchBlt(dc, 0, 0, 50, 50, memory, 0, 0, 50, 50, SRCCOPY));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(Count(QRect(), White), std::make_pair(0, 0));
  BITMAP record{};
  EXPECT_EQ(GetObject(nullptr, sizeof record, &record), 0);
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST_F(DrawingTest, AScaledCopyIsRefusedAndDrawsNothing) {
  HBITMAP probe = LoadBitmap(ProgramInstance(), "Probe_BMP");
  HDC memory = CreateCompatibleDC(dc);
  SelectObject(memory, probe);
  // The probe's 3 x 2 pixels are asked for at double size, 6 x 4. The refusal must come before any
  // pixel is written, which the count below checks.
  EXPECT_FALSE(StretchBlt(dc, 10, 10, 6, 4, memory, 0, 0, 3, 2, SRCCOPY));
  DeleteDC(memory);
  EXPECT_EQ(Count(QRect(), White), std::make_pair(0, 0));
  DeleteObject(probe);
}

TEST_F(DrawingTest, TextIsBlackOnAnOpaqueWhiteBoxInTheSystemFont) {
  // A blue ground makes the text's white box visible: on the white window its edges could not be
  // found.
  HBITMAP blue = support::MakeSolidBitmap(100, 60, Blue);
  support::DrawBitmap(dc, blue, 0, 0);
  DeleteObject(blue);
  EXPECT_TRUE(TextOut(dc, 10, 20, "Side 1", 6));

  const support::Surface surface = support::ReadSurface(window);
  QRect box;
  int dark = 0;
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      if (surface.At(x, y) == Blue) continue;
      // The union of all pixels that aren't blue; the null QRect it starts from adds nothing to
      // it.
      box |= QRect(x, y, 1, 1);
      // The low byte is the blue part. Ground pixels, where it is 0xFF, were skipped above, so a
      // low value here means a dark stroke.
      dark += (surface.At(x, y) & 0xFF) < 0x40;
    }
  }
  EXPECT_EQ(box.topLeft(), QPoint(10, 20));
  // Six characters of 6 to 9 pixels each give a box 36 to 54 wide. Ranges leave room for small
  // differences between fonts.
  EXPECT_GE(box.width(), 6 * 6);
  EXPECT_LE(box.width(), 6 * 9);
  EXPECT_GE(box.height(), 12);
  EXPECT_LE(box.height(), 18);
  EXPECT_GT(dark, 20) << "black strokes on the white box";
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const std::uint32_t pixel = surface.At(x, y);
      // Grey has equal red and blue parts, while the ground has 0x00 and 0xFF, so a gap in the box
      // fails here. Smoothed edges of the letters pass.
      ASSERT_EQ(pixel >> 16, pixel & 0xFF) << "grey, not blue, at " << x << "," << y;
    }
  }
}

TEST_F(DrawingTest, TextBytesAreWindows1252) {
  // Draws one byte on a fresh white ground and returns the whole surface, so two results differ
  // only by what the text drew.
  const auto drawn = [this](const char* text) {
    HBITMAP white = support::MakeSolidBitmap(100, 60, White);
    support::DrawBitmap(dc, white, 0, 0);
    DeleteObject(white);
    TextOut(dc, 0, 0, text, 1);
    return support::ReadSurface(window).pixels;
  };
  // Neither 0xE9 nor 0x80 is valid UTF-8 on its own, so text read as UTF-8 would not give these
  // letters.
  EXPECT_NE(drawn("\xE9"), drawn("e")) << "e acute";
  EXPECT_NE(drawn("\x80"), drawn("?")) << "the euro sign";
  // The same byte drawn twice gives the same pixels, which makes the differences above meaningful.
  EXPECT_EQ(drawn("\x80"), drawn("\x80"));
}

TEST_F(DrawingTest, ABitmapSelectedIntoAMemoryContextIsNotDeletedUntilTheContextIs) {
  HBITMAP blue = support::MakeSolidBitmap(4, 4, Blue);
  HDC memory = CreateCompatibleDC(dc);
  // SelectObject returns what was selected before. Even a new context has such an object, and it
  // is needed below to take `blue` out again.
  HGDIOBJ original = SelectObject(memory, blue);
  EXPECT_NE(original, nullptr);
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, blue), nullptr) << "one context at a time";
  EXPECT_FALSE(DeleteObject(blue));
  // Putting the original back releases `blue`, so the other context can now take it.
  EXPECT_EQ(SelectObject(memory, original), blue);
  EXPECT_NE(SelectObject(other, blue), nullptr);
  // `blue` is still selected here; deleting the context is what releases it, and the DeleteObject
  // at the end succeeds for that reason.
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(blue));
}

TEST(ScreenContext, MeasuresInPixelsAndShowsNothing) {
  HDC screen = GetDC(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetMapMode(screen), MM_TEXT);
  EXPECT_EQ(SetMapMode(screen, MM_TEXT), MM_TEXT);
  // 0 is the failure result, and the refused call must leave the mode as it was.
  EXPECT_EQ(SetMapMode(screen, 2), 0) << "only MM_TEXT";
  EXPECT_EQ(GetMapMode(screen), MM_TEXT);
  // In MM_TEXT one logical unit is one pixel, so the conversion leaves the point unchanged.
  POINT size{409, 409};
  EXPECT_TRUE(DPtoLP(screen, &size, 1));
  EXPECT_EQ(size.x, 409);
  EXPECT_EQ(size.y, 409);
  HBITMAP blue = support::MakeSolidBitmap(4, 4, Blue);
  HDC memory = CreateCompatibleDC(screen);
  SelectObject(memory, blue);
  EXPECT_TRUE(StretchBlt(screen, 0, 0, 4, 4, memory, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(TextOut(screen, 0, 0, "x", 1));
  DeleteDC(memory);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  // The handle is used after its release on purpose: it must be recognised as gone and give 0.
  EXPECT_EQ(GetMapMode(screen), 0) << "a released context is gone";
}

}  // namespace
