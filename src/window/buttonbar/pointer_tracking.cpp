// The 60 ms tick in three steps (the counters, the presses no tick has seen
// yet, the hit test), the release and the bar's other handlers.
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/cards/card_click.h"

#include <optional>
#include <utility>
#include <vector>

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

// Moves `counter` on by `step` values; at `reset` it starts again at 1.
void Advance(std::int16_t& counter, std::int16_t reset, std::int16_t step = 1) {
  counter = static_cast<std::int16_t>(counter + step);
  if (counter == reset) counter = 1;
}

// The counters the tick advances one value per tick, in the order it does so.
constexpr ButtonIndex FullRateOrder[] = {DeleteButton, ExitButton, ShuffleButton,
                                         AddButton,    FlipButton, SearchButton};
// The order in which a release looks for a pressed button.
constexpr ButtonIndex ReleaseOrder[] = {EditButton,    DeleteButton, ExitButton, AddButton,
                                        ShuffleButton, SearchButton, FlipButton};

// Workaround (Orca 43, AT-SPI 2.46; docs/desktops.md, "Workarounds").
// How many ticks a click already over waits before a tick plays it.  A
// screen reader that clicks for the user and cannot tell whether its click
// arrived clicks again and then presses the part through its accessible
// action, all within a few milliseconds; the action, which comes while the
// clicks still wait, stands for them all (see PressBarButton), so that one
// click of the user's is one click.
constexpr std::int16_t ClickWaitTicks = 2;

// Presses that no tick has followed yet, oldest first: where the press
// message put each, whether its release has come, and for how many ticks
// since.  A press released before any tick followed it (an instant click
// from an assistive tool, a remote desktop or a quick hand) is played by a
// tick as if that tick had found the button held at the place of the press;
// its release then does what a release does.  One tick plays one press, so
// two quick clicks are two clicks.
//
// There are none while `buttondown` is 0: a press is used up only through
// UseUp, which drops them.  While a press found by a tick is being used up
// (its command may open a message box, inside which ticks go on), the
// presses behind it wait outside the queue, and come back once it is over.
class UnseenPresses {
 public:
  struct Press {
    POINT place;
    bool released;
    std::int16_t ticksSinceRelease;
  };

  // A press at `place`: in progress from now on.
  void Pressed(POINT place) {
    presses_.push_back({place, false, 0});
    buttondown = 1;
  }
  // The newest press is released; false when there is none waiting.
  bool Released() {
    if (presses_.empty()) return false;
    presses_.back().released = true;
    return true;
  }
  // The press in progress is used up; none waits.
  void UseUp() {
    buttondown = 0;
    presses_.clear();
  }
  bool Empty() const { return presses_.empty(); }
  const Press& Oldest() const { return presses_.front(); }
  // Counts a tick for every press released.
  void CountTick() {
    for (Press& press : presses_) {
      if (press.released) ++press.ticksSinceRelease;
    }
  }
  // The oldest press has been seen: it leaves the queue, and the ones behind
  // it wait outside it while `use` uses it up; then they are in progress
  // again, ahead of any press made meanwhile.
  template <typename Use>
  void SeeOldest(Use use) {
    std::vector<Press> behind = std::exchange(presses_, {});
    if (!behind.empty()) behind.erase(behind.begin());
    use();
    if (behind.empty()) return;
    presses_.insert(presses_.begin(), behind.begin(), behind.end());
    buttondown = 1;
  }

 private:
  std::vector<Press> presses_;
};

UnseenPresses unseen;

// What a release does: the press is used up, and the button that the last
// tick found pressed runs its command.
void Release(TTarnwickWindow& window) {
  unseen.UseUp();
  for (ButtonIndex index : ReleaseOrder) {
    const BarButton& button = BarButtons[index];
    if (*button.counter == button.down) (window.*button.command)();
  }
}

// What a press found on the card area does: the press is used up, the whole
// window is drawn next, and with a card file the card click runs.
void HitCardArea() {
  start = 0;
  unseen.UseUp();
  if (loaded == 1) CardClick();
}

