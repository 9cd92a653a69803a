// Editing both sides of the current card in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "card_command_fixture.h"
#include "support/file_faults.h"

namespace {

using platform_testing::FileCall;
using support::CardCommandTest;
using support::CardRecord;
using support::ExpectMessage;
using support::ExpectPrompt;
using support::NumberedDeck;
using support::ReadFileBytes;
using support::WriteFileBytes;

using EditCard = CardCommandTest;

constexpr char FirstPrompt[] = "Type the revised first side of your card:";
constexpr char SecondPrompt[] = "Type the revised second side of your card:";
const std::string Forty(40, ' ');

std::string Spaces(std::size_t n) { return std::string(n, ' '); }
std::string Nul() { return std::string(1, '\0'); }

// `field` with `text` and a NUL written over its start, as a string copy
// into a buffer loaded with the field leaves it.
std::string Overlay(std::string field, const std::string& text) {
  field.replace(0, text.size() + 1, text + Nul());
  return field;
}

TEST_F(EditCard, RevisesBothSidesWhileSideOneIsShown) {
  std::string path = LoadDeck("deck.LXM", CardRecord("elephant", "mouse") + CardRecord("x", "y"));
  start = 1;
  user_.TypeAndOk("cat").TypeAndOk("ox");
  window_.EditCard();

  ASSERT_EQ(user_.Log().size(), 2u);
  ExpectPrompt(user_.Log()[0], "Edit Card", FirstPrompt, "elephant");
  ExpectPrompt(user_.Log()[1], "Edit Card", SecondPrompt, "mouse");
  std::string side1 = "cat" + Nul() + "hant" + Nul() + Spaces(86);
  std::string side2 = "ox" + Forty + Nul() + Spaces(52);
  EXPECT_EQ(ReadFileBytes(path), side1 + side2 + CardRecord("x", "y"));
  EXPECT_STREQ(Word, "cat");
  EXPECT_EQ(std::string(Meaning), "ox" + Forty);
  EXPECT_EQ(placeseek, 0);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(edit, 1);
  EXPECT_EQ(std::string(FileInputText, 100), Nul() + Spaces(98) + Nul());
}

TEST_F(EditCard, AsksForSideOneFirstAndKeepsTheFieldOrderWhileSideTwoIsShown) {
  std::string path = LoadDeck("deck.LXM", CardRecord("elephant", "ox"), 0, 1);
  user_.TypeAndOk("cat").TypeAndOk("bull");
  window_.EditCard();

  ASSERT_EQ(user_.Log().size(), 2u);
  ExpectPrompt(user_.Log()[0], "Edit Card", FirstPrompt, "elephant");
  ExpectPrompt(user_.Log()[1], "Edit Card", SecondPrompt, "ox");
  // Side 1 was revised in the buffer loaded with the side-2 field after the
  // texts had been turned over, and side 2 in the one loaded with side 1.
  std::string side1 = "cat" + Nul() + "hant" + Nul() + Spaces(86);
  std::string side2 = "bull" + Forty + Nul() + Spaces(50);
  EXPECT_EQ(ReadFileBytes(path), side1 + side2);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(std::string(Word), "bull" + Forty);
  EXPECT_STREQ(Meaning, "cat");
}

TEST_F(EditCard, CancellingTheFirstPromptKeepsTheTextsButRewritesTheLeftoverBytes) {
  // Side 1 shown: the record comes back as it was.
  std::string path = LoadDeck("deck.LXM", CardRecord("elephant", "ox"));
  user_.PressCancel();
  window_.EditCard();
  ASSERT_EQ(user_.Log().size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), CardRecord("elephant", "ox"));

  // Side 2 shown: the turned-over buffers carry the bytes behind the texts.
  path = LoadDeck("deck2.LXM", CardRecord("elephant", "ox"), 0, 1);
  user_.PressCancel();
  window_.EditCard();
  EXPECT_EQ(ReadFileBytes(path), "elephant" + Nul() + Spaces(86) + "ox" + Nul() + "phant" + Nul() + Spaces(86));
  EXPECT_STREQ(Word, "ox");
  EXPECT_STREQ(Meaning, "elephant");
  EXPECT_EQ(edit, 1);
}

