// A button's picture: the black pixels drawn on a tile's face, in the
// coordinates of a raised 19 x 17 tile.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace artwork {

constexpr int TileWidth = 19;
constexpr int TileHeight = 17;

class Picture {
 public:
  bool At(int x, int y) const { return x >= 0 && x < TileWidth && y >= 0 && y < TileHeight && pixels_[y][x]; }
  void Set(int x, int y, bool black = true);

  // A one-pixel line between two points, both included.
  void Line(int x0, int y0, int x1, int y1);
  // The outline of the rectangle with these corners.
  void Outline(int left, int top, int right, int bottom);
  // A rectangle filled black.
  void Fill(int left, int top, int right, int bottom);
  // Whites out a rectangle: what lies behind a card drawn in front.
  void Clear(int left, int top, int right, int bottom);
  // Rows of text, '#' for black, anything else for the face, with its
  // first character at (left, top).
  void Art(int left, int top, std::initializer_list<std::string_view> rows);

  // The picture moved by (dx, dy); pixels moved off the face are lost.
  Picture Moved(int dx, int dy) const;
  // The picture mirrored about the tile's upright middle line (x -> 17 - x),
  // which maps the card's columns 2..15 onto themselves.
  Picture Mirrored() const;
  // Keeps only the pixels for which keep(x, y) holds.
  template <typename Keep>
  Picture Where(Keep keep) const {
    Picture result;
    for (int y = 0; y < TileHeight; ++y)
      for (int x = 0; x < TileWidth; ++x)
        if (At(x, y) && keep(x, y)) result.Set(x, y);
    return result;
  }

  bool operator==(const Picture&) const = default;

 private:
  std::array<std::array<bool, TileWidth>, TileHeight> pixels_{};
};

}  // namespace artwork
