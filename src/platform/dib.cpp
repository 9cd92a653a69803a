#include "platform/dib.h"

namespace {

std::uint32_t U16(const std::uint8_t* b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(const std::uint8_t* b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::size_t Stride(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

// The info header at `at`, its colour table after it and its pixel rows
// (bottom row first) at `pixelsAt`, or right after the table when 0.  An
// icon's header counts the rows of the mask, which follows the colour rows
// and must be there too.
bool ReadRows(const std::uint8_t* b, std::size_t size, std::size_t at, std::size_t pixelsAt, bool icon,
              DibRows& rows) {
  if (size < at + 40 || U32(b, at) != 40) return false;
  const std::uint32_t width = U32(b, at + 4), stored = U32(b, at + 8);
  const std::uint32_t bits = U16(b, at + 14);
  if (U32(b, at + 16) != 0 || (bits != 1 && bits != 4 && bits != 8)) return false;
  if (width == 0 || width > 0x7FFF || stored == 0 || stored > 0x7FFF) return false;
  const std::size_t height = icon ? stored / 2 : stored;
  const std::uint32_t used = U32(b, at + 32);
  const std::size_t colours = used ? used : 1u << bits;
  if (colours > 1u << bits || size < at + 40 + 4 * colours) return false;
  rows.Width = static_cast<int>(width);
  rows.Height = static_cast<int>(height);
  rows.BitsPerPixel = static_cast<int>(bits);
  rows.Palette.clear();
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t p = at + 40 + 4 * i;
    rows.Palette.push_back({b[p + 2], b[p + 1], b[p]});
  }
  if (pixelsAt == 0) pixelsAt = at + 40 + 4 * colours;
  rows.Stride = Stride(width, bits);
  const std::size_t maskAt = pixelsAt + rows.Stride * height;
  if (size < maskAt + (icon ? Stride(width, 1) * height : 0)) return false;
  rows.Bottom = b + pixelsAt;
  // With a full colour table every index has its colour.
  if (colours == 1u << bits) return true;
  if (bits == 4) {
    // A byte a pair of pixels; the last byte of an odd row holds one.
    const std::size_t pairs = width / 2;
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint8_t* row = rows.Bottom + y * rows.Stride;
      for (std::size_t i = 0; i < pairs; ++i) {
        if ((row[i] >> 4) >= colours || (row[i] & 0x0F) >= colours) return false;
      }
      if (width % 2 == 1 && (row[pairs] >> 4) >= colours) return false;
    }
    return true;
  }
  for (int y = 0; y < rows.Height; ++y) {
    for (int x = 0; x < rows.Width; ++x) {
      if (rows.IndexAt(x, y) >= colours) return false;
    }
  }
  return true;
}

// The same, decoded: the indices and, for an icon, the mask.
bool ReadInfo(const std::uint8_t* b, std::size_t size, std::size_t at, std::size_t pixelsAt, bool icon,
              DibImage& image) {
  DibRows rows;
  if (!ReadRows(b, size, at, pixelsAt, icon, rows)) return false;
  const auto width = static_cast<std::size_t>(rows.Width), height = static_cast<std::size_t>(rows.Height);
  image.Width = rows.Width;
  image.Height = rows.Height;
  image.BitsPerPixel = rows.BitsPerPixel;
  image.Palette = rows.Palette;
  image.Pixels.assign(width * height, 0);
  image.Transparent.assign(icon ? width * height : 0, false);
  const std::size_t maskStride = Stride(width, 1);
  const std::uint8_t* mask = rows.Bottom + rows.Stride * height;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* maskRow = mask + (height - 1 - y) * maskStride;
    for (std::size_t x = 0; x < width; ++x) {
      image.Pixels[y * width + x] = rows.IndexAt(static_cast<int>(x), static_cast<int>(y));
      if (icon) image.Transparent[y * width + x] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return true;
}

// Where the pixels of a ".BMP" file start, by its file header; 0 when the
// bytes are no such file.
std::size_t PixelsOf(const std::uint8_t* bytes, std::size_t size) {
  if (size < 14 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
  const std::uint32_t pixelsAt = U32(bytes, 10);
  return pixelsAt >= 54 ? pixelsAt : 0;
}

}  // namespace

bool ReadDibRows(const std::uint8_t* bytes, std::size_t size, DibRows& rows) {
  const std::size_t pixelsAt = PixelsOf(bytes, size);
  return pixelsAt != 0 && ReadRows(bytes, size, 14, pixelsAt, false, rows);
}

bool ReadDibFile(const std::uint8_t* bytes, std::size_t size, DibImage& image) {
  const std::size_t pixelsAt = PixelsOf(bytes, size);
  return pixelsAt != 0 && ReadInfo(bytes, size, 14, pixelsAt, false, image);
}

bool ReadIconFile(const std::uint8_t* bytes, std::size_t size, DibImage& image) {
  if (size < 22 || U16(bytes, 0) != 0 || U16(bytes, 2) != 1 || U16(bytes, 4) != 1) return false;
  const std::uint32_t at = U32(bytes, 18);
  return at >= 22 && ReadInfo(bytes, size, at, 0, true, image);
}