TEST_F(EditCard, CancellingTheSecondPromptKeepsTheRevisedFirstSide) {
  std::string path = LoadDeck("deck.LXM", CardRecord("elephant", "ox"));
  user_.TypeAndOk("cat").PressCancel();
  window_.EditCard();
  ASSERT_EQ(user_.Log().size(), 2u);
  EXPECT_EQ(ReadFileBytes(path), "cat" + Nul() + "hant" + Nul() + Spaces(86) + "ox" + Nul() + Spaces(92));
  EXPECT_STREQ(Word, "cat");
  EXPECT_STREQ(Meaning, "ox");
}

TEST_F(EditCard, ASecondSideConfirmedAgainNeverGrowsPastSeventySixCharacters) {
  std::string path = LoadDeck("deck.LXM", CardRecord("w", "abc" + Forty));
  user_.PressOk().PressOk();
  window_.EditCard();
  ExpectPrompt(user_.Log()[1], "Edit Card", SecondPrompt, "abc" + Forty);
  // Only the first 36 characters survive the dialog; 40 spaces follow again.
  std::string side2 = "abc" + Spaces(73) + Nul() + Spaces(18);
  EXPECT_EQ(ReadFileBytes(path), "w" + Nul() + Spaces(93) + side2);
  EXPECT_EQ(std::string(Meaning).size(), 76u);
}

TEST_F(EditCard, WritesTheFirstCardOfAnEmptyCardFile) {
  std::string path = LoadDeck("empty.LXM", "");
  user_.TypeAndOk("a").TypeAndOk("b");
  window_.EditCard();
  ExpectPrompt(user_.Log()[0], "Edit Card", FirstPrompt, "");
  std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 190u);
  EXPECT_EQ(bytes.substr(0, 2), "a" + Nul());
  EXPECT_EQ(bytes.substr(95, 42), "b" + Forty + Nul());
}

TEST_F(EditCard, RevisesCardsPastTheSixteenBitOffsets) {
  // The largest card file: tests/window/cards/largest_card_file_test.cpp.
  for (int count : {200}) {
    SCOPED_TRACE(count);
    std::string deck = NumberedDeck(count);
    int card = count - 1;
    std::string path = LoadDeck("deck" + std::to_string(count) + ".LXM", deck, card);
    user_.TypeAndOk("neu").TypeAndOk("new");
    window_.EditCard();

    std::size_t at = static_cast<std::size_t>(card) * 190;
    std::string expected = deck;
    expected.replace(at, 95, Overlay(deck.substr(at, 95), "neu"));
    expected.replace(at + 95, 95, Overlay(Overlay(deck.substr(at + 95, 95), "new"), "new" + Forty));
    EXPECT_EQ(ReadFileBytes(path) == expected, true);
    EXPECT_EQ(placeseek, card);
  }
}

TEST_F(EditCard, RefusesWithoutACardFile) {
  start = 1;
  user_.PressOk();
  window_.EditCard();
  ASSERT_EQ(user_.Log().size(), 1u);
  ExpectMessage(user_.Log()[0], "To edit a card, you must be viewing the card you wish to edit.", "Lexmora");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(edit, 1);
}

TEST_F(EditCard, ReportsACardFileThatHasGoneAndChangesNothing) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 2, 1);
  std::filesystem::remove(path);
  View before = Snapshot();
  user_.PressOk();
  window_.EditCard();
  ASSERT_EQ(user_.Log().size(), 1u);
  ExpectMessage(user_.Log()[0], "The card file could not be opened.  It may have been moved or deleted.",
                "Lexmora");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(edit, 1);
}

