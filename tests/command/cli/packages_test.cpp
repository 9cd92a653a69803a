// Anki packages and Mnemosyne card sets through the command: exported and
// imported back byte for byte, told apart by their content, their notes
// that are no cards named with their numbers, and all or nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "command/cli/cards_command.h"
#include "command/formats/packages.h"
#include "command/formats/zip_archive.h"

namespace {

using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::DeckOf;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

// Windows-1252 texts that HTML, XML and ids could each get wrong.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"<b>not bold</b>", "&amp; stays"},
    {"\"quoted\"", "it's"},
    {std::string(36, 'M'), std::string(36, '\xC5')},
    {"\xE9 \xDF \x9C \x80 \xC5", "caf\xE9"},
    {"", "empty side 1"},
    {"cat", "gato"},
    {"cat", "gato"},
};

// Crosses each package format with two ways of reading it back, detected and named. The cards
// include a repeated cat/gato pair and one with an empty side 1, so the expected count of 7 holds
// only if neither duplicates nor blank sides are dropped.
TEST(Packages, ExportedAndImportedBackAreTheSameCards) {
  struct Case {
    const char* format;
    const char* file;
    const char* told;
  };
  const Case cases[] = {{"apkg", "deck.apkg", "an Anki package"},
                        {"mnemosyne", "deck.cards", "a Mnemosyne card set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Folder folder;
    Write(folder / "deck.LXM", DeckOf(kTexts));
    auto out = Cards({"export", std::string("--format=") + c.format, "deck.LXM", c.file}, folder.Path());
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    for (const std::string format : {"auto", c.format}) {
      auto in = Cards({"import", "--format=" + format, c.file, "back.LXM"}, folder.Path());
      ASSERT_EQ(in.status, 0) << in.err;
      EXPECT_EQ(Bytes(folder / "back.LXM"), DeckOf(kTexts));
      const std::string told =
          format == "auto" ? "lexmora-cards: reading " + std::string(c.file) + " as " + c.told + "\n" : "";
      EXPECT_EQ(in.err, told + "lexmora-cards: back.LXM: 7 cards written; nothing skipped\n");
      // The next pass writes the same name. Were the old file left in place, its bytes could
      // satisfy the comparison even if that import wrote nothing.
      std::filesystem::remove(folder / "back.LXM");
    }
  }
}

// One sound card comes before two bad ones, which fail on different sides. Both faults must be
// reported in one run, with cards counted from 1, and the sound card must not be exported on its
// own: status 1 and no output file.
TEST(Packages, ExportRefusesWhatCheckFlagsAsEveryFormatDoes) {
  // A control character, which HTML shows as a space and XML cannot carry.
  for (const std::string format : {"apkg", "mnemosyne"}) {
    SCOPED_TRACE(format);
    Folder folder;
    Write(folder / "deck.LXM", Record("ok", "fine") + Record("tab\there", "x") + Record("y", "bell\x1D"));
    auto run = Cards({"export", "--format=" + format, "deck.LXM", "out"}, folder.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "lexmora-cards: deck.LXM: card 2 (byte 193): side 1 holds the byte 0x09, which the window cannot "
        "show\nlexmora-cards: deck.LXM: card 3 (byte 479): side 2 holds the byte 0x1D, which the window "
        "cannot show\nlexmora-cards: deck.LXM: nothing written: 'lexmora-cards repair deck.LXM NEW.LXM' "
        "makes a sound copy, which exports\n");
    EXPECT_EQ(Bytes(folder / "out"), "<none>");
  }
}

// A card set holding `cards` (UTF-8 sides), the cards numbered in `clozes`
// (from 1) of Mnemosyne's cloze type, with media files beside when asked.
std::string CardSet(const std::vector<cardformats::CardText>& cards, bool media = false,
                    const std::vector<int>& clozes = {}) {
  // The program's own writer makes the set, and plain cases get it unchanged. Media and cloze
  // cards are put in afterwards, by unpacking the two entries, editing the XML and zipping it all
  // again.
  const std::string set = cardformats::WriteMnemosyneCards(cards, "set");
  if (!media && clozes.empty()) return set;
  cardformats::ZipReader zip(set);
  std::string xml, metadata, why;
  std::size_t budget = 1 << 20;
  zip.Unpack("cards.xml", budget, xml, why);
  zip.Unpack("METADATA", budget, metadata, why);
  int card = 0;
  // Walks the card type attributes in document order, so `card` is the 1-based number of the
  // match. The digit sits 8 characters into the pattern, and one digit replaces another, so the
  // later positions in `xml` do not move. With clozes = {2} the first match is passed over and the
  // second turns from 1 into 5.
  for (std::size_t at = xml.find("card_t=\"1\""); at != std::string::npos; at = xml.find("card_t=\"1\"", at + 1)) {
    if (std::find(clozes.begin(), clozes.end(), ++card) != clozes.end()) xml[at + 8] = '5';
  }
  std::vector<cardformats::ZipEntry> entries = {{"cards.xml", xml}, {"METADATA", metadata}};
  if (media) entries.insert(entries.end(), {{"dog.jpg", "JFIF"}, {"cat.jpg", "JFIF"}});
  return cardformats::WriteZip(entries);
}

// A cloze note is reported and passed over, with status 0 as long as a card is left to write. A
// bad note stops the whole import with status 1, and --skip-bad still gives 1 although it writes
// the rest. Both kinds keep their place in the numbering, so note 3 is the third in the set
// whatever came before it.
TEST(Packages, NotesThatAreNoCardsAreNamedAndBadNotesStopTheImport) {
  struct Case {
    const char* name;
    std::string set;
    std::vector<std::string> arguments;
    int status;
    std::string err;  // after "reading set.cards as a Mnemosyne card set"
    std::string deck;
  };
  const std::string side41(41, 'x');
  // In the bad note case the bytes C4 87 are valid UTF-8 for U+0107, a character Windows-1252
  // lacks, so the note fails on storing and the message names the character. A lone E9 at the end
  // of a word is an unfinished UTF-8 sequence, so there the message can only name the side.
  const Case cases[] = {
      {"a cloze note and media, said once",
       CardSet({{"one", "uno"}, {"{{c1::two}}", "dos"}, {"three", "tres"}}, true, {2}),
       {},
       0,
       "lexmora-cards: set.cards: its media files (pictures, sounds) are not carried: a card holds text "
       "only\n"
       "lexmora-cards: set.cards: note 2: a cloze note has no two sides\n"
       "lexmora-cards: new.LXM: 2 cards written; skipped: 1 cloze note\n",
       Record("one", "uno") + Record("three", "tres")},
      {"a bad note",
       CardSet({{"one", "uno"}, {side41, "long"}, {"\xC4\x87", "c"}}),
       {},
       1,
       "lexmora-cards: set.cards: note 2: side 1 has 41 characters; a side holds at most 36\n"
       "lexmora-cards: set.cards: note 3: '\xC4\x87' (U+0107) cannot be stored in a card file\n"
       "lexmora-cards: set.cards: nothing written: 2 notes have problems (--skip-bad writes the others)\n",
       "<none>"},
      {"a bad note skipped",
       CardSet({{"one", "uno"}, {side41, "long"}}),
       {"--skip-bad"},
       1,
       "lexmora-cards: set.cards: note 2: side 1 has 41 characters; a side holds at most 36\n"
       "lexmora-cards: new.LXM: 1 card written; skipped: 1 note with problems\n",
       Record("one", "uno")},
      {"a side that is not UTF-8",
       CardSet({{"one", "uno"}, {"caf\xE9", "x"}}),
       {},
       1,
       "lexmora-cards: set.cards: note 2: side 1 is not UTF-8\n"
       "lexmora-cards: set.cards: nothing written: 1 note has problems (--skip-bad writes the others)\n",
       "<none>"},
      {"only cloze notes",
       CardSet({{"{{c1::two}}", "dos"}}, false, {1}),
       {},
       1,
       "lexmora-cards: set.cards: note 1: a cloze note has no two sides\n"
       "lexmora-cards: set.cards: no cards in it; nothing written; skipped: 1 cloze note\n",
       "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Write(folder / "set.cards", c.set);
    std::vector<std::string> arguments{"import"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"set.cards", "new.LXM"});
    auto run = Cards(arguments, folder.Path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "lexmora-cards: reading set.cards as a Mnemosyne card set\n" + c.err);
    EXPECT_EQ(Bytes(folder / "new.LXM"), c.deck);
  }
}

// The status tells two kinds of refusal apart. An unknown column name, a column 0 or an option
// with no meaning for a package gives 2 and a single message. A number beyond the fields, such as
// 3 of 2, is checked against the note type of each note, so both notes are reported and the status
// is 1.
TEST(Packages, ColumnsChooseFieldsByNumberOrNameAndTextOptionsAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // after "reading deck.apkg as an Anki package"
    std::string deck;
  };
  const std::string written = "lexmora-cards: new.LXM: 2 cards written; nothing skipped\n";
  // What --columns=2,1 makes of the deck: side 1 takes field 2 and side 2 takes field 1, so
  // one/uno becomes uno/one. Names match in either letter case, which is why Back,Front and
  // back,front expect the same.
  const std::string swapped = Record("uno", "one") + Record("dos", "two");
  const Case cases[] = {
      {{"--columns=2,1"}, 0, written, swapped},
      {{"--columns=Back,Front"}, 0, written, swapped},
      {{"--columns=back,front"}, 0, written, swapped},
      {{"--columns=Front,Nope"},
       2,
       "lexmora-cards: --columns: no column is named 'Nope'; the columns are 'Front', 'Back'\n",
       "<none>"},
      {{"--columns=1,3"},
       1,
       "lexmora-cards: deck.apkg: note 1: its note type 'Lexmora (Front, Back)' has no field '3'\n"
       "lexmora-cards: deck.apkg: note 2: its note type 'Lexmora (Front, Back)' has no field '3'\n"
       "lexmora-cards: deck.apkg: nothing written: 2 notes have problems (--skip-bad writes the others)\n",
       "<none>"},
      {{"--columns=0,1"},
       2,
       "lexmora-cards: --columns: 0 is no column; columns are counted from 1\n",
       "<none>"},
      {{"--header"}, 2, "lexmora-cards: --header: a package names its fields in its note types\n", "<none>"},
      {{"--separator=;"}, 2, "lexmora-cards: --separator: a package has no separator\n", "<none>"},
  };
  Folder folder;
  Write(folder / "deck.LXM", Record("one", "uno") + Record("two", "dos"));
  ASSERT_EQ(Cards({"export", "--format=apkg", "deck.LXM", "deck.apkg"}, folder.Path()).status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::vector<std::string> arguments{"import"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"deck.apkg", "new.LXM"});
    auto run = Cards(arguments, folder.Path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "lexmora-cards: reading deck.apkg as an Anki package\n" + c.err);
    EXPECT_EQ(Bytes(folder / "new.LXM"), c.deck);
    // A deck written by one case would otherwise still be there when a later one expects none.
    // Removing a file that does not exist is no error, so the refused cases can pass through here
    // too.
    std::filesystem::remove(folder / "new.LXM");
  }
}

