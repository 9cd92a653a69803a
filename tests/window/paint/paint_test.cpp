// Painting on the window's real surface: the full redraw, the buttons-only
// paint, the text cut to 37 characters and the side label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi.h"
#include "platform/user.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/buttonbar/recording_window.h"
#include "window/paint/bitmap.h"

namespace {

struct Region {
  int left, top, right, bottom;  // right and bottom excluded
};
// Where the side's text and the label are written, and the Add button.
constexpr Region TextBand{66, 190, 366, 212};
constexpr Region LabelBand{319, 130, 366, 150};
constexpr Region AddTile{70, 2, 89, 19};

// The window with each of its 125 bitmaps replaced by one of a single
// colour of its own, at the artwork's sizes, so that every pixel tells
// which bitmap put it there.
class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::uint32_t index = 0;
#define LEXMORA_STAND_IN(member, resource) StandIn(window.member, #member, index++);
    LEXMORA_BITMAPS(LEXMORA_STAND_IN)
#undef LEXMORA_STAND_IN
    // The size start-up gives the window with the real artwork.
    window.Attr.W = 409;
    window.Attr.H = 426;
    support::CreateWindowFor(window);
    ASSERT_GT(support::ReadSurface(window).width, 0);
    for (const BarButton& button : BarButtons) *button.counter = 1;
  }

  void StandIn(Bitmap* bitmap, const std::string& member, std::uint32_t index) {
    const std::uint32_t colour = 0x400000u | (index << 8) | (255u - index);
    const int width = member == "TitleBar" ? 420 : member == "Background" ? 409 : 19;
    const int height = member == "TitleBar" ? 21 : member == "Background" ? 409 : 17;
    DeleteObject(bitmap->hBitmap);
    bitmap->hBitmap = support::MakeSolidBitmap(width, height, colour);
    colourOf[member] = colour;
  }

  support::Surface PaintNow() {
    InvalidateRect(window.HWindow, nullptr, FALSE);
    support::FlushPaint(window);
    return support::ReadSurface(window);
  }
  // A full redraw of `word` on `shownSide`.
  support::Surface Drawn(const std::string& word, int shownSide = 0) {
    std::strcpy(Word, word.c_str());
    side = static_cast<std::int16_t>(shownSide);
    start = 0;
    return PaintNow();
  }

  support::RecordingWindow window;
  std::map<std::string, std::uint32_t> colourOf;
};

int CountOther(const support::Surface& s, Region r, std::uint32_t colour) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += s.At(x, y) != colour;
  return count;
}

// The smallest region holding every pixel of `r` that is not `colour`.
Region Bounds(const support::Surface& s, Region r, std::uint32_t colour) {
  Region bounds{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (s.At(x, y) != colour) {
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x + 1);
        bounds.bottom = std::max(bounds.bottom, y + 1);
      }
  return bounds;
}

