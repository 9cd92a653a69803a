// The wait cursor: on while Search scans and while Flip and Shuffle rewrite
// the card file, never during Delete, and off again once the command has
// returned, whether it refused, failed or succeeded.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/file_call_listener.h"
#include "support/file_faults.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"

namespace {

using platform_testing::FileCall;

enum class Command { Search, Flip, Shuffle, Delete };
// Gone differs from None: a card file name is set and loaded is 1, but no such file exists, so the
// command gets as far as trying to use it.
enum class Deck { None, Three, One, Gone };

struct Case {
  const char* name;
  Command command;
  Deck deck;
  const char* query;      // typed into the search prompt, or null
  FileCall failing;       // the call that fails, the first of its kind
  // Needed beside failing because kNone is itself a real kind of call, Open; without this flag a
  // row could not say that nothing fails.
  bool failure;           // whether a call is made to fail
  int messages;           // message boxes answered with OK
  // False demands that the cursor is off at every file call, and also holds when the command makes
  // none. With the card file gone, Search is expected to give up before the cursor comes on, Flip
  // after.
  bool waitWhileWorking;  // the wait cursor at one file call at least
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr FileCall kNone = FileCall::Open;

const Case kCases[] = {
    {"search without a card file", Command::Search, Deck::None, nullptr, kNone, false, 0, false},
    {"search that finds", Command::Search, Deck::Three, "m2", kNone, false, 0, true},
    {"search that finds nothing", Command::Search, Deck::Three, "none", kNone, false, 1, true},
    {"search of a card file gone", Command::Search, Deck::Gone, "m2", kNone, false, 1, false},
    {"search whose read fails", Command::Search, Deck::Three, "m2", FileCall::Read, true, 1, true},
    {"flip without a card file", Command::Flip, Deck::None, nullptr, kNone, false, 0, false},
    {"flip", Command::Flip, Deck::Three, nullptr, kNone, false, 0, true},
    {"flip of a card file gone", Command::Flip, Deck::Gone, nullptr, kNone, false, 1, true},
    {"flip whose write fails", Command::Flip, Deck::Three, nullptr, FileCall::Write, true, 1, true},
    {"shuffle without a card file", Command::Shuffle, Deck::None, nullptr, kNone, false, 0, false},
    {"shuffle", Command::Shuffle, Deck::Three, nullptr, kNone, false, 0, true},
    {"shuffle whose write fails", Command::Shuffle, Deck::Three, nullptr, FileCall::Write, true, 1, true},
    {"delete without a card file", Command::Delete, Deck::None, nullptr, kNone, false, 1, false},
    {"delete of the only card", Command::Delete, Deck::One, nullptr, kNone, false, 1, false},
    {"delete", Command::Delete, Deck::Three, nullptr, kNone, false, 0, false},
    {"delete whose write fails", Command::Delete, Deck::Three, nullptr, FileCall::Write, true, 1, false},
};

// Each row of kCases runs as one test: Load sets the global view state, the user's answers are
// queued, Run calls the command, and a listener samples the cursor at the command's file calls.
class WaitCursor : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // Must come before the window is built, since the window warns at start-up when memory is
    // short and that message box would have no scripted answer. 64u << 20 is 67,108,864.
    platform_testing::SetFreeSpace(64u << 20);
    window_ = std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
  }

  void Load(Deck deck) {
    // The view lives in globals that outlast a test, so they are reset before the early return for
    // Deck::None.
    loaded = 0;
    placeseek = 0;
    side = 0;
    if (deck == Deck::None) return;
    std::string path = dir_ / "deck.LXM";
    if (deck != Deck::Gone) support::WriteFileBytes(path, support::NumberedDeck(deck == Deck::One ? 1 : 3));
    std::strcpy(ProtectedFileName, path.c_str());
    loaded = 1;
    // These are the texts of card 0 in the numbered deck. Delete refuses with a message when the
    // view and the record differ, and the plain delete row expects no message.
    std::strcpy(Word, "w0");
    std::strcpy(Meaning, "m0");
  }

  void Run(Command command) {
    switch (command) {
      case Command::Search: window_->Search(); break;
      case Command::Flip: window_->Flip(); break;
      case Command::Shuffle: window_->ShuffleCards(); break;
      case Command::Delete: window_->DeleteCard(); break;
    }
  }

  support::ScratchDirectory dir_;
  TApplication app_{"Lexmora", ProgramInstance(), nullptr, "", 1};
  std::unique_ptr<TTarnwickWindow> window_;
};

TEST_P(WaitCursor, IsOnOnlyWhileSearchFlipOrShuffleWorksAndOffOnceItReturns) {
  const Case& c = GetParam();
  Load(c.deck);
  support::ScriptedUser user;
  // Answers are used up in order, so the query is queued ahead of any message box.
  if (c.query != nullptr) user.TypeAndOk(c.query);
  for (int i = 0; i < c.messages; ++i) user.PressOk();
  if (c.failure) platform_testing::FailFileCall(c.failing, 1, EIO);

  int calls = 0, callsWithWait = 0;
  // The command runs to its end inside Run, so its file calls are the moments at which the test
  // can look at the cursor. The lambda holds references to the two local counters and is therefore
  // taken off before they go out of scope.
  support::ListenToFileCalls([&] {
    ++calls;
    if (support::WaitCursorOn()) ++callsWithWait;
  });
  Run(c.command);
  support::ListenToFileCalls(nullptr);

  EXPECT_EQ(callsWithWait > 0, c.waitWhileWorking) << callsWithWait << " of " << calls << " file calls";
  EXPECT_FALSE(support::WaitCursorOn());
  // An answer left over means that an expected prompt or message box was never shown.
  EXPECT_EQ(user.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachPath, WaitCursor, ::testing::ValuesIn(kCases));

}  // namespace
