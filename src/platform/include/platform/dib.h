// Reading the device-independent bitmaps the program keeps its artwork in:
// ".BMP" files and one-image ".ICO" files with a 40-byte info header,
// uncompressed, 1, 4 or 8 bits a pixel through a colour table.  Plain data,
// no drawing: the layer turns it into pixels to draw, the tests check it.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

struct DibColour {
  std::uint8_t Red, Green, Blue;
  auto operator<=>(const DibColour&) const = default;
};

struct DibImage {
  int Width = 0;
  int Height = 0;                    // of the picture; an icon's header counts its mask too
  int BitsPerPixel = 0;              // 1, 4 or 8
  std::vector<DibColour> Palette;    // the colour table as stored
  std::vector<std::uint8_t> Pixels;  // indices into Palette, top row first
  std::vector<bool> Transparent;     // icons only: the mask, top row first
};

// A ".BMP" file's pixels where they lie in the file: rows of colour
// indices, the picture's bottom row first, each `Stride` bytes.
struct DibRows {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;                  // 1, 4 or 8
  std::vector<DibColour> Palette;        // the colour table as stored
  const std::uint8_t* Bottom = nullptr;  // the first row stored
  std::size_t Stride = 0;

  // The colour index of pixel (x, y), row y counted from the top.
  std::uint8_t IndexAt(int x, int y) const {
    const std::uint8_t* row = Bottom + static_cast<std::size_t>(Height - 1 - y) * Stride;
    const int bit = x * BitsPerPixel;
    return static_cast<std::uint8_t>((row[bit / 8] >> (8 - BitsPerPixel - bit % 8)) & ((1 << BitsPerPixel) - 1));
  }
};

// The rows of the ".BMP" file in the `size` bytes at `bytes`, read in place:
// they stay valid as long as those bytes do.  Every index is checked
// against the colour table.  False, with `rows` unspecified, as for
// ReadDibFile.
bool ReadDibRows(const std::uint8_t* bytes, std::size_t size, DibRows& rows);

// The bitmap in the `size` bytes at `bytes`, a ".BMP" file.  False, with
// `image` unspecified, when the bytes are no such bitmap, are cut short or
// hold an index past the colour table.
bool ReadDibFile(const std::uint8_t* bytes, std::size_t size, DibImage& image);

// The same for an ".ICO" file holding exactly one image.
bool ReadIconFile(const std::uint8_t* bytes, std::size_t size, DibImage& image);
