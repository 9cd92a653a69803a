#include "platform/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/windows1252.h"

namespace {

// Upper case of a Windows-1252 byte: ASCII letters, the accented letters
// of 0xE0 to 0xFE (but the division sign) and the four letters of the 0x9A
// to 0x9F row that have their capitals in the 0x8A to 0x8F row or at 0x9F.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string MatchFileNameCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(fs::path(windows1252::ToUtf8(path)), error)) return path;

  std::size_t slash = path.find_last_of('/');
  std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string stem = name.substr(0, std::min(name.find_last_of('.'), name.size()));

  std::vector<std::string> matches;
  for (fs::directory_iterator it(fs::path(windows1252::ToUtf8(directory)), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string candidate = windows1252::FromUtf8(it->path().filename().string());
    if (EqualIgnoringCase(candidate, name)) matches.push_back(candidate);
  }
  if (matches.empty()) return path;
  std::sort(matches.begin(), matches.end());
  auto keepsStem = std::find_if(matches.begin(), matches.end(),
                                [&](const std::string& m) { return m.compare(0, stem.size(), stem) == 0; });
  const std::string& chosen = keepsStem != matches.end() ? *keepsStem : matches.front();
  return slash == std::string::npos ? chosen : path.substr(0, slash + 1) + chosen;
}
