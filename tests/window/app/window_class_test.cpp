// The main window with the program's own artwork: its size, its class and
// its bitmaps.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "window/app/tarnwick_window.h"
#include "window/paint/bitmap.h"

namespace {

// Each test constructs its own main window after SetUp has set the free-memory figure, then checks
// what the constructor and GetWindowClass filled in. The figure must come first because the
// constructor reads it: 64 MiB stays clear of the warning box shown below 16 MiB.
class WithArtwork : public ::testing::Test {
 protected:
  void SetUp() override { platform_testing::SetFreeSpace(64u * 1024u * 1024u); }
};

TEST_F(WithArtwork, TheWindowIsTheBackgroundsWidthAnd17MoreThanItsHeight) {
  TTarnwickWindow window(nullptr, "Lexmora");
  EXPECT_EQ(window.Attr.W, 409);
  // The background is 409 high, so 409 + 17 = 426.
  EXPECT_EQ(window.Attr.H, 426);
}

TEST_F(WithArtwork, EveryBitmapIsLoadedAtItsSize) {
  TTarnwickWindow window(nullptr, "Lexmora");
  HDC screen = GetDC(0);
// Expanded once per bitmap member; the member's spelling picks the expected size, so TitleBar
// gives 420 by 21, Background 409 by 409, and a button frame such as Edit5 falls through to 19 by
// 17.
#define LEXMORA_CHECK_SIZE(member, resource)                           \
  {                                                                    \
    const bool strip = std::strcmp(#member, "TitleBar") == 0;          \
    const bool background = std::strcmp(#member, "Background") == 0;   \
    POINT size = window.member->GetSize(screen);                       \
    EXPECT_EQ(size.x, strip ? 420 : background ? 409 : 19) << #member; \
    EXPECT_EQ(size.y, strip ? 21 : background ? 409 : 17) << #member;  \
  }
  LEXMORA_BITMAPS(LEXMORA_CHECK_SIZE)
#undef LEXMORA_CHECK_SIZE
  ReleaseDC(0, screen);
}

TEST_F(WithArtwork, TheWindowClassCarriesTheProgramsIcon) {
  TTarnwickWindow window(nullptr, "Lexmora");
  // Zeroed first, so a handle found later was put there by GetWindowClass.
  WNDCLASS windowClass{};
  window.GetWindowClass(windowClass);
  EXPECT_NE(windowClass.hIcon, nullptr);
  EXPECT_EQ(windowClass.hIcon, LoadIcon(nullptr, "Lexmoras"));  // not one of the other two
  EXPECT_NE(windowClass.hCursor, nullptr);                      // the framework's arrow stays
  EXPECT_STREQ(windowClass.lpszClassName, "TTarnwickWindow");
}

}  // namespace