// The auto cases fail while the kind of file is being worked out and give one line. The cases that
// name a format get as far as that format's reader, whose reason is followed by a second line
// saying that nothing was written.
TEST(Packages, AZipOfSomethingElseOrABrokenPackageIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string format;
    std::string err;
  };
  // The empty zip is spelled out as an end record alone, 4 signature bytes and 18 zeros. A zip
  // keeps its list of entries at the end, so cutting the package to its first 100 bytes loses that
  // list while the start still looks like a zip.
  const Case cases[] = {
      {"a zip of pictures", cardformats::WriteZip({{"dog.jpg", "JFIF"}}), "auto",
       "lexmora-cards: in.zip: a zip archive that holds neither an Anki collection nor a Mnemosyne "
       "cards.xml; "
       "nothing written\n"},
      {"an empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "auto",
       "lexmora-cards: in.zip: a zip archive that holds neither an Anki collection nor a Mnemosyne "
       "cards.xml; "
       "nothing written\n"},
      {"a package cut short",
       cardformats::WriteZip({{"collection.anki2", std::string(4096, 'x')}}).substr(0, 100), "auto",
       "lexmora-cards: in.zip: a zip archive without its list of entries (cut short or damaged); nothing "
       "written\n"},
      {"a card set read as a package", CardSet({{"one", "uno"}}), "apkg",
       "lexmora-cards: in.zip: cannot be read as an Anki package: it holds no collection.anki2, "
       "collection.anki21 or "
       "collection.anki21b\n"
       "lexmora-cards: in.zip: nothing written: the file itself is broken where it says\n"},
      {"text read as a card set", "one\tuno\n", "mnemosyne",
       "lexmora-cards: in.zip: cannot be read as a Mnemosyne card set: not a zip archive (Not a zip "
       "archive)\n"
       "lexmora-cards: in.zip: nothing written: the file itself is broken where it says\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Write(folder / "in.zip", c.bytes);
    Write(folder / "deck.LXM", Record("old", "deck"));
    // With --replace the import may overwrite the existing deck, so finding the old card
    // afterwards shows that a failed import leaves it alone, not that the name was barred from the
    // start.
    auto run = Cards({"import", "--format=" + c.format, "--replace", "in.zip", "deck.LXM"}, folder.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Bytes(folder / "deck.LXM"), Record("old", "deck"));
  }
}

