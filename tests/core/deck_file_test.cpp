// Whole-deck reads, changes and creations as the command makes them: each
// outcome with the deck as it was or as it became and nothing left beside
// it; another process holding the lock; a disk that fills; a name taken
// at the last moment; two copies at once; a power cut at every change.
#include "core/deck_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_events.h"
#include "platform/file_lock.h"
#include "platform/kernel.h"
#include "support/card_fixtures.h"
#include "support/file_faults.h"
#include "support/power_cut.h"

namespace {

namespace fs = std::filesystem;
using cardcore::DeckResult;
using support::NumberedDeck;
using support::ReadFileBytes;
using support::WriteFileBytes;

std::string Turned(const std::string& deck) {
  std::string turned;
  for (std::size_t at = 0; at + 190 <= deck.size(); at += 190)
    turned += deck.substr(at + 95, 95) + deck.substr(at, 95);
  return turned;
}

bool TurnOver(std::string& bytes) {
  bytes = Turned(bytes);
  return true;
}

// The names in `directory`.
std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// Runs `body` in a child process and gives its exit status; -1 when it did
// not exit.
int InChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DeckFile : public ::testing::Test {
 protected:
  support::ScratchDirectory dir_;
  std::string path_ = dir_ / "deck.LXM";
};

TEST_F(DeckFile, EachOutcomeLeavesTheDeckAsItWasOrAsItBecame) {
  const std::string old = NumberedDeck(3);
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> setUp;
    bool accept;
    DeckResult result;
  } cases[] = {
      {"a change", [&](const std::string& path) { WriteFileBytes(path, old); }, true, DeckResult::Done},
      {"a change refused", [&](const std::string& path) { WriteFileBytes(path, old); }, false, DeckResult::Refused},
      {"no deck", [](const std::string&) {}, true, DeckResult::Missing},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, true, DeckResult::Unreadable},
      {"a second name",
       [&](const std::string& path) {
         WriteFileBytes(path, old);
         fs::create_hard_link(path, path + ".second");
       },
       true, DeckResult::Linked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::ScratchDirectory dir;
    const std::string path = dir / "deck.LXM";
    c.setUp(path);
    const std::set<std::string> before = Names(dir.Path());
    bool called = false;
    DeckResult result = cardcore::ChangeDeck(
        path.c_str(), [&](std::string& bytes) { return called = true, c.accept && TurnOver(bytes); }, 100);
    EXPECT_EQ(result, c.result) << cardcore::Describe(result);
    EXPECT_EQ(Names(dir.Path()), before) << "nothing made or left beside the deck";
    if (fs::is_regular_file(path)) {
      EXPECT_TRUE(called);
      EXPECT_EQ(ReadFileBytes(path), c.result == DeckResult::Done ? Turned(old) : old);
    } else {
      EXPECT_FALSE(called);
    }
    std::string read;
    EXPECT_EQ(cardcore::ReadDeck(path.c_str(), read),
              c.result == DeckResult::Done                                        ? DeckResult::Done
              : c.result == DeckResult::Refused || c.result == DeckResult::Linked ? DeckResult::Done
                                                                                  : c.result);
  }
}

// The owner's read-only mark is kept, as the window keeps it, although
// the folder would let a replacement take the deck's place.  Run as an
// ordinary user (root writes any file).
TEST_F(DeckFile, AReadOnlyDeckIsNotChanged) {
  const std::string old = NumberedDeck(3);
  WriteFileBytes(path_, old);
  ::chmod(path_.c_str(), 0444);
  ::chmod(dir_.Path().c_str(), 0777);
  int status = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 100;
    return static_cast<int>(cardcore::ChangeDeck(path_.c_str(), TurnOver, 100));
  });
  EXPECT_EQ(status, static_cast<int>(DeckResult::NotWritable));
  EXPECT_EQ(ReadFileBytes(path_), old);
  EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"deck.LXM"});
}

// Another process holds the deck's lock (a window in the middle of a
// rewrite): the change waits for it as long as it is told, then is Busy
// and leaves the deck alone; once the lock is free it goes ahead.
TEST_F(DeckFile, WaitsForALockHeldByAnotherProcessThenIsBusy) {
  const std::string old = NumberedDeck(5);
  WriteFileBytes(path_, old);
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  if (child == 0) {
    FileLock lock;
    char byte = lock.Lock(path_.c_str(), 0) == FileLock::Result::Locked ? 'L' : 'x';
    if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1) ::_exit(1);
    // Held a little longer after the word to let go, which the second
    // change waits out.
    ::usleep(150 * 1000);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');

  bool called = false;
  auto change = [&](std::string& bytes) { return called = true, TurnOver(bytes); };
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(cardcore::ChangeDeck(path_.c_str(), change, 100), DeckResult::Busy);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::milliseconds(1500)) << "the wait given, not the window's 2 s";
  EXPECT_FALSE(called);
  EXPECT_EQ(ReadFileBytes(path_), old);
  EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"deck.LXM"});

  ASSERT_EQ(::write(release[1], "g", 1), 1);
  EXPECT_EQ(cardcore::ChangeDeck(path_.c_str(), change, 5000), DeckResult::Done);
  EXPECT_EQ(ReadFileBytes(path_), Turned(old));
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

