// The layer's drawing paths on a shown window: a paint of the seven 19 x 17
// button tiles and a full redraw (a 420 x 21 strip, a 409 x 409 picture and
// two texts, then the tiles), each with Qt's repaint of what was flushed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <array>
#include <cstdlib>

#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

// Draws a bitmap the way the program does: a memory context of its own,
// the bitmap's size read back, a copy at natural size.
void Display(HDC dc, HBITMAP bitmap, int x, int y) {
  HDC memory = CreateCompatibleDC(dc);
  SetMapMode(memory, GetMapMode(dc));
  SelectObject(memory, bitmap);
  BITMAP record;
  GetObject(bitmap, sizeof record, &record);
  POINT size{record.bmWidth, record.bmHeight};
  DPtoLP(dc, &size, 1);
  POINT origin{0, 0};
  DPtoLP(memory, &origin, 1);
  StretchBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, size.x, size.y, SRCCOPY);
  DeleteDC(memory);
}

class BenchWindow : public TWindow {
 public:
  BenchWindow() : TWindow(nullptr, "Bench") {
    Attr.Style = WS_CAPTION;
    Attr.W = 409;
    Attr.H = 426;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      tiles[i] = support::MakeSolidBitmap(19, 17, 0x102030u * static_cast<unsigned>(i + 1));
    }
    strip = support::MakeSolidBitmap(420, 21, 0x000000);
    picture = support::MakeSolidBitmap(409, 409, 0x00FFFF);
  }
  ~BenchWindow() override {
    for (HBITMAP tile : tiles) DeleteObject(tile);
    DeleteObject(strip);
    DeleteObject(picture);
  }
  void Paint(HDC PaintDC, PAINTSTRUCT&) override {
    if (full) {
      Display(PaintDC, strip, 0, 0);
      Display(PaintDC, picture, 0, 21);
      HDC dc = GetDC(HWindow);
      TextOut(dc, 66, 190, "a card side of some thirty characters", 37);
      TextOut(dc, 319, 130, "Side 1", 6);
      ReleaseDC(HWindow, dc);
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      Display(PaintDC, tiles[i], 70 + 29 * static_cast<int>(i), 2);
    }
  }
  bool full = false;
  std::array<HBITMAP, 7> tiles{};
  HBITMAP strip;
  HBITMAP picture;
};

struct ShownWindow {
  ShownWindow() {
    support::CreateWindowFor(window);
    TopLevelWidgetOf(window.HWindow)->show();
    QApplication::processEvents();
  }
  BenchWindow window;
};

void Paint(benchmark::State& state, bool full, bool repaint) {
  ShownWindow shown;
  shown.window.full = full;
  for (auto _ : state) {
    InvalidateRect(shown.window.HWindow, nullptr, FALSE);
    support::FlushPaint(shown.window);
    if (repaint) QApplication::processEvents();
  }
}

void ButtonsPaint(benchmark::State& state) { Paint(state, false, false); }
void ButtonsPaintAndRepaint(benchmark::State& state) { Paint(state, false, true); }
void FullRedraw(benchmark::State& state) { Paint(state, true, false); }
void FullRedrawAndRepaint(benchmark::State& state) { Paint(state, true, true); }
BENCHMARK(ButtonsPaint);
BENCHMARK(ButtonsPaintAndRepaint);
BENCHMARK(FullRedraw);
BENCHMARK(FullRedrawAndRepaint);

}  // namespace
