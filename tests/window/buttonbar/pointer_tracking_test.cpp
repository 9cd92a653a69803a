// Following the pointer while the left button is held: the pressed face,
// the hit rectangles, sliding between buttons, the release and the card area.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/card_fixtures.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/buttonbar/recording_window.h"

namespace {

using support::RecordingWindow;

// A created window whose counters have all been through a first tick.
class Bar : public ::testing::Test {
 protected:
  void SetUp() override { support::CreateWindowFor(window); }

  void Tick() { support::Tick(window); }
  void Press() { support::Send(window, WM_LBUTTONDOWN); }
  void Release() { support::Send(window, WM_LBUTTONUP); }
  void PointAt(int x, int y) { support::PlacePointer(window, x, y); }
  // A loaded three-card deck in `directory`, card 0 shown on its first side.
  void LoadThreeCards(const support::ScratchDirectory& directory) {
    support::WriteFileBytes(directory / "deck.LXM", support::NumberedDeck(3));
    std::strcpy(ProtectedFileName, (directory / "deck.LXM").c_str());
    std::strcpy(Word, "w0");
    std::strcpy(Meaning, "m0");
    loaded = 1;
  }

  RecordingWindow window;
};

// The middle of each button, in the bar's order.
constexpr POINT OnAdd{80, 10};
constexpr POINT OnShuffle{108, 10};
constexpr POINT OnFlip{166, 10};
constexpr POINT OnEdit{195, 10};
constexpr POINT Away{30, 10};

TEST_F(Bar, PressAndReleaseOnAddTickByTick) {
  PointAt(OnAdd.x, OnAdd.y);
  Tick();
  Tick();
  struct Row {
    const char* event;
    int buttondown;
    int test;
    const char* shows;
  };
  const Row rows[] = {
      {"tick", 0, 3, "Test3"},    {"press", 1, 3, "Test3"},   {"tick", 1, 8, "TestDown"},
      {"tick", 1, 8, "TestDown"}, {"release", 0, 1, "Test1"}, {"tick", 0, 2, "Test2"},
  };
  for (const Row& row : rows) {
    std::string event = row.event;
    if (event == "tick") Tick();
    if (event == "press") Press();
    if (event == "release") Release();
    EXPECT_EQ(buttondown, row.buttondown) << event;
    EXPECT_EQ(test, row.test) << event;
    BitmapMember shown = FrameFor(BarButtons[AddButton], test);
    const BitmapMember expected = std::string(row.shows) == "TestDown" ? &TTarnwickWindow::TestDown
                                  : std::string(row.shows) == "Test1"  ? &TTarnwickWindow::Test1
                                  : std::string(row.shows) == "Test2"  ? &TTarnwickWindow::Test2
                                                                       : &TTarnwickWindow::Test3;
    EXPECT_TRUE(shown == expected) << event << " should show " << row.shows;
  }
  EXPECT_EQ(window.ran, std::vector<std::string>{"Add"});
}

TEST_F(Bar, LeavingAButtonBeforeTheNextTickUnpressesIt) {
  PointAt(OnAdd.x, OnAdd.y);
  Tick();
  Press();
  Tick();
  ASSERT_EQ(test, 8);
  PointAt(Away.x, Away.y);
  Tick();
  EXPECT_EQ(test, 1);  // straight back to Test1
  Release();
  EXPECT_TRUE(window.ran.empty());
}

// Every place the tick tests excludes its edges: a probe on each edge
// misses it, one just inside each edge hits it.  A button's rectangle is x
// from left + 1 to left + 18 and y from 3 to 18; the card area's x from 65
// to 366 and y from 108 to 268.
TEST_F(Bar, HitRectanglesExcludeTheirEdges) {
  struct Place {
    std::string name;
    int left, top, right, bottom;  // the edges, outside the place
    int middleX, middleY;          // where the probes across an edge lie
    std::function<void()> before;
    std::function<bool()> hit;
  };
  std::vector<Place> places;
  for (const BarButton& button : BarButtons) {
    places.push_back({button.name, button.left, 2, button.left + 19, 19, button.left + 9, 10,
                      [] {
                        for (const BarButton& other : BarButtons) *other.counter = 1;
                      },
                      [&button] { return *button.counter == button.down; }});
  }
  places.push_back({"the card area", 64, 107, 367, 269, 200, 200, [] { start = 1; },
                    [] { return buttondown == 0 && start == 0; }});
  for (const Place& place : places) {
    struct Probe {
      int x;
      int y;
      bool inside;
    };
    const Probe probes[] = {{place.left, place.middleY, false},      {place.left + 1, place.middleY, true},
                            {place.right - 1, place.middleY, true},  {place.right, place.middleY, false},
                            {place.middleX, place.top, false},       {place.middleX, place.top + 1, true},
                            {place.middleX, place.bottom - 1, true}, {place.middleX, place.bottom, false}};
    for (Probe probe : probes) {
      place.before();
      Press();
      PointAt(probe.x, probe.y);
      Tick();
      EXPECT_EQ(place.hit(), probe.inside) << place.name << " at (" << probe.x << ", " << probe.y << ")";
      buttondown = 0;
    }
  }
}

TEST_F(Bar, APressAwayThenASlideOntoShuffleRunsShuffle) {
  PointAt(Away.x, Away.y);
  Press();
  Tick();
  for (const BarButton& button : BarButtons) EXPECT_NE(*button.counter, button.down);
  PointAt(OnShuffle.x, OnShuffle.y);
  Tick();
  EXPECT_TRUE(FrameFor(BarButtons[ShuffleButton], shuffle) == &TTarnwickWindow::ShuffleDown);
  Release();
  EXPECT_EQ(window.ran, std::vector<std::string>{"ShuffleCards"});
}

TEST_F(Bar, APressOnAddSlidToFlipRunsFlipOnly) {
  PointAt(OnAdd.x, OnAdd.y);
  Press();
  Tick();
  ASSERT_EQ(test, 8);
  PointAt(OnFlip.x, OnFlip.y);
  Tick();
  EXPECT_TRUE(FrameFor(BarButtons[AddButton], test) == &TTarnwickWindow::Test1);
  EXPECT_TRUE(FrameFor(BarButtons[FlipButton], flip) == &TTarnwickWindow::FlipDown);
  Release();
  EXPECT_EQ(window.ran, std::vector<std::string>{"Flip"});
}

// A click whose press and release both come between two ticks, as an
// assistive tool or a remote desktop sends it: a tick plays it where it was
// pressed, wherever the pointer has gone since, and the release then runs
// that button.  It waits two ticks first.
TEST_F(Bar, AnInstantClickOnEachButtonRunsItAtTheNextTick) {
  const char* const commands[] = {"Add",      "ShuffleCards", "Search",     "Flip",
                                  "EditCard", "DeleteCard",   "CloseWindow"};
  for (std::size_t index = 0; index < BarButtons.size(); ++index) {
    const BarButton& button = BarButtons[index];
    PointAt(Away.x, Away.y);
    support::QtPress(window, button.left + 9, 10);
    support::QtRelease(window, button.left + 9, 10);
    Tick();
    Tick();
    EXPECT_TRUE(window.ran.empty()) << "the click waits";
    Tick();
    EXPECT_EQ(window.ran, std::vector<std::string>{commands[index]}) << "button " << index;
    EXPECT_EQ(buttondown, 0);
    EXPECT_EQ(*button.counter, 1);
    Tick();
    EXPECT_EQ(window.ran.size(), 1u) << "once";
    window.ran.clear();
  }
}

TEST_F(Bar, InstantClicksOnTheCard) {
  struct Case {
    const char* what;
    bool cardFile;
    int clicks;
    int side;  // after the ticks
    int placeseek;
    const char* word;
  };
  const Case cases[] = {
      {"no card file", false, 1, 0, 0, ""},
      {"one click turns the card over", true, 1, 1, 0, "m0"},
      {"two quick clicks turn it over and step on", true, 2, 0, 1, "w1"},
  };
  for (const Case& c : cases) {
    support::ScratchDirectory directory;
    loaded = 0;
    side = 0;
    placeseek = 0;
    Word[0] = '\0';
    if (c.cardFile) LoadThreeCards(directory);
    PointAt(Away.x, Away.y);
    for (int click = 0; click < c.clicks; ++click) {
      support::QtPress(window, 200, 200);
      support::QtRelease(window, 200, 200);
    }
    start = 1;
    for (int tick = 0; tick < c.clicks + 3; ++tick) Tick();
    EXPECT_EQ(side, c.side) << c.what;
    EXPECT_EQ(placeseek, c.placeseek) << c.what;
    EXPECT_STREQ(Word, c.word) << c.what;
    EXPECT_EQ(start, 0) << c.what;
    EXPECT_EQ(buttondown, 0) << c.what;
    EXPECT_TRUE(window.ran.empty()) << c.what;
  }
}

// A click over before a tick, then a press still held: the click is played
// where it was pressed, and the held press is followed where the pointer is.
TEST_F(Bar, AnInstantClickThenAHeldPressAreTwoPresses) {
  PointAt(OnFlip.x, OnFlip.y);
  support::QtPress(window, OnAdd.x, OnAdd.y);
  support::QtRelease(window, OnAdd.x, OnAdd.y);
  support::QtPress(window, OnFlip.x, OnFlip.y);
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(window.ran, std::vector<std::string>{"Add"});
  EXPECT_EQ(buttondown, 1);
  Tick();
  EXPECT_EQ(flip, 26);
  support::QtRelease(window, OnFlip.x, OnFlip.y);
  EXPECT_EQ(window.ran, (std::vector<std::string>{"Add", "Flip"}));
}

TEST_F(Bar, AReleaseAfterSlidingOffBeforeTheNextTickStillRuns) {
  PointAt(OnAdd.x, OnAdd.y);
  Press();
  Tick();
  PointAt(Away.x, Away.y);
  Release();
  EXPECT_EQ(window.ran, std::vector<std::string>{"Add"});
}

TEST_F(Bar, EditStaysPressedOnBothPhasesOfItsToggle) {
  for (int phase : {0, 1}) {
    PointAt(OnEdit.x, OnEdit.y);
    edit = 5;
    editplus = static_cast<std::int16_t>(phase);
    Press();
    for (int tick = 0; tick < 4; ++tick) {
      Tick();
      EXPECT_EQ(edit, 38) << "phase " << phase << " tick " << tick;
    }
    Release();
    EXPECT_EQ(window.ran, std::vector<std::string>{"EditCard"}) << "phase " << phase;
    window.ran.clear();
  }
}

TEST_F(Bar, WithNoCardFileAPressOnTheCardOnlyEndsThePress) {
  PointAt(200, 200);
  start = 1;
  Press();
  Tick();
  EXPECT_EQ(buttondown, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(loaded, 0);
  Release();
  EXPECT_TRUE(window.ran.empty());
}

TEST_F(Bar, AHeldPressOnTheCardTurnsItOverOnce) {
  support::ScratchDirectory directory;
  LoadThreeCards(directory);
  PointAt(200, 200);
  Press();
  for (int tick = 0; tick < 4; ++tick) Tick();
  EXPECT_EQ(side, 1);
  EXPECT_EQ(placeseek, 0);
  EXPECT_STREQ(Word, "m0");
  Release();
  EXPECT_TRUE(window.ran.empty());
  EXPECT_EQ(side, 1);
}

// A release off the client area reaches no handler, so the press stays in
// progress: the next tick with the pointer over the card clicks the card,
// and the button the press began on runs nothing.
TEST_F(Bar, APressReleasedOffTheWindowClicksTheCardTheNextTickFindsThePointerOn) {
  support::ScratchDirectory directory;
  LoadThreeCards(directory);
  PointAt(OnAdd.x, OnAdd.y);
  support::QtPress(window, OnAdd.x, OnAdd.y);
  ASSERT_EQ(buttondown, 1);
  Tick();
  ASSERT_EQ(test, 8);
  support::QtRelease(window, 1000, OnAdd.y);
  EXPECT_EQ(buttondown, 1) << "the window did not hear of the release";
  EXPECT_TRUE(window.ran.empty());

  PointAt(200, 200);
  Tick();
  EXPECT_EQ(buttondown, 0);
  EXPECT_EQ(test, 1);
  EXPECT_EQ(side, 1);
  EXPECT_STREQ(Word, "m0");
  support::QtRelease(window, 200, 200);
  EXPECT_TRUE(window.ran.empty());
  EXPECT_EQ(side, 1);
}

TEST_F(Bar, TheMenuRuleDropsAPressInProgress) {
  PointAt(OnAdd.x, OnAdd.y);
  Press();
  Tick();
  ASSERT_EQ(test, 8);
  support::Send(window, WM_INITMENUPOPUP);
  support::Send(window, WM_MOUSEMOVE);
  Tick();
  EXPECT_EQ(test, 2);  // idling again from 1, not stuck past its cycle
  Release();
  EXPECT_TRUE(window.ran.empty());
}

// A screen reader's click, its second click and its press through the
// button's action, all before the clicks were played, are one press.
TEST_F(Bar, AToolsPressStandsForTheClicksStillWaiting) {
  for (int clicks = 0; clicks < 3; ++clicks) {
    for (int click = 0; click < clicks; ++click) {
      support::QtPress(window, OnFlip.x + click, OnFlip.y);
      support::QtRelease(window, OnFlip.x + click, OnFlip.y);
    }
    Tick();
    PressBarButton(window, BarButtons[FlipButton]);
    for (int tick = 0; tick < 4; ++tick) Tick();
    EXPECT_EQ(window.ran, std::vector<std::string>{"Flip"}) << clicks << " clicks before the press";
    window.ran.clear();
  }
}

TEST_F(Bar, TheMenuRuleDropsAnInstantClickNotYetPlayed) {
  support::Send(window, WM_INITMENUPOPUP);
  support::QtPress(window, OnAdd.x, OnAdd.y);
  support::QtRelease(window, OnAdd.x, OnAdd.y);
  support::Send(window, WM_MOUSEMOVE);
  Tick();
  Tick();
  EXPECT_TRUE(window.ran.empty());
  EXPECT_EQ(buttondown, 0);
}

}  // namespace
