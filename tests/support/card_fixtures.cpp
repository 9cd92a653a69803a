/*
 * Builds card records in memory, moves whole files to and from disk, and gives a test its own
 * working directory. A record is two side fields end to end, and a deck is records with nothing
 * between them. Failed file calls throw, so a test stops there.
 */
#include "support/card_fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

// `text` may be at most 94 bytes, so that its NUL falls inside the field: "w0" gives two letters,
// the NUL and 92 fillers.
std::string SideField(const std::string& text, char filler) {
  std::string field(95, filler);
  field.replace(0, text.size(), text);
  field[text.size()] = '\0';
  return field;
}

std::string CardRecord(const std::string& side1, const std::string& side2) {
  return SideField(side1) + SideField(side2);
}

std::string NumberedDeck(int count) {
  std::string deck;
  deck.reserve(static_cast<std::size_t>(count) * 190);
  for (int i = 0; i < count; ++i) {
    deck += CardRecord("w" + std::to_string(i), "m" + std::to_string(i));
  }
  return deck;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because writing to an unopened stream sets its error state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RescueTold(const std::string& scratch) {
  return "This card file was not completely rewritten.  All its cards are safe in\n" + scratch +
         "\n\nTo get them back, copy lxmtemp.bac to a new name ending in .LXM and load that file, or run "
         "this in its folder:\nlexmora-cards repair lxmtemp.bac NAME.LXM";
}

std::string PathsJoined(const std::string& text) {
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in `text`, not `joined`, so of two breaks after a '/' only the first goes.
    if (text[i] == '\n' && i > 0 && text[i - 1] == '/') continue;
    joined += text[i];
  }
  return joined;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lexmora-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so `pattern` then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the directory before deleting it; the error_code overloads report failure without
  // throwing from a destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace support
