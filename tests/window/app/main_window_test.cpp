// The main window's start-up and shut-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/entry.h"
#include "platform/gdi_events.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_app.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/buttonbar/recording_window.h"
#include "window/cardfile/card_search.h"
#include "window/paint/bitmap.h"

namespace {

// The bitmaps the layer makes and deletes, in order.
struct BitmapLog : platform_gdi_events::Watcher {
  BitmapLog() : previous(platform_gdi_events::SetWatcher(this)) {}
  ~BitmapLog() override { platform_gdi_events::SetWatcher(previous); }
  void Loaded(HBITMAP bitmap, const char* name) override { loaded.emplace_back(bitmap, name); }
  void Deleted(HBITMAP bitmap) override { deleted.push_back(bitmap); }
  platform_gdi_events::Watcher* previous;
  std::vector<std::pair<HGDIOBJ, std::string>> loaded;
  std::vector<HGDIOBJ> deleted;
};

std::unique_ptr<TTarnwickWindow> QuietlyMadeWindow() {
  platform_testing::SetFreeSpace(64u * 1024u * 1024u);
  return std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
}

TEST(MainWindow, IsAFixedCaptionOnlyWindowWithTheMainMenu) {
  platform_testing::SetFreeSpace(64u * 1024u * 1024u);
  TTarnwickApp app("Lexmora", ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
  app.InitMainWindow();
  auto* window = dynamic_cast<TTarnwickWindow*>(app.MainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->Title, "Lexmora");
  EXPECT_EQ(window->Parent, nullptr);
  EXPECT_EQ(window->HWindow, nullptr);
  EXPECT_EQ(window->Attr.Style, WS_CAPTION);
  EXPECT_STREQ(window->Attr.Menu, "Main");
  EXPECT_STREQ(window->GetClassName(), "TTarnwickWindow");
}

// The tick that drives the button bar is timer 1, of 60 ms, set up with the
// window.  Its period is read where the window system holds it and its
// ticks are delivered one at a time, each one step of the bar, so that
// nothing here waits on the clock.
TEST(MainWindow, OnceSetUpItTicksEvery60Milliseconds) {
  support::RecordingWindow window;
  support::CreateWindowFor(window);
  EXPECT_EQ(support::TimersOf(window), (std::vector<support::TimerSetting>{{1, 60}}));
  for (std::int16_t tick = 1; tick <= 3; ++tick) {
    ASSERT_TRUE(support::FireTimer(window, 1));
    EXPECT_EQ(myexit, tick) << "the Exit button after tick " << tick;
  }
}

TEST(MainWindow, StartsWithAnEmptyLastSearch) {
  std::strcpy(LastSearch, "left over");
  auto window = QuietlyMadeWindow();
  EXPECT_STREQ(LastSearch, "");
}

TEST(MainWindow, HoldsOneBitmapInEachOf125DistinctMembers) {
  auto window = QuietlyMadeWindow();
  std::set<const Bitmap*> bitmaps;
#define LEXMORA_COLLECT(member, resource)        \
  EXPECT_NE(window->member, nullptr) << #member; \
  bitmaps.insert(window->member);
  LEXMORA_BITMAPS(LEXMORA_COLLECT)
#undef LEXMORA_COLLECT
  EXPECT_EQ(bitmaps.size(), 125u);
}

// Loads Background, the Exit, Shuffle, Add, Search, Flip, Edit and Delete
// frames (each group's numbered frames rising, its down frame last), then
// TitleBar, each member from the resource that bears its name.
TEST(MainWindow, LoadsEachBitmapFromItsOwnResourceInTheStartUpOrder) {
  std::vector<std::string> expected{"Background_BMP"};
  const std::pair<const char*, int> groups[] = {{"Exit", 31}, {"Shuffle", 11}, {"Test", 4},   {"Search", 6},
                                                {"Flip", 13}, {"Edit", 27},    {"Delete", 24}};
  for (const auto& [group, count] : groups) {
    for (int n = 1; n <= count; ++n) expected.push_back(group + std::to_string(n) + "_BMP");
    expected.push_back(std::string(group) + "Down_BMP");
  }
  expected.push_back("Titlebar_BMP");

  std::unique_ptr<TTarnwickWindow> window;
  std::vector<std::pair<HGDIOBJ, std::string>> loaded;
  {
    BitmapLog log;
    window = QuietlyMadeWindow();
    loaded = log.loaded;
  }

  std::vector<std::string> names;
  std::map<HGDIOBJ, std::string> nameOf;
  for (const auto& [bitmap, name] : loaded) {
    names.push_back(name);
    nameOf[bitmap] = name;
  }
  EXPECT_EQ(names, expected);
#define LEXMORA_CHECK_RESOURCE(member, resource) \
  EXPECT_EQ(nameOf[window->member->hBitmap],     \
            std::string(#member) == "TitleBar" ? "Titlebar_BMP" : #member "_BMP");
  LEXMORA_BITMAPS(LEXMORA_CHECK_RESOURCE)
#undef LEXMORA_CHECK_RESOURCE
}

// Releases in the order the members are declared: the order of their
// addresses in the window object, Background first and TitleBar last.
TEST(MainWindow, ReleasesEachBitmapOnceInDeclarationOrder) {
  auto window = QuietlyMadeWindow();
  std::map<HGDIOBJ, const void*> memberOf;
#define LEXMORA_MEMBER_OF(member, resource) memberOf[window->member->hBitmap] = &window->member;
  LEXMORA_BITMAPS(LEXMORA_MEMBER_OF)
#undef LEXMORA_MEMBER_OF
  const void* background = &window->Background;
  const void* titleBar = &window->TitleBar;

  std::vector<HGDIOBJ> released;
  {
    BitmapLog log;
    window.reset();
    released = log.deleted;
  }

  ASSERT_EQ(released.size(), 125u);
  EXPECT_EQ(std::set<HGDIOBJ>(released.begin(), released.end()).size(), 125u);
  EXPECT_EQ(memberOf[released.front()], background);
  EXPECT_EQ(memberOf[released.back()], titleBar);
  for (std::size_t i = 1; i < released.size(); ++i) {
    EXPECT_LT(memberOf[released[i - 1]], memberOf[released[i]]) << "release " << i;
  }
}

}  // namespace
