// Painting the main window: the whole window after something changed, and
// otherwise only the seven buttons.
#include <cstring>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cards/view_state.h"
#include "paint/bitmap.h"
#include "paint/redraw.h"
#include "platform/gdi.h"

std::int16_t start;

namespace {

// The card shows at most this many characters of the side's text.
constexpr std::size_t ShownTextLength = 37;

void DisplayIfLoaded(Bitmap* bitmap, HDC hDC, int x, int y) {
  if (bitmap != nullptr) bitmap->Display(hDC, x, y);
}

}  // namespace

void TTarnwickWindow::Paint(HDC PaintDC, PAINTSTRUCT&) {
  if (start <= 0) {
    DisplayIfLoaded(TitleBar, PaintDC, 0, 0);
    DisplayIfLoaded(Background, PaintDC, 0, 21);
    start = 1;
    HDC DC = GetDC(HWindow);
    std::size_t length = strnlen(Word, sizeof Word);
    if (length > ShownTextLength) length = ShownTextLength;
    TextOut(DC, 66, 190, Word, static_cast<int>(length));
    if (side == 0) TextOut(DC, 319, 130, "Side 1", 6);
    if (side == 1) TextOut(DC, 319, 130, "Side 2", 6);
    ReleaseDC(HWindow, DC);
  }

  for (const BarButton& button : BarButtons) {
    BitmapMember frame = FrameFor(button, *button.counter);
    if (frame != nullptr) DisplayIfLoaded(this->*frame, PaintDC, button.left, ButtonTop);
  }
}
