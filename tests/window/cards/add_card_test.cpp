// Adding cards: to the current card file, or to one named in the file
// dialog and created when needed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "card_command_fixture.h"
#include "platform/kernel.h"
#include "support/file_faults.h"
#include "window/app/globals.h"
#include "window/cardfile/card_file_lock.h"

namespace {

using platform_testing::FileCall;
using support::CardCommandTest;
using support::CardRecord;
using support::ExpectMessage;
using support::ExpectPrompt;
using support::ModalKind;
using support::NumberedDeck;
using support::ReadFileBytes;
using support::SideField;

using Add = CardCommandTest;

constexpr char FirstPrompt[] = "Type the first side of your card:";
constexpr char SecondPrompt[] = "Type the second side of your card:";
constexpr char CannotWrite[] = "The card file could not be opened for writing.";
constexpr char WriteFailed[] = "The card could not be added: the card file could not be written.";

TEST_F(Add, CancellingTheFileDialogTouchesNoFile) {
  start = 1;
  user_.PressCancel();
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 1u);
  EXPECT_EQ(user_.Log()[0].templateName, "32513");
  EXPECT_EQ(user_.Log()[0].initial, "*.LXM");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(test, 1);
}

TEST_F(Add, CreatesANamedCardFileWithOneCardAndShowsIt) {
  user_.ChoosePath(dir_ / "german").TypeAndOk("cat").TypeAndOk("dog");
  window_.Add();

  ASSERT_EQ(user_.Log().size(), 3u);
  ExpectPrompt(user_.Log()[1], "Add Card", FirstPrompt, "");
  ExpectPrompt(user_.Log()[2], "Add Card", SecondPrompt, "");
  std::string path = dir_ / "german.LXM";
  EXPECT_EQ(ReadFileBytes(path),
            std::string("cat\0", 4) + std::string(91, ' ') + std::string("dog\0", 4) + std::string(91, ' '));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(std::string(ProtectedFileName), path);
  EXPECT_STREQ(Word, "cat");
  EXPECT_STREQ(Meaning, "dog");
  EXPECT_EQ(side, 0);
  EXPECT_EQ(test, 1);
}

TEST_F(Add, AppendsToAChosenExistingFileAndShowsItsFirstCard) {
  std::string old = NumberedDeck(2) + "stray";
  support::WriteFileBytes(dir_ / "deck.LXM", old);
  user_.ChoosePath(dir_ / "deck.LXM").TypeAndOk("new").TypeAndOk("card");
  window_.Add();
  // The stray bytes become a card of their own, completed with NULs, and
  // the new card starts on a record boundary.
  EXPECT_EQ(ReadFileBytes(dir_ / "deck.LXM"), old + std::string(185, '\0') + CardRecord("new", "card"));
  EXPECT_STREQ(Word, "w0");
  EXPECT_STREQ(Meaning, "m0");
}

TEST_F(Add, UsesAnExistingFileThatDiffersOnlyInCase) {
  support::WriteFileBytes(dir_ / "german.lxm", NumberedDeck(1));
  user_.ChoosePath(dir_ / "german").TypeAndOk("a").TypeAndOk("b");
  window_.Add();
  EXPECT_EQ(ReadFileBytes(dir_ / "german.lxm"), NumberedDeck(1) + CardRecord("a", "b"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "german.LXM"));
  EXPECT_EQ(std::string(ProtectedFileName), dir_ / "german.lxm");
}

TEST_F(Add, KeepsTheShownCardAndSideOfTheCurrentFile) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(5), 3, 1);
  user_.TypeAndOk("").TypeAndOk("xyz");
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 2u);
  // An empty side is a NUL and 94 spaces.
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(5) + '\0' + std::string(94, ' ') + SideField("xyz"));
  EXPECT_EQ(placeseek, 3);
  EXPECT_EQ(side, 1);
  EXPECT_STREQ(Word, "m3");
  EXPECT_STREQ(Meaning, "w3");
}

TEST_F(Add, CancelShowsTheSamePromptAgainWithAnEmptyEntry) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(1));
  user_.PressCancel().PressCancel().TypeAndOk("one").PressCancel().TypeAndOk("two");
  window_.Add();
  const auto& log = user_.Log();
  ASSERT_EQ(log.size(), 5u);
  for (int i : {0, 1, 2}) ExpectPrompt(log[i], "Add Card", FirstPrompt, "");
  for (int i : {3, 4}) ExpectPrompt(log[i], "Add Card", SecondPrompt, "");
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(1) + CardRecord("one", "two"));
}

TEST_F(Add, LeavesTheInputBufferClearedAfterEachSide) {
  LoadDeck("deck.LXM", NumberedDeck(1));
  user_.TypeAndOk("a long first side").TypeAndOk("b");
  window_.Add();
  EXPECT_EQ(std::string(FileInputText, 100), std::string(1, '\0') + std::string(98, ' ') + '\0');
}

// The largest card file: tests/window/cards/largest_card_file_test.cpp.

