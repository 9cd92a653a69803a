// The program's 125 bitmap resources as a list, from the window's own table
// of bitmap members: each with its resource name, its file name (the name in
// upper case) and, for a button frame, its button and frame number.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "window/app/bitmap_members.h"

namespace artwork {

struct BitmapEntry {
  std::string Name;    // as the program asks for it: "Exit1_BMP"
  std::string File;    // as it is stored: "EXIT1_BMP.BMP"
  std::string Button;  // "Exit"; empty for the background and the title strip
  int Frame = 0;       // 1..n for a numbered frame, 0 for the down frame
};

inline BitmapEntry MakeBitmapEntry(std::string name) {
  BitmapEntry entry;
  entry.Name = name;
  entry.File = name;
  std::transform(entry.File.begin(), entry.File.end(), entry.File.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  entry.File += ".BMP";
  std::string stem = name.substr(0, name.size() - 4);  // without "_BMP"
  if (stem == "Background" || stem == "Titlebar") return entry;
  if (stem.ends_with("Down")) {
    entry.Button = stem.substr(0, stem.size() - 4);
    return entry;
  }
  std::size_t digits = stem.find_first_of("0123456789");
  entry.Button = stem.substr(0, digits);
  entry.Frame = std::stoi(stem.substr(digits));
  return entry;
}

inline std::vector<BitmapEntry> AllBitmaps() {
  std::vector<BitmapEntry> all;
#define LEXMORA_LIST_ENTRY(member, name) all.push_back(MakeBitmapEntry(name));
  LEXMORA_BITMAPS(LEXMORA_LIST_ENTRY)
#undef LEXMORA_LIST_ENTRY
  return all;
}

// The number of numbered frames of a button.
inline int FrameCount(const std::string& button) {
  int count = 0;
  for (const BitmapEntry& entry : AllBitmaps())
    if (entry.Button == button) count = std::max(count, entry.Frame);
  return count;
}

}  // namespace artwork
