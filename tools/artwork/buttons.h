// The pictures of the seven buttons, frame by frame, and the tiles they are
// drawn on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace artwork {

struct ButtonArt {
  std::vector<Picture> Frames;  // Frames[0] is frame 1
  int DownFrame;                // the numbered frame whose picture the down frame shows
  bool DarkDownEdge;            // the down frame's top row and left column dark, not middle grey
};

// The button's pictures; `button` is the group name of its bitmaps ("Test",
// "Shuffle", ...).  Stops the program when the button is unknown or the
// number of frames differs from `frameCount`.
ButtonArt DrawButton(const std::string& button, int frameCount);

// The colours of a button tile, as indices into TilePalette.
enum TileColour : std::uint8_t { Black, DarkGrey, MiddleGrey, LightGrey, White };

// A raised tile with the picture on its face, and the sunken tile with the
// picture one pixel right and one lower: TileWidth x TileHeight indices,
// top row first.
std::vector<std::uint8_t> RaisedTile(const Picture& picture);
std::vector<std::uint8_t> SunkenTile(const Picture& picture, bool darkEdge);

}  // namespace artwork
