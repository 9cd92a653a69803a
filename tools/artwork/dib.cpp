/*
 * Encodes palette images as BMP and ICO files in memory. Both encoders check the image first, then
 * append headers, colour table and pixel rows to a Bytes buffer in file order, using the same
 * helpers. Sizes and offsets are computed up front because the headers that hold them come before
 * the data, so a change to any part's layout must be matched in those sums.
 */
#include "dib.h"

#include <cstdio>
#include <cstdlib>

namespace artwork {

// clang-format off
const std::vector<Colour> StandardPalette16 = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
// clang-format on

namespace {

// Collects output in little-endian order whatever the host's own order: U32 of 0x11223344 appends
// 44 33 22 11.
class Bytes {
 public:
  void U8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  std::vector<std::uint8_t> data;
};

// Bytes in one row, rounded up to a multiple of four as the format requires: 19 pixels at 4 bits
// are 76 bits, so three 32-bit words or 12 bytes.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Ends the program on a mismatch instead of returning an error. The row packing relies on it: at 4
// bits an index of 16 or more would spill into the neighbouring pixel.
void CheckImage(const IndexedImage& image) {
  const std::size_t colours = image.Palette.size();
  const bool ok = (image.BitsPerPixel == 4 || image.BitsPerPixel == 8) && colours >= 1 &&
                  colours <= (1u << image.BitsPerPixel) &&
                  image.Pixels.size() == static_cast<std::size_t>(image.Width * image.Height);
  bool inPalette = true;
  for (std::uint8_t index : image.Pixels) inPalette = inPalette && index < colours;
  if (!ok || !inPalette) {
    std::fprintf(stderr, "artwork: an image does not fit its palette or its size\n");
    std::exit(1);
  }
}

// Height is passed separately from the image because an icon states double its real height. A
// colourCount of 0 means the full table for the depth.
void InfoHeader(Bytes& out, const IndexedImage& image, int height, std::uint32_t imageBytes,
                std::uint32_t colourCount) {
  out.U32(40);
  out.U32(static_cast<std::uint32_t>(image.Width));
  out.U32(static_cast<std::uint32_t>(height));
  out.U16(1);  // planes
  out.U16(static_cast<std::uint32_t>(image.BitsPerPixel));
  out.U32(0);  // uncompressed
  out.U32(imageBytes);
  out.U32(0);  // no preferred resolution
  out.U32(0);
  out.U32(colourCount);
  out.U32(0);  // all colours important
}

void ColourTable(Bytes& out, const std::vector<Colour>& palette, std::size_t entries) {
  for (std::size_t i = 0; i < entries; ++i) {
    // Entries beyond the palette are padded with black, so the table has the promised length.
    const Colour c = i < palette.size() ? palette[i] : Colour{0, 0, 0};
    out.U8(c.Blue);
    out.U8(c.Green);
    out.U8(c.Red);
    out.U8(0);
  }
}

void PixelRows(Bytes& out, const IndexedImage& image) {
  const int stride = Stride(image.Width, image.BitsPerPixel);
  // A positive height in the header means the bottom row is stored first, while Pixels starts at
  // the top.
  for (int y = image.Height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < image.Width; ++x) {
      const std::uint8_t index = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
      // At 4 bits two pixels share a byte, the left one in the high half: indices 3 and 10 give
      // 0x3A. Bytes past the last pixel keep the zero they started with.
      if (image.BitsPerPixel == 8)
        row[static_cast<std::size_t>(x)] = index;
      else
        row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
    }
    for (std::uint8_t b : row) out.U8(b);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image) {
  CheckImage(image);
  const std::uint32_t colours = static_cast<std::uint32_t>(image.Palette.size());
  const std::uint32_t imageBytes =
      static_cast<std::uint32_t>(Stride(image.Width, image.BitsPerPixel) * image.Height);
  // File header, info header and four bytes per colour: with 16 colours the pixels start at byte
  // 118.
  const std::uint32_t offset = 14 + 40 + 4 * colours;
  Bytes out;
  out.U8('B');
  out.U8('M');
  out.U32(offset + imageBytes);
  out.U16(0);
  out.U16(0);
  out.U32(offset);
  // A full table is written as "all colours of the depth".
  InfoHeader(out, image, image.Height, imageBytes, colours == (1u << image.BitsPerPixel) ? 0 : colours);
  ColourTable(out, image.Palette, colours);
  PixelRows(out, image);
  return out.data;
}

// The transparent flags need one entry per pixel, in the same top-first order as Pixels; their
// number is not checked.
std::vector<std::uint8_t> EncodeIco(const IndexedImage& image, const std::vector<bool>& transparent) {
  CheckImage(image);
  // The icon's header gives no colour count, so the table must have every entry of the depth, even
  // for a shorter palette.
  const std::size_t entries = 1u << image.BitsPerPixel;
  const int maskStride = Stride(image.Width, 1);
  const std::uint32_t colourBytes =
      static_cast<std::uint32_t>(Stride(image.Width, image.BitsPerPixel) * image.Height);
  const std::uint32_t maskBytes = static_cast<std::uint32_t>(maskStride * image.Height);
  const std::uint32_t resourceBytes = 40 + 4 * static_cast<std::uint32_t>(entries) + colourBytes + maskBytes;

  Bytes out;
  out.U16(0);  // icon directory: reserved, type 1 (icon), one image
  out.U16(1);
  out.U16(1);
  // Only the low byte is kept, so a side of 256 is written as 0, which is how the format expresses
  // it.
  out.U8(static_cast<std::uint32_t>(image.Width));
  out.U8(static_cast<std::uint32_t>(image.Height));
  out.U8(entries == 256 ? 0 : static_cast<std::uint32_t>(entries));
  out.U8(0);
  out.U16(1);  // planes
  out.U16(static_cast<std::uint32_t>(image.BitsPerPixel));
  out.U32(resourceBytes);
  // Six bytes of directory header plus one 16-byte entry.
  out.U32(22);  // the image follows the directory

  // The image: its header counts the colour rows and the mask rows.
  InfoHeader(out, image, image.Height * 2, colourBytes + maskBytes, 0);
  ColourTable(out, image.Palette, entries);
  // Works on a copy to set transparent pixels to index 0. Classic icon drawing XORs colours onto
  // the background there, so entry 0 must be black, as in StandardPalette16, to leave it
  // unchanged.
  IndexedImage colours = image;
  for (std::size_t i = 0; i < colours.Pixels.size(); ++i)
    if (transparent[i]) colours.Pixels[i] = 0;
  PixelRows(out, colours);
  // The mask has one bit per pixel, set where transparent, with the leftmost pixel in the high
  // bit: x = 10 sets 0x20 in byte 1. Its rows also run bottom first, to match the colour rows.
  for (int y = image.Height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(maskStride), 0);
    for (int x = 0; x < image.Width; ++x)
      if (transparent[static_cast<std::size_t>(y * image.Width + x)])
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (std::uint8_t b : row) out.U8(b);
  }
  return out.data;
}

}  // namespace artwork
