#include "paint/redraw.h"

#include "app/tarnwick_window.h"

std::int16_t start;

void TTarnwickWindow::Paint(HDC, PAINTSTRUCT&) {}  // placeholder
