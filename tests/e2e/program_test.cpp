// The real program on a private X display, used as a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e/desktop_session.h"
#include "support/card_fixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::DesktopSession;
using e2e::Screen;

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Cyan = 0x00FFFF;

struct Point {
  int x;
  int y;
};

// The top-left corner of the client area on the screen: the title strip's
// first row, found under the window's menu bar as the black rows that the
// background's cyan field follows 22 rows down.
std::optional<Point> ClientOrigin(const Screen& screen, const e2e::Geometry& window) {
  for (int y = window.y; y < window.y + 80 && y + 30 < screen.height; ++y) {
    const int x = window.x + 10;
    if (screen.At(x, y) == Black && screen.At(x, y + 21) == Black && screen.At(x, y + 22) == Cyan &&
        (y == 0 || screen.At(x, y - 1) != Black)) {
      for (int left = window.x; left < window.x + 10; ++left) {
        if (screen.At(left, y + 40) == Black && screen.At(left + 1, y + 40) == Cyan) {
          return Point{left, y};
        }
      }
    }
  }
  return std::nullopt;
}

// Pixels of the client rectangle [x0, x1) x [y0, y1) that are not `colour`.
int CountOther(const Screen& screen, Point origin, int x0, int y0, int x1, int y1,
               std::uint32_t colour) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) count += screen.At(origin.x + x, origin.y + y) != colour;
  }
  return count;
}

bool SameRegion(const Screen& a, const Screen& b, Point origin, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (a.At(origin.x + x, origin.y + y) != b.At(origin.x + x, origin.y + y)) return false;
    }
  }
  return true;
}

// The text and the label as they are written on the card.
constexpr int TextLeft = 66, TextTop = 190, TextRight = 300, TextBottom = 204;
constexpr int LabelLeft = 319, LabelTop = 130, LabelRight = 366, LabelBottom = 144;

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = e2e::MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "cannot drive the program without " << missing;
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ready()) << "no free X display could be started";
    ASSERT_TRUE(session->StartProgram(LEXMORA_PROGRAM)) << "the program's window did not appear";
    window = session->FindWindow("Lexmora", 2s);
    auto geometry = session->GeometryOf(window);
    ASSERT_TRUE(geometry);
    // The first full paint may take a moment to reach the screen.
    for (int i = 0; i < 50 && !origin; ++i) {
      e2e::Pause(40ms);
      origin = ClientOrigin(session->Capture(), *geometry);
    }
    ASSERT_TRUE(origin) << "the title strip and the background are not on the screen";
    known = session->VisibleWindows();
  }

  void PressButton(int left) { session->Click(origin->x + left + 9, origin->y + 10, 200ms); }
  void PressCard() { session->Click(origin->x + 200, origin->y + 200, 200ms); }
  // Alt+letter for a menu, then, once its popup is shown, the item's letter.
  void Menu(const std::string& popup, const std::string& item) {
    session->XDoTool("windowfocus --sync " + window);
    const std::set<std::string> before = session->VisibleWindows();
    session->Key("alt+" + popup);
    ASSERT_FALSE(session->WaitForWindow(before, 5s).empty())
        << "the menu " << popup << " did not open";
    session->Key(item);
  }
  // Waits for the next modal to take the keyboard, types `text` into it
  // and confirms with Return.
  void Answer(const std::string& text) {
    std::string modal = session->WaitForModal(known, 5s);
    ASSERT_FALSE(modal.empty()) << "no dialog appeared for " << text;
    known.insert(modal);
    session->Type(text);
    session->Key("Return");
  }
  // The screen once `shown` holds for it, or as it is after 5 s.
  template <class Condition>
  Screen Until(Condition shown) {
    Screen screen;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      screen = session->Capture();
      if (shown(screen)) break;
      e2e::Pause(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return screen;
  }
  int TextPixels(const Screen& screen) {
    return CountOther(screen, *origin, TextLeft, TextTop, TextRight, TextBottom, White);
  }

  support::ScratchDirectory directory;
  std::unique_ptr<DesktopSession> session;
  std::string window;
  std::optional<Point> origin;
  std::set<std::string> known;  // windows that were there before any modal
};

TEST_F(Program, StartsWithAnimatedButtonsAndEndsFromTheExitButton) {
  auto geometry = session->GeometryOf(window);
  ASSERT_TRUE(geometry);
  Screen first = session->Capture();
  // No card file at start: the card is blank.
  EXPECT_EQ(CountOther(first, *origin, TextLeft, TextTop, TextRight, TextBottom, White), 0);
  // The Exit button runs through 31 frames: a moment later it shows another.
  auto exitButtonMoved = [&](const Screen& screen) {
    return !SameRegion(first, screen, *origin, 244, 2, 263, 19);
  };
  EXPECT_TRUE(exitButtonMoved(Until(exitButtonMoved))) << "the Exit button does not animate";

  PressButton(244);
  int status = -1;
  ASSERT_TRUE(session->WaitForExit(5s, &status)) << "Exit did not end the program";
  EXPECT_EQ(status, 0);
}

TEST_F(Program, LoadsACardFileThroughTheFileDialogTurnsTheCardAndExitsFromTheMenu) {
  support::WriteFileBytes(directory / "deck.lxm",
                          support::CardRecord("cat", "chat") + support::CardRecord("dog", "chien"));
  Menu("f", "l");
  Answer(directory / "deck.lxm");

  Screen loaded = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  EXPECT_GT(TextPixels(loaded), 0) << "the first side of the first card is not shown";
  EXPECT_GT(CountOther(loaded, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom, White), 0);

  PressCard();
  Screen turned = Until([&](const Screen& screen) {
    return !SameRegion(loaded, screen, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom);
  });
  EXPECT_FALSE(SameRegion(loaded, turned, *origin, TextLeft, TextTop, TextRight, TextBottom))
      << "the card was not turned over";
  EXPECT_FALSE(SameRegion(loaded, turned, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom))
      << "the label still says Side 1";

  Menu("f", "x");
  int status = -1;
  ASSERT_TRUE(session->WaitForExit(5s, &status)) << "File, Exit did not end the program";
  EXPECT_EQ(status, 0);
}

// The help window takes its caption from the help file's index topic.
TEST_F(Program, HelpFromTheMenuOpensLxdeckHlpFromTheCurrentDirectory) {
  support::WriteFileBytes(directory / "lxdeck.hlp",
                          "#topic index Scratch help index\nThe index topic.\n");
  Menu("h", "h");
  EXPECT_FALSE(session->FindWindow("Scratch help index", 5s).empty())
      << "Help, Help did not open lxdeck.hlp";
}

TEST_F(Program, TheAddButtonCreatesACardFileAndShowsTheNewCard) {
  PressButton(70);
  Answer(directory / "words");  // the file dialog for a new card file
  Answer("cat");                // the first side
  Answer("chat");               // the second side

  Screen added = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  ASSERT_TRUE(std::filesystem::exists(directory / "words.LXM"));
  EXPECT_EQ(support::ReadFileBytes(directory / "words.LXM"), support::CardRecord("cat", "chat"));
  EXPECT_GT(TextPixels(added), 0) << "the new card is not shown";
}

}  // namespace
