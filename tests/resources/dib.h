// The program's bitmap and icon files as the tests see them: the bit depth,
// the colour table and the pixels exactly as stored.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dib.h"

namespace dib {

struct Rgb {
  int r, g, b;
  auto operator<=>(const Rgb&) const = default;
};

constexpr Rgb Black{0, 0, 0};
constexpr Rgb DarkGrey{128, 128, 128};
constexpr Rgb MiddleGrey{160, 160, 164};
constexpr Rgb LightGrey{192, 192, 192};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Cyan{0, 255, 255};

struct Image {
  bool ok = false;
  int width = 0, height = 0, bits = 0, compression = -1;
  std::vector<Rgb> palette;
  std::vector<int> index;         // top row first
  std::vector<bool> transparent;  // icons only

  Rgb At(int x, int y) const {
    return palette.at(static_cast<std::size_t>(index.at(static_cast<std::size_t>(y * width + x))));
  }
  bool Clear(int x, int y) const { return transparent.at(static_cast<std::size_t>(y * width + x)); }
  std::set<Rgb> Colours() const {
    std::set<Rgb> used;
    for (std::size_t i = 0; i < index.size(); ++i)
      if (transparent.empty() || !transparent[i]) used.insert(palette.at(static_cast<std::size_t>(index[i])));
    return used;
  }
};

inline QByteArray Load(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's own reader, its result in the terms the tests compare.
inline Image FromDib(const QByteArray& b, bool (*read)(const std::uint8_t*, std::size_t, DibImage&)) {
  DibImage dib;
  Image image;
  if (!read(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()), dib))
    return image;
  image.ok = true;
  image.width = dib.Width;
  image.height = dib.Height;
  image.bits = dib.BitsPerPixel;
  image.compression = 0;  // the reader takes uncompressed bitmaps only
  for (const DibColour& c : dib.Palette) image.palette.push_back({c.Red, c.Green, c.Blue});
  image.index.assign(dib.Pixels.begin(), dib.Pixels.end());
  image.transparent = dib.Transparent;
  return image;
}

inline Image ReadBmp(const QByteArray& b) { return FromDib(b, ReadDibFile); }

// An icon file with one image.
inline Image ReadIco(const QByteArray& b) { return FromDib(b, ReadIconFile); }

}  // namespace dib
