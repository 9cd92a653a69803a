// Turning the shown card over and stepping through card files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/card_fixtures.h"
#include "support/file_faults.h"
#include "support/scripted_user.h"
#include "window/app/globals.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cards/card_click.h"

namespace {

// Takes a count so that NULs and the bytes behind them take part in the comparison.
std::string Bytes(const char* buffer, std::size_t count) { return std::string(buffer, count); }

// The three buffers get different fill characters, so a byte that was copied too far shows which
// buffer it came from.
TEST(TurnTextsOver, CopiesTextsOnlyAndLeavesTheBytesBehindThem) {
  std::memset(Word, '1', sizeof Word);
  std::memset(Meaning, '2', sizeof Meaning);
  std::memset(temp, '3', sizeof temp);
  std::strcpy(Word, "cat");
  std::strcpy(Meaning, "elephant");

  TurnTextsOver();

  EXPECT_STREQ(Word, "elephant");
  // Meaning held "elephant" and its NUL; "cat" and its NUL cover the first four bytes, so "hant",
  // the old NUL and the '2' filler remain.
  EXPECT_EQ(Bytes(Meaning, 12), std::string("cat\0hant\0", 9) + "222");
  EXPECT_EQ(Bytes(temp, 6), std::string("cat\0", 4) + "33");
  EXPECT_EQ(Word[9], '1');
}

// A 95-character side fills its field and leaves no room for a NUL in it. The copy must stop after
// 95 bytes and put a NUL at index 95, leaving index 96 alone.
TEST(TurnTextsOver, TakesAFieldWithoutNulAsItsNinetyFiveBytes) {
  std::memset(Word, 'w', sizeof Word);  // no NUL anywhere in the buffer
  std::memset(Meaning, 'm', sizeof Meaning);
  std::memset(temp, 't', sizeof temp);
  Meaning[95] = '\0';

  TurnTextsOver();

  EXPECT_EQ(Bytes(Word, 96), std::string(95, 'm') + '\0');
  EXPECT_EQ(Bytes(Meaning, 96), std::string(95, 'w') + '\0');
  EXPECT_EQ(Bytes(temp, 100), std::string(95, 'w') + '\0' + "tttt");
  EXPECT_EQ(Word[96], 'w');
}

// A loaded card file in a scratch directory.
class CardClick : public ::testing::Test {
 protected:
  // The texts are set by hand to card 0 of a numbered deck, so `bytes` should begin with that
  // card.
  void Load(const std::string& bytes) {
    std::string path = dir_ / "deck.LXM";
    support::WriteFileBytes(path, bytes);
    std::strcpy(ProtectedFileName, path.c_str());
    loaded = 1;
    placeseek = 0;
    side = 0;
    std::strcpy(Word, "w0");
    std::strcpy(Meaning, "m0");
  }
  std::pair<int, int> View() const { return {placeseek, side}; }

  support::ScratchDirectory dir_;
};

TEST_F(CardClick, StepsThroughThreeCardsAndWrapsToTheFirst) {
  Load(support::NumberedDeck(3));
  // The view expected after each click, as card and side counted from 0. The start, card 0 side 0,
  // is not listed; the sixth click comes back to it.
  const std::vector<std::pair<std::pair<int, int>, std::string>> expected = {
      {{0, 1}, "m0"}, {{1, 0}, "w1"}, {{1, 1}, "m1"}, {{2, 0}, "w2"}, {{2, 1}, "m2"}, {{0, 0}, "w0"},
  };
  // The leading :: calls the function under test; inside the fixture the plain name would mean the
  // class.
  for (const auto& [view, shown] : expected) {
    ::CardClick();
    EXPECT_EQ(View(), view);
    EXPECT_STREQ(Word, shown.c_str());
  }
  EXPECT_STREQ(Meaning, "m0");
}

// Card 1 would start at byte 190, the end of this file, so the step forward finds nothing and
// wraps to card 0.
TEST_F(CardClick, AlternatesTheSidesOfASingleCard) {
  Load(support::NumberedDeck(1));
  for (int i = 0; i < 2; ++i) {
    ::CardClick();
    EXPECT_EQ(View(), std::make_pair(0, 1));
    EXPECT_STREQ(Word, "m0");
    ::CardClick();
    EXPECT_EQ(View(), std::make_pair(0, 0));
    EXPECT_STREQ(Word, "w0");
    EXPECT_STREQ(Meaning, "m0");
  }
}

TEST_F(CardClick, DoesNothingWithoutACardFile) {
  Load(support::NumberedDeck(3));
  // The file and its name stay valid, so the flag alone has to stop the click.
  loaded = 0;
  ::CardClick();
  EXPECT_EQ(View(), std::make_pair(0, 0));
  EXPECT_STREQ(Word, "w0");
  EXPECT_STREQ(Meaning, "m0");
}

TEST_F(CardClick, ReachesCardsPastTheSixteenBitOffsets) {
  Load(support::NumberedDeck(200));
  // Card 172 starts at 172 * 190 = 32680, and card 173 at 32870, past the signed 16-bit limit of
  // 32767. Starting on side 1 makes the first click read card 173.
  placeseek = 172;
  side = 1;
  for (int card = 173; card < 200; ++card) {
    ::CardClick();
    ASSERT_EQ(View(), std::make_pair(card, 0));
    ASSERT_STREQ(Word, ("w" + std::to_string(card)).c_str());
    ASSERT_STREQ(Meaning, ("m" + std::to_string(card)).c_str());
    ::CardClick();
  }
  ::CardClick();
  EXPECT_EQ(View(), std::make_pair(0, 0));
  EXPECT_STREQ(Word, "w0");
}

// The largest card file: tests/window/cards/largest_card_file_test.cpp.

TEST_F(CardClick, LeavesTheViewWhenTheCardFileHasGoneOrCannotBeRead) {
  using platform_testing::FailFileCall;
  using platform_testing::FileCall;
  // Each spoil function runs while side 1 of card 0 is shown, when the next click has to read card
  // 1 from the file. With the second read failing, the first has already succeeded, yet Word must
  // still be "m0": neither text may change until both are read.
  struct Case {
    const char* what;
    void (*spoil)();
  } cases[] = {
      {"removed", [] { std::filesystem::remove(ProtectedFileName); }},
      {"cannot be opened", [] { FailFileCall(FileCall::Open, 1); }},
      {"first read fails", [] { FailFileCall(FileCall::Read, 1); }},
      {"second read fails", [] { FailFileCall(FileCall::Read, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh user for each case keeps the log to one message, and Load writes the deck again
    // after the case that removed it.
    support::ScriptedUser user;
    Load(support::NumberedDeck(3));
    ::CardClick();
    c.spoil();
    // Queued before the click, because the message box is answered while CardClick is still
    // running.
    user.PressOk();
    ::CardClick();
    ASSERT_EQ(user.Log().size(), 1u);
    EXPECT_EQ(user.Log()[0].text, "The card file could not be opened.  It may have been moved or deleted.");
    EXPECT_EQ(user.Log()[0].caption, "Lexmora");
    EXPECT_EQ(View(), std::make_pair(0, 1));
    EXPECT_STREQ(Word, "m0");
    EXPECT_STREQ(Meaning, "w0");
  }
}

}  // namespace
