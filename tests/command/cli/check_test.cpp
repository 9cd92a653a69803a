// Check reports what a window would meet, reading only; repair writes a
// sound copy beside and never the old file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cli/cards_command.h"

namespace {

using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

// Each row pairs the bytes of a deck with the exit status and the lines check must print. Status 0
// is a sound deck, 1 a deck with problems.
TEST(Check, ReportsEachProblemWithItsCardAndByte) {
  struct Case {
    const char* what;
    std::string deck;
    int status;
    // Lines that must appear; the output may hold others besides.
    std::vector<std::string> lines;
  };
  std::string unended = Record("one", "uno");
  // Fills bytes 95 to 189, the whole of side 2, so that no NUL is left in it.
  unended.replace(95, 95, std::string(95, 'q'));
  // The byte in a message counts from the start of the file. In the unshowable deck, card 2 starts
  // at 190: its tab is the fourth byte of side 1, 190 + 3 = 193, and its 0x81 the second byte of
  // side 2, 190 + 95 + 1 = 286. Problems of a whole side name the side's first byte, and problems
  // of a whole card the card's.
  const Case cases[] = {
      {"sound", Record("one", "uno") + Record("two", "dos"), 0, {"deck.LXM: 2 cards, sound"}},
      {"partial",
       Record("one", "uno") + std::string("tw\0", 3),
       1,
       {"deck.LXM: card 2 (byte 190): the file ends inside this card: 3 of its 190 bytes",
        "deck.LXM: 2 cards, 1 problem"}},
      {"no NUL",
       unended,
       1,
       {"deck.LXM: card 1 (byte 95): side 2 has no terminating NUL; the window shows its first 37 bytes"}},
      {"unshowable",
       Record("a", "b") + Record("tab\there", "x\x81"),
       1,
       {"deck.LXM: card 2 (byte 193): side 1 holds the byte 0x09, which the window cannot show",
        "deck.LXM: card 2 (byte 286): side 2 holds the byte 0x81, which the window cannot show"}},
      {"too long",
       Record(std::string(40, 'x'), "ok"),
       1,
       {"deck.LXM: card 1 (byte 0): side 1 has 40 characters; a side holds at most 36"}},
      {"empty", Record("a", "b") + Record("", ""), 1, {"deck.LXM: card 2 (byte 190): both sides are empty"}},
      {"partial, its side unended",
       Record("one", "uno") + std::string(50, 'x'),
       1,
       {"deck.LXM: card 2 (byte 190): the file ends inside this card: 50 of its 190 bytes",
        "deck.LXM: card 2 (byte 190): side 1 has 50 characters; a side holds at most 36"}},
      {"empty file",
       "",
       0,
       {"deck.LXM: holds no cards, sound (a new deck is empty; one that a rewrite left empty has its cards "
        "in "
        "lxmtemp.bac, in the folder Lexmora ran in)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Write(folder / "deck.LXM", c.deck);
    auto run = Cards({"check", "deck.LXM"}, folder.Path());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // The line break is part of the search, so a message with anything more after the expected
    // text fails.
    for (const std::string& line : c.lines)
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
    // Check must leave the deck byte for byte as it was, also when it finds problems.
    EXPECT_EQ(Bytes(folder / "deck.LXM"), c.deck);
  }
}

TEST(Check, MoreThanACardFileHoldsAndUnreadableFiles) {
  Folder folder;
  // 32769 cards are two more than the 32767 allowed. The first one too many is card 32768, which
  // starts at byte 32767 * 190 = 6225730.
  std::string big(32769u * 190, '\0');
  // One letter on side 1 of each card keeps the cards from being reported as empty, so the number
  // of cards is the only problem.
  for (std::size_t at = 0; at < big.size(); at += 190) big[at] = 'w';
  Write(folder / "big.LXM", big);
  Write(folder / "fine.LXM", Record("a", "b"));
  auto run = Cards({"check", "fine.LXM", "big.LXM", "missing.LXM"}, folder.Path());
  // One file is sound, one has a problem and one is missing: the run ends with 2, the status for a
  // file that cannot be read, and still reports on the other two.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("fine.LXM: 1 card, sound\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("big.LXM: card 32768 (byte 6225730): 2 cards lie past the 32767"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("lexmora-cards: missing.LXM: no such file\n"), std::string::npos) << run.err;
}

// The scratch file is reported only when it is both read-only and not empty. The four rows cover
// both folders it is looked for in, and each of the two conditions failing by itself.
TEST(Check, TellsOfTheRescueCopyAnUnfinishedRewriteLeftBesideTheDeck) {
  struct Case {
    const char* what;
    const char* scratch;  // where lxmtemp.bac lies, from the folder check runs in
    std::string bytes;
    unsigned mode;
    bool told;
  };
  const std::string rescue = Record("one", "uno") + Record("two", "dos");
  const Case cases[] = {
      {"read-only, in the folder check runs in", "lxmtemp.bac", rescue, 0444, true},
      {"read-only, in the deck's folder", "decks/lxmtemp.bac", rescue, 0444, true},
      {"writable: a rewrite at work, or one that never began its refill", "lxmtemp.bac", rescue, 0644, false},
      {"empty, as every finished rewrite leaves it", "decks/lxmtemp.bac", "", 0444, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    std::filesystem::create_directory(folder / "decks");
    // The deck itself is sound, so a status of 1 can only come from the scratch file.
    Write(folder / "decks/deck.LXM", Record("one", "uno"));
    // Written before the mode is set, since a read-only file could not be opened for writing by an
    // ordinary user.
    Write(folder / c.scratch, c.bytes);
    ::chmod((folder / c.scratch).c_str(), c.mode);
    auto run = Cards({"check", "decks/deck.LXM"}, folder.Path());
    EXPECT_EQ(run.status, c.told ? 1 : 0) << run.out;
    const std::string told =
        std::string(c.scratch) +
        ": holds 2 cards of a rewrite that did not finish, the only whole copy of a deck; "
        "'lexmora-cards repair " +
        c.scratch + " NAME.LXM' brings them back as a card file\n";
    // Compares the whole output, so a scratch file that should be passed over must not be
    // mentioned in any way.
    EXPECT_EQ(run.out, "decks/deck.LXM: 1 card, sound\n" + (c.told ? told : std::string())) << run.out;
  }
}

// Before, the bytes of a card file; after, what repair makes of it, which
// check calls sound, and each change it lists.
TEST(Repair, MakesACopyCheckCallsSoundAndListsEveryChange) {
  // Each row is run through repair and its result then through check, so `after` must be both the
  // exact bytes written and a deck without problems.
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    std::vector<std::string> listed;  // each line on standard output, after "deck.LXM: "
  };
  std::string unended = Record("keep", "uno");
  // Fills all 95 bytes of side 1. Its NUL is gone, while side 2 keeps its text.
  unended.replace(0, 95, std::string(95, 'p'));
  // "cat" takes bytes 0 to 2 and its NUL byte 3, so the leftover bytes lie at 4 to 8.
  std::string behind = Record("cat", "gato");
  behind.replace(4, 5, "hant!");  // leftover bytes behind a side's NUL travel with it
  std::string controls = Record("tab\there", "x\x81y");
  // Side 2 holds its three bytes at 95 to 97 and its NUL at 98, so "old" at 100 to 102 is no part
  // of the text.
  controls.replace(100, 3, "old");  // behind side 2's NUL
  std::string mendedControls = Record("tabhere", "xy");
  // Taking out 0x81 shortens the text by one byte, but "old" is expected at 100 as before: only
  // the text closes up, not what lies behind it.
  mendedControls.replace(100, 3, "old");
  // Listed texts are in UTF-8, so the card's byte 0xE9 is printed as the two bytes C3 A9, while a
  // byte that cannot be shown is printed as an escape such as \x81. Card numbers are those of the
  // old deck: in the last row card 3 keeps its number although card 1 was left out. One card can
  // also need several repairs, as the seven zero bytes do, first completed and then left out as
  // empty.
  const Case cases[] = {
      {"sound", Record("a", "b") + behind, Record("a", "b") + behind, {}},
      {"no NUL: ended within what a side holds",
       unended,
       Record(std::string(36, 'p'), "uno"),
       {"card 1: side 1 \"" + std::string(95, 'p') + "\" is now \"" + std::string(36, 'p') +
        "\": it had no terminating NUL; cut to the 36 characters a side holds"}},
      {"bytes the window cannot show taken out",
       controls,
       mendedControls,
       {"card 1: side 1 \"tab\\x09here\" is now \"tabhere\": the window cannot show 0x09, taken out",
        "card 1: side 2 \"x\\x81y\" is now \"xy\": the window cannot show 0x81, taken out"}},
      {"too long",
       Record(std::string(40, 'L') + "\xE9", "ok"),
       Record(std::string(36, 'L'), "ok"),
       {"card 1: side 1 \"" + std::string(40, 'L') + "\xC3\xA9\" is now \"" + std::string(36, 'L') +
        "\": cut to the 36 characters a side holds"}},
      {"the file ends inside a card",
       Record("a", "b") + std::string("half", 4),
       Record("a", "b") + Record("half", ""),
       {"card 2: the file ends inside this card: 4 of its 190 bytes; kept what they hold, the rest empty"}},
      {"the file ends inside a card of zeros",
       Record("a", "b") + std::string(7, '\0'),
       Record("a", "b"),
       {"card 2: the file ends inside this card: 7 of its 190 bytes; kept what they hold, the rest empty",
        "card 2: both sides are empty: left out"}},
      {"empty cards, and one that holds only what cannot be shown",
       Record("", "") + Record("a", "b") + Record("\x01", "\x7F"),
       Record("a", "b"),
       {"card 1: both sides are empty: left out",
        "card 3: side 1 \"\\x01\" is now \"\": the window cannot show 0x01, taken out",
        "card 3: side 2 \"\\x7F\" is now \"\": the window cannot show 0x7F, taken out",
        "card 3: both sides are empty: left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Write(folder / "deck.LXM", c.before);
    auto run = Cards({"repair", "deck.LXM", "new.LXM"}, folder.Path());
    // Stops the test on a failed repair, as there would be no new deck worth comparing.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Bytes(folder / "new.LXM"), c.after);
    std::string listed;
    for (const std::string& line : c.listed) listed += "deck.LXM: " + line + "\n";
    // The whole of standard output is compared, so the order of the changes counts and an unlisted
    // change fails.
    EXPECT_EQ(run.out, listed);
    const std::size_t repairs = c.listed.size();
    // The total goes to standard error and equals the number of listed lines, with the singular
    // for exactly one: "0 repairs", "1 repair", "2 repairs".
    EXPECT_NE(run.err.find(std::to_string(repairs) + (repairs == 1 ? " repair\n" : " repairs\n")), std::string::npos)
        << run.err;
    EXPECT_EQ(Bytes(folder / "deck.LXM"), c.before);
    // The second run ties the two commands together: what repair writes, check must accept.
    auto checked = Cards({"check", "new.LXM"}, folder.Path());
    EXPECT_EQ(checked.status, 0) << checked.out;
  }
}

TEST(Repair, LeavesOutCardsPastTheLimitAndListsNothingItDidNotWrite) {
  Folder folder;
  std::string big;
  for (int i = 0; i < 32769; ++i) big += Record("w", "m");
  // Overwrites the NUL behind the "w" of card 6, at byte 951, with a tab. The zero after it now
  // ends the text, which becomes "w" and a tab.
  big[5 * 190 + 1] = '\t';
  Write(folder / "big.LXM", big);
  auto run = Cards({"repair", "big.LXM", "new.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The two cards too many share a single line, under the number of the first of them.
  EXPECT_EQ(run.out,
            "big.LXM: card 6: side 1 \"w\\x09\" is now \"w\": the window cannot show 0x09, taken out\n"
            "big.LXM: card 32768: 2 cards lie past the 32767 a card file can hold: left out\n");
  // Exactly the first 32767 cards are written.
  EXPECT_EQ(Bytes(folder / "new.LXM").size(), 32767u * 190);
  EXPECT_EQ(Cards({"check", "new.LXM"}, folder.Path()).status, 0);

  // Onto a file that exists, nothing is written, and no repair is told as
  // done; the old file least of all is written.
  for (const char* target : {"new.LXM", "big.LXM"}) {
    // new.LXM exists from the run above, and big.LXM is the very deck being read. Both must be
    // refused with nothing on standard output, where the repairs would be listed.
    auto again = Cards({"repair", "big.LXM", target}, folder.Path());
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("nothing written"), std::string::npos) << again.err;
  }
  // Checked after both refusals, so it covers the first repair as well as the attempt to write
  // onto the source.
  EXPECT_EQ(Bytes(folder / "big.LXM"), big);
}

TEST(Repair, BringsBackTheRescueCopyOfAnUnfinishedRewrite) {
  Folder folder;
  // A refill that stopped leaves the whole deck in the read-only scratch file.
  const std::string deck = Record("one", "uno") + Record("two", "dos");
  // The scratch file is written first and made read-only after, the state in which check would
  // report it.
  Write(folder / "lxmtemp.bac", deck);
  ::chmod((folder / "lxmtemp.bac").c_str(), 0444);
  auto run = Cards({"repair", "lxmtemp.bac", "saved.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // A sound rescue copy comes through unchanged, which is why the summary below counts 0 repairs.
  EXPECT_EQ(Bytes(folder / "saved.LXM"), deck);
  EXPECT_NE(run.err.find("saved.LXM: 2 cards written; 0 repairs"), std::string::npos) << run.err;
}

}  // namespace
