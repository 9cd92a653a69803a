// What the printing tests share: decks written as a card file's records,
// the printing program run as a user runs it, and a PDF read back through
// poppler's tools (pdftotext's word boxes, pdftoppm's pixels, pdfinfo).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace printtest {

namespace fs = std::filesystem;

constexpr double kMmPerPoint = 25.4 / 72;

// A card's two sides as Windows-1252 bytes.
using Card = std::pair<std::string, std::string>;

// The bytes of a card file: each side its text, a NUL and zeros, in 95 bytes.
std::string DeckBytes(const std::vector<Card>& cards);
void WriteFile(const fs::path& path, const std::string& bytes);
std::string ReadFile(const fs::path& path);

// A folder of its own under /tmp, removed with its contents at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  fs::path path_;
};

struct Printed {
  int status = -1;  // -1 when it crashed or did not end in time
  std::string out;
  std::string err;
};

// Runs the printing program with `arguments`, the environment the test has
// with `set` set (an empty value unsets the variable), and waits for it.
Printed Print(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& set = {});

// A word of a page as pdftotext finds it, its box in millimetres from the
// page's top left corner.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
// The words of page `page` (from 1) of `pdf`.
std::vector<Word> Words(const fs::path& pdf, int page);
// The words of a page whose text starts with `prefix`, in reading order
// (top to bottom, then left to right).
std::vector<Word> WordsStarting(const std::vector<Word>& words, const std::string& prefix);

// pdfinfo's figures: the page count and the first page's size in points.
struct PdfInfo {
  int pages = 0;
  double widthPt = 0, heightPt = 0;
  std::string title, creator;
};
PdfInfo Info(const fs::path& pdf);

// A page rendered in grey at `dpi` dots an inch.
class Picture {
 public:
  Picture(const fs::path& pdf, int page, int dpi);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The grey level (0 black, 255 white) at a point in millimetres; 255
  // off the page.
  int At(double xMm, double yMm) const;
  // The darkest level within `radiusMm` of the point.
  int DarkestNear(double xMm, double yMm, double radiusMm) const;

 private:
  int width_ = 0, height_ = 0, dpi_ = 0;
  std::string pixels_;
};

}  // namespace printtest
