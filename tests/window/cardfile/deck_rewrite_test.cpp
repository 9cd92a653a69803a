// Deleting a card, turning every card over and reversing the deck: the
// bytes of the card file and the scratch file afterwards, the view, and what
// the user is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/file_faults.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/deck_rewrite.h"

namespace {

using support::ModalKind;
using support::ReadFileBytes;
using support::ScriptedUser;
using support::SideField;
using support::WriteFileBytes;

const char kOnlyCard[] = "To delete a card, you must have more than one card in your collection.";
const char kNoCardFile[] = "To delete a card, you must be viewing the card you wish to delete.";
const char kScratchFailed[] =
    "The cards could not be rewritten: the scratch file lxmtemp.bac could not be written in the "
    "current folder.  The card file is unchanged.";
const char kDiskFull[] = "The cards could not be rewritten: the disk is full.  The card file is unchanged.";
const char kCardFileBusy[] =
    "Another Lexmora window is changing this card file.  Try again when it has finished.";
const char kScratchBusy[] =
    "Another Lexmora window is rewriting cards in this folder.  Try again when it has finished.";
const char kCopyBackFailed[] = "The card file could not be rewritten.  Its cards are safe in ";
const char kGone[] = "The card file could not be opened.  It may have been moved or deleted.";

// Card i with leftover bytes of its own in each field, so that every field
// shows where it travelled.
std::string Side1(int i) { return SideField("w" + std::to_string(i), static_cast<char>('a' + i % 26)); }
std::string Side2(int i) { return SideField("m" + std::to_string(i), static_cast<char>('A' + i % 26)); }
std::string Card(int i) { return Side1(i) + Side2(i); }
std::string Deck(std::vector<int> cards) {
  std::string deck;
  for (int i : cards) deck += Card(i);
  return deck;
}
std::string Turned(std::vector<int> cards) {
  std::string deck;
  for (int i : cards) deck += Side2(i) + Side1(i);
  return deck;
}

bool ScratchReadOnly(const std::string& path) {
  std::error_code error;
  auto permissions = std::filesystem::status(path, error).permissions();
  return !error && (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

enum class Command { Delete, Flip, Shuffle };

class Rewrites : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_testing::SetFreeSpace(64u << 20);
    window_ = std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
  }

  // Loads `bytes` as the card file, showing card `card` at side `shown` + 1
  // as stepping to it does; a card past the end shows what the view held.
  void Load(const std::string& bytes, int card = 0, int shown = 0) {
    WriteFileBytes(path_, bytes);
    std::strcpy(ProtectedFileName, path_.c_str());
    loaded = 1;
    placeseek = static_cast<std::int16_t>(card);
    side = static_cast<std::int16_t>(shown);
    std::strcpy(Word, "view word");
    std::strcpy(Meaning, "view meaning");
    if (static_cast<std::size_t>(card + 1) * 190 <= bytes.size()) {
      std::memcpy(Word, bytes.data() + card * 190, 95);
      std::memcpy(Meaning, bytes.data() + card * 190 + 95, 95);
      if (shown == 1) TurnTextsOver();
    }
    if (bytes.empty()) Word[0] = Meaning[0] = '\0';  // as Load File shows a file without cards
    viewWord_ = Word;
    viewMeaning_ = Meaning;
    start = 1;
    deletecard = flip = shuffle = 7;
  }

  // The view shows what Load made it show.
  void ExpectViewAsLoaded() {
    EXPECT_EQ(std::string(Word), viewWord_);
    EXPECT_EQ(std::string(Meaning), viewMeaning_);
  }

  void Run(Command command) {
    switch (command) {
      case Command::Delete: window_->DeleteCard(); break;
      case Command::Flip: window_->Flip(); break;
      case Command::Shuffle: window_->ShuffleCards(); break;
    }
  }

  std::string CardFile() const { return ReadFileBytes(path_); }
  std::string ScratchFile() const { return ReadFileBytes(dir_ / "lxmtemp.bac"); }
  bool ScratchExists() const { return std::filesystem::exists(dir_ / "lxmtemp.bac"); }
  std::string ScratchPath() const { return dir_ / "lxmtemp.bac"; }

  // The view shows side 1 of card 0 of a file whose card 0 is `card0`.
  void ExpectCardZeroShown(const std::string& card0) {
    EXPECT_EQ(placeseek, 0);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(std::string(Word, 95), card0.substr(0, 95));
    EXPECT_EQ(std::string(Meaning, 95), card0.substr(95, 95));
    EXPECT_EQ(start, 0);
  }

  support::ScratchDirectory dir_;
  std::string path_ = dir_ / "deck.LXM";
  TApplication app_{"Lexmora", ProgramInstance(), nullptr, "", 1};  // runs the file dialog of Load File
  std::unique_ptr<TTarnwickWindow> window_;
  std::string viewWord_, viewMeaning_;
};

TEST_F(Rewrites, DeleteRemovesTheCurrentCardAndShowsCardZero) {
  struct Row {
    int card;
    int shown;
    std::vector<int> left;
  };
  for (const Row& row : {Row{0, 0, {1, 2}}, Row{1, 0, {0, 2}}, Row{2, 0, {0, 1}}, Row{1, 1, {0, 2}}}) {
    SCOPED_TRACE("card " + std::to_string(row.card) + " side " + std::to_string(row.shown + 1));
    Load(Deck({0, 1, 2}), row.card, row.shown);
    ScriptedUser user;
    window_->DeleteCard();
    EXPECT_TRUE(user.Log().empty());
    EXPECT_EQ(CardFile(), Deck(row.left));
    ExpectCardZeroShown(Card(row.left[0]));
    EXPECT_EQ(ScratchFile(), "");
    EXPECT_EQ(deletecard, 1);
    EXPECT_EQ(testplace, row.card + 1);
    EXPECT_EQ(lengthoffiletodelete, 0);
    EXPECT_EQ(endlength, 0);
  }
}

TEST_F(Rewrites, DeleteRefusesTheOnlyCardAndLeavesAnEmptyScratchFile) {
  Load(Card(4), 0, 1);
  WriteFileBytes(ScratchPath(), "left from before");
  ScriptedUser user;
  user.PressOk();
  window_->DeleteCard();

  ASSERT_EQ(user.Log().size(), 1u);
  EXPECT_EQ(user.Log()[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(user.Log()[0].text, kOnlyCard);
  EXPECT_EQ(user.Log()[0].caption, "Lexmora");
  EXPECT_TRUE(user.Log()[0].exclamation);
  EXPECT_EQ(CardFile(), Card(4));
  EXPECT_EQ(ScratchFile(), "");
  EXPECT_EQ(side, 1);
  ExpectViewAsLoaded();
  EXPECT_EQ(lengthoffiletodelete, 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(deletecard, 1);
}

TEST_F(Rewrites, WithoutACardFileDeleteOnlyTellsTheUserAndFlipAndShuffleDoNothing) {
  loaded = 0;
  start = 1;
  deletecard = flip = shuffle = 7;
  ScriptedUser user;
  window_->Flip();
  window_->ShuffleCards();
  EXPECT_EQ(start, 1);
  user.PressOk();
  window_->DeleteCard();

  ASSERT_EQ(user.Log().size(), 1u);
  EXPECT_EQ(user.Log()[0].text, kNoCardFile);
  EXPECT_EQ(user.Log()[0].caption, "Lexmora");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(deletecard, 1);
  EXPECT_EQ(flip, 1);
  EXPECT_EQ(shuffle, 1);
}

TEST_F(Rewrites, FlipTurnsEveryFieldOverWholeAndTwiceGivesTheFileBack) {
  Load(Deck({0, 1, 2}), 2, 1);
  window_->Flip();
  EXPECT_EQ(CardFile(), Turned({0, 1, 2}));
  ExpectCardZeroShown(Side2(0) + Side1(0));
  EXPECT_EQ(ScratchFile(), "");
  EXPECT_EQ(flip, 1);
  EXPECT_EQ(endlength, 0);

  window_->Flip();
  EXPECT_EQ(CardFile(), Deck({0, 1, 2}));
}

TEST_F(Rewrites, ShuffleReversesTheDeckAndTwiceGivesItBack) {
  Load(Deck({0, 1, 2, 3, 4}), 3, 1);
  window_->ShuffleCards();
  EXPECT_EQ(CardFile(), Deck({4, 3, 2, 1, 0}));
  ExpectCardZeroShown(Card(4));
  EXPECT_EQ(ScratchFile(), "");
  EXPECT_EQ(shuffle, 1);

  window_->ShuffleCards();
  EXPECT_EQ(CardFile(), Deck({0, 1, 2, 3, 4}));

  Load(Card(7));
  window_->ShuffleCards();
  EXPECT_EQ(CardFile(), Card(7));
}

// A loaded card file without cards stays empty: no card is made up from
// what the buffers held, and an empty card is shown.
TEST_F(Rewrites, ALoadedEmptyCardFileStaysEmpty) {
  for (Command command : {Command::Delete, Command::Flip, Command::Shuffle}) {
    SCOPED_TRACE(static_cast<int>(command));
    Load("");
    ScriptedUser user;
    Run(command);
    EXPECT_TRUE(user.Log().empty());
    EXPECT_EQ(CardFile(), "");
    EXPECT_EQ(ScratchFile(), "");
    EXPECT_STREQ(Word, "");
    EXPECT_STREQ(Meaning, "");
  }
}

// Bytes behind the last whole record, which the program never writes, stay
// at the end of the file unchanged; only whole records are rewritten.
TEST_F(Rewrites, BytesBehindTheLastWholeCardStayAtTheEnd) {
  for (std::size_t length : {30u, 100u, 189u}) {
    std::string tail(length, 'T');
    tail[0] = 'x';
    SCOPED_TRACE(length);
    Load(Deck({0, 1, 2}) + tail, 1);
    window_->DeleteCard();
    EXPECT_EQ(CardFile(), Deck({0, 2}) + tail);
    Load(Deck({0, 1, 2}) + tail);
    window_->Flip();
    EXPECT_EQ(CardFile(), Turned({0, 1, 2}) + tail);
    Load(Deck({0, 1, 2}) + tail);
    window_->ShuffleCards();
    EXPECT_EQ(CardFile(), Deck({2, 1, 0}) + tail);
  }
  // One whole card and a stray part is still a collection of one card.
  Load(Card(0) + "stray");
  ScriptedUser user;
  user.PressOk();
  window_->DeleteCard();
  EXPECT_EQ(user.Log().at(0).text, kOnlyCard);
  EXPECT_EQ(CardFile(), Card(0) + "stray");
}

// Delete deletes the card on screen or nothing.  Where another program has
// changed the card file since the card was shown, the record at its place
// is compared with both sides of the card shown: another card there is
// shown instead (the side kept), a place past the last whole card leaves
// the view as it was; either way nothing is deleted and the user is told.
// Bytes behind a side's text are not part of what the user sees.
TEST_F(Rewrites, DeleteDeletesOnlyTheCardOnScreen) {
  const std::string changed =
      "The card file has been changed by another program: the card in this place is now the one shown.  "
      "No card was deleted.";
  const std::string gone =
      "The card file has been changed by another program: this card is no longer in it.  No card was "
      "deleted.";
  const std::string otherLeftovers = SideField("w1", '#') + SideField("m1", '%');
  struct Row {
    const char* what;
    std::string shownDeck;  // the card file when the card was shown
    int card, shown;
    std::string nowDeck;   // the card file when Delete is pressed
    std::string message;   // empty: the card is deleted
    std::string nowShown;  // the side the view shows afterwards, when another card is there
  };
  const Row rows[] = {
      {"the deck reversed", Deck({0, 1, 2, 3}), 1, 0, Deck({3, 2, 1, 0}), changed, "w2"},
      {"the card rewritten, side 2 shown", Deck({0, 1, 2}), 1, 1, Deck({0, 7, 2}), changed, "m7"},
      {"one side changed", Deck({0, 1, 2}), 1, 0, Deck({0}) + Side1(1) + Side2(5) + Card(2), changed, "w1"},
      {"the only card changed", Deck({0, 1}), 0, 0, Card(6), changed, "w6"},
      {"the deck shortened", Deck({0, 1, 2}), 2, 1, Deck({0, 1}), gone, ""},
      {"the deck emptied", Deck({0, 1}), 0, 0, "", gone, ""},
      {"the card cut to stray bytes", Deck({0, 1}), 1, 0, Card(0) + Card(1).substr(0, 120), gone, ""},
      {"only leftover bytes changed", Deck({0, 1, 2}), 1, 0, Card(0) + otherLeftovers + Card(2), "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Load(row.shownDeck, row.card, row.shown);
    WriteFileBytes(path_, row.nowDeck);
    ScriptedUser user;
    user.PressOk();
    window_->DeleteCard();
    if (row.message.empty()) {
      user.DropPending();
      EXPECT_TRUE(user.Log().empty());
      EXPECT_EQ(CardFile(), Card(0) + Card(2));
      continue;
    }
    ASSERT_EQ(user.Log().size(), 1u);
    EXPECT_EQ(user.Log()[0].text, row.message);
    EXPECT_EQ(user.Log()[0].caption, "Lexmora");
    EXPECT_EQ(CardFile(), row.nowDeck) << "nothing deleted";
    EXPECT_EQ(ScratchFile(), "");
    EXPECT_EQ(placeseek, row.card);
    EXPECT_EQ(side, row.shown);
    if (row.nowShown.empty()) {
      ExpectViewAsLoaded();
    } else {
      EXPECT_STREQ(Word, row.nowShown.c_str()) << "the card now in the place is shown";
    }
    EXPECT_EQ(deletecard, 1);
    EXPECT_EQ(start, 0);
  }
}

// A card file that is the scratch file itself is not emptied by creating
// the scratch file.
TEST_F(Rewrites, ACardFileNamedLikeTheScratchFileIsLeftAlone) {
  for (Command command : {Command::Delete, Command::Flip, Command::Shuffle}) {
    SCOPED_TRACE(static_cast<int>(command));
    path_ = ScratchPath();
    Load(Deck({0, 1, 2}), 1, 1);
    ScriptedUser user;
    user.PressOk();
    Run(command);
    EXPECT_EQ(user.Log().at(0).text, kScratchFailed);
    EXPECT_EQ(CardFile(), Deck({0, 1, 2}));
    EXPECT_EQ(placeseek, 1);
    ExpectViewAsLoaded();
  }
}

// The largest card file: tests/window/cards/largest_card_file_test.cpp.

// A card file the user cannot write: tests/processes/read_only_card_file_test.cpp.

// A rewrite that stopped while refilling the card file in place leaves the
// whole deck in the read-only scratch file: loading the short card file says
// where the cards are, and no later rewrite empties that scratch file until
// the user has moved it away.
TEST_F(Rewrites, AnUnfinishedRefillKeepsItsRescueFromTheNextRewrite) {
  Load(Deck({0, 1, 2}), 1, 1);
  std::filesystem::create_hard_link(path_, dir_ / "second name");  // refilled in place
  {
    ScriptedUser user;
    user.PressOk();
    platform_testing::FailWritePartway(4, 100);  // three records to the scratch file, then the refill
    window_->Flip();
    ASSERT_EQ(user.Log().at(0).text,
              "The card file could not be rewritten: the disk is full.  Its cards are safe in " + ScratchPath());
  }
  EXPECT_EQ(CardFile(), Turned({0, 1, 2}).substr(0, 100));
  EXPECT_EQ(placeseek, 0);

  for (Command command : {Command::Flip, Command::Delete, Command::Shuffle}) {
    ScriptedUser user;
    user.PressOk();
    Run(command);
    EXPECT_EQ(user.Log().at(0).text, "lxmtemp.bac holds the cards of a rewrite that did not finish: " +
                                         ScratchPath() + ".  Move it away before rewriting a card file.");
    EXPECT_EQ(ScratchFile(), Turned({0, 1, 2}));
    EXPECT_EQ(CardFile(), Turned({0, 1, 2}).substr(0, 100));
  }

  ScriptedUser user;
  user.ChoosePath(path_).PressOk();
  TMessage message{};
  window_->CMFileOpen(message);
  EXPECT_EQ(support::PathsJoined(user.Log().at(1).text), support::RescueTold(ScratchPath()));

  // Once the user has put the cards back, rewrites go on as before.
  std::filesystem::copy_file(ScratchPath(), dir_ / "rescued.LXM");
  std::filesystem::remove(ScratchPath());
  Load(ReadFileBytes(dir_ / "rescued.LXM"));
  window_->Flip();
  EXPECT_EQ(CardFile(), Deck({0, 1, 2}));
}

// The way back names the next step, and a long path, in folders whose
// names hold spaces and dashes, is broken only after a '/': a message box
// breaks a line only where it is too long for it.
TEST_F(Rewrites, TheWayBackBreaksALongPathOnlyBetweenFolders) {
  const std::filesystem::path deep = dir_.Path() / "Vocabulary for the spring term" / "a" /
                                     "German - chapter twelve and thirteen" /
                                     std::string(50, 'x');  // longer than a line
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  WriteFileBytes(deep / "lxmtemp.bac", Deck({0, 1}));
  std::filesystem::permissions(deep / "lxmtemp.bac", std::filesystem::perms::owner_read);
  WriteFileBytes(path_, Deck({0}));
  ScriptedUser user;
  user.PressOk();
  ReportUnfinishedRewrite(window_->HWindow, path_.c_str());
  std::filesystem::current_path(dir_.Path());
  ASSERT_EQ(user.Log().size(), 1u);
  const std::string& text = user.Log().at(0).text;
  const std::string scratch = (deep / "lxmtemp.bac").string();
  EXPECT_EQ(support::PathsJoined(text), support::RescueTold(scratch));
  const std::size_t from = text.find('\n') + 1;
  const std::string lines = text.substr(from, text.find("\n\n") - from);
  EXPECT_NE(lines.find('\n'), std::string::npos) << "a long path is broken: " << lines;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    const std::string line = lines.substr(at, end - at);
    EXPECT_TRUE(end == lines.size() || line.back() == '/') << line;
    EXPECT_TRUE(line.size() <= 40 || line.find('/') == line.size() - 1) << line;
    at = end + 1;
  }
}

// A read-only scratch file that holds exactly what the card file holds is
// a rescue no longer needed (the refill had finished before it could be
// marked done): Load File or the next rewrite empties it and makes it
// writable, and says nothing.  One that holds another deck is kept, and a
// rewrite refuses to empty it.
TEST_F(Rewrites, ARescueTheCardFileHoldsWholeIsClearedWithoutAWord) {
  for (const char* when : {"Load File", "Flip", "Delete"}) {
    for (bool same : {true, false}) {
      SCOPED_TRACE(std::string(when) + (same ? ", the same deck" : ", another deck"));
      std::string rescue = same ? Deck({0, 1, 2}) : Turned({0, 1, 2});
      Load(Deck({0, 1, 2}), 1);
      std::filesystem::remove(ScratchPath());
      WriteFileBytes(ScratchPath(), rescue);
      ::chmod(ScratchPath().c_str(), 0444);
      ScriptedUser user;
      if (std::string(when) == "Load File") {
        user.ChoosePath(path_);
        TMessage message{};
        window_->CMFileOpen(message);
        EXPECT_EQ(user.Log().size(), 1u) << "the file dialog and no message";
        EXPECT_EQ(CardFile(), Deck({0, 1, 2}));
      } else {
        if (!same) user.PressOk();
        Run(std::string(when) == "Flip" ? Command::Flip : Command::Delete);
        EXPECT_EQ(user.Log().size(), same ? 0u : 1u);
        std::string done = std::string(when) == "Flip" ? Turned({0, 1, 2}) : Deck({0, 2});
        EXPECT_EQ(CardFile(), same ? done : Deck({0, 1, 2}));
      }
      EXPECT_EQ(ScratchFile(), same ? "" : rescue);
      EXPECT_EQ(ScratchReadOnly(ScratchPath()), !same);
    }
  }

  // Loading the rescue itself, to look at the cards, keeps it.
  WriteFileBytes(ScratchPath(), Deck({0, 1}));
  ::chmod(ScratchPath().c_str(), 0444);
  ScriptedUser user;
  user.ChoosePath(ScratchPath());
  TMessage message{};
  window_->CMFileOpen(message);
  EXPECT_EQ(std::string(ProtectedFileName), ScratchPath());
  EXPECT_EQ(ScratchFile(), Deck({0, 1}));
  EXPECT_TRUE(ScratchReadOnly(ScratchPath()));
}

// "lxmtemp.bac", and the hidden replacement beside the card file, must be
// plain files of the program's own.  Where either name holds a link (to a
// file elsewhere, or to nothing), a folder, a pipe, a device or a second
// name of another file, no rewrite writes through it: the thing and what
// it leads to stay as they are, the card file is unchanged, and the user
// is told its name.
TEST_F(Rewrites, AScratchFileOrReplacementThatIsNotAPlainFileIsLeftAlone) {
  const std::string elsewhere = dir_ / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  const std::string precious = elsewhere + "/precious.txt";
  const std::string replacement = dir_ / ".deck.LXM.lxmnew";
  enum class Kind { Link, DanglingLink, Folder, Pipe, Device, SecondName };
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::Link, "a link to a file elsewhere"},
      {Kind::DanglingLink, "a link to nothing"},
      {Kind::Folder, "a folder"},
      {Kind::Pipe, "a pipe"},
      {Kind::Device, "a device"},
      {Kind::SecondName, "a second name of a file"},
  };
  auto make = [&](Kind kind, const std::string& name) {
    switch (kind) {
      case Kind::Link: std::filesystem::create_symlink(precious, name); return true;
      case Kind::DanglingLink: std::filesystem::create_symlink(elsewhere + "/missing", name); return true;
      case Kind::Folder: std::filesystem::create_directory(name); return true;
      case Kind::Pipe: return ::mkfifo(name.c_str(), 0644) == 0;
      case Kind::Device: return ::mknod(name.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;  // as /dev/null
      case Kind::SecondName: std::filesystem::create_hard_link(precious, name); return true;
    }
    return false;
  };
  int checked = 0;
  for (const std::string& name : {ScratchPath(), replacement}) {
    for (const auto& [kind, what] : kinds) {
      for (Command command : {Command::Delete, Command::Flip, Command::Shuffle}) {
        SCOPED_TRACE(name + " is " + what + ", command " + std::to_string(static_cast<int>(command)));
        Load(Deck({0, 1, 2}), 1, 1);
        WriteFileBytes(precious, "a file of the user's");
        std::filesystem::remove(ScratchPath());
        if (!make(kind, name)) {
          ASSERT_EQ(kind, Kind::Device) << "only a device needs a privilege";
          continue;
        }
        auto before = std::filesystem::symlink_status(name).type();
        ScriptedUser user;
        user.PressOk();
        Run(command);
        ASSERT_EQ(user.Log().size(), 1u);
        EXPECT_EQ(user.Log()[0].text,
                  "The cards could not be rewritten: " + name +
                      " is not a plain file of its own (it is a link, a folder, a pipe, a "
                      "device or a second name of a file).  Move it away and try again.  "
                      "The card file is unchanged.");
        EXPECT_EQ(CardFile(), Deck({0, 1, 2}));
        EXPECT_EQ(ReadFileBytes(precious), "a file of the user's");
        EXPECT_FALSE(std::filesystem::exists(elsewhere + "/missing")) << "nothing made where a link leads";
        EXPECT_EQ(std::filesystem::symlink_status(name).type(), before);
        if (name == replacement) {
          EXPECT_EQ(ScratchFile(), "");
        }
        EXPECT_EQ(placeseek, 1);
        ExpectViewAsLoaded();
        std::filesystem::remove(name);
        ++checked;
      }
    }
  }
  std::printf("%d rewrites refused, each naming the file in the way\n", checked);
}

// Each file call of each rewrite fails in turn, with each reason a call can
// give.  Afterwards the card file holds its old content or its new content,
// whole; whenever the new content is not in place the user has been told
// why and that the card file is unchanged, the view is left as it was and
// the scratch file is empty.  Failures once the new content is in place
// (reading card 0 back, emptying the scratch file, closes) lose nothing and
// are not reported.  Where the card file is refilled in place (it has a
// second name), a failure while it is refilled leaves the whole new deck in
// the read-only scratch file, and the user is told where.
struct FaultCase {
  Command command;
  std::string before;
  int card;
  std::string after;
  bool inPlace = false;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  const char* names[] = {"DeleteCard", "Flip", "ShuffleCards"};
  *out << names[static_cast<int>(c.command)] << (c.inPlace ? " in place" : "");
}

class RewriteFaults : public Rewrites, public ::testing::WithParamInterface<FaultCase> {};

using platform_testing::FileCall;
const FileCall kCalls[] = {FileCall::Open, FileCall::Create,  FileCall::Read,    FileCall::Write,
                           FileCall::Seek, FileCall::Close,   FileCall::Flush,   FileCall::Truncate,
                           FileCall::Lock, FileCall::Replace, FileCall::SetMode, FileCall::WriteOut};

TEST_P(RewriteFaults, LoseNothingWhicheverFileCallFails) {
  const FaultCase& c = GetParam();
  auto prepare = [&] {
    Load(c.before, c.card, 1);
    std::filesystem::remove(ScratchPath());
    std::filesystem::remove(dir_ / "second name");
    if (c.inPlace) std::filesystem::create_hard_link(path_, dir_ / "second name");
  };
  prepare();
  platform_testing::ResetFileCallCounts();
  Run(c.command);
  ASSERT_EQ(CardFile(), c.after);
  long calls[std::size(kCalls)];
  for (std::size_t k = 0; k < std::size(kCalls); ++k) calls[k] = platform_testing::FileCallCount(kCalls[k]);

  int told = 0, rescued = 0, quiet = 0;
  for (std::size_t k = 0; k < std::size(kCalls); ++k) {
    for (int error : {EIO, ENOSPC}) {
      for (long nth = 1; nth <= calls[k]; ++nth) {
        SCOPED_TRACE("call kind " + std::to_string(k) + ", call " + std::to_string(nth) + ", error " +
                     std::to_string(error));
        prepare();
        platform_testing::ResetFileCallCounts();
        platform_testing::FailFileCall(kCalls[k], nth, error);
        ScriptedUser user;
        user.PressOk();
        Run(c.command);
        EXPECT_FALSE(support::WaitCursorOn()) << "the wait cursor is taken back";

        std::string card = CardFile();
        if (user.Log().empty()) {
          user.DropPending();
          ++quiet;
          EXPECT_EQ(card, c.after) << "a rewrite that says nothing is complete";
          EXPECT_TRUE(ScratchFile() == "" || ScratchFile() == c.after) << "nothing but a copy is left behind";
          EXPECT_FALSE(ScratchReadOnly(ScratchPath()) && ScratchFile() != "") << "and nothing to rescue";
          continue;
        }
        ASSERT_EQ(user.Log().size(), 1u);
        const std::string& text = user.Log()[0].text;
        EXPECT_EQ(user.Log()[0].caption, "Lexmora");
        if (text.find("Its cards are safe in ") != std::string::npos) {
          ++rescued;
          EXPECT_TRUE(c.inPlace) << "a replacement never leaves the card file half done";
          EXPECT_EQ(text,
                    std::string(error == ENOSPC ? "The card file could not be rewritten: the disk is full."
                                                : "The card file could not be rewritten.") +
                        "  Its cards are safe in " + ScratchPath());
          EXPECT_TRUE(ScratchFile() == c.after) << "the scratch file holds the new content";
          EXPECT_TRUE(ScratchReadOnly(ScratchPath())) << "and is kept from the next rewrite";
          EXPECT_EQ(placeseek, 0) << "the view shows what the card file now holds";
          continue;
        }
        ++told;
        EXPECT_TRUE(text == (error == ENOSPC ? kDiskFull : kScratchFailed) || text == kGone ||
                    text == kCardFileBusy || text == kScratchBusy)
            << text;
        EXPECT_TRUE(card == c.before) << "the card file is untouched: " << text;
        if (ScratchExists()) {
          EXPECT_EQ(ScratchFile(), "") << "the scratch file is emptied";
          EXPECT_FALSE(ScratchReadOnly(ScratchPath()));
        }
        EXPECT_EQ(placeseek, c.card);
        EXPECT_EQ(side, 1);
        ExpectViewAsLoaded();
      }
    }
  }
  std::printf("%d failed calls: %d told and unchanged, %d complete, %d rescued by the scratch file\n",
              told + quiet + rescued, told, quiet, rescued);
  EXPECT_GT(told, 0);
  EXPECT_GT(quiet, 0);
  if (c.inPlace) {
    EXPECT_GT(rescued, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachRewrite, RewriteFaults,
    ::testing::Values(FaultCase{Command::Delete, Deck({0, 1, 2}) + "tail", 1, Deck({0, 2}) + "tail"},
                      FaultCase{Command::Flip, Deck({0, 1, 2}), 1, Turned({0, 1, 2})},
                      FaultCase{Command::Shuffle, Deck({0, 1, 2}) + "tail", 1, Deck({2, 1, 0}) + "tail"},
                      FaultCase{Command::Flip, Deck({0, 1, 2}), 1, Turned({0, 1, 2}), true},
                      FaultCase{Command::Delete, Deck({0, 1, 2}), 2, Deck({0, 1}), true}));

}  // namespace
