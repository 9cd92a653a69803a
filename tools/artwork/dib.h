// Device-independent bitmaps as the program stores them: uncompressed,
// palette-based, bottom row first.  Written byte by byte so that a bitmap
// keeps the bit depth it is given, whatever number of colours it uses.
#pragma once

#include <cstdint>
#include <vector>

namespace artwork {

struct Colour {
  std::uint8_t Red, Green, Blue;
};

// The standard 16-colour palette, in its usual order.
extern const std::vector<Colour> StandardPalette16;

// An image as palette indices, top row first.
struct IndexedImage {
  int Width;
  int Height;
  int BitsPerPixel;  // 4 or 8
  std::vector<Colour> Palette;
  std::vector<std::uint8_t> Pixels;
};

// A ".BMP" file.  The colour table holds the palette's entries only.
std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);

// A ".ICO" file with one image: the indexed image with a mask in which
// `transparent[i]` marks pixel i as showing what lies behind.  Its colour
// table is full size (16 or 256 entries); transparent pixels carry index 0.
std::vector<std::uint8_t> EncodeIco(const IndexedImage& image, const std::vector<bool>& transparent);

}  // namespace artwork
