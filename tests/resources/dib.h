// Reads the program's bitmap and icon files byte by byte, so that the tests
// see exactly what is stored: the bit depth, the colour table, the pixels.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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
  std::vector<int> index;       // top row first
  std::vector<bool> transparent;  // icons only

  Rgb At(int x, int y) const { return palette.at(static_cast<std::size_t>(index.at(static_cast<std::size_t>(y * width + x)))); }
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

inline std::uint32_t U16(const QByteArray& b, int at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
inline std::uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }

// A device-independent bitmap whose info header starts at `at` and whose
// pixels start at `pixelsAt` (-1: right after the colour table).  An icon's
// header counts its mask's rows too; the mask follows the colour rows.
inline Image ReadInfo(const QByteArray& b, int at, int pixelsAt, bool icon) {
  Image image;
  if (b.size() < at + 40 || U32(b, at) != 40) return image;
  image.width = static_cast<int>(U32(b, at + 4));
  image.height = static_cast<int>(U32(b, at + 8)) / (icon ? 2 : 1);
  image.bits = static_cast<int>(U16(b, at + 14));
  image.compression = static_cast<int>(U32(b, at + 16));
  if (image.bits != 4 && image.bits != 8) return image;
  const std::uint32_t used = U32(b, at + 32);
  const int colours = used ? static_cast<int>(used) : 1 << image.bits;
  for (int i = 0; i < colours; ++i) {
    const int p = at + 40 + 4 * i;
    image.palette.push_back({static_cast<std::uint8_t>(b[p + 2]), static_cast<std::uint8_t>(b[p + 1]),
                             static_cast<std::uint8_t>(b[p])});
  }
  if (pixelsAt < 0) pixelsAt = at + 40 + 4 * colours;
  const int stride = ((image.width * image.bits + 31) / 32) * 4;
  const int maskStride = ((image.width + 31) / 32) * 4;
  const int end = pixelsAt + stride * image.height + (icon ? maskStride * image.height : 0);
  if (b.size() < end) return image;
  image.index.resize(static_cast<std::size_t>(image.width * image.height));
  if (icon) image.transparent.resize(image.index.size());
  for (int y = 0; y < image.height; ++y) {
    const int row = pixelsAt + (image.height - 1 - y) * stride;
    const int maskRow = pixelsAt + stride * image.height + (image.height - 1 - y) * maskStride;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t byte = static_cast<std::uint8_t>(b[row + x * image.bits / 8]);
      const int value = image.bits == 8 ? byte : (x % 2 ? byte & 0xF : byte >> 4);
      if (value >= colours) return image;
      image.index[static_cast<std::size_t>(y * image.width + x)] = value;
      if (icon)
        image.transparent[static_cast<std::size_t>(y * image.width + x)] =
            (static_cast<std::uint8_t>(b[maskRow + x / 8]) >> (7 - x % 8)) & 1;
    }
  }
  image.ok = true;
  return image;
}

inline Image ReadBmp(const QByteArray& b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
  return ReadInfo(b, 14, static_cast<int>(U32(b, 10)), false);
}

// An icon file with one image.
inline Image ReadIco(const QByteArray& b) {
  if (b.size() < 22 || U16(b, 0) != 0 || U16(b, 2) != 1 || U16(b, 4) != 1) return {};
  return ReadInfo(b, static_cast<int>(U32(b, 18)), -1, true);
}

}  // namespace dib
