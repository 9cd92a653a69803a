#include "platform/dib.h"

namespace {

std::uint32_t U16(const std::uint8_t* b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(const std::uint8_t* b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::size_t Stride(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

// The info header at `at`, its colour table after it and its pixel rows
// (bottom row first) at `pixelsAt`, or right after the table when 0.  An
// icon's header counts the rows of the mask, which follows the colour rows.
bool ReadInfo(const std::uint8_t* b, std::size_t size, std::size_t at, std::size_t pixelsAt, bool icon,
              DibImage& image) {
  if (size < at + 40 || U32(b, at) != 40) return false;
  const std::uint32_t width = U32(b, at + 4), rows = U32(b, at + 8);
  const std::uint32_t bits = U16(b, at + 14);
  if (U32(b, at + 16) != 0 || (bits != 1 && bits != 4 && bits != 8)) return false;
  if (width == 0 || width > 0x7FFF || rows == 0 || rows > 0x7FFF) return false;
  const std::size_t height = icon ? rows / 2 : rows;
  const std::uint32_t used = U32(b, at + 32);
  const std::size_t colours = used ? used : 1u << bits;
  if (colours > 1u << bits || size < at + 40 + 4 * colours) return false;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.BitsPerPixel = static_cast<int>(bits);
  image.Palette.clear();
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t p = at + 40 + 4 * i;
    image.Palette.push_back({b[p + 2], b[p + 1], b[p]});
  }
  if (pixelsAt == 0) pixelsAt = at + 40 + 4 * colours;
  const std::size_t stride = Stride(width, bits), maskStride = Stride(width, 1);
  const std::size_t maskAt = pixelsAt + stride * height;
  if (size < maskAt + (icon ? maskStride * height : 0)) return false;
  image.Pixels.assign(width * height, 0);
  image.Transparent.assign(icon ? width * height : 0, false);
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = pixelsAt + (height - 1 - y) * stride;
    const std::size_t maskRow = maskAt + (height - 1 - y) * maskStride;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t bit = x * bits;
      const std::uint8_t value =
          static_cast<std::uint8_t>((b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
      if (value >= colours) return false;
      image.Pixels[y * width + x] = value;
      if (icon) image.Transparent[y * width + x] = (b[maskRow + x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return true;
}

}  // namespace

bool ReadDibFile(const std::uint8_t* bytes, std::size_t size, DibImage& image) {
  if (size < 14 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const std::uint32_t pixelsAt = U32(bytes, 10);
  return pixelsAt >= 54 && ReadInfo(bytes, size, 14, pixelsAt, false, image);
}

bool ReadIconFile(const std::uint8_t* bytes, std::size_t size, DibImage& image) {
  if (size < 22 || U16(bytes, 0) != 0 || U16(bytes, 2) != 1 || U16(bytes, 4) != 1) return false;
  const std::uint32_t at = U32(bytes, 18);
  return at >= 22 && ReadInfo(bytes, size, at, 0, true, image);
}
