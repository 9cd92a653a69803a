// The seven animated buttons: frame counters, the tick and pointer tracking.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/types.h"
#include "window/app/globals.h"

class Bitmap;
class TTarnwickWindow;

using BitmapMember = Bitmap* TTarnwickWindow::*;

// One button of the bar.  Its counter runs through the idle cycle 1 to
// reset - 1 and stands at `down` while the button is held.  An idle value v
// shows numbered frame v up to `peak`, and frame `mirror` - v beyond it;
// every other value but `down` shows nothing.
struct BarButton {
  const char* name;  // what assistive tools call it
  std::int16_t* counter;
  int left;  // left edge x; every button is 19 x 17 at y 2
  std::int16_t reset;
  std::int16_t down;
  std::int16_t peak;
  std::int16_t mirror;
  std::span<const BitmapMember> frames;  // numbered frames 1 to peak
  BitmapMember downFrame;
  void (TTarnwickWindow::*command)();  // what a release over the button runs
};

// The bar from left to right: Add, Shuffle, Search, Flip, Edit, Delete, Exit.
enum ButtonIndex { AddButton, ShuffleButton, SearchButton, FlipButton, EditButton, DeleteButton, ExitButton };
extern const std::array<BarButton, 7> BarButtons;

constexpr int ButtonTop = 2;
constexpr int ButtonWidth = 19;
constexpr int ButtonHeight = 17;

// The card area, in client coordinates, all four bounds exclusive.
constexpr int CardAreaLeft = 64;
constexpr int CardAreaRight = 367;
constexpr int CardAreaTop = 107;
constexpr int CardAreaBottom = 269;

// The card area as assistive tools see it: a part after the seven buttons',
// a button named by what the card shows, which has the focus while the
// window is active.
constexpr int CardPart = 7;
constexpr RECT CardPartArea{CardAreaLeft + 1, CardAreaTop + 1, CardAreaRight, CardAreaBottom};

// The bitmap member that `value` of `button`'s counter shows, or null.
BitmapMember FrameFor(const BarButton& button, int value);

// Exposes the seven buttons of `window` to assistive tools, under their
// names and at their places (a tool's press is PressBarButton), and makes
// the card the part with the focus.
void ExposeBarButtons(TTarnwickWindow& window);
// Exposes the card under `name`, what it shows; a tool's press is
// PressCardArea.
void ExposeCard(TTarnwickWindow& window, const char* name);
// What a release of the mouse button over `button` does once the tick has
// seen it held there: the press is used up and the button's command runs.
void PressBarButton(TTarnwickWindow& window, const BarButton& button);
// A tool's press of the card: it stands for the clicks still waiting, and
// does what a press the tick finds on the card area does (the press is used
// up, and with a card file the card click runs).
void PressCardArea();
// Drops the press in progress and every press that no tick has followed
// yet: `buttondown` is 0, as at start-up.
void DropPresses();