// The disk fills while the new content goes into the file: a small deck's
// bytes wait in the file layer until the replacement is put in place, a
// large one's go straight out, so the failure meets each at another call.
TEST_F(DeckFile, AFullDiskLeavesTheOldDeckOrNoneAndSaysSo) {
  struct Case {
    const char* name;
    bool create;
    int cards;
  } cases[] = {{"change, small", false, 30},
               {"change, large", false, 10000},
               {"create, small", true, 30},
               {"create, large", true, 10000}};
  for (const Case& c : cases) {
    for (UINT written : {0u, 1000u}) {
      SCOPED_TRACE(std::string(c.name) + ", bytes in before the disk is full: " + std::to_string(written));
      support::ScratchDirectory dir;
      const std::string path = dir / "deck.LXM";
      const std::string old = NumberedDeck(7);
      if (!c.create) WriteFileBytes(path, old);
      const std::set<std::string> before = Names(dir.Path());
      const std::string deck = NumberedDeck(c.cards);
      platform_testing::FailWritePartway(1, written, platform_testing::FileCall::WriteOut);
      DeckResult result = c.create ? cardcore::CreateDeck(path.c_str(), deck)
                                   : cardcore::ChangeDeck(path.c_str(), [&](std::string& bytes) {
                                       bytes = deck;
                                       return true;
                                     });
      platform_testing::FailWritePartway(0, 0, platform_testing::FileCall::WriteOut);
      EXPECT_EQ(result, DeckResult::DiskFull) << cardcore::Describe(result);
      EXPECT_STREQ(cardcore::Describe(result), "the disk is full");
      EXPECT_EQ(Names(dir.Path()), before) << "no replacement left behind";
      if (!c.create) {
        EXPECT_EQ(ReadFileBytes(path), old);
      }
    }
  }
}

// Passes every call on, and just before the replacement is put in place
// gives its name to a file of someone else's.
class TakesTheNameFirst : public platform_file_events::Watcher {
 public:
  explicit TakesTheNameFirst(std::string path)
      : path_(std::move(path)), previous_(platform_file_events::SetWatcher(this)) {}
  ~TakesTheNameFirst() override { platform_file_events::SetWatcher(previous_); }
  platform_file_events::Fault Before(platform_file_events::Call call) override {
    if (call == platform_file_events::Call::Replace) WriteFileBytes(path_, "someone else's");
    return previous_->Before(call);
  }
  void Changed(const platform_file_events::Change& change) override { previous_->Changed(change); }

 private:
  std::string path_;
  platform_file_events::Watcher* previous_;
};

TEST_F(DeckFile, CreateNeverTakesANameThatHoldsSomething) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> setUp;
  } cases[] = {
      {"a file", [](const std::string& path) { WriteFileBytes(path, "someone else's"); }},
      {"a link to nothing", [](const std::string& path) { fs::create_symlink("nowhere", path); }},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::ScratchDirectory dir;
    const std::string path = dir / "deck.LXM";
    c.setUp(path);
    const std::set<std::string> before = Names(dir.Path());
    EXPECT_EQ(cardcore::CreateDeck(path.c_str(), NumberedDeck(3)), DeckResult::Exists);
    EXPECT_EQ(Names(dir.Path()), before);
    if (fs::is_regular_file(fs::symlink_status(path))) {
      EXPECT_EQ(ReadFileBytes(path), "someone else's");
    }
  }

  // Taken between the making of the new file and its rename.
  const std::string deck = NumberedDeck(3);
  {
    TakesTheNameFirst intruder(path_);
    EXPECT_EQ(cardcore::CreateDeck(path_.c_str(), deck), DeckResult::Exists);
  }
  EXPECT_EQ(ReadFileBytes(path_), "someone else's");
  EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"deck.LXM"});

  EXPECT_EQ(cardcore::CreateDeck((dir_ / "no folder/deck.LXM").c_str(), deck), DeckResult::Missing);
  EXPECT_EQ(cardcore::CreateDeck((dir_ / "new.LXM").c_str(), deck), DeckResult::Done);
  EXPECT_EQ(ReadFileBytes(dir_ / "new.LXM"), deck);
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"deck.LXM", "new.LXM"}));
}