TEST(Packages, WithoutTheModuleAPackageIsRefusedAndTextStillReads) {
  // The command alone, away from the module built beside it.
  Folder folder;
  std::filesystem::create_directories(folder.Path() / "bin");
  std::filesystem::copy_file(LEXMORA_CARDS_COMMAND, folder.Path() / "bin" / "lexmora-cards");
  // The package is built by the formats code this test calls directly, as the copied command
  // cannot make one without its module.
  Write(folder / "deck.apkg", cardformats::WriteAnkiPackage({{"one", "uno"}}, "deck", 1800000000));
  Write(folder / "words.tsv", "one\tuno\n");
  // Gives the exit status and the error output as one string, starting "0 " or "2 ", so one
  // comparison covers both. Each run writes `err` afresh. std::system returns a wait status and
  // not an exit code, hence the macros; -1 marks a shell that did not exit normally.
  const auto run = [&](const std::string& arguments) {
    const std::string command =
        "cd '" + folder.Path().string() + "' && bin/lexmora-cards " + arguments + " 2>err";
    const int status = std::system(command.c_str());
    return std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " " + Bytes(folder / "err");
  };
  // Auto knows a package by its bytes alone; reading it needs the module.
  EXPECT_EQ(
      run("import deck.apkg a.LXM"),
      "2 lexmora-cards: reading deck.apkg as an Anki package\n"
      "lexmora-cards: the package formats' module lexmora-cards-packages.so is missing; Anki packages and "
      "Mnemosyne card sets need the whole lexmora package\n");
  // Has to come before the export below, which takes the b.LXM made here as its input. With a
  // sound deck to read, that export is left with only the missing module to fail on.
  EXPECT_EQ(run("import words.tsv b.LXM"),
            "0 lexmora-cards: reading words.tsv as tab-separated text\nlexmora-cards: b.LXM: 1 card written; "
            "nothing skipped\n");
  EXPECT_EQ(
      run("export --format=mnemosyne b.LXM b.cards"),
      "2 lexmora-cards: the package formats' module lexmora-cards-packages.so is missing; Anki packages and "
      "Mnemosyne card sets need the whole lexmora package\n");
  EXPECT_EQ(Bytes(folder / "a.LXM"), "<none>");
  EXPECT_EQ(Bytes(folder / "b.cards"), "<none>");
}

}  // namespace
