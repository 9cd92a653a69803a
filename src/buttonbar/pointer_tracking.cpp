// The 60 ms tick, the hit test, the release and the bar's other handlers.
#include "app/globals.h"
#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cards/card_click.h"
#include "platform/user.h"

namespace {

// Stores a rectangle for TestForTrueWindowCoordinates, in the order every
// caller uses, and clears the previous result.
void PrepareTest(int left, int top, int right, int bottom) {
  upperx = static_cast<std::int16_t>(right);
  lowerx = static_cast<std::int16_t>(left);
  uppery = static_cast<std::int16_t>(bottom);
  lowery = static_cast<std::int16_t>(top);
  question = 0;
}

void Advance(std::int16_t& counter, std::int16_t reset) {
  counter = static_cast<std::int16_t>(counter + 1);
  if (counter == reset) counter = 1;
}

// The counters the tick advances one value per tick, in the order it does so.
constexpr ButtonIndex FullRateOrder[] = {DeleteButton, ExitButton, ShuffleButton,
                                         AddButton,    FlipButton, SearchButton};
// The order in which a release looks for a pressed button.
constexpr ButtonIndex ReleaseOrder[] = {EditButton,    DeleteButton, ExitButton, AddButton,
                                        ShuffleButton, SearchButton, FlipButton};

// How many ticks a click already over waits before a tick plays it.  A
// screen reader that clicks for the user and cannot tell whether its click
// arrived clicks again and then presses the part through its accessible
// action, all within a few milliseconds; the action, which comes while the
// clicks still wait, stands for them all (see PressBarButton), so that one
// click of the user's is one click.
constexpr std::int16_t ClickWaitTicks = 2;

// What a release does: the press is used up, and the button that the last
// tick found pressed runs its command.
void Release(TTarnwickWindow& window) {
  buttondown = 0;
  for (ButtonIndex index : ReleaseOrder) {
    const BarButton& button = BarButtons[index];
    if (*button.counter == button.down) (window.*button.command)();
  }
}

// What a press found on the card area does: the press is used up, the whole
// window is drawn next, and with a card file the card click runs.
void HitCardArea() {
  start = 0;
  buttondown = 0;
  if (loaded == 1) CardClick();
}

}  // namespace

void TTarnwickWindow::TestForTrueWindowCoordinates() {
  if (lowerx < Point.x && Point.x < upperx && lowery < Point.y && Point.y < uppery) question = 1;
}

void TTarnwickWindow::WMTimer(TMessage&) {
  InvalidateRect(HWindow, nullptr, FALSE);

  const BarButton& editButton = BarButtons[EditButton];
  if (editplus == 1) {
    editplus = 0;
    edit = static_cast<std::int16_t>(edit + 1);
  } else if (editplus == 0) {
    editplus = 1;
  }
  if (edit == editButton.reset) edit = 1;

  for (ButtonIndex index : FullRateOrder) Advance(*BarButtons[index].counter, BarButtons[index].reset);

  if (buttondown != 1) return;

  // A click already over is played where it was pressed, once it has waited;
  // a press still held is followed where the pointer is now.
  const bool clickOver = !UnseenPresses.empty() && UnseenPresses.front().released;
  if (clickOver && UnseenPresses.front().ticksSinceRelease < ClickWaitTicks) {
    for (UnseenPress& press : UnseenPresses) {
      if (press.released) ++press.ticksSinceRelease;
    }
    return;
  }
  if (clickOver) {
    Point = UnseenPresses.front().place;
  } else {
    GetCursorPos(&Point);
    ScreenToClient(HWindow, &Point);
  }
  if (!UnseenPresses.empty()) UnseenPresses.erase(UnseenPresses.begin());

  for (const BarButton& button : BarButtons) {
    PrepareTest(button.left, ButtonTop, button.left + ButtonWidth, ButtonTop + ButtonHeight);
    TestForTrueWindowCoordinates();
    std::int16_t& counter = *button.counter;
    if (question == 1) {
      counter = button.down;
    } else if (counter == button.down + 1) {
      counter = 1;
    }
  }

  PrepareTest(CardAreaLeft, CardAreaTop, CardAreaRight, CardAreaBottom);
  TestForTrueWindowCoordinates();
  if (question == 1) HitCardArea();

  if (clickOver) Release(*this);
  // The next press waiting is in progress from here on.
  if (!UnseenPresses.empty()) buttondown = 1;
}

void TTarnwickWindow::WMLButtonDown(TMessage& Msg) {
  buttondown = 1;
  UnseenPresses.push_back({PointOfLParam(Msg.LParam), false, 0});
  InvalidateRect(HWindow, nullptr, FALSE);
}

void TTarnwickWindow::WMLButtonUp(TMessage&) {
  // The release of a press that no tick has followed yet waits for the tick
  // that plays the press.
  if (!UnseenPresses.empty()) {
    UnseenPresses.back().released = true;
    return;
  }
  Release(*this);
}

// A tool's press stands for the clicks that still wait to be played.
void PressBarButton(TTarnwickWindow& window, const BarButton& button) {
  buttondown = 0;
  UnseenPresses.clear();
  (window.*button.command)();
}

// A tool's press stands for the clicks that still wait to be played.
void PressCardArea() {
  UnseenPresses.clear();
  HitCardArea();
}

// The menu rule: the first pointer movement after a menu popup opened drops
// a press in progress.  A button left standing pressed would no longer be
// followed and would drop out of its cycle, so it goes back to its first
// frame.
void TTarnwickWindow::WMMouseMove(TMessage&) {
  if (movingmouse == 0) return;
  movingmouse = 0;
  start = 0;
  buttondown = 0;
  UnseenPresses.clear();
  for (const BarButton& button : BarButtons) {
    if (*button.counter == button.down) *button.counter = 1;
  }
}

void TTarnwickWindow::WMInitMenuPopup(TMessage&) {
  movingmouse = 1;
  start = 0;
}

void TTarnwickWindow::WMActivate(TMessage&) { start = 0; }

void TTarnwickWindow::WMMove(TMessage&) { start = 0; }
