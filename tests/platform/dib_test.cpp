// The bitmap reader: a small bitmap read back pixel for pixel, and every
// fault in one of its fields refused rather than read past.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 3 by 2 bitmap, 4 bits a pixel, three colours; rows bottom first:
// the top row is 0 1 2, the bottom row 2 1 0.
Bytes SmallBitmap() {
  Bytes b(14 + 40 + 3 * 4 + 2 * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  Put(b, 10, 14 + 40 + 12, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, 3, 4);
  Put(b, 22, 2, 4);
  Put(b, 26, 1, 2);
  Put(b, 28, 4, 2);
  Put(b, 46, 3, 4);
  const std::uint8_t table[] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};  // blue, green, red
  std::copy(std::begin(table), std::end(table), b.begin() + 54);
  b[66] = 0x21;  // bottom row
  b[67] = 0x00;
  b[70] = 0x01;  // top row
  b[71] = 0x20;
  return b;
}

TEST(ReadDibFile, ReadsTheHeaderThePaletteAndTheRowsTopFirst) {
  const Bytes b = SmallBitmap();
  DibImage image;
  ASSERT_TRUE(ReadDibFile(b.data(), b.size(), image));
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 2);
  EXPECT_EQ(image.BitsPerPixel, 4);
  EXPECT_EQ(image.Palette, (std::vector<DibColour>{{0, 0, 0}, {255, 0, 0}, {255, 255, 255}}));
  EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{0, 1, 2, 2, 1, 0}));
  EXPECT_TRUE(image.Transparent.empty());
}

TEST(ReadDibFile, RefusesABitmapWithAFaultInAnyField) {
  struct Case {
    const char* fault;
    std::function<void(Bytes&)> inject;
  };
  const Case cases[] = {
      {"not a bitmap file", [](Bytes& b) { b[1] = 'A'; }},
      {"another header", [](Bytes& b) { Put(b, 14, 12, 4); }},
      {"24 bits a pixel", [](Bytes& b) { Put(b, 28, 24, 2); }},
      {"compressed", [](Bytes& b) { Put(b, 30, 2, 4); }},
      {"more colours than the depth holds", [](Bytes& b) { Put(b, 46, 17, 4); }},
      {"an index past the colour table", [](Bytes& b) { b[70] = 0x03; }},
      {"pixels before the headers", [](Bytes& b) { Put(b, 10, 20, 4); }},
      {"cut short", [](Bytes& b) { b.pop_back(); }},
      {"taller than its rows", [](Bytes& b) { Put(b, 22, 3, 4); }},
      {"cut in the header", [](Bytes& b) { b.resize(40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Bytes b = SmallBitmap();
    c.inject(b);
    DibImage image;
    EXPECT_FALSE(ReadDibFile(b.data(), b.size(), image));
  }
}

}  // namespace
