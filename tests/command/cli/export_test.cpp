// Export and import again: every format gives back the texts each side
// shows, byte for byte in the card file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cli/cards_command.h"

namespace {

using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::DeckOf;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

// Texts that break careless writers and readers, in Windows-1252.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"comma, inside", "semi;colon"},
    {"\"quoted\"", "say \"hi\""},
    {"#not a comment", "# neither"},
    {"", "empty side 1"},
    {"empty side 2", ""},
    {std::string(36, 'M'), std::string(36, '\xC5')},
    {"\xE9 \xDF \x9C \x80 \xC5", "caf\xE9"},
    {" leading", "trailing "},
    {"<b>not bold</b>", "&amp; stays"},
    {"pipe | bar", "colon : too"},
};

// Exports the deck once in each format, then imports the result twice. The texts include sides of
// 36 characters, the most a side holds, and cards with one empty side, which are allowed as long
// as the other side has text.
TEST(Export, EveryFormatGivesBackTheSameCards) {
  struct Case {
    const char* format;
    const char* file;
  };
  const Case cases[] = {{"tsv", "out.tsv"}, {"csv", "out.csv"}, {"anki", "out.txt"}, {"kvtml", "out.kvtml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Folder folder;
    const std::string deck = DeckOf(kTexts);
    Write(folder / "deck.LXM", deck);
    auto out = Cards({"export", std::string("--format=") + c.format, "deck.LXM", c.file}, folder.Path());
    // Stops here if the export failed, as the imports below read the file it made.
    ASSERT_EQ(out.status, 0) << out.err;
    for (const char* how : {"--format=auto", ""}) {
      std::vector<std::string> arguments{"import"};
      // Only the round where `how` is empty passes --format, naming the format used for the
      // export. The other round passes none and leaves import to find the format by itself.
      if (*how == '\0') arguments.push_back(std::string("--format=") + c.format);
      arguments.insert(arguments.end(), {c.file, "back.LXM"});
      auto in = Cards(arguments, folder.Path());
      ASSERT_EQ(in.status, 0) << in.err << "\n" << Bytes(folder / c.file);
      // Whole files can be compared because DeckOf puts nothing but zeros behind each text.
      // Leftover bytes there would not survive the trip.
      EXPECT_EQ(Bytes(folder / "back.LXM"), deck) << Bytes(folder / c.file);
      // Removed so that the second round also starts without a deck of that name.
      std::filesystem::remove(folder / "back.LXM");
    }
  }
}

TEST(Export, WritesTheTextOfEachSideAndNotWhatLiesBehindIt) {
  Folder folder;
  // Leftover bytes behind a side's NUL are no part of its text.
  std::string card = Record("cat", "gato");
  // The text ends at the NUL in byte 3, so "hant!" in bytes 4 to 8 must not show up in any output.
  card.replace(4, 5, "hant!");
  Write(folder / "deck.LXM", card);
  auto run = Cards({"export", "deck.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // With neither a format nor an output file named, export writes tab-separated lines to standard
  // output.
  EXPECT_EQ(run.out, "cat\tgato\n");

  // "-" as the output file also means standard output. The CSV lines end in CR LF, the
  // tab-separated ones in LF alone.
  auto csv = Cards({"export", "--format=csv", "deck.LXM", "-"}, folder.Path());
  EXPECT_EQ(csv.out, "cat,gato\r\n");
  auto anki = Cards({"export", "--format=anki", "deck.LXM"}, folder.Path());
  // rfind from position 0 can match only at the very start, so this checks that the header lines
  // come first.
  EXPECT_EQ(anki.out.rfind("#separator:tab\n#html:false\n#columns:Side 1\tSide 2\n", 0), 0u) << anki.out;
  auto kvtml = Cards({"export", "--format=kvtml", "deck.LXM"}, folder.Path());
  EXPECT_NE(kvtml.out.find("<name>Side 1</name>\n   <locale>en</locale>\n"), std::string::npos) << kvtml.out;
}

// Export refuses, in every format, exactly what check flags: each case is
// a deck check reports, and export names the same card, byte and problem.
TEST(Export, RefusesWhatCheckFlagsInEveryFormat) {
  struct Case {
    const char* what;
    std::string deck;
    // Only the beginning of the message, so one string fits both commands, whatever follows it.
    const char* problem;  // as check says it, after "card N (byte B): "
  };
  std::string unended = Record("one", "uno");
  // Side 2 is filled to its last byte, leaving no room for a NUL.
  unended.replace(95, 95, std::string(95, 'q'));
  std::string past;
  // One card more than the 32767 allowed.
  for (int i = 0; i < 32768; ++i) past += Record("w", "m");
  // Bytes count from the start of the file, and side 2 starts at 95: the line break in "b\nc" is
  // its second byte, so 96, while a lone 0x81 is its first, so 95.
  const Case cases[] = {
      {"a tab", Record("a\tb", "c"), "card 1 (byte 1): side 1 holds the byte 0x09"},
      {"a line break", Record("a", "b\nc"), "card 1 (byte 96): side 2 holds the byte 0x0A"},
      {"a control XML forbids", Record("a\x01", "b"), "card 1 (byte 1): side 1 holds the byte 0x01"},
      {"a byte the set leaves undefined", Record("a", "\x81"), "card 1 (byte 95): side 2 holds the byte 0x81"},
      {"no NUL", unended, "card 1 (byte 95): side 2 has no terminating NUL"},
      {"too long", Record(std::string(37, 'x'), "y"), "card 1 (byte 0): side 1 has 37 characters"},
      {"the file ends inside a card", Record("a", "b") + "cut",
       "card 2 (byte 190): the file ends inside this card"},
      {"an empty card", Record("a", "b") + Record("", ""), "card 2 (byte 190): both sides are empty"},
      {"cards past the limit", past, "card 32768 (byte 6225730): 1 card lies past the 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    Write(folder / "deck.LXM", c.deck);
    // Check runs first, to show that the deck is one it flags, before export is held to the same
    // words. Check prints them on standard output, export on standard error behind the program's
    // name.
    auto checked = Cards({"check", "deck.LXM"}, folder.Path());
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find(std::string("deck.LXM: ") + c.problem), std::string::npos) << checked.out;
    for (const char* format : {"tsv", "csv", "anki", "kvtml"}) {
      auto run = Cards({"export", std::string("--format=") + format, "deck.LXM", "out"}, folder.Path());
      EXPECT_EQ(run.status, 1) << format;
      EXPECT_NE(run.err.find(std::string("lexmora-cards: deck.LXM: ") + c.problem), std::string::npos)
          << format << ": " << run.err;
      EXPECT_NE(run.err.find("nothing written: 'lexmora-cards repair deck.LXM NEW.LXM' makes a sound copy"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(Bytes(folder / "out"), "<none>") << format;
    }
  }
}

// A deck that cannot be read and an output that cannot be written both end with 2, apart from the
// 1 that export gives for a deck with problems.
TEST(Export, UnreadableDecksAndOutputs) {
  Folder folder;
  Write(folder / "deck.LXM", Record("a", "b"));
  auto missing = Cards({"export", "missing.LXM"}, folder.Path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "lexmora-cards: missing.LXM: no such file\n");
  // The deck is sound here, so the missing folder of the output is the only thing that can fail.
  auto unwritable = Cards({"export", "--format=csv", "deck.LXM", "no-such-folder/out.csv"}, folder.Path());
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("no-such-folder/out.csv: cannot be written"), std::string::npos);
}

}  // namespace
