// New File and Load File.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "card_command_fixture.h"
#include "window/app/globals.h"
#include "window/cardfile/card_search.h"
#include "window/cards/card_click.h"

namespace {

using support::CardCommandTest;
using support::CardRecord;
using support::ModalKind;
using support::NumberedDeck;

using FileNew = CardCommandTest;
using FileOpen = CardCommandTest;

// A value-initialised message: every test hands the command handlers the same empty one.
TMessage AnyMessage() { return TMessage{}; }

// Starts from card 2, side 2 and start 1, so each zero expected below is a real change. The blank
// shown is one space, not an empty text, and the old name stays in ProtectedFileName: loaded alone
// says that no card file is held.
TEST_F(FileNew, GivesUpTheCardFileAndShowsABlankSideOne) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 2, 1);
  start = 1;
  TMessage msg = AnyMessage();
  window_.CMFileNew(msg);

  EXPECT_EQ(loaded, 0);
  EXPECT_STREQ(Word, " ");
  EXPECT_STREQ(Meaning, " ");
  EXPECT_EQ(placeseek, 0);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(std::string(ProtectedFileName), path);

  // With loaded at 0 a click has no card to turn or to move on to, so the single spaces and side 0
  // must survive it.
  CardClick();
  EXPECT_STREQ(Word, " ");
  EXPECT_EQ(side, 0);

  // The next Add asks for a card file first.
  user_.PressCancel();
  window_.Add();
  // One entry in the log means that the cancelled file dialog ended Add before any prompt for a
  // side.
  ASSERT_EQ(user_.Log().size(), 1u);
  EXPECT_EQ(user_.Log()[0].kind, ModalKind::FileDialog);
  EXPECT_EQ(user_.Log()[0].templateName, "32513");
}

struct NameCase {
  const char* chosen;  // relative to the scratch directory
  const char* opened;  // the file that holds the deck
};

// The period is looked for in the whole path, not in the last component: "german" gets ".LXM",
// while "cards.old/german" is opened as it stands because its directory holds a period. The
// scratch directory's own path must therefore have none.
TEST_F(FileOpen, OpensTheChosenNameAfterThePeriodTest) {
  std::filesystem::create_directory(dir_.Path() / "cards.old");
  const NameCase cases[] = {
      {"german", "german.LXM"},
      {"cards.old/german", "cards.old/german"},
      {"german.txt", "german.txt"},
  };
  int n = 0;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    // A text of its own for each case (first0, first1, first2), so that a Word left over from the
    // case before cannot pass for a fresh load.
    std::string first = "first" + std::to_string(n++);
    // The deck exists under the expected name alone, so the load succeeds only if the command
    // arrives at exactly that name.
    support::WriteFileBytes(dir_ / c.opened, CardRecord(first, "second") + CardRecord("x", "y"));
    user_.ChoosePath(dir_ / c.chosen);
    TMessage msg = AnyMessage();
    window_.CMFileOpen(msg);

    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(std::string(ProtectedFileName), dir_ / c.opened);
    EXPECT_EQ(std::string(Word), first);
    EXPECT_STREQ(Meaning, "second");
    std::filesystem::remove(dir_ / c.opened);
  }
  // Three dialogs for three cases: no load brought up a message box besides.
  ASSERT_EQ(user_.Log().size(), 3u);
  EXPECT_EQ(user_.Log()[0].kind, ModalKind::FileDialog);
  EXPECT_EQ(user_.Log()[0].templateName, "32512");
  EXPECT_EQ(user_.Log()[0].initial, "*.LXM");
}

// The old deck stands at card 5 on side 2, so a view position carried over into the new file would
// show.
TEST_F(FileOpen, ShowsSideOneOfTheFirstCardOfTheNewFile) {
  LoadDeck("old.LXM", NumberedDeck(8), 5, 1);
  support::WriteFileBytes(dir_ / "new.LXM", CardRecord("hund", "dog") + CardRecord("katze", "cat"));
  start = 1;
  user_.ChoosePath(dir_ / "new");
  TMessage msg = AnyMessage();
  window_.CMFileOpen(msg);

  EXPECT_EQ(std::string(ProtectedFileName), dir_ / "new.LXM");
  EXPECT_EQ(placeseek, 0);
  EXPECT_EQ(side, 0);
  EXPECT_STREQ(Word, "hund");
  EXPECT_STREQ(Meaning, "dog");
  EXPECT_EQ(start, 0);
}

TEST_F(FileOpen, CancelChangesNothing) {
  LoadDeck("deck.LXM", NumberedDeck(8), 5, 1);
  View before = Snapshot();
  // Set after the snapshot and checked apart from it, because even a cancelled command puts start
  // back to 0.
  start = 1;
  user_.PressCancel();
  TMessage msg = AnyMessage();
  window_.CMFileOpen(msg);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(start, 0);
}