// The tick's first step: every counter moves on one value, Edit's on every
// second tick.
void AdvanceCounters() {
  // Edit moves on when its toggle was 1, and starts again at its reset value
  // on every tick, which its down value is.
  const std::int16_t editStep = editplus == 1 ? 1 : 0;
  if (editplus == 1) {
    editplus = 0;
  } else if (editplus == 0) {
    editplus = 1;
  }
  Advance(edit, BarButtons[EditButton].reset, editStep);
  for (ButtonIndex index : FullRateOrder) Advance(*BarButtons[index].counter, BarButtons[index].reset);
}

// Where the tick's second step finds the press in progress, if it follows
// one this tick.
struct PressSeen {
  POINT place;     // client coordinates
  bool clickOver;  // released already: the tick plays its release too
};

// The tick's second step: a click already over is played where it was
// pressed, once it has waited; a press still held is followed where the
// pointer is now.  Nothing while a click waits.
std::optional<PressSeen> SeePress(HWND window) {
  const bool clickOver = !unseen.Empty() && unseen.Oldest().released;
  if (clickOver && unseen.Oldest().ticksSinceRelease < ClickWaitTicks) {
    unseen.CountTick();
    return std::nullopt;
  }
  if (clickOver) return PressSeen{unseen.Oldest().place, true};
  POINT place;
  GetCursorPos(&place);
  ScreenToClient(window, &place);
  return PressSeen{place, false};
}

// The tick's third step, at `Point`: each button under the pointer stands
// pressed, one that no longer is goes back to its first frame, and a press
// on the card area is used up there.
void HitTest(TTarnwickWindow& window) {
  for (const BarButton& button : BarButtons) {
    PrepareTest(button.left, ButtonTop, button.left + ButtonWidth, ButtonTop + ButtonHeight);
    window.TestForTrueWindowCoordinates();
    std::int16_t& counter = *button.counter;
    if (question == 1) {
      counter = button.down;
    } else if (counter == button.down + 1) {
      counter = 1;
    }
  }
  PrepareTest(CardAreaLeft, CardAreaTop, CardAreaRight, CardAreaBottom);
  window.TestForTrueWindowCoordinates();
  if (question == 1) HitCardArea();
}

}  // namespace

void TTarnwickWindow::TestForTrueWindowCoordinates() {
  if (lowerx < Point.x && Point.x < upperx && lowery < Point.y && Point.y < uppery) question = 1;
}

void TTarnwickWindow::WMTimer(TMessage&) {
  InvalidateRect(HWindow, nullptr, FALSE);
  AdvanceCounters();
  if (buttondown != 1) return;
  const std::optional<PressSeen> seen = SeePress(HWindow);
  if (!seen) return;
  Point = seen->place;
  unseen.SeeOldest([this, clickOver = seen->clickOver] {
    HitTest(*this);
    if (clickOver) Release(*this);
  });
}

void TTarnwickWindow::WMLButtonDown(TMessage& Msg) {
  unseen.Pressed(PointOfLParam(Msg.LParam));
  InvalidateRect(HWindow, nullptr, FALSE);
}

void TTarnwickWindow::WMLButtonUp(TMessage&) {
  // The release of a press that no tick has followed yet waits for the tick
  // that plays the press.
  if (unseen.Released()) return;
  Release(*this);
}

// A tool's press stands for the clicks that still wait to be played.
void PressBarButton(TTarnwickWindow& window, const BarButton& button) {
  unseen.UseUp();
  (window.*button.command)();
}

// A tool's press stands for the clicks that still wait to be played.
void PressCardArea() { HitCardArea(); }

void DropPresses() { unseen.UseUp(); }

// The menu rule: the first pointer movement after a menu popup opened drops
// a press in progress.  A button left standing pressed would no longer be
// followed and would drop out of its cycle, so it goes back to its first
// frame.
void TTarnwickWindow::WMMouseMove(TMessage&) {
  if (movingmouse == 0) return;
  movingmouse = 0;
  start = 0;
  unseen.UseUp();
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