bool Same(const support::Surface& a, const support::Surface& b, Region r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

TEST_F(Painting, AFullRedrawDrawsStripBackgroundTextLabelAndButtons) {
  support::Surface s = Drawn("cat");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(s.At(300, 10), colourOf["TitleBar"]);  // beyond the buttons
  EXPECT_EQ(s.At(300, 20), colourOf["TitleBar"]);
  EXPECT_EQ(s.At(300, 21), colourOf["Background"]);  // just below the strip
  EXPECT_EQ(s.At(s.width - 1, s.height - 1), colourOf["Background"]);
  EXPECT_GT(CountOther(s, TextBand, colourOf["Background"]), 0);
  EXPECT_GT(CountOther(s, LabelBand, colourOf["Background"]), 0);
  const char* firstFrames[] = {"Test1", "Shuffle1", "Search1", "Flip1", "Edit1", "Delete1", "Exit1"};
  for (std::size_t i = 0; i < BarButtons.size(); ++i) {
    const int left = BarButtons[i].left;
    const Region tile{left, 2, left + 19, 19};
    EXPECT_EQ(CountOther(s, tile, colourOf[firstFrames[i]]), 0) << firstFrames[i];
    EXPECT_EQ(s.At(left - 1, 10), colourOf["TitleBar"]) << firstFrames[i];
    EXPECT_EQ(s.At(left + 19, 10), colourOf["TitleBar"]) << firstFrames[i];
  }
}

TEST_F(Painting, EachCounterValueDrawsItsFrame) {
  struct Case {
    ButtonIndex button;
    std::int16_t value;
    const char* frame;  // "" for none: the title strip shows
  };
  const Case cases[] = {
      {AddButton, 5, "Test3"},
      {AddButton, 6, "Test2"},
      {AddButton, 7, ""},
      {AddButton, 8, "TestDown"},
      {AddButton, 9, ""},
      {AddButton, 0, ""},
      {ShuffleButton, 11, "Shuffle11"},
      {ShuffleButton, 12, "ShuffleDown"},
      {SearchButton, 7, "Search5"},
      {SearchButton, 10, "Search2"},
      {SearchButton, 11, ""},
      {SearchButton, 12, "SearchDown"},
      {FlipButton, 13, "Flip13"},
      {FlipButton, 14, "Flip12"},
      {FlipButton, 24, "Flip2"},
      {FlipButton, 25, ""},
      {FlipButton, 26, "FlipDown"},
      {EditButton, 27, "Edit27"},
      {EditButton, 28, "Edit10"},
      {EditButton, 37, "Edit1"},
      {EditButton, 38, "EditDown"},
      {DeleteButton, 24, "Delete24"},
      {DeleteButton, 25, "DeleteDown"},
      {DeleteButton, 26, ""},
      {ExitButton, 31, "Exit31"},
      {ExitButton, 32, "ExitDown"},
      {ExitButton, 33, ""},
  };
  for (const Case& c : cases) {
    *BarButtons[c.button].counter = c.value;
    support::Surface s = Drawn("");
    const int left = BarButtons[c.button].left;
    const std::string expected = *c.frame ? c.frame : "TitleBar";
    EXPECT_EQ(CountOther(s, Region{left, 2, left + 19, 19}, colourOf[expected]), 0)
        << "button " << c.button << " at " << c.value << " should show " << expected;
    *BarButtons[c.button].counter = 1;
  }
}

TEST_F(Painting, WhileTheFlagIsOneOnlyTheButtonsAreDrawn) {
  support::Surface full = Drawn("cat");
  std::strcpy(Word, "a different text");
  side = 1;
  test = 8;  // Add pressed
  support::Surface buttons = PaintNow();
  EXPECT_EQ(start, 1);
  EXPECT_TRUE(Same(full, buttons, Region{0, 21, full.width, full.height}));
  EXPECT_TRUE(Same(full, buttons, Region{0, 0, 70, 21}));
  EXPECT_EQ(CountOther(buttons, AddTile, colourOf["TestDown"]), 0);
}

TEST_F(Painting, MinusOneDrawsExactlyWhatZeroDraws) {
  support::Surface fromZero = Drawn("cat");
  Drawn("dog", 1);  // something else in between
  std::strcpy(Word, "cat");
  side = 0;
  start = -1;
  support::Surface fromMinusOne = PaintNow();
  EXPECT_EQ(start, 1);
  EXPECT_EQ(fromZero.pixels, fromMinusOne.pixels);
}

// With the default attributes each text's cell is filled in white from the
// point it is written at, so the first changed pixel is that point.
TEST_F(Painting, TheTextAndTheLabelAreWrittenAtTheirPlacesOnTheCard) {
  const support::Surface s = Drawn("cat");
  const std::uint32_t background = colourOf["Background"];
  const Region text = Bounds(s, Region{0, 160, s.width, s.height}, background);
  EXPECT_EQ(text.left, 66);
  EXPECT_EQ(text.top, 190);
  const Region label = Bounds(s, Region{0, 21, s.width, 160}, background);
  EXPECT_EQ(label.left, 319);
  EXPECT_EQ(label.top, 130);
  EXPECT_LT(label.bottom, 160);
}

TEST_F(Painting, TheTextIsCutAfter37Characters) {
  const support::Surface of36 = Drawn(std::string(36, 'M'));
  const support::Surface of37 = Drawn(std::string(37, 'M'));
  const support::Surface of38 = Drawn(std::string(38, 'M'));
  const support::Surface of60 = Drawn(std::string(60, 'M'));
  const Region wholeRow{0, TextBand.top, of37.width, TextBand.bottom};
  EXPECT_FALSE(Same(of36, of37, wholeRow));
  EXPECT_TRUE(Same(of37, of38, wholeRow));
  EXPECT_TRUE(Same(of37, of60, wholeRow));
}

TEST_F(Painting, AnEmptyTextDrawsNothingButTheLabel) {
  support::Surface s = Drawn("");
  EXPECT_EQ(CountOther(s, TextBand, colourOf["Background"]), 0);
  EXPECT_GT(CountOther(s, LabelBand, colourOf["Background"]), 0);
}

TEST_F(Painting, TheLabelNamesTheSideShown) {
  const support::Surface first = Drawn("cat", 0);
  const support::Surface second = Drawn("cat", 1);
  const support::Surface neither = Drawn("cat", 2);
  EXPECT_GT(CountOther(first, LabelBand, colourOf["Background"]), 0);
  EXPECT_FALSE(Same(first, second, LabelBand));
  EXPECT_EQ(CountOther(neither, LabelBand, colourOf["Background"]), 0);
}

// A bitmap that could not be loaded draws nothing and breaks nothing.
TEST_F(Painting, AMissingBitmapDrawsNothing) {
  support::Surface before = Drawn("cat");
  DeleteObject(window.Test2->hBitmap);
  window.Test2->hBitmap = nullptr;
  test = 2;
  support::Surface after = PaintNow();
  EXPECT_TRUE(Same(before, after, AddTile));
}

}  // namespace
