// Names compared as people type them: file names, Anki's header keys and
// values, the columns --columns names.  Only ASCII letters change case.
#pragma once

#include <string>
#include <string_view>

namespace cardformats {

// `text` with its ASCII capitals made small letters.
inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace cardformats
