// Windows-1252, the character set of card files, and Unicode, the character
// set of everything outside them.  Every byte is a character: the bytes the
// set leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are the C1 controls of
// the same value, so any card file's bytes have a Unicode reading and back.
// Plain C++: the window's layer, its file layer and the command all convert
// through this one table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace windows1252 {

// The character of `byte`.
char32_t CharacterOf(unsigned char byte);
// The byte of `c`, or -1 when the set has none.
int ByteOf(char32_t c);

// The text as UTF-8, every byte one character.
std::string ToUtf8(std::string_view text);
// UTF-8 as Windows-1252: a character without a byte becomes '?', and so does
// each byte that is not part of well-formed UTF-8.
std::string FromUtf8(std::string_view text);

// Steps through UTF-8 one character at a time.  Next() gives the character
// at `at` and moves past it; a byte that does not begin a well-formed
// sequence (overlong, a surrogate, past U+10FFFF, cut short) gives
// `kInvalid` and moves one byte on.
class Utf8Reader {
 public:
  static constexpr char32_t kInvalid = 0xFFFFFFFF;
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  std::size_t Offset() const { return at_; }
  char32_t Next();

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Whether every byte of `text` belongs to well-formed UTF-8.
bool IsUtf8(std::string_view text);
// Appends `c` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace windows1252
