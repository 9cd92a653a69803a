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

TEST(Check, ReportsEachProblemWithItsCardAndByte) {
  struct Case {
    const char* what;
    std::string deck;
    int status;
    std::vector<std::string> lines;
  };
  std::string unended = Record("one", "uno");
  unended.replace(95, 95, std::string(95, 'q'));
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
      {"empty file", "", 0, {"deck.LXM: 0 cards, sound"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Write(folder / "deck.LXM", c.deck);
    auto run = Cards({"check", "deck.LXM"}, folder.Path());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    for (const std::string& line : c.lines)
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(Bytes(folder / "deck.LXM"), c.deck);
  }
}

TEST(Check, MoreThanACardFileHoldsAndUnreadableFiles) {
  Folder folder;
  std::string big(32769u * 190, '\0');
  for (std::size_t at = 0; at < big.size(); at += 190) big[at] = 'w';
  Write(folder / "big.LXM", big);
  Write(folder / "fine.LXM", Record("a", "b"));
  auto run = Cards({"check", "fine.LXM", "big.LXM", "missing.LXM"}, folder.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("fine.LXM: 1 card, sound\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("big.LXM: card 32768 (byte 6225730): 2 cards lie past the 32767"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("lexmora-cards: missing.LXM: no such file\n"), std::string::npos) << run.err;
}

TEST(Repair, WritesEveryCardAsTheWindowShowsItIntoANewFile) {
  Folder folder;
  std::string unended = Record("one", "uno");
  unended.replace(0, 95, std::string(95, 'p'));
  const std::string deck = Record("keep", "me") + unended + std::string("half", 4);
  Write(folder / "deck.LXM", deck);
  auto run = Cards({"repair", "deck.LXM", "new.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string mended = unended;
  mended[37] = '\0';
  EXPECT_EQ(Bytes(folder / "new.LXM"), Record("keep", "me") + mended + Record("half", ""));
  EXPECT_NE(run.out.find("deck.LXM: card 2: side 1 had no terminating NUL"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("deck.LXM: card 3: the file ended inside it"), std::string::npos) << run.out;
  EXPECT_EQ(Bytes(folder / "deck.LXM"), deck);
  // What is left for check is the side the window shows 37 bytes of.
  auto checked = Cards({"check", "new.LXM"}, folder.Path());
  EXPECT_EQ(checked.out,
            "new.LXM: card 2 (byte 190): side 1 has 37 characters; a side holds at most 36\n"
            "new.LXM: 3 cards, 1 problem\n");

  // The new file is never one that exists, the old one least of all.
  auto again = Cards({"repair", "deck.LXM", "deck.LXM"}, folder.Path());
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(Bytes(folder / "deck.LXM"), deck);
}

TEST(Repair, BringsBackTheRescueCopyOfAnUnfinishedRewrite) {
  Folder folder;
  // A refill that stopped leaves the whole deck in the read-only scratch file.
  const std::string deck = Record("one", "uno") + Record("two", "dos");
  Write(folder / "lxmtemp.bac", deck);
  ::chmod((folder / "lxmtemp.bac").c_str(), 0444);
  auto run = Cards({"repair", "lxmtemp.bac", "saved.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Bytes(folder / "saved.LXM"), deck);
  EXPECT_NE(run.err.find("saved.LXM: 2 cards written; 0 repairs"), std::string::npos) << run.err;
}

}  // namespace
