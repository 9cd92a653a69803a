// The window's drawing costs: a tick followed by its buttons-only paint,
// and a full redraw, each with the surface's flush to the screen (the
// window is shown, and the event loop runs the flush after each paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "platform/testing.h"
#include "platform/user.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"

namespace {

struct Window {
  Window() {
    platform_testing::SetFreeSpace(64u * 1024u * 1024u);
    window = new TTarnwickWindow(nullptr, "Lexmora");
    support::CreateWindowFor(*window);
    // Shown, so that every paint also reaches the screen.
    TopLevelWidgetOf(window->HWindow)->show();
    std::strcpy(Word, "a card side of some thirty characters");
    start = 0;
    InvalidateRect(window->HWindow, nullptr, FALSE);
    support::FlushPaint(*window);
  }
  ~Window() { delete window; }
  TTarnwickWindow* window;
};

void TickAndButtonsPaint(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    support::Tick(*w.window);
    support::FlushPaint(*w.window);
    QApplication::processEvents();
  }
}
BENCHMARK(TickAndButtonsPaint);

void FullRedraw(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    start = 0;
    InvalidateRect(w.window->HWindow, nullptr, FALSE);
    support::FlushPaint(*w.window);
    QApplication::processEvents();
  }
}
BENCHMARK(FullRedraw);

}  // namespace
