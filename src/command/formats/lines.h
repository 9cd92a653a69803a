// Line ends as the readers count them: LF, CRLF and a lone CR each end a
// line, and lines are counted from 1.
#pragma once

#include <cstddef>
#include <string_view>

namespace cardformats {

// The length of the line end at `at` (2 for CRLF, 1 for LF or CR), or 0
// when none starts there.
inline std::size_t LineEndAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The line from `at`, without its line end; `at` moves past the line end.
inline std::string_view NextLine(std::string_view text, std::size_t& at) {
  const std::size_t begin = at;
  while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
  const std::string_view line = text.substr(begin, at - begin);
  at += LineEndAt(text, at);
  return line;
}

// The line that the byte at `offset` is on.
std::size_t LineOf(std::string_view text, std::size_t offset);

}  // namespace cardformats
