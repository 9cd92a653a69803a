/*
 * Checks the arithmetic that maps card indexes and file lengths to 190-byte records, the helpers
 * that measure and copy a side's text within its bounds, and the step that turns a name picked in
 * a file dialog into the name to open. The naming step rests on the period test, which takes its
 * operands from the globals Searchstring1 and Searchstring2. It rewrites the window's FileName in
 * place, so the tests copy a name in before each call.
 */
#include "window/cardfile/card_file.h"
#include "window/app/globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "support/card_fixtures.h"
#include "window/app/tarnwick_window.h"

namespace {

TEST(CardFileLayout, ThreeCardFileIsAddressedRecordByRecord) {
  support::ScratchDirectory dir;
  support::WriteFileBytes(dir / "three.LXM", support::NumberedDeck(3));
  EXPECT_EQ(support::ReadFileBytes(dir / "three.LXM").size(), 570u);
  EXPECT_EQ(CardOffset(2), 380);

  HFILE file = _lopen((dir / "three.LXM").c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  char field[SideFieldSize];
  // Side 2 follows side 1 within a record, so side 2 of card 2 begins at 380 + 95 = 475.
  _llseek(file, CardOffset(2) + SideFieldSize, 0);
  ASSERT_EQ(_lread(file, field, SideFieldSize), SideFieldSize);
  EXPECT_STREQ(field, "m2");
  // Offset 570 is exactly the length of the file, so the read reports 0 bytes, not an error.
  _llseek(file, CardOffset(3), 0);
  EXPECT_EQ(_lread(file, field, SideFieldSize), 0);
  _lclose(file);
}

// Card 172 starts at 32680, the last offset that fits a signed 16-bit integer; card 173 starts at
// 32870. The product must therefore be computed in LONG, up to index 32767, the largest that
// placeseek can hold.
TEST(CardFileLayout, OffsetsReachEveryCardIndex) {
  EXPECT_EQ(CardOffset(172), 32680);
  EXPECT_EQ(CardOffset(173), 32870);
  EXPECT_EQ(CardOffset(32766), 32766L * 190);
  EXPECT_EQ(CardOffset(32767), 32767L * 190);
}

// The division rounds up: 600 bytes are three records and 30 bytes over, so 4. At 2147483647,
// adding 189 before dividing would overflow a 32-bit LONG.
TEST(CardFileLayout, CardsInLengthCountsATrailingPartAsACard) {
  struct Case {
    LONG length;
    LONG cards;
  } cases[] = {{0, 0},
               {1, 1},
               {190, 1},
               {191, 2},
               {570, 3},
               {600, 4},
               {32767L * 190, 32767},
               {32767L * 190 + 1, 32768},
               {2147483647, 11302546}};
  for (const Case& c : cases) EXPECT_EQ(CardsInLength(c.length), c.cards) << c.length;
}

// The x's run on to byte 200, so only the field size of 95 can stop the count.
TEST(SideText, IsBoundedByTheFieldWhenItHasNoNul) {
  char buffer[200];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SideTextLength(buffer), 95u);
  buffer[36] = '\0';
  EXPECT_EQ(SideTextLength(buffer), 36u);
  buffer[0] = '\0';
  EXPECT_EQ(SideTextLength(buffer), 0u);
}

TEST(SideText, CopyWritesTheTextAndItsNulAndNothingBehind) {
  char target[20];
  std::memset(target, '#', sizeof target);
  CopySideText(target, "cat");
  // The explicit length of 20 keeps the comparison going past the embedded NUL, to the 16 bytes
  // that must still be '#'.
  EXPECT_EQ(std::string(target, sizeof target), std::string("cat\0################", 20));

  // A text longer than the target is cut so that the target keeps its NUL.
  char small[4];
  CopySideText(small, "elephant");
  EXPECT_EQ(std::string(small, 4), std::string("ele\0", 4));
}

struct PeriodCase {
  const char* name;
  int expected;
};

// A period in a folder name counts too, so "/home/ann/cards.old/german" gives 1 although the file
// name has no extension.
TEST(PeriodTest, FindsAPeriodAnywhereInTheName) {
  TTarnwickWindow window(nullptr, "Lexmora");
  const PeriodCase cases[] = {
      {"/home/ann/cards/german", 0},
      {"/home/ann/cards.old/german", 1},
      {"/home/ann/german.txt", 1},
      {"", 0},
  };
  for (const PeriodCase& c : cases) {
    std::strcpy(Searchstring1, ".");
    std::strcpy(Searchstring2, c.name);
    EXPECT_EQ(window.SearchString(), c.expected) << c.name;
    EXPECT_EQ(yesnofindstring, c.expected) << c.name;
  }
}

// The result is the length of the leading part of Searchstring1 whose characters all occur
// somewhere in Searchstring2, in any order. Here 'a' and 'b' occur in "xbay" and 'c' does not, so
// it is 2; this is no substring search.
TEST(PeriodTest, CountsTheInitialRunOfTheFirstOperand) {
  TTarnwickWindow window(nullptr, "Lexmora");
  std::strcpy(Searchstring1, "abc");
  std::strcpy(Searchstring2, "xbay");
  EXPECT_EQ(window.SearchString(), 2);
}

struct NamingCase {
  const char* chosen;
  const char* used;
};

// Because the whole path is tested, "/tmp/cards.old/german" gets no extension.
TEST(ChosenName, AppendsTheExtensionOnlyToANameWithoutAPeriod) {
  support::ScratchDirectory dir;
  TTarnwickWindow window(nullptr, "Lexmora");
  const NamingCase cases[] = {
      {"/tmp/nowhere/german", "/tmp/nowhere/german.LXM"},
      {"/tmp/cards.old/german", "/tmp/cards.old/german"},
      {"/tmp/nowhere/german.txt", "/tmp/nowhere/german.txt"},
  };
  for (const NamingCase& c : cases) {
    std::strcpy(window.FileName, c.chosen);
    EXPECT_TRUE(NameChosenCardFile(window, "File Open")) << c.chosen;
    EXPECT_STREQ(window.FileName, c.used);
  }
}

// This needs a file system that tells case apart, as French.LXM and french.lxm must exist side by
// side. The scratch path must also hold no period, or no extension would be added.
TEST(ChosenName, UsesAFileThatDiffersOnlyInCaseWhenTheExactOneIsMissing) {
  support::ScratchDirectory dir;
  TTarnwickWindow window(nullptr, "Lexmora");
  support::WriteFileBytes(dir / "german.lxm", support::NumberedDeck(1));
  support::WriteFileBytes(dir / "French.LXM", support::NumberedDeck(1));
  support::WriteFileBytes(dir / "french.lxm", support::NumberedDeck(1));

  std::strcpy(window.FileName, (dir / "german").c_str());
  ASSERT_TRUE(NameChosenCardFile(window, "File Open"));
  EXPECT_EQ(std::string(window.FileName), dir / "german.lxm");

  // The exact name wins; otherwise the one that keeps the typed name.
  std::strcpy(window.FileName, (dir / "French").c_str());
  ASSERT_TRUE(NameChosenCardFile(window, "File Open"));
  EXPECT_EQ(std::string(window.FileName), dir / "French.LXM");
  // french.LXM does not exist and both French files match it when case is ignored; french.lxm is
  // taken because its stem is spelled as typed.
  std::strcpy(window.FileName, (dir / "french").c_str());
  ASSERT_TRUE(NameChosenCardFile(window, "File Open"));
  EXPECT_EQ(std::string(window.FileName), dir / "french.lxm");

  // No file in any case: the name as the period test made it.
  std::strcpy(window.FileName, (dir / "spanish").c_str());
  ASSERT_TRUE(NameChosenCardFile(window, "File Open"));
  EXPECT_EQ(std::string(window.FileName), dir / "spanish.LXM");
}

TEST(ChosenName, LeavesAnExtensionAsTyped) {
  support::ScratchDirectory dir;
  TTarnwickWindow window(nullptr, "Lexmora");
  support::WriteFileBytes(dir / "german.lxm", support::NumberedDeck(1));
  // A name with a period is not looked up in other cases, so german.LXM stays although only
  // german.lxm exists.
  std::strcpy(window.FileName, (dir / "german.LXM").c_str());
  ASSERT_TRUE(NameChosenCardFile(window, "File Open"));
  EXPECT_EQ(std::string(window.FileName), dir / "german.LXM");
}

}  // namespace