// Copies of the command started together on one name: one makes it, the
// others are told it exists, and the deck is the maker's, whole.
TEST_F(DeckFile, TwoCopiesCreatingOneNameLeaveOneWholeDeck) {
  constexpr int kCopies = 4;
  constexpr int kRounds = 15;
  std::vector<std::string> decks;
  for (int copy = 0; copy < kCopies; ++copy) {
    std::string deck = NumberedDeck(2000);
    std::memset(deck.data() + 94, 'a' + copy, 1);  // each copy's deck its own
    decks.push_back(deck);
  }
  int made = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(path_);
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
      pid_t child = ::fork();
      if (child == 0) {
        ::close(gate[1]);
        char byte;
        [[maybe_unused]] auto got = ::read(gate[0], &byte, 1);  // all start at once
        ::_exit(static_cast<int>(cardcore::CreateDeck(path_.c_str(), decks[static_cast<std::size_t>(copy)])));
      }
      children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int done = 0, exists = 0, maker = -1;
    for (int copy = 0; copy < kCopies; ++copy) {
      int status = 0;
      ::waitpid(children[static_cast<std::size_t>(copy)], &status, 0);
      int result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (result == static_cast<int>(DeckResult::Done)) ++done, maker = copy;
      if (result == static_cast<int>(DeckResult::Exists)) ++exists;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(exists, kCopies - 1);
    if (maker >= 0) {
      EXPECT_TRUE(ReadFileBytes(path_) == decks[static_cast<std::size_t>(maker)]) << "whole";
    }
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"deck.LXM"});
    made += done;
  }
  EXPECT_EQ(made, kRounds);
}

// Copies of the command each adding cards to one deck: they take turns,
// and every card each added is in it.
TEST_F(DeckFile, CopiesChangingOneDeckTakeTurnsAndKeepEveryCard) {
  constexpr int kCopies = 4;
  constexpr int kCards = 25;
  WriteFileBytes(path_, NumberedDeck(100));
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    pid_t child = ::fork();
    if (child == 0) {
      for (int card = 0; card < kCards; ++card) {
        const std::string side = "c" + std::to_string(copy) + "-" + std::to_string(card);
        auto append = [&](std::string& bytes) { return bytes += support::CardRecord(side, side), true; };
        if (cardcore::ChangeDeck(path_.c_str(), append, 10000) != DeckResult::Done) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string deck = ReadFileBytes(path_);
  ASSERT_EQ(deck.size(), (100u + kCopies * kCards) * 190);
  EXPECT_EQ(deck.substr(0, 100 * 190), NumberedDeck(100));
  std::set<std::string> sides;
  for (std::size_t at = 100 * 190; at < deck.size(); at += 190) sides.insert(deck.substr(at, 6));
  EXPECT_EQ(sides.size(), static_cast<std::size_t>(kCopies * kCards)) << "no card lost or doubled";
}

// A power cut at any point of a change or a creation leaves the old deck or
// the new one whole (or, for a creation, none); once the call has
// returned, the new one.
TEST_F(DeckFile, APowerCutAtEveryChangeLeavesTheOldOrTheNewDeckWhole) {
  for (bool create : {false, true}) {
    SCOPED_TRACE(create ? "create" : "change");
    support::ScratchDirectory dir;
    const std::string path = dir / "deck.LXM";
    // Enough cards for the layer to write the new deck in several runs.
    const std::string old = NumberedDeck(700);
    const std::string expected = create ? NumberedDeck(500) : Turned(old);
    if (!create) WriteFileBytes(path, old);
    support::FileSystemState before = support::FileSystemState::Read(dir.Path());
    std::vector<platform_file_events::Change> changes;
    {
      support::ChangeRecorder recorder;
      DeckResult result = create ? cardcore::CreateDeck(path.c_str(), expected)
                                 : cardcore::ChangeDeck(path.c_str(), TurnOver);
      ASSERT_EQ(result, DeckResult::Done);
      changes = std::move(recorder.changes);
    }
    ASSERT_EQ(ReadFileBytes(path), expected);
    int states = 0;
    for (std::size_t cut = 0; cut <= changes.size(); ++cut) {
      for (const support::FileSystemState& state : support::StatesAtCut(before, changes, cut)) {
        ++states;
        auto deck = state.At(path);
        SCOPED_TRACE("power cut before change " + std::to_string(cut) + " of " + std::to_string(changes.size()));
        if (cut == changes.size()) {
          EXPECT_TRUE(deck && deck->bytes == expected) << "a call that has returned is on disk";
        } else if (!deck) {
          EXPECT_TRUE(create) << "the deck lost";
        } else {
          EXPECT_TRUE(deck->bytes == (create ? expected : old) || deck->bytes == expected)
              << "the deck holds " << deck->bytes.size() << " bytes of neither";
        }
      }
    }
    std::printf("%s: %zu changes, %d power-cut states checked\n", create ? "create" : "change",
                changes.size(), states);
    EXPECT_GE(changes.size(), 5u) << "made, written, flushed, renamed, its folder flushed";
  }
}

}  // namespace