// A write that fails, at once or partway, leaves the old card whole and
// the view as it was; a full disk is named.  The card file is replaced
// whole, or, where it has a second name, written in place and put back.
TEST_F(EditCard, AFailedWriteLeavesTheOldCardWholeAndIsReported) {
  struct Row {
    const char* what;
    bool inPlace;
    bool partway;
    const char* message;
  };
  const Row rows[] = {
      {"replaced, write fails", false, false,
       "The card could not be changed: the card file could not be written."},
      {"replaced, disk full partway", false, true, "The card could not be changed: the disk is full."},
      {"in place, write fails", true, false,
       "The card could not be changed: the card file could not be written."},
      {"in place, disk full partway", true, true, "The card could not be changed: the disk is full."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 1, 1);
    std::filesystem::remove(dir_ / "second name");
    if (row.inPlace) std::filesystem::create_hard_link(path, dir_ / "second name");
    View before = Snapshot();
    user_.TypeAndOk("a").TypeAndOk("b").PressOk();
    // The replacement is written in one copy and then the card; in place,
    // the card is the only write.  Either way the layer puts what was
    // written into the file with one system-level write.
    for (FileCall call : {FileCall::Write, FileCall::WriteOut}) {
      SCOPED_TRACE(static_cast<int>(call));
      if (call == FileCall::WriteOut) {
        LoadDeck("deck.LXM", NumberedDeck(3), 1, 1);
        user_.TypeAndOk("a").TypeAndOk("b").PressOk();
      }
      long nth = row.inPlace || call == FileCall::WriteOut ? 1 : 2;
      if (row.partway) {
        platform_testing::FailWritePartway(nth, 100, call);
      } else {
        platform_testing::FailFileCall(call, nth);
      }
      window_.EditCard();
      ExpectMessage(user_.Log().back(), row.message, "Edit Card");
      EXPECT_EQ(ReadFileBytes(path), NumberedDeck(3));
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), row.inPlace ? 2 : 1)
          << "no replacement is left behind";
    }
  }
}

// A card file shortened by another program since it was loaded: the card
// shown is no longer in it, which Edit says instead of writing past the end.
// A card changed by another window while the prompts were open is not
// overwritten either.
// The hidden replacement's name taken by a link to a file of the user's,
// or by a second name of one: Edit writes nothing through it and stores
// the card in the card file in place.
TEST_F(EditCard, NeverWritesThroughWhatHoldsTheReplacementsName) {
  const std::string precious = dir_ / "precious.txt";
  const std::string replacement = dir_ / ".deck.LXM.lxmnew";
  for (bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "a second name" : "a link");
    WriteFileBytes(precious, "a file of the user's");
    std::string path = LoadDeck("deck.LXM", CardRecord("elephant", "mouse") + CardRecord("x", "y"));
    std::filesystem::remove(replacement);
    if (secondName) {
      std::filesystem::create_hard_link(precious, replacement);
    } else {
      std::filesystem::create_symlink(precious, replacement);
    }
    std::size_t shown = user_.Log().size();
    user_.TypeAndOk("cat").TypeAndOk("ox");
    window_.EditCard();
    EXPECT_EQ(user_.Log().size(), shown + 2) << "the two prompts and no message";
    EXPECT_EQ(ReadFileBytes(precious), "a file of the user's");
    std::string after = ReadFileBytes(path);
    EXPECT_EQ(after.substr(0, 4), "cat" + Nul());
    EXPECT_EQ(after.substr(190), CardRecord("x", "y"));
  }
}

TEST_F(EditCard, RefusesACardFileChangedBehindItsBack) {
  std::string path = LoadDeck("deck.LXM", NumberedDeck(3), 2, 0);
  support::WriteFileBytes(path, NumberedDeck(2));
  View before = Snapshot();
  user_.PressOk();
  window_.EditCard();
  ASSERT_EQ(user_.Log().size(), 1u);
  ExpectMessage(user_.Log()[0], "The card file has changed: this card is no longer in it.", "Edit Card");
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(2));
  EXPECT_EQ(Snapshot(), before);

  LoadDeck("deck.LXM", NumberedDeck(3), 1, 0);
  user_.Act([&](QDialog&) { support::WriteFileBytes(path, NumberedDeck(3).substr(190) + NumberedDeck(1)); })
      .TypeAndOk("a")
      .TypeAndOk("b")
      .PressOk();
  window_.EditCard();
  ExpectMessage(user_.Log().back(),
                "The card file has changed since this card was read.  The revision was not stored.",
                "Edit Card");
  EXPECT_EQ(ReadFileBytes(path), NumberedDeck(3).substr(190) + NumberedDeck(1));
}

}  // namespace
