#include "icons.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cstdio>
#include <cstdlib>

#include "dib.h"

namespace artwork {
namespace {

constexpr int Size = 32;

QImage Blank() {
  QImage image(Size, Size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Five cards fanned up and to the right about their lower left corner, the
// front card near-white, those behind it steadily darker.
QImage Fan() {
  QImage image = Blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 0));
  const QPointF pivot(8, 27);
  const int greys[] = {248, 208, 168, 128, 88};  // front to back
  for (int card = 4; card >= 0; --card) {
    QTransform turn;
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(card * 16.0 - 8.0);
    turn.translate(-pivot.x(), -pivot.y());
    const QPolygonF shape = turn.map(QPolygonF(QRectF(3, 6, 11, 21)));
    painter.setBrush(QColor(greys[card], greys[card], greys[card]));
    painter.drawPolygon(shape);
  }
  return image;
}

// One light-grey card ruled with two lines, on a dark-grey shadow.
QImage LoneCard() {
  QImage image = Blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(7, 10, 22, 18), QColor(128, 128, 128));
  painter.fillRect(QRect(4, 7, 22, 18), Qt::black);
  painter.fillRect(QRect(5, 8, 20, 16), QColor(192, 192, 192));
  painter.fillRect(QRect(8, 13, 14, 1), Qt::black);
  painter.fillRect(QRect(8, 18, 14, 1), Qt::black);
  return image;
}

// The main window in miniature: the strip with its buttons, the cyan
// field, the card with the stack behind it, and the name.
QImage SmallScreen() {
  QImage image(Size, Size, QImage::Format_ARGB32);
  image.fill(QColor(0, 255, 255));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(0, 0, Size, 4), Qt::black);
  for (int i = 0; i < 6; ++i) painter.fillRect(QRect(2 + 5 * i, 1, 2, 2), QColor(192, 192, 192));
  for (int behind = 3; behind >= 1; --behind) {  // the stack's edges at the card's left
    painter.fillRect(QRect(8 - 2 * behind, 9 + behind, 20, 13 - 2 * behind), Qt::black);
    painter.fillRect(QRect(9 - 2 * behind, 10 + behind, 19, 11 - 2 * behind), Qt::white);
  }
  painter.fillRect(QRect(8, 8, 21, 15), Qt::black);
  painter.fillRect(QRect(9, 9, 19, 13), Qt::white);
  painter.end();

  // The name in letters of a few pixels, which stay legible at this size.
  const char* const letters[] = {
      "#............................", "#....#..#.#.##.#...#..#.#..##", "#...###..#..#.#.#.#.#.##..#.#",
      "#...#....#..#.#.#.#.#.#...#.#", "###..##.#.#.#.#.#..#..#....##",
  };
  for (int y = 0; y < 5; ++y)
    for (int x = 0; letters[y][x] != 0; ++x)
      if (letters[y][x] == '#') image.setPixel(2 + x, 25 + y, qRgb(0, 0, 0));
  return image;
}

}  // namespace

std::vector<IconArt> Icons() {
  return {
      {"LEXMORAS", 8, Fan()},
      {"LONECARD", 4, LoneCard()},
      {"SMALLSCREEN", 8, SmallScreen()},
  };
}

std::vector<std::uint8_t> IconFile(const IconArt& icon) {
  IndexedImage image{Size, Size, icon.BitsPerPixel, {}, {}};
  std::vector<bool> transparent;
  if (icon.BitsPerPixel == 4)
    image.Palette = StandardPalette16;
  else
    image.Palette = {{0, 0, 0}};  // index 0 black, under the transparent pixels
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const QRgb pixel = icon.Picture.pixel(x, y);
      const bool clear = qAlpha(pixel) == 0;
      transparent.push_back(clear);
      if (clear) {
        image.Pixels.push_back(0);
        continue;
      }
      if (qAlpha(pixel) != 255) {
        std::fprintf(stderr, "artwork: %s has a half-transparent pixel\n", icon.Name.c_str());
        std::exit(1);
      }
      const Colour colour{static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                          static_cast<std::uint8_t>(qBlue(pixel))};
      std::size_t index = 0;
      while (index < image.Palette.size() &&
             (image.Palette[index].Red != colour.Red || image.Palette[index].Green != colour.Green ||
              image.Palette[index].Blue != colour.Blue))
        ++index;
      if (index == image.Palette.size()) {
        if (icon.BitsPerPixel == 4 || index == 256) {
          std::fprintf(stderr, "artwork: %s uses a colour outside its palette\n", icon.Name.c_str());
          std::exit(1);
        }
        image.Palette.push_back(colour);
      }
      image.Pixels.push_back(static_cast<std::uint8_t>(index));
    }
  return EncodeIco(image, transparent);
}

}  // namespace artwork