TEST_F(Add, ReportsACardFileThatHasGoneWithoutAsking) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 1, 1);
  std::filesystem::remove(path);
  View before = Snapshot();
  user_.PressOk();
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 1u);
  ExpectMessage(user_.Log()[0], "The card file could not be opened.  It may have been moved or deleted.",
                "Lexmora");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Add, SaysSoBeforeAnyPromptWhenTheCurrentFileCannotBeWritten) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 1, 1);
  View before = Snapshot();
  user_.PressOk();
  // The open for reading and writing fails; the file can still be read.
  platform_testing::FailFileCall(platform_testing::FileCall::Open, 1);
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 1u);
  ExpectMessage(user_.Log()[0], CannotWrite, "Add Card");
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(3));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(test, 1);
}

TEST_F(Add, SaysSoWhenTheNamedFileCanBeNeitherOpenedNorCreated) {
  user_.ChoosePath(dir_ / "no-such-folder/german").PressOk();
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 2u);
  ExpectMessage(user_.Log()[1], CannotWrite, "Add Card");
  EXPECT_EQ(loaded, 0);
  EXPECT_STREQ(ProtectedFileName, "");
}

TEST_F(Add, NeverEmptiesAnExistingFileThatCannotBeOpenedForWriting) {
  support::WriteFileBytes(dir_ / "deck.LXM", NumberedDeck(3));
  user_.ChoosePath(dir_ / "deck.LXM").PressOk();
  // The open for writing fails although the file is there.
  platform_testing::FailFileCall(platform_testing::FileCall::Open, 1);
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 2u);
  ExpectMessage(user_.Log()[1], CannotWrite, "Add Card");
  EXPECT_EQ(ReadFileBytes(dir_ / "deck.LXM"), NumberedDeck(3));
  EXPECT_EQ(loaded, 0);
}

// Whether the write itself fails or the system-level write the layer makes
// of it when the card is flushed.
TEST_F(Add, AFailedWriteAddsNothingAndIsReported) {
  for (FileCall call : {FileCall::Write, FileCall::WriteOut}) {
    SCOPED_TRACE(static_cast<int>(call));
    // To a named file: it does not become the current card file.
    support::WriteFileBytes(dir_ / "deck.LXM", NumberedDeck(2));
    std::strcpy(ProtectedFileName, "");
    loaded = 0;
    user_.ChoosePath(dir_ / "deck.LXM").TypeAndOk("a").TypeAndOk("b").PressOk();
    platform_testing::FailFileCall(call, 1);
    window_.Add();
    ExpectMessage(user_.Log().back(), WriteFailed, "Add Card");
    EXPECT_EQ(ReadFileBytes(dir_ / "deck.LXM"), NumberedDeck(2));
    EXPECT_EQ(loaded, 0);
    EXPECT_STREQ(ProtectedFileName, "");

    // To the current card file: the view stays.
    std::string path = LoadDeck("current.LXM", NumberedDeck(2), 1, 1);
    View before = Snapshot();
    user_.TypeAndOk("a").TypeAndOk("b").PressOk();
    platform_testing::FailFileCall(call, 1);
    window_.Add();
    ExpectMessage(user_.Log().back(), WriteFailed, "Add Card");
    EXPECT_EQ(ReadFileBytes(path), NumberedDeck(2));
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(Add, AWriteThatStopsPartwayIsCutBackOff) {
  // A full disk takes the first 100 bytes of the record and then fails: the
  // file goes back to its old length, never ending in half a card.
  for (FileCall call : {FileCall::Write, FileCall::WriteOut}) {
    SCOPED_TRACE(static_cast<int>(call));
    std::string path = LoadDeck("current.LXM", NumberedDeck(2));
    user_.TypeAndOk("a").TypeAndOk("b").PressOk();
    platform_testing::FailWritePartway(1, 100, call);
    window_.Add();
    ExpectMessage(user_.Log().back(), "The card could not be added: the disk is full.", "Add Card");
    EXPECT_EQ(ReadFileBytes(path), NumberedDeck(2));
  }
}

// Another window's command on the same card file: Add waits for it, and
// says so when it does not finish in time; the card file is not mixed.
TEST_F(Add, WaitsForAnotherWindowOnTheSameCardFile) {
  std::string path = LoadDeck("current.LXM", NumberedDeck(2));
  HFILE other = _lopen(path.c_str(), 0);
  ASSERT_EQ(_llock(other, 0), 0);
  pid_t child = ::fork();
  if (child == 0) {  // a second window holding the card file for 3 s
    ::sleep(3);
    ::_exit(0);
  }
  _lclose(other);  // the child's copy of the descriptor keeps the lock
  user_.TypeAndOk("a").TypeAndOk("b").PressOk();
  window_.Add();
  ExpectMessage(user_.Log().back(), CardFileBusy, "Add Card");
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(2));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  user_.TypeAndOk("c").TypeAndOk("d");
  window_.Add();
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(2) + CardRecord("c", "d"));
}

TEST_F(Add, RefusesANameWithNoRoomForTheExtension) {
  user_.ChoosePath("/" + std::string(75, 'a')).PressOk();
  window_.Add();
  ASSERT_EQ(user_.Log().size(), 2u);
  ExpectMessage(user_.Log()[1], "The file name is too long.", "Add Card");
  EXPECT_EQ(loaded, 0);
}

}  // namespace
