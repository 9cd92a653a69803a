#include "core/files/windows1252.h"

#include <gtest/gtest.h>

using windows1252::FromUtf8;
using windows1252::IsUtf8;
using windows1252::ToUtf8;

namespace {

// The characters of bytes 0x80 to 0x9F, typed out from the set's chart;
// every other byte is the character of the same value, and so are the five
// bytes the set leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which stay
// C1 controls.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

TEST(Windows1252, EveryByteIsItsCharacterAndBackAgain) {
  for (int b = 0; b < 256; ++b) {
    const char32_t character = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<char32_t>(b);
    std::string utf8;
    windows1252::AppendUtf8(utf8, character);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(ToUtf8(byte), utf8) << "byte 0x" << std::hex << b;
    EXPECT_EQ(FromUtf8(utf8), byte) << "byte 0x" << std::hex << b;
  }
}

TEST(Windows1252, CharactersWithoutAByteAndBrokenUtf8BecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* expected;
    bool valid;
  };
  const Case cases[] = {
      {"caf\u00E9", "caf\xE9", true},      {"\u4E2D", "?", true},
      {"a\U0001F600b", "a?b", true},  // one mark for a character outside the basic plane
      {"\u2019\u4E2Dx", "\x92?x", true},   {"caf\xE9", "caf?", false},  // Windows-1252, not UTF-8
      {"\xC0\xAF", "??", false},                                        // an overlong slash
      {"\xED\xA0\x80", "???", false},                                   // a surrogate
      {"\xE2\x82", "??", false},                                        // cut short
      {"\xF4\x90\x80\x80", "????", false},                              // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(IsUtf8(c.utf8), c.valid) << c.utf8;
  }
}

}  // namespace
