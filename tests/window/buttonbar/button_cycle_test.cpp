// The bar without the pointer: idle animations, start-up, the release and
// the menu rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/app/globals.h"
#include "window/buttonbar/recording_window.h"

namespace {

using support::RecordingWindow;

// The name of the bitmap member that the button's counter shows now, or ""
// when it shows nothing.
std::string Shown(ButtonIndex index) {
  BitmapMember frame = FrameFor(BarButtons[index], *BarButtons[index].counter);
  if (frame == nullptr) return "";
#define LEXMORA_NAME_OF(member, resource) \
  if (frame == &TTarnwickWindow::member) return #member;
  LEXMORA_BITMAPS(LEXMORA_NAME_OF)
#undef LEXMORA_NAME_OF
  return "?";
}

void Tick(TTarnwickWindow& window) {
  TMessage message{};
  window.WMTimer(message);
}

std::vector<std::string> Numbered(const std::string& group, std::initializer_list<int> frames) {
  std::vector<std::string> names;
  for (int frame : frames) names.push_back(group + std::to_string(frame));
  return names;
}

TEST(ButtonCycle, NoButtonIsDrawnBeforeTheFirstTickAndEditStartsOneTickLater) {
  RecordingWindow window;
  const std::vector<std::string> none(7, "");
  const ButtonIndex all[] = {AddButton,  ShuffleButton, SearchButton, FlipButton,
                             EditButton, DeleteButton,  ExitButton};
  auto shownNow = [&] {
    std::vector<std::string> shown;
    for (ButtonIndex index : all) shown.push_back(Shown(index));
    return shown;
  };
  EXPECT_EQ(shownNow(), none);
  Tick(window);
  EXPECT_EQ(shownNow(),
            (std::vector<std::string>{"Test1", "Shuffle1", "Search1", "Flip1", "", "Delete1", "Exit1"}));
  Tick(window);
  EXPECT_EQ(shownNow(),
            (std::vector<std::string>{"Test2", "Shuffle2", "Search2", "Flip2", "Edit1", "Delete2", "Exit2"}));
}

// One whole idle cycle of each button, from its first frame to the first
// frame again, one entry per tick.
TEST(ButtonCycle, EachIdleAnimationRunsItsFramesAndWrapsToTheFirst) {
  struct Case {
    ButtonIndex button;
    std::vector<std::string> frames;
  };
  std::vector<std::string> edit;
  for (int frame : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                    20, 21, 22, 23, 24, 25, 26, 27, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  1}) {
    edit.push_back("Edit" + std::to_string(frame));
    edit.push_back("Edit" + std::to_string(frame));
  }
  const std::vector<Case> cases = {
      {AddButton, Numbered("Test", {1, 2, 3, 4, 3, 2, 1})},
      {ShuffleButton, Numbered("Shuffle", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1})},
      {SearchButton, Numbered("Search", {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1})},
      {FlipButton,
       Numbered("Flip", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})},
      {EditButton, edit},
      {DeleteButton, Numbered("Delete", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 1})},
      {ExitButton, Numbered("Exit", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 1})},
  };
  RecordingWindow window;
  for (const Case& c : cases) {
    // From start-up: every counter 0, Edit's toggle 0.
    for (const BarButton& button : BarButtons) *button.counter = 0;
    editplus = 0;
    Tick(window);
    if (c.button == EditButton) Tick(window);  // Edit's first frame comes a tick later
    std::vector<std::string> shown{Shown(c.button)};
    while (shown.size() < c.frames.size()) {
      Tick(window);
      shown.push_back(Shown(c.button));
    }
    EXPECT_EQ(shown, c.frames) << "button " << c.button;
  }
}

TEST(ButtonCycle, ValuesWithoutAFrameShowNothing) {
  struct Case {
    ButtonIndex button;
    int value;
  };
  for (Case c : std::vector<Case>{{AddButton, 7},
                                  {AddButton, 9},
                                  {SearchButton, 11},
                                  {SearchButton, 13},
                                  {FlipButton, 25},
                                  {FlipButton, 27},
                                  {ShuffleButton, 13},
                                  {EditButton, 39},
                                  {DeleteButton, 26},
                                  {ExitButton, 33},
                                  {ExitButton, 0},
                                  {AddButton, -1}}) {
    EXPECT_EQ(FrameFor(BarButtons[c.button], c.value), nullptr) << "button " << c.button << " value " << c.value;
  }
}

