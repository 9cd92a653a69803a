// Painting the main window: the whole window after something changed, and
// otherwise only the seven buttons.  Where the card's text and side label
// are written, assistive tools are told what they read.
#include <cstring>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cards/view_state.h"
#include "paint/bitmap.h"
#include "paint/redraw.h"
#include "platform/accessible.h"
#include "platform/gdi.h"

std::int16_t start;

namespace {

// The card shows at most this many characters of the side's text.
constexpr std::size_t ShownTextLength = 37;

// The card's text and its side label as assistive tools see them: parts
// after the seven buttons', each covering the line it is written on.
constexpr int CardTextPart = static_cast<int>(BarButtons.size());
constexpr int SideLabelPart = CardTextPart + 1;
constexpr RECT CardTextArea{66, 190, CardAreaRight, 206};
constexpr RECT SideLabelArea{319, 130, CardAreaRight, 146};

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
    ExposeText(HWindow, CardTextPart, CardTextArea, Word, static_cast<int>(length));
    const char* label = side == 0 ? "Side 1" : side == 1 ? "Side 2" : "";
    ExposeText(HWindow, SideLabelPart, SideLabelArea, label, static_cast<int>(std::strlen(label)));
  }

  for (const BarButton& button : BarButtons) {
    BitmapMember frame = FrameFor(button, *button.counter);
    if (frame != nullptr) DisplayIfLoaded(this->*frame, PaintDC, button.left, ButtonTop);
  }
}
