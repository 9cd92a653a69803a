// The program's three 32 x 32 icons.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace artwork {

struct IconArt {
  std::string Name;  // the resource name, which is also the file's stem
  int BitsPerPixel;  // 8 for 256 colours, 4 for 16
  QImage Picture;    // ARGB; fully transparent pixels show what lies behind
};

// "LEXMORAS", "LONECARD" and "SMALLSCREEN".
std::vector<IconArt> Icons();

// The icon file: its colours as palette indices and its mask.
std::vector<std::uint8_t> IconFile(const IconArt& icon);

}  // namespace artwork
