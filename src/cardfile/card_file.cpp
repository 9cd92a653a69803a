#include "cardfile/card_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/globals.h"
#include "app/tarnwick_window.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/user.h"

namespace {

constexpr char CardFileExtension[] = ".LXM";
constexpr std::size_t FileNameCapacity = sizeof(TTarnwickWindow::FileName) - 1;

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
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
         });
}

// On a file system where names differ by case: the name of an existing file
// that differs from `path` only in the case of its last component, or
// `path` itself when that file exists or no such file does.  Among several,
// one that keeps the typed name before the extension is preferred, then the
// first in name order.
std::string ResolveCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(fs::path(platform_text::Cp1252ToUtf8(path)), error)) return path;

  std::size_t slash = path.find_last_of('/');
  std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string stem = name.substr(0, name.size() - (sizeof(CardFileExtension) - 1));

  std::vector<std::string> matches;
  for (fs::directory_iterator it(fs::path(platform_text::Cp1252ToUtf8(directory)), error), end;
       !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string candidate = platform_text::Utf8ToCp1252(it->path().filename().string());
    if (EqualIgnoringCase(candidate, name)) matches.push_back(candidate);
  }
  if (matches.empty()) return path;
  std::sort(matches.begin(), matches.end());
  auto keepsStem = std::find_if(matches.begin(), matches.end(),
                                [&](const std::string& m) { return m.compare(0, stem.size(), stem) == 0; });
  const std::string& chosen = keepsStem != matches.end() ? *keepsStem : matches.front();
  return slash == std::string::npos ? chosen : path.substr(0, slash + 1) + chosen;
}

}  // namespace

std::size_t SideTextLength(const char* text) { return ::strnlen(text, SideFieldSize); }

void CopySideText(char* target, std::size_t targetSize, const char* source) {
  if (targetSize == 0) return;
  std::size_t length = std::min(SideTextLength(source), targetSize - 1);
  std::memmove(target, source, length);
  target[length] = '\0';
}

// The period test: the length of the initial run of Searchstring1 whose
// characters all occur in Searchstring2.
int TTarnwickWindow::SearchString() {
  yesnofindstring = static_cast<std::int16_t>(std::strspn(Searchstring1, Searchstring2));
  return yesnofindstring;
}

LONG CopyFileContent(HFILE from, HFILE to) {
  constexpr UINT kBlock = 345 * CardRecordSize;
  if (_llseek(from, 0, 0) != 0 || _llseek(to, 0, 0) != 0) return -1;
  std::vector<char> block(kBlock);
  LONG copied = 0;
  for (;;) {
    int got = _lread(from, block.data(), kBlock);
    if (got < 0) return -1;
    if (got == 0) return copied;
    if (_lwrite(to, block.data(), static_cast<UINT>(got)) != got) return -1;
    copied += got;
  }
}

bool NameChosenCardFile(TTarnwickWindow& window, const char* caption) {
  // The dialog returns at most 79 characters; the name is a text whatever it wrote.
  window.FileName[FileNameCapacity] = '\0';
  std::strcpy(Searchstring1, ".");
  std::size_t length = std::strlen(window.FileName);
  std::memcpy(Searchstring2, window.FileName, length);
  Searchstring2[length] = '\0';
  window.SearchString();
  if (yesnofindstring != 0) return true;

  if (length + std::strlen(CardFileExtension) > FileNameCapacity) {
    MessageBox(window.HWindow, "The file name is too long.", caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  lstrcat(window.FileName, CardFileExtension);
  std::string resolved = ResolveCase(window.FileName);
  // The resolved name differs only in case, so it has the same length.
  std::memcpy(window.FileName, resolved.data(), resolved.size());
  return true;
}
