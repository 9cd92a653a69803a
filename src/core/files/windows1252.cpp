/*
 * Converts text between Windows-1252 bytes, characters and UTF-8. One 32-entry table serves both
 * directions: CharacterOf indexes it and ByteOf searches it. ToUtf8 sends each non-ASCII byte
 * through CharacterOf and AppendUtf8, while FromUtf8 decodes with Utf8Reader and passes the
 * character to ByteOf. IsUtf8 uses the same reader, so both agree on what is malformed.
 */
#include "core/files/windows1252.h"

#include <array>

namespace windows1252 {
namespace {

// The characters of bytes 0x80 to 0x9F; every other byte is the character
// of the same value.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t CharacterOf(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte; }

int ByteOf(char32_t c) {
  // Characters 0x80 to 0x9F must go to the search: 0x81 is found at index 1, but 0x80 is not in
  // the table and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Does not check `c`, so callers must keep out surrogates and kInvalid. For example, 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A run of ASCII is the same bytes in UTF-8.
    std::size_t run = at;
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    out.append(text.data() + at, run - at);
    // The cast keeps a signed char from turning negative, and the increment consumes the byte even
    // when the ASCII run was empty.
    if (run < text.size()) AppendUtf8(out, CharacterOf(static_cast<unsigned char>(text[run++])));
    at = run;
  }
  return out;
}

// Call only while AtEnd() is false, since the lead byte is read unchecked.
char32_t Utf8Reader::Next() {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  const unsigned char lead = byte(at_);
  // C0 and C1 could only begin overlong forms, so two-byte sequences need no later check.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at_ + length > text_.size()) {
    ++at_;
    return length == 1 ? lead : kInvalid;
  }
  char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at_ + i) & 0xC0) != 0x80) {
      // Skipping just the lead keeps what follows: E2 41 42 gives kInvalid, then 'A' and 'B'.
      ++at_;
      return kInvalid;
    }
    c = (c << 6) | (byte(at_ + i) & 0x3F);
  }
  // Overlong forms, surrogates and characters past the last one are not UTF-8.
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  // E0 80 80 decodes to 0 and ED A0 80 to 0xD800, so both are refused here.
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++at_;
    return kInvalid;
  }
  at_ += length;
  return c;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Runs of ASCII, most of any text, are passed over without decoding.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    Utf8Reader reader(text.substr(at));
    if (reader.Next() == Utf8Reader::kInvalid) return false;
    // The reader began at `at`, so its offset is this character's length.
    at += reader.Offset();
  }
  return true;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  // Enough for the whole result, as each output byte uses up at least one input byte.
  out.reserve(text.size());
  for (Utf8Reader reader(text); !reader.AtEnd();) {
    const char32_t c = reader.Next();
    const int b = c == Utf8Reader::kInvalid ? -1 : ByteOf(c);
    out += b >= 0 ? static_cast<char>(b) : '?';
  }
  return out;
}

}  // namespace windows1252
