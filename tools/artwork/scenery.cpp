#include "scenery.h"

#include "lettering.h"

namespace artwork {

const std::vector<Colour> TilePalette = {
    {0, 0, 0}, {128, 128, 128}, {160, 160, 164}, {192, 192, 192}, {255, 255, 255},
};

namespace {

// Indices into the standard 16-colour palette.
constexpr std::uint8_t Black = 0;
constexpr std::uint8_t DarkGrey = 8;
constexpr std::uint8_t Cyan = 14;
constexpr std::uint8_t White = 15;

class Canvas {
 public:
  // Points are `scale` pixels of the image on a side.
  Canvas(IndexedImage& image, int scale) : image_(image), scale_(scale) {}
  void Set(int x, int y, std::uint8_t colour) {
    for (int dy = 0; dy < scale_; ++dy)
      for (int dx = 0; dx < scale_; ++dx) SetPixel(x * scale_ + dx, y * scale_ + dy, colour);
  }
  void SetPixel(int x, int y, std::uint8_t colour) {
    image_.Pixels[static_cast<std::size_t>(y * image_.Width + x)] = colour;
  }
  void Fill(int left, int top, int right, int bottom, std::uint8_t colour) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) Set(x, y, colour);
  }
  // A white card with a black outline, its corners given.
  void Card(int left, int top, int right, int bottom) {
    Fill(left, top, right, bottom, Black);
    Fill(left + 1, top + 1, right - 1, bottom - 1, White);
  }

 private:
  IndexedImage& image_;
  int scale_;
};

}  // namespace

IndexedImage Background(int pixelsPerPoint) {
  const int side = 409 * pixelsPerPoint;
  IndexedImage image{side, side, 4, StandardPalette16,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), Black)};
  Canvas canvas(image, pixelsPerPoint);
  canvas.Fill(1, 1, 407, 407, Cyan);

  // The cards behind the front one, farthest first; each is hidden by the
  // one in front of it except for a strip along its left side.
  const int tops[] = {114, 121, 128, 135, 142, 149};
  const int bottoms[] = {261, 253, 245, 236, 228, 220};
  for (int behind = 6; behind >= 1; --behind)
    canvas.Card(64 - 4 * behind, tops[behind - 1], 300, bottoms[behind - 1]);
  canvas.Card(64, 107, 367, 269);

  // The name, lettered within x 140..280, y 282..343.
  const int Left = 140 * pixelsPerPoint, Top = 282 * pixelsPerPoint;
  const int Width = 141 * pixelsPerPoint, Height = 62 * pixelsPerPoint;
  const std::vector<std::uint8_t> coverage = LetteringCoverage(Width, Height, pixelsPerPoint);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const Ink ink = InkFor(coverage[static_cast<std::size_t>(y * Width + x)]);
      if (ink != Ink::None) canvas.SetPixel(Left + x, Top + y, ink == Ink::Solid ? Black : DarkGrey);
    }
  return image;
}

IndexedImage TitleStrip() {
  return IndexedImage{420, 21, 8, TilePalette, std::vector<std::uint8_t>(420 * 21, 0)};
}

}  // namespace artwork
