// Export and import again: every format gives back the texts each side
// shows, byte for byte in the card file.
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

std::string Deck() {
  std::string deck;
  for (const auto& [one, two] : kTexts) deck += Record(one, two);
  return deck;
}

TEST(Export, EveryFormatGivesBackTheSameCards) {
  struct Case {
    const char* format;
    const char* file;
  };
  const Case cases[] = {{"tsv", "out.tsv"}, {"csv", "out.csv"}, {"anki", "out.txt"}, {"kvtml", "out.kvtml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Folder folder;
    const std::string deck = Deck();
    Write(folder / "deck.LXM", deck);
    auto out = Cards({"export", std::string("--format=") + c.format, "deck.LXM", c.file}, folder.Path());
    ASSERT_EQ(out.status, 0) << out.err;
    for (const char* how : {"--format=auto", ""}) {
      std::vector<std::string> arguments{"import"};
      if (*how == '\0') arguments.push_back(std::string("--format=") + c.format);
      arguments.insert(arguments.end(), {c.file, "back.LXM"});
      auto in = Cards(arguments, folder.Path());
      ASSERT_EQ(in.status, 0) << in.err << "\n" << Bytes(folder / c.file);
      EXPECT_EQ(Bytes(folder / "back.LXM"), deck) << Bytes(folder / c.file);
      std::filesystem::remove(folder / "back.LXM");
    }
  }
}

TEST(Export, WritesTheTextTheWindowShows) {
  Folder folder;
  // Leftover bytes behind a side's NUL are no part of its text; a side
  // without a NUL shows its first 37 bytes.
  std::string card = Record("cat", "gato");
  card.replace(4, 5, "hant!");
  card.replace(95, 95, std::string(95, 'z'));
  Write(folder / "deck.LXM", card);
  auto run = Cards({"export", "deck.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "cat\t" + std::string(37, 'z') + "\n");

  auto csv = Cards({"export", "--format=csv", "deck.LXM", "-"}, folder.Path());
  EXPECT_EQ(csv.out, "cat," + std::string(37, 'z') + "\r\n");
  auto anki = Cards({"export", "--format=anki", "deck.LXM"}, folder.Path());
  EXPECT_EQ(anki.out.rfind("#separator:tab\n#html:false\n#columns:Side 1\tSide 2\n", 0), 0u) << anki.out;
}

TEST(Export, RefusesWhatAFormatCannotCarryAndUnreadableDecks) {
  Folder folder;
  Write(folder / "tab.LXM", Record("a\tb", "c"));
  auto tab = Cards({"export", "tab.LXM", "out.tsv"}, folder.Path());
  EXPECT_EQ(tab.status, 1);
  EXPECT_NE(tab.err.find("tab.LXM: card 1: side 1 holds a tab"), std::string::npos) << tab.err;
  EXPECT_EQ(Bytes(folder / "out.tsv"), "<none>");

  auto missing = Cards({"export", "missing.LXM"}, folder.Path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "lexmora-cards: missing.LXM: no such file\n");
  auto unwritable = Cards({"export", "--format=csv", "tab.LXM", "no-such-folder/out.csv"}, folder.Path());
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("no-such-folder/out.csv: cannot be written"), std::string::npos);
}

}  // namespace
