#include "platform/text.h"

#include <gtest/gtest.h>

#include <QString>

using platform_text::Cp1252ToUtf8;
using platform_text::Utf8ToCp1252;

namespace {

// The characters of bytes 0x80 to 0x9F; every other byte is the character
// of the same value, and so are the five bytes the set leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D), which stay C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Utf8Of(char16_t c) { return QString(QChar(c)).toStdString(); }

TEST(Cp1252, EveryByteIsItsCharacterAndBackAgain) {
  for (int b = 0; b < 256; ++b) {
    const char16_t character = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp1252ToUtf8(byte), Utf8Of(character)) << "byte 0x" << std::hex << b;
    EXPECT_EQ(Utf8ToCp1252(Utf8Of(character)), byte) << "byte 0x" << std::hex << b;
  }
}

TEST(Cp1252, CharactersWithoutAByteBecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  const Case cases[] = {
      {"caf\u00E9", "caf\xE9"},
      {"\u4E2D", "?"},
      {"a\U0001F600b", "a?b"},  // one mark for a character outside the basic plane
      {"\u2019\u4E2Dx", "\x92?x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
}

}  // namespace