TEST_F(FileOpen, AFileThatCannotBeOpenedOrReadIsReportedAndChangesNothing) {
  LoadDeck("deck.LXM", NumberedDeck(8), 5, 1);
  // The directory carries the extension because "folder" has no period and is looked for as
  // folder.LXM.
  std::filesystem::create_directory(dir_.Path() / "folder.LXM");
  View before = Snapshot();
  for (const char* chosen : {"missing", "folder"}) {
    SCOPED_TRACE(chosen);
    user_.ChoosePath(dir_ / chosen).PressOk();
    // Set anew for each name, since the command before has already cleared it.
    start = 1;
    TMessage msg = AnyMessage();
    window_.CMFileOpen(msg);
    ASSERT_EQ(user_.Log().back().kind, ModalKind::MessageBox);
    support::ExpectMessage(user_.Log().back(), "An error occured.  Did you type the correct name?",
                           "File Open");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(start, 0);
  }
}

// A file of no bytes still counts as loaded. Its texts are empty, unlike the single space that New
// File leaves.
TEST_F(FileOpen, AnEmptyCardFileShowsAnEmptyCard) {
  LoadDeck("deck.LXM", NumberedDeck(8), 5, 1);
  support::WriteFileBytes(dir_ / "empty.LXM", "");
  user_.ChoosePath(dir_ / "empty");
  TMessage msg = AnyMessage();
  window_.CMFileOpen(msg);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(std::string(ProtectedFileName), dir_ / "empty.LXM");
  EXPECT_STREQ(Word, "");
  EXPECT_STREQ(Meaning, "");
  EXPECT_EQ(side, 0);
  EXPECT_EQ(placeseek, 0);
}

TEST_F(FileOpen, RefusesAFileOfMoreCardsThanItCanShow) {
  LoadDeck("deck.LXM", NumberedDeck(3), 1);
  // One byte more than MaxCards whole records, so even the start of a further record is enough to
  // be refused.
  support::WriteFileBytes(dir_ / "huge.LXM", std::string(MaxCards * 190 + 1, 'x'));
  View before = Snapshot();
  user_.ChoosePath(dir_ / "huge").PressOk();
  TMessage msg = AnyMessage();
  window_.CMFileOpen(msg);
  support::ExpectMessage(user_.Log().back(), "This card file holds more cards than Lexmora can show.",
                         "File Open");
  EXPECT_EQ(Snapshot(), before);
}

// The largest card file: tests/window/cards/largest_card_file_test.cpp.

TEST_F(FileOpen, RefusesANameWithNoRoomForTheExtension) {
  // 76 characters without a period: ".LXM" would make 80.
  std::string name = "/" + std::string(75, 'a');
  // The path need not exist: the name is refused for its length, and the message differs from the
  // one for a file that cannot be opened.
  user_.ChoosePath(name).PressOk();
  TMessage msg = AnyMessage();
  window_.CMFileOpen(msg);
  ASSERT_EQ(user_.Log().size(), 2u);
  support::ExpectMessage(user_.Log()[1], "The file name is too long.", "File Open");
  // The refused name must not reach ProtectedFileName, not even in part.
  EXPECT_EQ(loaded, 0);
  EXPECT_STREQ(ProtectedFileName, "");
}

// The query of the last successful search is offered again in the search
// prompt whichever card file is loaded next, and after giving one up.
TEST_F(FileOpen, TheLastSearchIsOfferedAgainInTheNextCardFile) {
  const struct {
    const char* name;
    bool newFileFirst;
  } cases[] = {{"after Load File", false}, {"after New File and Load File", true}};
  support::WriteFileBytes(dir_ / "next.LXM", NumberedDeck(4));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the second pass the search for w3 lies behind, so m2 has to be searched for again to
    // become the last query.
    LoadDeck("deck.LXM", NumberedDeck(3));
    user_.TypeAndOk("m2");
    window_.Search();
    ASSERT_STREQ(LastSearch, "m2");
    TMessage msg = AnyMessage();
    if (c.newFileFirst) window_.CMFileNew(msg);
    user_.ChoosePath(dir_ / "next");
    window_.CMFileOpen(msg);
    ASSERT_EQ(std::string(ProtectedFileName), dir_ / "next.LXM");

    // The prompt is filled with the old query before this text replaces it. The log therefore
    // shows m2 as the initial text, while Word and LastSearch show the result of w3.
    user_.TypeAndOk("w3");
    window_.Search();
    support::ExpectPrompt(user_.Log().back(), "Search for Card", "Type either side of card for search:", "m2");
    EXPECT_STREQ(Word, "w3");
    EXPECT_STREQ(LastSearch, "w3");
  }
}

}  // namespace
