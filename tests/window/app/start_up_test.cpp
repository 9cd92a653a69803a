// Start-up's memory warning, and the commands that open a modal of their
// own: About and Load File.
#include <gtest/gtest.h>

#include <vector>

#include "platform/entry.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"
#include "window/app/command_ids.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"

namespace {

TEST(StartUp, WarnsWhenFreeMemoryIsBelow16MiBAndStartsAnyway) {
  struct Case {
    DWORD figure;
    bool warns;
  };
  for (Case c : std::vector<Case>{
           {0, true}, {16u * 1024u * 1024u - 1u, true}, {16u * 1024u * 1024u, false}, {0xFFFFFFFFu, false}}) {
    support::ScriptedUser user;
    if (c.warns) user.PressOk();
    platform_testing::SetFreeSpace(c.figure);
    TTarnwickWindow window(nullptr, "Lexmora");
    EXPECT_EQ(FreeMemory, c.figure);
    ASSERT_EQ(user.Log().size(), c.warns ? 1u : 0u) << c.figure;
    if (c.warns) {
      const support::ModalRecord& shown = user.Log()[0];
      EXPECT_EQ(shown.kind, support::ModalKind::MessageBox);
      EXPECT_EQ(shown.caption, "Lexmora");
      EXPECT_EQ(shown.text, "Not enough free memory.  Program execution may include errors.");
      EXPECT_TRUE(shown.exclamation);
      EXPECT_FALSE(shown.hasOwner);
    }
    // Start-up went on to the end.
    EXPECT_STREQ(window.Attr.Menu, "Main");
    EXPECT_EQ(window.Attr.Style, WS_CAPTION);
  }
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_testing::SetFreeSpace(64u * 1024u * 1024u);
    support::CreateWindowFor(window);
  }
  // Dialogs run through the application.
  TApplication application{"Lexmora", ProgramInstance(), nullptr, "", SW_SHOWNORMAL};
  TTarnwickWindow window{nullptr, "Lexmora"};
};

// About shows its dialog, which closes with OK or by cancelling; either
// way the whole window is drawn again.
TEST_F(Commands, AboutShowsItsDialogThenAsksForAFullRedraw) {
  KillTimer(window.HWindow, 1);  // no tick asks for a paint meanwhile
  struct Case {
    bool cancel;
    int result;
  };
  for (Case c : {Case{false, IDOK}, Case{true, IDCANCEL}}) {
    SCOPED_TRACE(c.cancel ? "cancelled" : "OK");
    support::FlushPaint(window);
    support::ScriptedUser user;
    if (c.cancel) {
      user.PressCancel();
    } else {
      user.PressOk();
    }
    start = 1;
    support::Command(window, CM_ABOUT);
    ASSERT_EQ(user.Log().size(), 1u);
    EXPECT_EQ(user.Log()[0].kind, support::ModalKind::Dialog);
    EXPECT_EQ(user.Log()[0].templateName, "ABOUT");
    EXPECT_EQ(user.Log()[0].caption, "About Lexmora");
    EXPECT_EQ(user.Log()[0].result, c.result);
    EXPECT_EQ(start, -1);
    EXPECT_TRUE(support::PaintPending(window));
  }
}

TEST_F(Commands, LoadFileIsRoutedToTheFileDialog) {
  support::ScriptedUser user;
  user.PressCancel();
  support::Command(window, CM_FILEOPEN);
  ASSERT_EQ(user.Log().size(), 1u);
  EXPECT_EQ(user.Log()[0].kind, support::ModalKind::FileDialog);
  EXPECT_EQ(user.Log()[0].templateName, "32512");
}

}  // namespace
