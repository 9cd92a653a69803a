// Card files for tests: records built byte by byte, files written and read
// back whole, and a scratch directory that is the current directory for the
// length of a test.
#pragma once

#include <filesystem>
#include <string>

namespace support {

// A 95-byte side field: `text`, a NUL, then `filler` in every other byte
// (Add's form when filler is a space).
std::string SideField(const std::string& text, char filler = ' ');
// A 190-byte record as Add writes it.
std::string CardRecord(const std::string& side1, const std::string& side2);
// A deck of `count` cards whose sides are "w<i>" and "m<i>".
std::string NumberedDeck(int count);

// What the window tells when a rewrite did not finish and every card is in
// the scratch file at `scratch`, with the lines its path is broken into
// (each after a '/') joined again: the text a test compares.
std::string RescueTold(const std::string& scratch);
// `text` with every line break that follows a '/' taken out.
std::string PathsJoined(const std::string& text);

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, made the
// current directory while the object lives; removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The full path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace support
