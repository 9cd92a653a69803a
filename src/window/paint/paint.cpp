// Painting the main window: the whole window after something changed, and
// otherwise only the seven buttons.  Where the card's text and side label
// are written, assistive tools are told what the card shows.
#include <algorithm>
#include <cstring>

#include "core/card_record.h"
#include "platform/gdi.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/paint/bitmap.h"

namespace {

// Where the whole window's parts go, in client coordinates: the title bar
// at the top, the background below it, the side's text on the card and the
// side label in the card's upper right corner.
constexpr POINT TitleBarPlace{0, 0};
constexpr POINT BackgroundPlace{0, 21};
constexpr POINT CardTextPlace{66, 190};
constexpr POINT SideLabelPlace{319, 130};

// What the card shows, as assistive tools name it: the side label, then
// the text, "Side 1: cat"; only the label while the card is blank (spaces
// at the end of a text show nothing).
void NameCard(TTarnwickWindow& window, const char* label, const char* text, std::size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  char name[sizeof "Side 1: " + cardcore::ShownSideText];
  std::size_t used = std::strlen(label);
  std::memcpy(name, label, used);
  if (used > 0 && length > 0) {
    std::memcpy(name + used, ": ", 2);
    used += 2;
  }
  std::memcpy(name + used, text, length);
  name[used + length] = '\0';
  ExposeCard(window, name);
}

void DisplayIfLoaded(Bitmap* bitmap, HDC hDC, int x, int y) {
  if (bitmap != nullptr) bitmap->Display(hDC, x, y);
}

}  // namespace

void TTarnwickWindow::Paint(HDC PaintDC, PAINTSTRUCT&) {
  if (start <= 0) {
    DisplayIfLoaded(TitleBar, PaintDC, TitleBarPlace.x, TitleBarPlace.y);
    DisplayIfLoaded(Background, PaintDC, BackgroundPlace.x, BackgroundPlace.y);
    start = 1;
    HDC DC = GetDC(HWindow);
    // The card shows at most ShownSideText characters of the side's text.
    std::size_t length = std::min(cardcore::SideTextLength(Word), cardcore::ShownSideText);
    TextOut(DC, CardTextPlace.x, CardTextPlace.y, Word, static_cast<int>(length));
    // The label, "Side 1" or "Side 2"; none for any other side.
    const char* label = side == 0 ? "Side 1" : side == 1 ? "Side 2" : "";
    int labelLength = static_cast<int>(std::strlen(label));
    if (labelLength > 0) TextOut(DC, SideLabelPlace.x, SideLabelPlace.y, label, labelLength);
    ReleaseDC(HWindow, DC);
    NameCard(*this, label, Word, length);
  }

  for (const BarButton& button : BarButtons) {
    BitmapMember frame = FrameFor(button, *button.counter);
    if (frame != nullptr) DisplayIfLoaded(this->*frame, PaintDC, button.left, ButtonTop);
  }
}
