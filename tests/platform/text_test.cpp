#include "platform/text.h"

#include <gtest/gtest.h>

using platform_text::Cp1252ToUtf8;
using platform_text::Utf8ToCp1252;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheHighControlsToTheirCharacters) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\u00E9");
  EXPECT_EQ(Utf8ToCp1252("\u2019"), "\x92");
  EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
}
