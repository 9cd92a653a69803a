// The real program on a private desktop, used as a person would: the same
// scenarios on a bare X server, under the window managers openbox, xfwm4,
// mutter and kwin, and on the Wayland compositors weston, mutter and kwin
// with Qt on Wayland.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/desktop_session.h"
#include "support/card_fixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::Desktop;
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
// first row, found within `area` as the black rows that the background's
// cyan field follows 22 rows down, beside the background's black left edge.
std::optional<Point> ClientOrigin(const Screen& screen, const e2e::Geometry& area) {
  const int bottom = std::min(area.y + area.height, screen.height - 41);
  const int right = std::min(area.x + area.width, screen.width - 11);
  for (int y = std::max(area.y, 0); y < bottom; ++y) {
    for (int left = std::max(area.x, 0); left < right; ++left) {
      if (screen.At(left, y + 40) == Black && screen.At(left + 1, y + 40) == Cyan &&
          screen.At(left + 10, y) == Black && screen.At(left + 10, y + 21) == Black &&
          screen.At(left + 10, y + 22) == Cyan && (y == 0 || screen.At(left + 10, y - 1) != Black)) {
        return Point{left, y};
      }
    }
  }
  return std::nullopt;
}

// Pixels of the client rectangle [x0, x1) x [y0, y1) that are not `colour`.
int CountOther(const Screen& screen, Point origin, int x0, int y0, int x1, int y1, std::uint32_t colour) {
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

// What the Motif hints of a window say (flags, functions, decorations): a
// caption only; a caption and a system menu with Close; no frame at all.
constexpr const char* CaptionOnly = "0x3, 0x4, 0xa";
constexpr const char* CaptionAndClose = "0x3, 0x24, 0x1a";
constexpr const char* NoFrame = "0x3, 0x0, 0x0";

class Program : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    std::string missing = e2e::MissingTools(GetParam());
    if (!missing.empty()) GTEST_SKIP() << "cannot drive the program without " << missing;
    session = std::make_unique<DesktopSession>(GetParam());
    ASSERT_TRUE(session->Ready()) << "the desktop could not be started";
    ASSERT_TRUE(session->StartProgram(LEXMORA_PROGRAM))
        << "the program's window did not appear on " << session->Display() << "; it wrote:\n"
        << session->ProgramOutput() << session->ProgramState();
    window = session->FindWindow("Lexmora", 2s);
    ASSERT_FALSE(window.empty());
    // The first full paint may take a moment to reach the screen, wherever
    // the desktop placed the window.
    for (int i = 0; i < 50 && !origin; ++i) {
      e2e::Pause(40ms);
      origin = ClientOrigin(session->Capture(), e2e::Geometry{0, 0, 1024, 768});
    }
    ASSERT_TRUE(origin) << "the title strip and the background are not on the screen";
    known = session->VisibleWindows();
  }

  void TearDown() override {
    if (session) {
      for (const std::string& error : session->ProtocolErrors()) {
        ADD_FAILURE() << "the compositor ended the program: " << error;
      }
    }
  }

  bool OnWayland() const { return e2e::IsWayland(GetParam()); }
  // The window managers that publish what they allow each window to do.
  bool TellsAllowedActions() const {
    return GetParam() == Desktop::Openbox || GetParam() == Desktop::Xfwm4 ||
           GetParam() == Desktop::MutterX11 || GetParam() == Desktop::KwinX11;
  }

  // Held long enough for a few ticks to see the press, also on a busy machine.
  void PressButton(int left) { session->Click(origin->x + left + 9, origin->y + 10, 500ms); }
  // At once, as a user clicks, whatever the keyboard focus is doing (a
  // dialog may just have closed).
  void PressCard() { session->Click(origin->x + 200, origin->y + 200, 500ms); }
  // Gives the main window the keyboard: on X directly; on weston, which
  // hands the keyboard to the window clicked, by a click on the empty end
  // of its menu bar.
  void FocusMainWindow() {
    if (!OnWayland()) {
      session->XDoTool("windowfocus --sync " + window);
      return;
    }
    if (session->FocusedWindow() == window) return;
    session->Click(origin->x + 300, origin->y - 8, 100ms);
    ASSERT_TRUE(KeyboardBack(2s)) << "a click on the main window did not give it the keyboard";
  }
  // Alt+letter for a menu, then the item's letter; again while weston shows
  // the menu still up, the key lost on the way (see OpenMenu).
  void Menu(const std::string& popup, const std::string& item) {
    FocusMainWindow();
    ASSERT_TRUE(OpenMenu(popup)) << "the menu " << popup << " did not open";
    session->Key(item);
    for (int again = 0; again < 2 && !session->WaitForPopupGone(3s); ++again) session->Key(item);
  }
  // Alt+letter until the menu's popup is shown: on a busy machine the
  // menu may not come, and a person presses again (after Escape, in case
  // the menu bar kept half of it).
  // Weston grants a menu's grab only for the latest key event, mutter only
  // for the latest key press or its own release: a release that overtakes
  // the program's request (Alt's, after the letter's) closes the menu at
  // once.  On Wayland the keys are therefore held until the menu is up, as
  // a person holds them (the compositors run without key repeat); and
  // before pressing again, a person clicks the menu bar.
  bool OpenMenu(const std::string& popup) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::set<std::string> before = session->VisibleWindows();
      bool shown = false;
      if (OnWayland()) {
        session->KeyDown("alt+" + popup);
        shown = session->WaitForPopup(before, 2s);
        session->KeyUp("alt+" + popup);
      } else {
        session->Key("alt+" + popup);
        shown = session->WaitForPopup(before, 2s);
      }
      if (shown) return true;
      session->Key("Escape");
      if (OnWayland()) session->Click(origin->x + 300, origin->y - 8, 100ms);
    }
    return false;
  }
  // Waits for the next modal to take the keyboard and checks its frame.
  std::string NextModal(const std::string& what, const char* motif) {
    std::string modal = session->WaitForModal(known, 5s);
    if (modal.empty()) {
      ADD_FAILURE() << "no dialog appeared for " << what;
      return modal;
    }
    known.insert(modal);
    ExpectFrame(modal, motif, what);
    EXPECT_EQ(session->ParentOf(modal), window) << what << " is not transient for the main window";
    ExpectOverOwner(modal, what);
    return modal;
  }
  // A dialog comes up over the window that owns it: its middle lies inside
  // the owner; where the compositor places it (mutter and kwin on Wayland),
  // centred across the owner.  Weston places every window where it likes.
  void ExpectOverOwner(const std::string& modal, const std::string& what) {
    if (GetParam() == Desktop::Weston) return;
    const std::optional<e2e::Geometry> owner = session->GeometryOf(window);
    const std::optional<e2e::Geometry> shown = session->GeometryOf(modal);
    if (!owner || !shown) {
      ADD_FAILURE() << what << " or the main window is not to be found on the screen";
      return;
    }
    const int middleX = shown->x + shown->width / 2;
    const int middleY = shown->y + shown->height / 2;
    const std::string places = " at " + Describe(*shown) + ", the main window at " + Describe(*owner);
    EXPECT_TRUE(middleX >= owner->x && middleX < owner->x + owner->width && middleY >= owner->y &&
                middleY < owner->y + owner->height)
        << what << " is not over the main window:" << places;
    if (OnWayland()) {
      EXPECT_NEAR(middleX, owner->x + owner->width / 2, 2) << what << " is not centred:" << places;
    }
  }
  static std::string Describe(const e2e::Geometry& area) {
    return std::to_string(area.width) + " x " + std::to_string(area.height) + " at (" +
           std::to_string(area.x) + ", " + std::to_string(area.y) + ")";
  }
  // A window keeps its size, and offers what its style gives: on X in its
  // Motif hints, and under openbox also in what the window manager allows.
  void ExpectFrame(const std::string& shown, const char* motif, const std::string& what) {
    EXPECT_TRUE(session->HasFixedSize(shown)) << what << " does not tell its size is fixed";
    if (OnWayland()) return;
    EXPECT_NE(session->Property(shown, "_MOTIF_WM_HINTS").find(std::string("= ") + motif + ","), std::string::npos)
        << what << ": " << session->Property(shown, "_MOTIF_WM_HINTS");
    if (TellsAllowedActions()) {
      const std::string allowed = session->Property(shown, "_NET_WM_ALLOWED_ACTIONS");
      EXPECT_EQ(allowed.find("MAXIMIZE"), std::string::npos) << what << ": " << allowed;
      EXPECT_EQ(allowed.find("RESIZE"), std::string::npos) << what << ": " << allowed;
    }
  }
  // Waits for the next modal, types `text` into it and confirms with Return.
  void Answer(const std::string& text, const char* motif) {
    if (NextModal(text, motif).empty()) return;
    session->Type(text);
    session->Key("Return");
  }
  // True once the main window has the keyboard again.
  bool KeyboardBack(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
      if (session->FocusedWindow() == window) return true;
      e2e::Pause(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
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

TEST_P(Program, StartsWithAnimatedButtonsAndEndsFromTheExitButton) {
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

TEST_P(Program, LoadsACardFileThroughTheFileDialogTurnsTheCardAndExitsFromTheMenu) {
  support::WriteFileBytes(directory / "deck.lxm",
                          support::CardRecord("cat", "chat") + support::CardRecord("dog", "chien"));
  Menu("f", "l");
  Answer(directory / "deck.lxm", NoFrame);

  Screen loaded = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  EXPECT_GT(TextPixels(loaded), 0) << "the first side of the first card is not shown";
  EXPECT_GT(CountOther(loaded, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom, White), 0);

  PressCard();
  Screen turned = Until([&](const Screen& screen) {
    return !SameRegion(loaded, screen, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom) &&
           !SameRegion(loaded, screen, *origin, TextLeft, TextTop, TextRight, TextBottom);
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

// Clicks with no hold, as a screen reader's click or a remote desktop sends
// them, turn the card and run a button.
TEST_P(Program, InstantClicksTurnTheCardAndRunFlip) {
  const std::filesystem::path deck = directory / "deck.lxm";
  support::WriteFileBytes(deck, support::CardRecord("cat", "chat") + support::CardRecord("dog", "chien"));
  Menu("f", "l");
  Answer(deck, NoFrame);
  Screen loaded = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  ASSERT_GT(TextPixels(loaded), 0) << "the first side of the first card is not shown";

  // At once after the file dialog, while the desktop may still be handing
  // the keyboard back.
  session->InstantClick(origin->x + 200, origin->y + 200);
  Screen turned = Until([&](const Screen& screen) {
    return !SameRegion(loaded, screen, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom) &&
           !SameRegion(loaded, screen, *origin, TextLeft, TextTop, TextRight, TextBottom);
  });
  EXPECT_FALSE(SameRegion(loaded, turned, *origin, TextLeft, TextTop, TextRight, TextBottom))
      << "an instant click on the card did not turn it over";

  session->InstantClick(origin->x + 157 + 9, origin->y + 10);
  const std::string flipped = support::CardRecord("chat", "cat") + support::CardRecord("chien", "dog");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (support::ReadFileBytes(deck) != flipped && std::chrono::steady_clock::now() < deadline)
    e2e::Pause(50ms);
  EXPECT_EQ(support::ReadFileBytes(deck), flipped) << "an instant click on Flip did not turn the deck over";
}

// A click at once after a message box closed counts, held or instant.
TEST_P(Program, ClicksRightAfterAMessageBoxTurnTheCard) {
  support::WriteFileBytes(directory / "deck.lxm", support::CardRecord("cat", "chat"));
  Menu("f", "l");
  Answer(directory / "deck.lxm", NoFrame);
  Screen shown = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  ASSERT_GT(TextPixels(shown), 0) << "the first side of the card is not shown";

  for (const bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "an instant click" : "a held click");
    PressButton(215);  // Delete: a deck of one card cannot lose it
    ASSERT_FALSE(NextModal("Delete with one card", CaptionAndClose).empty());
    session->Key("Return");
    if (instant) {
      session->InstantClick(origin->x + 200, origin->y + 200);
    } else {
      PressCard();
    }
    Screen turned = Until([&](const Screen& screen) {
      return !SameRegion(shown, screen, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom) &&
             !SameRegion(shown, screen, *origin, TextLeft, TextTop, TextRight, TextBottom);
    });
    EXPECT_FALSE(SameRegion(shown, turned, *origin, LabelLeft, LabelTop, LabelRight, LabelBottom))
        << "the click right after the message box did not turn the card";
    shown = turned;
  }
}

// The help window takes its caption from the help file's index topic.
TEST_P(Program, HelpFromTheMenuOpensLxdeckHlpFromTheCurrentDirectory) {
  support::WriteFileBytes(directory / "lxdeck.hlp", "#topic index Scratch help index\nThe index topic.\n");
  Menu("h", "h");
  EXPECT_FALSE(session->FindWindow("Scratch help index", 5s).empty()) << "Help, Help did not open lxdeck.hlp";
}

TEST_P(Program, TheAddButtonCreatesACardFileAndShowsTheNewCard) {
  PressButton(70);
  Answer(directory / "words", NoFrame);  // the file dialog for a new card file
  Answer("cat", CaptionOnly);            // the first side
  Answer("chat", CaptionOnly);           // the second side

  Screen added = Until([&](const Screen& screen) { return TextPixels(screen) > 0; });
  ASSERT_TRUE(std::filesystem::exists(directory / "words.LXM"));
  EXPECT_EQ(support::ReadFileBytes(directory / "words.LXM"), support::CardRecord("cat", "chat"));
  EXPECT_GT(TextPixels(added), 0) << "the new card is not shown";
}

// A full-screen request from a tool (wmctrl, as xfwm4's window menu sends
// it) leaves the main window and a dialog as they were.  A second request,
// to keep the window above others, tells when the window manager has dealt
// with the first: it takes them in order.
TEST_P(Program, AFullScreenRequestLeavesTheMainWindowAndADialogAsTheyWere) {
  if (OnWayland() || GetParam() == Desktop::BareX)
    GTEST_SKIP() << "no window manager takes such requests here";
  auto keepsItsPlace = [&](const std::string& shown, const std::string& what) {
    const std::optional<e2e::Geometry> before = session->GeometryOf(shown);
    ASSERT_TRUE(before);
    const std::string request = "wmctrl -i -r " + shown + " -b add,";
    ASSERT_TRUE(e2e::Shell(session->Display(), request + "fullscreen")) << "wmctrl is missing";
    ASSERT_TRUE(e2e::Shell(session->Display(), request + "above"));
    auto state = [&] { return session->Property(shown, "_NET_WM_STATE"); };
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (state().find("_NET_WM_STATE_ABOVE") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      e2e::Pause(50ms);
    ASSERT_NE(state().find("_NET_WM_STATE_ABOVE"), std::string::npos) << "the window manager took no request";
    auto asItWas = [&] {
      const std::optional<e2e::Geometry> now = session->GeometryOf(shown);
      return now && now->x == before->x && now->y == before->y && now->width == before->width &&
             now->height == before->height && state().find("FULLSCREEN") == std::string::npos;
    };
    while (!asItWas() && std::chrono::steady_clock::now() < deadline + 5s) e2e::Pause(50ms);
    const std::optional<e2e::Geometry> after = session->GeometryOf(shown);
    EXPECT_TRUE(asItWas()) << what << " was " << Describe(*before) << ", is "
                           << (after ? Describe(*after) : std::string("gone")) << ", " << state();
  };
  keepsItsPlace(window, "the main window");
  Menu("h", "a");
  const std::string about = NextModal("About", CaptionAndClose);
  ASSERT_FALSE(about.empty());
  keepsItsPlace(about, "About");
  session->Key("Return");
  EXPECT_TRUE(KeyboardBack(3s)) << "the main window did not get the keyboard back after About";
}

// A command refused in a message box, then About: each modal is owned by
// the main window, which has the keyboard again once it has closed.
TEST_P(Program, EditWithoutACardFileSaysSoAndAboutShowsItsDialog) {
  PressButton(186);  // Edit
  ASSERT_FALSE(NextModal("Edit without a card file", CaptionAndClose).empty());
  session->Key("Return");
  EXPECT_TRUE(KeyboardBack(3s)) << "the main window did not get the keyboard back after the message box";

  Menu("h", "a");
  ASSERT_FALSE(NextModal("About", CaptionAndClose).empty());
  session->Key("Return");
  EXPECT_TRUE(KeyboardBack(3s)) << "the main window did not get the keyboard back after About";
  // The keyboard reaches the menu again: File, Exit.
  ASSERT_TRUE(OpenMenu("f")) << "the menu f did not open";
  session->Key("x");
  int status = -1;
  ASSERT_TRUE(session->WaitForExit(5s, &status)) << "File, Exit did not reach the menu";
  EXPECT_EQ(status, 0);
}

// The main window cannot be resized or maximised.  On weston its title bar
// is the program's: a press anywhere along it, where other title bars have
// their buttons, leaves the program running at its size.
TEST_P(Program, TheMainWindowsTitleBarOffersNoMaximise) {
  ExpectFrame(window, CaptionOnly, "the main window");
  if (!OnWayland()) return;
  // Where title bars put maximise, minimise and close: at the right end of
  // the row above the menu bar.  A press elsewhere on a title bar starts a
  // move, after which weston hands the pointer back only once it has left
  // the window and come back.
  const int row = origin->y - 35;
  const int right = origin->x + 407;
  for (int x : {right - 40, right - 63, right - 17}) {
    session->XDoTool("mousemove 1000 12");  // off the window
    e2e::Pause(100ms);
    session->Click(x, row, 60ms);
    e2e::Pause(200ms);
  }
  EXPECT_FALSE(session->WaitForExit(500ms)) << "a press on the title bar ended the program";
  EXPECT_FALSE(session->FindWindow("Lexmora", 1s).empty());
  EXPECT_TRUE(session->HasFixedSize(window));
}

INSTANTIATE_TEST_SUITE_P(Desktops, Program,
                         ::testing::Values(Desktop::BareX, Desktop::Openbox, Desktop::Weston, Desktop::Xfwm4,
                                           Desktop::MutterX11, Desktop::MutterWayland, Desktop::KwinX11,
                                           Desktop::KwinWayland),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                           return std::string(e2e::DesktopName(info.param));
                         });

}  // namespace
