// The bar's one table: each button's name, counter, place, cycle, pressed
// value, frames and command; and the buttons as assistive tools see them.
#include "platform/accessible.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"

namespace {

// Each group's numbered frames, frame 1 first (the down frame is the group's
// last entry, left out here).
#define LEXMORA_MEMBER_POINTER(member, resource) &TTarnwickWindow::member,
constexpr BitmapMember TestGroup[] = {LEXMORA_TEST_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember ShuffleGroup[] = {LEXMORA_SHUFFLE_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember SearchGroup[] = {LEXMORA_SEARCH_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember FlipGroup[] = {LEXMORA_FLIP_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember EditGroup[] = {LEXMORA_EDIT_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember DeleteGroup[] = {LEXMORA_DELETE_BITMAPS(LEXMORA_MEMBER_POINTER)};
constexpr BitmapMember ExitGroup[] = {LEXMORA_EXIT_BITMAPS(LEXMORA_MEMBER_POINTER)};
#undef LEXMORA_MEMBER_POINTER

// N is deduced from the array, so a group can grow without a count to update here. The span only
// points into the group, which has static storage and so lasts as long as BarButtons.
template <std::size_t N>
constexpr std::span<const BitmapMember> Numbered(const BitmapMember (&group)[N]) {
  return std::span<const BitmapMember>(group, N - 1);
}

}  // namespace

// name, counter, left, reset, down, peak, mirror, numbered frames, down frame, command
const std::array<BarButton, 7> BarButtons{{
    {"Add", &test, 70, 7, 8, 4, 8, Numbered(TestGroup), &TTarnwickWindow::TestDown, &TTarnwickWindow::Add},
    {"Shuffle", &shuffle, 99, 12, 12, 11, 0, Numbered(ShuffleGroup), &TTarnwickWindow::ShuffleDown,
     &TTarnwickWindow::ShuffleCards},
    {"Search", &search, 128, 11, 12, 6, 12, Numbered(SearchGroup), &TTarnwickWindow::SearchDown,
     &TTarnwickWindow::Search},
    {"Flip", &flip, 157, 25, 26, 13, 26, Numbered(FlipGroup), &TTarnwickWindow::FlipDown, &TTarnwickWindow::Flip},
    {"Edit", &edit, 186, 38, 38, 27, 38, Numbered(EditGroup), &TTarnwickWindow::EditDown,
     &TTarnwickWindow::EditCard},
    {"Delete", &deletecard, 215, 25, 25, 24, 0, Numbered(DeleteGroup), &TTarnwickWindow::DeleteDown,
     &TTarnwickWindow::DeleteCard},
    {"Exit", &myexit, 244, 32, 32, 31, 0, Numbered(ExitGroup), &TTarnwickWindow::ExitDown,
     &TTarnwickWindow::CloseWindow},
}};

void ExposeBarButtons(TTarnwickWindow& window) {
  for (const BarButton& button : BarButtons) {
    const RECT area{button.left, ButtonTop, button.left + ButtonWidth, ButtonTop + ButtonHeight};
    // The button's offset in the table is its part number, 0 to 6, which leaves 7 for CardPart.
    // The action keeps a reference to the window, so the window must outlive it.
    ExposeButton(window.HWindow, static_cast<int>(&button - BarButtons.data()), area, button.name,
                 [&window, &button] { PressBarButton(window, button); });
  }
  FocusPart(window.HWindow, CardPart);
}

// The action captures nothing, because PressCardArea works on the shared state alone.
void ExposeCard(TTarnwickWindow& window, const char* name) {
  ExposeButton(window.HWindow, CardPart, CardPartArea, name, [] { PressCardArea(); });
}

// The down value is tested first because it is at or above reset for each button, so the range
// check would reject it. Search has reset 11, peak 6 and mirror 12: value 6 shows frame 6, 7 shows
// 12 - 7 = 5, 10 shows 2, and 12 shows the down frame. A counter still at 0 gives null.
BitmapMember FrameFor(const BarButton& button, int value) {
  if (value == button.down) return button.downFrame;
  if (value < 1 || value >= button.reset) return nullptr;
  // Shuffle, Delete and Exit have their peak at reset - 1, so they never get to the mirror, which
  // is 0 for them.
  int frame = value <= button.peak ? value : button.mirror - value;
  if (frame < 1 || frame > static_cast<int>(button.frames.size())) return nullptr;
  return button.frames[static_cast<std::size_t>(frame - 1)];
}
