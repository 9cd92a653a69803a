#include "command/formats/lines.h"

namespace cardformats {

std::size_t LineOf(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  if (offset > text.size()) offset = text.size();
  for (std::size_t at = 0; at < offset;) {
    std::size_t end = LineEndAt(text, at);
    if (end == 0) {
      ++at;
      continue;
    }
    // A CRLF whose LF is the byte asked about is still the line of its CR.
    if (at + end > offset) break;
    ++line;
    at += end;
  }
  return line;
}

}  // namespace cardformats