TEST(Release, RunsTheCommandOfTheButtonStandingAtItsDownValue) {
  struct Case {
    std::int16_t* counter;
    std::int16_t down;
    const char* command;
  };
  for (Case c : std::vector<Case>{{&test, 8, "Add"},
                                  {&shuffle, 12, "ShuffleCards"},
                                  {&search, 12, "Search"},
                                  {&flip, 26, "Flip"},
                                  {&edit, 38, "EditCard"},
                                  {&deletecard, 25, "DeleteCard"},
                                  {&myexit, 32, "CloseWindow"}}) {
    RecordingWindow window;
    buttondown = 1;
    *c.counter = c.down;
    TMessage message{};
    window.WMLButtonUp(message);
    EXPECT_EQ(window.ran, std::vector<std::string>{c.command});
    EXPECT_EQ(buttondown, 0);
    EXPECT_EQ(*c.counter, 1);
  }
}

TEST(Release, RunsNothingWhenNoCounterIsAtItsDownValue) {
  RecordingWindow window;
  // Just below and above each down value.
  test = 7;
  shuffle = 13;
  search = 11;
  flip = 25;
  edit = 37;
  deletecard = 24;
  myexit = 33;
  buttondown = 1;
  TMessage message{};
  window.WMLButtonUp(message);
  EXPECT_TRUE(window.ran.empty());
  EXPECT_EQ(buttondown, 0);
}

// While a command started from the bar waits in a dialog, the ticks no
// longer follow the pointer: its counter rises past its down value and
// nothing is drawn for it, except Edit's when the first such tick does not
// advance it.
TEST(RunningCommand, TicksCarryTheCounterPastItsDownValue) {
  struct Case {
    ButtonIndex button;
    std::int16_t editToggle;
    std::int16_t afterTwoTicks;
    bool drawn;
  };
  for (Case c : std::vector<Case>{{AddButton, 0, 10, false},
                                  {ShuffleButton, 0, 14, false},
                                  {FlipButton, 0, 28, false},
                                  {ExitButton, 0, 34, false},
                                  {EditButton, 1, 39, false},
                                  {EditButton, 0, 2, true}}) {
    RecordingWindow window;
    const BarButton& button = BarButtons[c.button];
    *button.counter = button.down;
    editplus = c.editToggle;
    buttondown = 0;  // the release cleared it before the command began
    Tick(window);
    Tick(window);
    EXPECT_EQ(*button.counter, c.afterTwoTicks) << "button " << c.button;
    EXPECT_EQ(FrameFor(button, *button.counter) != nullptr, c.drawn) << "button " << c.button;
  }
}

TEST(MenuRule, ThePointerMovingAfterAPopupOpenedDropsThePress) {
  RecordingWindow window;
  TMessage message{};
  window.WMMouseMove(message);  // no popup yet: nothing happens
  EXPECT_EQ(start, 0);
  start = 1;
  buttondown = 1;
  test = 8;  // Add held down

  window.WMInitMenuPopup(message);
  EXPECT_EQ(movingmouse, 1);
  EXPECT_EQ(start, 0);
  start = 1;
  EXPECT_EQ(buttondown, 1);  // the popup alone drops nothing

  window.WMMouseMove(message);
  EXPECT_EQ(movingmouse, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(buttondown, 0);
  EXPECT_EQ(test, 1);  // back in its cycle at once

  start = 1;
  window.WMMouseMove(message);  // only the first movement counts
  EXPECT_EQ(start, 1);

  window.WMLButtonUp(message);
  EXPECT_TRUE(window.ran.empty());
}

TEST(RedrawFlag, ActivationAndMovingAskForAFullRedraw) {
  RecordingWindow window;
  TMessage message{};
  start = 1;
  window.WMActivate(message);
  EXPECT_EQ(start, 0);
  start = 1;
  window.WMMove(message);
  EXPECT_EQ(start, 0);
}

}  // namespace
