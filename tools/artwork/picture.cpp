/*
 * Draws black-or-clear pictures on a fixed tile grid. Every shape ends in Set, which ignores
 * points outside the tile, so shapes may overrun its edges. Moved and Mirrored leave their source
 * unchanged and plot its black pixels into a new picture.
 */
#include "picture.h"

#include <cstdlib>

namespace artwork {

void Picture::Set(int x, int y, bool black) {
  if (x >= 0 && x < TileWidth && y >= 0 && y < TileHeight) pixels_[y][x] = black;
}

void Picture::Line(int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // Bresenham's method, with dy kept negative so that one error term serves every slope. From (0,
  // 0) to (2, 1) it starts at 2 - 1 = 1 and plots (0, 0), (1, 1), (2, 1).
  int error = dx + dy;
  for (;;) {
    Set(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void Picture::Outline(int left, int top, int right, int bottom) {
  Line(left, top, right, top);
  Line(left, bottom, right, bottom);
  Line(left, top, left, bottom);
  Line(right, top, right, bottom);
}

void Picture::Fill(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Set(x, y);
}

void Picture::Clear(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Set(x, y, false);
}

void Picture::Art(int left, int top, std::initializer_list<std::string_view> rows) {
  int y = top;
  for (std::string_view row : rows) {
    // Other characters write nothing, so black already drawn there stays.
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] == '#') Set(left + static_cast<int>(i), y);
    ++y;
  }
}

Picture Picture::Moved(int dx, int dy) const {
  Picture result;
  for (int y = 0; y < TileHeight; ++y)
    for (int x = 0; x < TileWidth; ++x)
      if (At(x, y)) result.Set(x + dx, y + dy);
  return result;
}

Picture Picture::Mirrored() const {
  Picture result;
  for (int y = 0; y < TileHeight; ++y)
    for (int x = 0; x < TileWidth; ++x)
      if (At(x, y)) result.Set(17 - x, y);
  return result;
}

}  // namespace artwork
