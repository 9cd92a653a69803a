// Every message and command of the window's routing table reaches its own
// handler and never the default handling; anything else does.  The menu's
// items are read from the menu the program has.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/resource.h"
#include "support/program_state.h"
#include "support/scripted_user.h"
#include "window/app/command_ids.h"
#include "window/app/globals.h"
#include "window/buttonbar/recording_window.h"

namespace {

class RoutedWindow : public support::RecordingWindow {
 public:
  void DefWndProc(TMessage&) override { ++defaulted; }
  int defaulted = 0;
};

void Deliver(TWindowsObject& window, UINT message, WPARAM wParam = 0) {
  TMessage msg{message, wParam, 0, 0};
  window.Dispatch(msg);
}

TEST(Routing, EachWindowMessageReachesItsHandler) {
  struct Case {
    const char* name;
    UINT message;
    std::function<void()> before;
    std::function<bool()> handled;
  };
  const std::vector<Case> cases = {
      {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, [] {}, [] { return buttondown == 1; }},
      {"WM_LBUTTONUP", WM_LBUTTONUP, [] { buttondown = 1; }, [] { return buttondown == 0; }},
      {"WM_MOVE", WM_MOVE, [] { start = 1; }, [] { return start == 0; }},
      {"WM_ACTIVATE", WM_ACTIVATE, [] { start = 1; }, [] { return start == 0; }},
      {"WM_TIMER", WM_TIMER, [] {}, [] { return test == 1 && editplus == 1; }},
      {"WM_INITMENUPOPUP", WM_INITMENUPOPUP, [] { start = 1; }, [] { return movingmouse == 1 && start == 0; }},
      {"WM_MOUSEMOVE", WM_MOUSEMOVE,
       [] {
         movingmouse = 1;
         buttondown = 1;
       },
       [] { return movingmouse == 0 && buttondown == 0; }},
      // These two do nothing at all: the bar's state stays as it was.
      {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, [] { start = 1; },
       [] { return start == 1 && buttondown == 0 && test == 0; }},
      {"WM_KEYDOWN", WM_KEYDOWN, [] { start = 1; }, [] { return start == 1 && buttondown == 0 && test == 0; }},
  };
  for (const Case& c : cases) {
    RoutedWindow window;
    c.before();
    Deliver(window, c.message);
    EXPECT_TRUE(c.handled()) << c.name;
    EXPECT_EQ(window.defaulted, 0) << c.name;
    EXPECT_TRUE(window.ran.empty()) << c.name;
    // Each case starts from zero again.
    support::ResetProgramState();
  }
}

// Each item of the menu "Main", in the order the user reads them, and what
// choosing it does: every item reaches its own handler, never the default
// handling, and no command but its own runs.
TEST(Routing, EachItemOfTheMainMenuRunsItsCommand) {
  // Dialogs run through the application.
  TApplication application{"Lexmora", ProgramInstance(), nullptr, "", SW_SHOWNORMAL};
  struct Row {
    const char* popup;
    const char* text;  // null for the separator
    UINT flags;
    std::vector<std::string> ran;  // the window's commands it runs
    support::ModalKind modal;      // the modal it shows, answered with Cancel
    const char* modalTemplate;     // null: none
  };
  using support::ModalKind;
  const Row rows[] = {
      {"&File", "&New File", MF_STRING, {}, ModalKind::Dialog, nullptr},
      {"&File", "&Load File", MF_STRING, {}, ModalKind::FileDialog, "32512"},
      {"&File", "E&xit", MF_STRING, {"CloseWindow"}, ModalKind::Dialog, nullptr},
      {"&Card", "&Add", MF_STRING, {"Add"}, ModalKind::Dialog, nullptr},
      {"&Card", "&Search", MF_STRING, {"Search"}, ModalKind::Dialog, nullptr},
      {"&Card", "S&huffle", MF_STRING, {"ShuffleCards"}, ModalKind::Dialog, nullptr},
      {"&Card", "&Flip", MF_STRING, {"Flip"}, ModalKind::Dialog, nullptr},
      {"&Card", "&Edit", MF_STRING, {"EditCard"}, ModalKind::Dialog, nullptr},
      {"&Card", "&Delete", MF_STRING, {"DeleteCard"}, ModalKind::Dialog, nullptr},
      // What Help opens is checked on the running program.
      {"&Help", "&Help", MF_STRING | MF_HELP, {}, ModalKind::Dialog, nullptr},
      {"&Help", nullptr, MF_SEPARATOR, {}, ModalKind::Dialog, nullptr},
      {"&Help", "&About Lexmora", MF_STRING, {}, ModalKind::Dialog, "ABOUT"},
  };
  const MenuTemplate* menu = FindMenuTemplate(ProgramInstance(), "Main");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Popups.size(), 3u);
  std::size_t row = 0;
  for (const PopupTemplate& popup : menu->Popups) {
    EXPECT_EQ(popup.Flags, MF_POPUP) << popup.Text;
    for (const MenuItemTemplate& item : popup.Items) {
      ASSERT_LT(row, std::size(rows)) << "an item more than the menu should have";
      const Row& expected = rows[row++];
      const std::string text = item.Text ? item.Text : "(separator)";
      SCOPED_TRACE(text);
      EXPECT_STREQ(popup.Text, expected.popup);
      EXPECT_EQ(text, expected.text ? expected.text : "(separator)");
      EXPECT_EQ(item.Flags, expected.flags);
      if (item.Flags == MF_SEPARATOR) continue;

      support::ResetProgramState();
      loaded = 1;  // New File gives the card file up
      start = 1;   // and the whole window is drawn next
      RoutedWindow window;
      support::ScriptedUser user;
      if (expected.modalTemplate) user.PressCancel();
      Deliver(window, WM_COMMAND, static_cast<WPARAM>(item.Id));
      EXPECT_EQ(window.ran, expected.ran);
      EXPECT_EQ(window.defaulted, 0);
      if (expected.modalTemplate) {
        ASSERT_EQ(user.Log().size(), 1u);
        EXPECT_EQ(user.Log()[0].kind, expected.modal);
        EXPECT_EQ(user.Log()[0].templateName, expected.modalTemplate);
      } else {
        EXPECT_TRUE(user.Log().empty());
      }
      if (item.Id == CM_FILENEW) {
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(start, 0);
      }
    }
  }
  EXPECT_EQ(row, std::size(rows)) << "items missing from the menu";
  support::ResetProgramState();
}

TEST(Routing, EverythingElseGoesToTheDefaultHandling) {
  RoutedWindow window;
  Deliver(window, WM_PAINT);
  Deliver(window, WM_CLOSE);
  Deliver(window, WM_COMMAND, 101);  // ids 101 and 301 are not used
  Deliver(window, WM_COMMAND, 301);
  EXPECT_EQ(window.defaulted, 4);
  EXPECT_TRUE(window.ran.empty());
}

}  // namespace
