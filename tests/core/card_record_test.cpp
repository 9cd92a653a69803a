/*
 * Pins down the byte rules of a card file: which texts a side accepts, how a text sits in its
 * 95-byte field and is read back, and how a file's length divides into cards of 190 bytes. The
 * cases are mostly tables of input and expected result, run through one loop per test. The tests
 * share no state and can run in any order.
 */
#include "core/card_record.h"

#include <gtest/gtest.h>

#include <string>

#include "support/card_fixtures.h"

namespace {

using cardcore::SideFault;

TEST(SideCheck, NamesTheFaultAndTheByteAtFault) {
  const std::string full(36, 'x');
  struct Case {
    std::string text;
    SideFault fault;
    std::size_t at;
  } cases[] = {
      {"", SideFault::None, 0},
      {full, SideFault::None, 0},
      {"\x80 \xA0 \xE9\xDF\x9C\xC5\xFF", SideFault::None, 0},  // euro, no-break space, letters
      {full + "y", SideFault::TooLong, 36},
      {std::string(95, 'x'), SideFault::TooLong, 36},
      {"two\nlines", SideFault::LineBreak, 3},
      {"two\rlines", SideFault::LineBreak, 3},
      {"tab\there", SideFault::Unshowable, 3},
      {std::string("nul\0here", 8), SideFault::Unshowable, 3},
      {"\x1F", SideFault::Unshowable, 0},
      {"del\x7F", SideFault::Unshowable, 3},
      {"a\x81", SideFault::Unshowable, 1},
      {"a\x8D", SideFault::Unshowable, 1},
      {"a\x8F", SideFault::Unshowable, 1},
      {"a\x90", SideFault::Unshowable, 1},
      {"a\x9D", SideFault::Unshowable, 1},
      // A fault in the text is named before its length.
      {full + "\n", SideFault::LineBreak, 36},
      {full + "y\x81", SideFault::Unshowable, 37},
  };
  for (const Case& c : cases) {
    // No row expects 999, so a call that reports a fault without setting the position fails below.
    // For a text without fault the position is not checked.
    std::size_t at = 999;
    EXPECT_EQ(cardcore::CheckSideBytes(c.text, &at), c.fault) << c.text;
    if (c.fault != SideFault::None) {
      EXPECT_EQ(at, c.at) << c.text;
    }
  }
}

cardcore::SideField FieldOf(const std::string& bytes) {
  cardcore::SideField field{};
  // Takes at most the field's 95 bytes; a shorter text keeps the zeros the field was initialised
  // with.
  std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
  return field;
}

TEST(ShownText, IsTheTextCutAtItsNulOrAtWhatTheCardShows) {
  struct Case {
    std::string field;
    std::string shown;
    // Whether there is a NUL anywhere in the 95 bytes, not just in the part shown: 40 letters and
    // a NUL are shown cut to 37 and still count as terminated.
    bool terminated;
  } cases[] = {
      {support::SideField("cat", ' '), "cat", true},
      {std::string(95, '\0'), "", true},
      {support::SideField(std::string(37, 'x')), std::string(37, 'x'), true},
      {support::SideField(std::string(40, 'x')), std::string(37, 'x'), true},
      // No NUL at all: the card shows its first 37 bytes, no further.
      {std::string(95, 'x'), std::string(37, 'x'), false},
      {"ab" + std::string(93, 'x'), "ab" + std::string(35, 'x'), false},
  };
  for (const Case& c : cases) {
    cardcore::SideField field = FieldOf(c.field);
    EXPECT_EQ(cardcore::ShownText(field), c.shown);
    EXPECT_EQ(cardcore::HasTerminator(field), c.terminated);
  }
}

TEST(MakeSideField, PutsTheTextItsNulAndZerosBehind) {
  EXPECT_EQ(std::string(cardcore::MakeSideField("cat").data(), 95), support::SideField("cat", '\0'));
  EXPECT_EQ(std::string(cardcore::MakeSideField("").data(), 95), std::string(95, '\0'));
  // The longest text that leaves room for its NUL: 94 + 1 = 95.
  const std::string longest(94, 'x');
  EXPECT_EQ(std::string(cardcore::MakeSideField(longest).data(), 95), longest + '\0');

  // Compared as raw memory, so the record must be exactly the two fields, the first side in front,
  // with no padding between or after them.
  cardcore::CardRecord record{cardcore::MakeSideField("w"), cardcore::MakeSideField("m")};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record), sizeof record),
            support::SideField("w", '\0') + support::SideField("m", '\0'));
}

// A file's length as cards: the card it ends inside, and the cards past
// the most a window reaches, which take in a part of a card past them.
TEST(MeasureDeck, TellsTheCardTheFileEndsInsideAndTheCardsPastTheLimit) {
  struct Case {
    std::int64_t length;
    // A started card counts as a card: 381 bytes are two whole ones, 380 bytes, and 1 byte of a
    // third, so cards is 3 and partialAt 380. The partial fields speak only of cards within the
    // limit; at full + 1 the started card 32768 is counted in pastLimit and they stay 0.
    std::int64_t cards, reachable, pastLimit, partialCard, partialBytes, partialAt;
  };
  const std::int64_t full = 32767 * 190;
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {3, 1, 1, 0, 1, 3, 0},
      {190, 1, 1, 0, 0, 0, 0},
      {381, 3, 3, 0, 3, 1, 380},
      {full - 1, 32767, 32767, 0, 32767, 189, full - 190},
      {full, 32767, 32767, 0, 0, 0, 0},
      {full + 1, 32768, 32767, 1, 0, 0, 0},
      {full + 2 * 190, 32769, 32767, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const cardcore::DeckLength deck = cardcore::MeasureDeck(c.length);
    EXPECT_EQ(deck.cards, c.cards);
    EXPECT_EQ(deck.reachable, c.reachable);
    EXPECT_EQ(deck.pastLimit, c.pastLimit);
    EXPECT_EQ(deck.partialCard, c.partialCard);
    EXPECT_EQ(deck.partialBytes, c.partialBytes);
    EXPECT_EQ(deck.partialAt, c.partialAt);
    // The same for each length, even 0: it is where the first card past the limit would begin,
    // whether or not the file gets there.
    EXPECT_EQ(deck.pastLimitAt, full);
  }
  EXPECT_EQ(cardcore::PastLimitText(cardcore::MeasureDeck(full + 1)),
            "1 card lies past the 32767 a card file can hold");
  EXPECT_EQ(cardcore::PartialCardText(cardcore::MeasureDeck(381)),
            "the file ends inside this card: 1 of its 190 bytes");
}

}  // namespace
