// The main window's start-up and shut-down.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/tarnwick_app.h"
#include "app/tarnwick_window.h"
#include "cardfile/card_search.h"
#include "paint/bitmap.h"
#include "platform/testing.h"

namespace {

// Sets 64 MiB of free space before the constructor runs, then builds the window directly, with no
// application object and no parent.
std::unique_ptr<TTarnwickWindow> QuietlyMadeWindow() {
  platform_testing::SetFreeSpace(64u * 1024u * 1024u);
  return std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
}

TEST(MainWindow, IsAFixedCaptionOnlyWindowWithTheMainMenu) {
  platform_testing::SetFreeSpace(64u * 1024u * 1024u);
  TTarnwickApp app("Lexmora", nullptr, nullptr, "", SW_SHOWNORMAL);
  app.InitMainWindow();
  // The cast gives null for a missing main window as well as for one of another class, so the
  // assertion below must stop the test before the members are read.
  auto* window = dynamic_cast<TTarnwickWindow*>(app.MainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->Title, "Lexmora");
  EXPECT_EQ(window->Parent, nullptr);
  EXPECT_EQ(window->HWindow, nullptr);
  EXPECT_EQ(window->Attr.Style, WS_CAPTION);
  EXPECT_STREQ(window->Attr.Menu, "Main");
  EXPECT_STREQ(window->GetClassName(), "TTarnwickWindow");
}

TEST(MainWindow, StartsWithAnEmptyLastSearch) {
  // Filled beforehand, so that an empty string afterwards can only be the work of making the
  // window.
  std::strcpy(LastSearch, "left over");
  auto window = QuietlyMadeWindow();
  EXPECT_STREQ(LastSearch, "");
}

TEST(MainWindow, HoldsOneBitmapInEachOf125DistinctMembers) {
  auto window = QuietlyMadeWindow();
  std::set<const Bitmap*> bitmaps;
// Expands once for each entry of LEXMORA_BITMAPS. The set drops repeats, so two members sharing
// one bitmap would leave fewer than 125.
#define LEXMORA_COLLECT(member, resource) \
  EXPECT_NE(window->member, nullptr) << #member; \
  bitmaps.insert(window->member);
  LEXMORA_BITMAPS(LEXMORA_COLLECT)
#undef LEXMORA_COLLECT
  EXPECT_EQ(bitmaps.size(), 125u);
}

// Releases in the order the members are declared: the order of their
// addresses in the window object, Background first and TitleBar last.
TEST(MainWindow, ReleasesEachBitmapOnceInDeclarationOrder) {
  auto window = QuietlyMadeWindow();
  // Filled while the window still exists. After the reset the addresses are only compared, never
  // followed.
  std::map<const Bitmap*, const void*> memberOf;
#define LEXMORA_MEMBER_OF(member, resource) memberOf[window->member] = &window->member;
  LEXMORA_BITMAPS(LEXMORA_MEMBER_OF)
#undef LEXMORA_MEMBER_OF
  const void* background = &window->Background;
  const void* titleBar = &window->TitleBar;

  // Static, so that the lambda below can reach it without a capture.
  static std::vector<const Bitmap*> released;
  paint_testing::BitmapReleased = [](const Bitmap& bitmap) { released.push_back(&bitmap); };
  window.reset();
  paint_testing::BitmapReleased = nullptr;

  // Stops here on a wrong count, since front() and back() need a vector that is not empty.
  ASSERT_EQ(released.size(), 125u);
  EXPECT_EQ(std::set<const Bitmap*>(released.begin(), released.end()).size(), 125u);
  EXPECT_EQ(memberOf[released.front()], background);
  EXPECT_EQ(memberOf[released.back()], titleBar);
  for (std::size_t i = 1; i < released.size(); ++i) {
    EXPECT_LT(memberOf[released[i - 1]], memberOf[released[i]]) << "release " << i;
  }
}

}  // namespace
