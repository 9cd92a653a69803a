// A power cut at any moment of a command that changes a card file.
//
// The file layer tells a watcher every change that reaches the file system
// (writes, truncations, creations, renames, permission changes) and every
// flush.  For every point of that sequence, the files are rebuilt as a
// power cut there could leave them: what was flushed stays, and what was
// not may be lost, in order or file by file.  In every such state every
// card of the old or the new deck must be recoverable: in the card file,
// or in a read-only scratch file, which the program tells the user about.
// Once the command has returned, its change must survive any power cut.
// Where a cut leaves a refill in place finished but its rescue still marked
// (the card file and the read-only scratch file holding the same new deck),
// the next rewrite must clear the rescue without a word and go on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/file_events.h"
#include "platform/framework.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/power_cut.h"
#include "support/scripted_user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/cardfile/card_file.h"

namespace {

using platform_file_events::Change;
using support::CardRecord;
using support::NumberedDeck;
using support::ReadFileBytes;
using support::ScriptedUser;
using support::WriteFileBytes;

using FileSystem = support::FileSystemState;
using Recorder = support::ChangeRecorder;
using support::StatesAtCut;

std::string Turned(const std::string& deck) {
  std::string turned;
  for (std::size_t at = 0; at < deck.size(); at += 190)
    turned += deck.substr(at + 95, 95) + deck.substr(at, 95);
  return turned;
}

std::string Reversed(const std::string& deck) {
  std::string reversed;
  for (std::size_t at = deck.size(); at > 0; at -= 190) reversed += deck.substr(at - 190, 190);
  return reversed;
}

enum class Command { Delete, Flip, Shuffle, Add, Edit };

struct Case {
  const char* name;
  Command command;
  bool inPlace;  // the card file has a second name, so it is refilled in place
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PowerCut : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    platform_testing::SetFreeSpace(64u << 20);
    window_ = std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
  }

  // Puts `state` on disk in a directory of its own and flips its card
  // file there, which holds `deck`: the rescue is emptied and made
  // writable, nothing is said, and the card file is turned over.
  void ExpectTheNextRewriteClearsTheRescue(const FileSystem& state, const std::string& deck) {
    support::ScratchDirectory replay;  // the current directory while it lives
    state.Write(replay.Path());
    std::strcpy(ProtectedFileName, (replay / "deck.LXM").c_str());
    ScriptedUser user;
    window_->Flip();
    EXPECT_TRUE(user.Log().empty()) << "the rescue no longer needed is cleared without a word";
    EXPECT_EQ(ReadFileBytes(replay / "deck.LXM"), Turned(deck));
    EXPECT_EQ(ReadFileBytes(replay / "lxmtemp.bac"), "");
    struct stat info {};
    ::stat((replay / "lxmtemp.bac").c_str(), &info);
    EXPECT_NE(info.st_mode & 0200, 0u) << "and writable again";
    std::strcpy(ProtectedFileName, path_.c_str());
  }

  support::ScratchDirectory dir_;
  std::string path_ = dir_ / "deck.LXM";
  std::string scratch_ = dir_ / "lxmtemp.bac";
  TApplication app_{"Lexmora", ProgramInstance(), nullptr, "", 1};
  std::unique_ptr<TTarnwickWindow> window_;
};

TEST_P(PowerCut, LeavesEveryCardRecoverableAtEveryPoint) {
  const Case& c = GetParam();
  // Enough cards for the layer to write each file in several runs.
  const std::string old = NumberedDeck(700);
  WriteFileBytes(path_, old);
  WriteFileBytes(scratch_, "");
  if (c.inPlace) std::filesystem::create_hard_link(path_, dir_ / "second name");
  std::strcpy(ProtectedFileName, path_.c_str());
  loaded = 1;
  placeseek = 2;
  side = 0;
  std::memcpy(Word, old.data() + 380, 95);
  std::memcpy(Meaning, old.data() + 475, 95);

  std::string expected;
  ScriptedUser user;
  switch (c.command) {
    case Command::Delete: expected = old.substr(0, 380) + old.substr(570); break;
    case Command::Flip: expected = Turned(old); break;
    case Command::Shuffle: expected = Reversed(old); break;
    case Command::Add:
      expected = old + CardRecord("new", "card");
      user.TypeAndOk("new").TypeAndOk("card");
      break;
    case Command::Edit:
      // Edit keeps the bytes behind each side's text; the file after the
      // command is what it wrote.
      user.TypeAndOk("new").TypeAndOk("card");
      break;
  }

  FileSystem before = FileSystem::Read(dir_.Path());
  std::vector<Change> changes;
  {
    Recorder recorder;
    switch (c.command) {
      case Command::Delete: window_->DeleteCard(); break;
      case Command::Flip: window_->Flip(); break;
      case Command::Shuffle: window_->ShuffleCards(); break;
      case Command::Add: window_->Add(); break;
      case Command::Edit: window_->EditCard(); break;
    }
    changes = std::move(recorder.changes);
  }
  if (c.command == Command::Edit) {
    expected = ReadFileBytes(path_);
    ASSERT_EQ(expected.substr(380, 4), std::string("new", 4));
  }
  ASSERT_EQ(ReadFileBytes(path_), expected) << "the command itself succeeds";
  ASSERT_FALSE(changes.empty());

  int states = 0, rescued = 0, cleared = 0;
  for (std::size_t cut = 0; cut <= changes.size(); ++cut) {
    for (const FileSystem& state : StatesAtCut(before, changes, cut)) {
      ++states;
      std::optional<FileSystem::File> card = state.At(path_);
      std::optional<FileSystem::File> scratch = state.At(scratch_);
      std::string bytes = card ? card->bytes : "(no card file)";
      SCOPED_TRACE("power cut before change " + std::to_string(cut) + " of " + std::to_string(changes.size()));
      if (cut == changes.size()) {
        EXPECT_EQ(bytes, expected) << "a command that has returned is on disk";
        continue;
      }
      if (bytes == expected && scratch && scratch->bytes == expected && (scratch->mode & 0222) == 0) {
        ExpectTheNextRewriteClearsTheRescue(state, expected);
        ++cleared;
      }
      if (bytes == old || bytes == expected) continue;
      if (c.command == Command::Add && bytes.compare(0, old.size(), old) == 0)
        continue;  // a partial card behind the old ones
      bool inReadOnlyScratch = scratch && scratch->bytes == expected && (scratch->mode & 0222) == 0;
      EXPECT_TRUE(inReadOnlyScratch) << "cards lost: the card file holds " << bytes.size() << " bytes";
      ++rescued;
    }
  }
  std::printf(
      "%zu changes, %d power-cut states checked, %d rescued by the scratch file, %d with the refill finished "
      "and the rescue still marked, each cleared by the next rewrite\n",
      changes.size(), states, rescued, cleared);
  EXPECT_GT(states, static_cast<int>(changes.size()));
  if (!c.inPlace) {
    EXPECT_EQ(rescued, 0) << "a replaced card file is always whole";
  } else if (c.command != Command::Edit) {
    EXPECT_GT(cleared, 0) << "the refill finished with its rescue still marked is among the states";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCommand, PowerCut,
    ::testing::Values(Case{"Delete", Command::Delete, false}, Case{"Flip", Command::Flip, false},
                      Case{"Shuffle", Command::Shuffle, false}, Case{"Add", Command::Add, false},
                      Case{"Edit", Command::Edit, false}, Case{"DeleteInPlace", Command::Delete, true},
                      Case{"FlipInPlace", Command::Flip, true}, Case{"ShuffleInPlace", Command::Shuffle, true},
                      Case{"EditInPlace", Command::Edit, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
