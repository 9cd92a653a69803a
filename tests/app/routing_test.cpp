// Every message and command of the window's routing table reaches its own
// handler and never the default handling; anything else does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/globals.h"
#include "buttonbar/recording_window.h"
#include "support/program_state.h"

namespace {

// Counts the messages that fall through to the default handling. Zero means the routing table took
// the message, while the inherited `ran` lists the commands that were started.
class RoutedWindow : public support::RecordingWindow {
 public:
  void DefWndProc(TMessage&) override { ++defaulted; }
  int defaulted = 0;
};

// Sends one message straight through Dispatch, with no message queue and no real window. The last
// two fields of the message are zero.
void Deliver(TWindowsObject& window, UINT message, WPARAM wParam = 0) {
  TMessage msg{message, wParam, 0, 0};
  window.Dispatch(msg);
}

TEST(Routing, EachWindowMessageReachesItsHandler) {
  struct Case {
    const char* name;
    UINT message;
    // Sets the globals to values the handler must change. WM_LBUTTONUP, for example, starts with
    // buttondown at 1, because starting from 0 would pass even if no handler ran.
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
         // Both flags start at 1, so each 0 afterwards shows that the handler cleared it.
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
    // The window is made before `before` runs, so the values a case sets are the last ones written
    // ahead of the message.
    RoutedWindow window;
    c.before();
    Deliver(window, c.message);
    // These are expectations and not assertions, so a failing case still reaches the reset below
    // and does not upset the next one.
    EXPECT_TRUE(c.handled()) << c.name;
    EXPECT_EQ(window.defaulted, 0) << c.name;
    EXPECT_TRUE(window.ran.empty()) << c.name;
    // Each case starts from zero again.
    support::ResetProgramState();
  }
}

TEST(Routing, EachCardMenuCommandStartsItsCommandAndNothingElse) {
  struct Case {
    int id;
    const char* command;
  };
  for (Case c : std::vector<Case>{{CM_CARDADD, "Add"},
                                  {CM_CARDSEARCH, "Search"},
                                  {CM_SHUFFLECARD, "ShuffleCards"},
                                  {CM_SWITCH, "Flip"},
                                  {CM_EDIT, "EditCard"},
                                  {CM_DELETECARD, "DeleteCard"},
                                  {CM_MYEXIT, "CloseWindow"}}) {
    RoutedWindow window;
    Deliver(window, WM_COMMAND, static_cast<WPARAM>(c.id));
    // Compares the whole list, so a second command, or the same command started twice, fails as
    // well as a wrong one.
    EXPECT_EQ(window.ran, std::vector<std::string>{c.command}) << c.id;
    EXPECT_EQ(window.defaulted, 0) << c.id;
  }
}

TEST(Routing, NewFileGivesUpTheCardFile) {
  RoutedWindow window;
  // Both flags start at 1, so the zeros below can only come from the handler.
  loaded = 1;
  start = 1;
  Deliver(window, WM_COMMAND, CM_FILENEW);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(window.defaulted, 0);
  EXPECT_TRUE(window.ran.empty());
}

// What Help opens is checked on the running program.
TEST(Routing, HelpIsHandledByTheWindow) {
  // Shows only that the id is routed: no default handling, and none of the recorded commands
  // started.
  RoutedWindow window;
  Deliver(window, WM_COMMAND, static_cast<WPARAM>(CM_HELP));
  EXPECT_EQ(window.defaulted, 0);
  EXPECT_TRUE(window.ran.empty());
}

TEST(Routing, EverythingElseGoesToTheDefaultHandling) {
  RoutedWindow window;
  Deliver(window, WM_PAINT);
  Deliver(window, WM_CLOSE);
  Deliver(window, WM_COMMAND, 101);  // ids 101 and 301 are not used
  Deliver(window, WM_COMMAND, 301);
  // One count for each of the four deliveries: two messages outside the table and two WM_COMMANDs
  // whose ids it does not hold.
  EXPECT_EQ(window.defaulted, 4);
  EXPECT_TRUE(window.ran.empty());
}

}  // namespace
