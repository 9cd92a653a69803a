#include "window/cardfile/card_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"

namespace {

constexpr char CardFileExtension[] = ".LXM";
constexpr std::size_t FileNameCapacity = sizeof(TTarnwickWindow::FileName) - 1;

}  // namespace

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
  // 20 pages of 4 KiB: every read and write is of whole pages, and each
  // is larger than the file layer's buffers, so it goes straight through.
  static char block[20 * 4096];
  if (_llseek(from, 0, 0) != 0 || _llseek(to, 0, 0) != 0) return -1;
  LONG copied = 0;
  for (;;) {
    int got = _lread(from, block, sizeof block);
    if (got < 0) return -1;
    if (got == 0) return copied;
    if (_lwrite(to, block, static_cast<UINT>(got)) != got) return -1;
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
  std::string resolved = MatchFileNameCase(window.FileName);
  // The resolved name differs only in case, so it has the same length.
  std::memcpy(window.FileName, resolved.data(), resolved.size());
  return true;
}
