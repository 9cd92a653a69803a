// The window's background and its title strip.
#pragma once

#include "dib.h"

namespace artwork {

// 409 x 409 at 4 bits per pixel: a bordered cyan field, the stack of cards
// and the lettered name below it.  At `pixelsPerPoint` 2, the same picture
// at twice the resolution for screens with two pixels to the point: every
// pixel a square of four, but the name, lettered at that resolution.
IndexedImage Background(int pixelsPerPoint = 1);

// 420 x 21 at 8 bits per pixel, solid black.
IndexedImage TitleStrip();

// The palette of the title strip and of every button tile (see TileColour).
extern const std::vector<Colour> TilePalette;

}  // namespace artwork
