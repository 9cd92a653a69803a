// Import as a person runs it: every bad row named with its line and
// nothing written, the deck never overwritten unasked, the cards stored
// exactly, and the summary told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/cli/cards_command.h"

namespace {

using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

// A deck's bytes are its records one after another, so expected contents throughout are built by
// joining Record() results. This one-card deck is the content that a refused import must leave
// byte for byte.
const std::string kDeck = Record("old", "deck");

// Each input runs three times, to a new deck, with --append and with --replace, because the
// refusal has to be the same whichever way the deck would have been written.
TEST(Import, BadRowsAreEachNamedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string input;
    // Each message is searched for on its own, so a case proves that all of them appear but not in
    // which order.
    std::vector<std::string> messages;  // each on its own line of standard error
  };
  // 41 characters is five over the limit of 36. The parentheses matter: braces would make a
  // two-character string out of 41 and 'x'.
  const std::string side41(41, 'x');
  const Case cases[] = {
      {"words.tsv",
       "one\tuno\n" + side41 + "\tlong\n",
       {"words.tsv:2: side 1 has 41 characters; a side holds at most 36"}},
      {"words.tsv",
       "cat\tgato\tchat\n",
       {"words.tsv:1: 3 fields; a card has two sides (--columns=A,B chooses which two)"}},
      {"words.tsv", "lonely\n", {"words.tsv:1: 1 field; a card has two sides"}},
      {"words.tsv", "\xC4\x87wierk\tquarter\n", {"words.tsv:1: '\xC4\x87' (U+0107) cannot be stored in a card file"}},
      {"words.csv", "a,b\nc,d\n\"two\nlines\",e\n", {"words.csv:3: a side holds one line"}},
      {"words.tsv", "bell\x07\tring\n", {"words.tsv:1: U+0007 cannot be shown on a card"}},
      // Every character a card cannot hold is named, each once.
      {"words.tsv",
       "\xC4\x87wierk \xC5\x82 \xC4\x87\ta\x01-\x02\n",
       {"words.tsv:1: '\xC4\x87' (U+0107) and '\xC5\x82' (U+0142) cannot be stored in a card file",
        "words.tsv:1: U+0001 and U+0002 cannot be shown on a card"}},
      // Every bad row is listed, not only the first, with the line it is on.
      {"words.tsv",
       "good\trow\n\nbad\n" + side41 + "\tx\nok\tfine\nx\t" + side41 + "\n",
       {"words.tsv:3: 1 field; a card has two sides",
        "words.tsv:4: side 1 has 41 characters; a side holds at most 36",
        "words.tsv:6: side 2 has 41 characters; a side holds at most 36"}},
  };
  for (const Case& c : cases) {
    // The folder is new for each input but shared by its three runs, so every run expects the deck
    // as it was first written; a run that changed it would upset the next ones too.
    Folder folder;
    Write(folder / c.name, c.input);
    Write(folder / "deck.LXM", kDeck);
    // "new" only marks the run without an option and is not passed to the command. That run names
    // new.LXM, since a plain import onto the existing deck.LXM would be refused for another
    // reason, with status 2.
    for (const char* how : {"new", "--append", "--replace"}) {
      std::vector<std::string> arguments{"import"};
      if (std::string(how) != "new") arguments.push_back(how);
      arguments.push_back(c.name);
      arguments.push_back(std::string(how) == "new" ? "new.LXM" : "deck.LXM");
      auto run = Cards(arguments, folder.Path());
      SCOPED_TRACE(std::string(c.name) + " " + how + ": " + run.err);
      // Status 1 means the rows had problems; wrong usage and files that cannot be read or written
      // give 2.
      EXPECT_EQ(run.status, 1);
      for (const std::string& message : c.messages) {
        // The program's name in front and the line end behind make this match a message to its
        // very end, so extra words after it fail the test.
        EXPECT_NE(run.err.find("lexmora-cards: " + message + "\n"), std::string::npos) << message;
      }
      EXPECT_NE(run.err.find("nothing written"), std::string::npos);
      EXPECT_EQ(Bytes(folder / "deck.LXM"), kDeck);
      EXPECT_EQ(Bytes(folder / "new.LXM"), "<none>");
      // No half-made file may stay beside the deck under this hidden name either.
      EXPECT_EQ(Bytes(folder / ".deck.LXM.lxmnew"), "<none>");
    }
  }
}

TEST(Import, SkipBadWritesTheGoodRowsAndStillSaysSo) {
  Folder folder;
  // The five lines are a card, a row of one field, a card, a blank line and a lone tab. That gives
  // 2 cards written and one each of blank line, empty row and row with problems; a blank line and
  // a row of empty fields are counted apart.
  Write(folder / "words.tsv", "one\tuno\nbroken\ntwo\tdos\n\n\t\n");
  auto run = Cards({"import", "--skip-bad", "words.tsv", "deck.LXM"}, folder.Path());
  // The status is 1 although the deck is written, so a script cannot take 1 to mean that nothing
  // changed.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Bytes(folder / "deck.LXM"), Record("one", "uno") + Record("two", "dos"));
  EXPECT_NE(run.err.find("lexmora-cards: words.tsv:2: 1 field; a card has two sides\n"), std::string::npos);
  EXPECT_NE(run.err.find("lexmora-cards: deck.LXM: 2 cards written; skipped: 1 blank line, 1 empty row, 1 "
                         "row with problems\n"),
            std::string::npos)
      << run.err;
}

TEST(Import, StoresEachSideExactlyWithZerosBehindAndSkipsEmptyRows) {
  Folder folder;
  // 36 is the longest side allowed, so this row tests the limit from the inside.
  const std::string side36(36, 'W');
  // Spreadsheets write empty rows as lone separators; a row with one empty
  // side is a card with an empty side, as the window allows.
  Write(folder / "words.csv", "\"caf\xC3\xA9\",\"\xE2\x82\xAC \xC5\x93 \xC3\x9F \xC3\x85\"\n,\n\n" + side36 +
                                  ",\n\" spaced \",\"a \"\"quote\"\"\"\n");
  auto run = Cards({"import", "words.csv", "deck.LXM"}, folder.Path());
  // ASSERT ends the test here, as the checks below say nothing useful about an import that failed.
  ASSERT_EQ(run.status, 0) << run.err;
  // Sides are stored as Windows-1252, one byte a character: UTF-8 C3 A9 becomes E9, and E2 82 AC
  // becomes 80. Spaces inside the quotes are kept, and a doubled quote becomes one. Comparing the
  // whole file also checks the bytes behind each text.
  EXPECT_EQ(Bytes(folder / "deck.LXM"),
            Record("caf\xE9", "\x80 \x9C \xDF \xC5") + Record(side36, "") + Record(" spaced ", "a \"quote\""));
  EXPECT_NE(run.err.find("lexmora-cards: reading words.csv as CSV separated by ','\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("lexmora-cards: deck.LXM: 3 cards written; skipped: 1 blank line, 1 empty row\n"),
            std::string::npos)
      << run.err;
}

// The steps build on each other: the refusal leaves the old card, --append puts the new one behind
// it, and --replace then leaves only the new one, which shows that the old card is really gone.
TEST(Import, AnExistingDeckIsNeverOverwrittenUnasked) {
  Folder folder;
  Write(folder / "deck.LXM", kDeck);
  Write(folder / "words.tsv", "new\tcard\n");
  auto refused = Cards({"import", "words.tsv", "deck.LXM"}, folder.Path());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("deck.LXM: exists; --append"), std::string::npos) << refused.err;
  EXPECT_EQ(Bytes(folder / "deck.LXM"), kDeck);

  ASSERT_EQ(Cards({"import", "--append", "words.tsv", "deck.LXM"}, folder.Path()).status, 0);
  EXPECT_EQ(Bytes(folder / "deck.LXM"), kDeck + Record("new", "card"));
  ASSERT_EQ(Cards({"import", "--replace", "words.tsv", "deck.LXM"}, folder.Path()).status, 0);
  EXPECT_EQ(Bytes(folder / "deck.LXM"), Record("new", "card"));
  // The two options contradict each other, so giving both is a usage error and not a matter of
  // which comes last.
  EXPECT_EQ(Cards({"import", "--append", "--replace", "words.tsv", "deck.LXM"}, folder.Path()).status, 2);
}

// The limit is on the deck after the import, not on the rows read: 32766 cards and 2 more make
// 32768 and are refused whole, while 32766 and 1 more make exactly 32767 and pass.
TEST(Import, NoMoreThan32767CardsInAll) {
  Folder folder;
  std::string deck;
  for (int i = 0; i < 32766; ++i) deck += Record("w" + std::to_string(i), "m");
  Write(folder / "deck.LXM", deck);
  Write(folder / "one.tsv", "last\tone\n");
  Write(folder / "two.tsv", "last\tone\nand\ttoo many\n");
  auto refused = Cards({"import", "--append", "two.tsv", "deck.LXM"}, folder.Path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("would hold 32768 cards; a card file holds at most 32767"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Bytes(folder / "deck.LXM"), deck);
  // This run needs the refused one to have left the deck at 32766 cards; had even one row been
  // added there, this one would go over the limit.
  EXPECT_EQ(Cards({"import", "--append", "one.tsv", "deck.LXM"}, folder.Path()).status, 0);
  // A record is 190 bytes whatever its text, so the full deck is 6,225,730 bytes.
  EXPECT_EQ(Bytes(folder / "deck.LXM").size(), 32767u * 190);
}

TEST(Import, EncodingsAreTakenAsSaidOrAsTheBytesShow) {
  Folder folder;
  // A spreadsheet's CSV saved in Windows-1252 with semicolons.
  Write(folder / "latin.csv", "\"caf\xE9\";\"\x80 sign\"\n\"na\xEFve\";\"\x9C\"\n");
  // The byte E9 followed by a quote is not valid UTF-8, which is what lets import tell the
  // encoding without being told. The stored bytes then equal those read, because the card file
  // uses the same encoding.
  auto run = Cards({"import", "latin.csv", "latin.LXM"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("lexmora-cards: latin.csv: not UTF-8; reading it as Windows-1252\n"), std::string::npos);
  EXPECT_NE(run.err.find("reading latin.csv as CSV separated by ';'"), std::string::npos) << run.err;
  EXPECT_EQ(Bytes(folder / "latin.LXM"), Record("caf\xE9", "\x80 sign") + Record("na\xEFve", "\x9C"));

  // An encoding that is named is binding: the same file that was read as Windows-1252 above now
  // stops at its first line instead of falling back.
  auto strict = Cards({"import", "--encoding=utf-8", "latin.csv", "strict.LXM"}, folder.Path());
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("latin.csv:1: not UTF-8"), std::string::npos) << strict.err;
  EXPECT_EQ(Bytes(folder / "strict.LXM"), "<none>");

  // "Unicode text" as spreadsheets save it: UTF-16 behind its mark.
  Write(folder / "unicode.txt", std::string("\xFF\xFEu\0n\0o\0\t\0\xE9\0\n\0", 14));
  // The length 14 is given because the text holds zero bytes; without it the string would end at
  // the first one, after "u". It counts the two bytes of the mark and two for each of six
  // characters.
  auto wide = Cards({"import", "unicode.txt", "wide.LXM"}, folder.Path());
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_NE(wide.err.find("lexmora-cards: unicode.txt: UTF-16, as its byte-order mark says\n"),
            std::string::npos);
  EXPECT_EQ(Bytes(folder / "wide.LXM"), Record("uno", "\xE9"));

  // A byte-order mark is no part of the first side.
  auto marked = Cards({"import", "--format=tsv", "-", "marked.LXM"}, folder.Path(), "\xEF\xBB\xBFone\tuno\n");
  // The bytes EF BB BF in front of "one" are dropped, so the stored side begins with its first
  // letter.
  ASSERT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(Bytes(folder / "marked.LXM"), Record("one", "uno"));
}

TEST(Import, FilesAsThePeersAndSpreadsheetsWriteThem) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;  // what auto says it read the file as
    std::string deck;
  };
  // Markup is turned into plain text: the border between two divs, a <br> and a &nbsp; each become
  // one space. The Anki tags column is left out, which is why three fields still make a card. In
  // the kvtml file the entry named inside the lesson refers to the one above and gives no second
  // card. "Stra\xDF" is split from "e" because the compiler would take the e as one more hex
  // digit.
  const Case cases[] = {
      {"anki.txt",
       "#separator:tab\n#html:true\n#tags column:3\n"
       "<b>caf&eacute;</b>\t<div>coffee</div><div>shop&nbsp;&amp; bar</div>\tfood\n"
       "\"say \"\"hi\"\"\"\thello<br>there\t\n",
       "an Anki text export", Record("caf\xE9", "coffee shop & bar") + Record("say \"hi\"", "hello there")},
      {"quizlet.txt", "perro\tdog\ngato\tcat\n", "tab-separated text",
       Record("perro", "dog") + Record("gato", "cat")},
      {"words.kvtml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
       "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml version=\"2.0\">\n "
       "<information><generator>kwordquiz "
       "22.12</generator><title>Words</title></information>\n <identifiers>\n  <identifier "
       "id=\"0\"><name>German</name><locale>de</locale></identifier>\n  <identifier "
       "id=\"1\"><name>English</name><locale>en</locale></identifier>\n </identifiers>\n <entries>\n  <entry "
       "id=\"0\"><translation id=\"0\"><text>Stra&#223;e</text></translation><translation "
       "id=\"1\"><text>street &amp; road</text></translation></entry>\n </entries>\n <lessons><container>"
       "<name>Lesson 1</name><entry id=\"0\"/></container></lessons>\n</kvtml>\n",
       "KWordQuiz vocabulary (kvtml 2)",
       Record("Stra\xDF"
              "e",
              "street & road")},
      {"calc.csv", "\"uno\",\"one, 1\"\n,\n\"dos\",\"two\"\n", "CSV separated by ','",
       Record("uno", "one, 1") + Record("dos", "two")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Write(folder / c.name, c.bytes);
    auto run = Cards({"import", c.name, "deck.LXM"}, folder.Path());
    // The lone comma in calc.csv is skipped as an empty row and the status stays 0, so empty rows
    // do not count as problems.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(std::string("reading ") + c.name + " as " + c.said + "\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(Bytes(folder / "deck.LXM"), c.deck);
  }
}

// Each file as the program that writes it writes it, read with `auto`
// from its name or from standard input: the cards it must give, what
// import says it read it as, and what the summary counts.
TEST(Import, ShapesAsTheirProgramsWriteThem) {
  struct Case {
    const char* what;
    const char* name;  // "-": standard input
    std::string bytes;
    const char* said;
    std::string deck;
    const char* summary;
  };
  const std::string word36(36, 'w');
  // The hard question here is whether quotes are text or wrapping. Plain tab-separated text keeps
  // them, so "hi" is stored with its quotes; calc.tsv, where every text is quoted and inner quotes
  // are doubled, has them taken off. There word36 fits only because its quotes are not counted:
  // with them it would be 38 characters. Lines such as #from:book stay cards, while #separator and
  // its like are counted as headers.
  const Case cases[] = {
      {"our export, quoted sides and a lone quote, from a pipe", "-",
       "say \"hi\"\t\"quoted\"\n\"\tlone\n\"hi\"\tx\n", "tab-separated text",
       Record("say \"hi\"", "\"quoted\"") + Record("\"", "lone") + Record("\"hi\"", "x"),
       "3 cards written; nothing skipped"},
      {"our export saved as .txt", "cards.txt", "\"hi\"\t\"there\"\nx\ty\n", "tab-separated text",
       Record("\"hi\"", "\"there\"") + Record("x", "y"), "2 cards written"},
      {"LibreOffice's tab output, every text quoted, as .tsv", "calc.tsv",
       "\"say \"\"hi\"\"\"\t\"x\"\n\"" + word36 + "\"\t\"y\"\n", "CSV separated by tabs",
       Record("say \"hi\"", "x") + Record(word36, "y"), "2 cards written"},
      {"semicolons with commas inside", "words.csv", "Hund, der;dog\nKatze, die;cat\n",
       "CSV separated by ';'", Record("Hund, der", "dog") + Record("Katze, die", "cat"), "2 cards written"},
      {"KWordQuiz's CSV", "animals.csv", "Title:\tAnimals\nAuthor:\tKim\n\"quoted\"\tx\nHund\tdog\n",
       "KWordQuiz's CSV (tab-separated, no quoting)", Record("\"quoted\"", "x") + Record("Hund", "dog"),
       "2 cards written; skipped: 2 header lines"},
      {"a .txt whose first lines look like headers", "notes.txt", "#from:book\tp. 1\n#to:list\tp. 2\n",
       "tab-separated text", Record("#from:book", "p. 1") + Record("#to:list", "p. 2"), "2 cards written"},
      {"Anki's export with its headers and a comment", "deck.txt",
       "#separator:tab\n#html:true\n#tags column:3\n<b>a</b>\tb\tt\n# mine\n\nc\td\t\n",
       "an Anki text export", Record("a", "b") + Record("c", "d"),
       "2 cards written; skipped: 3 header lines, 1 comment line, 1 blank line"},
      {"a spreadsheet's empty trailing column and empty rows", "sheet.csv", "\"a\",\"b\",\n,,\n\"c\",,\n",
       "CSV separated by ','", Record("a", "b") + Record("c", ""), "2 cards written; skipped: 1 empty row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const bool piped = std::string(c.name) == "-";
    if (!piped) Write(folder / c.name, c.bytes);
    // Piped input has no file name to go by, so the format must be told from the bytes alone.
    auto run = Cards({"import", c.name, "deck.LXM"}, folder.Path(), piped ? c.bytes : "");
    EXPECT_EQ(run.status, 0) << run.err;
    // Messages call the input "standard input" where the command line has "-".
    const std::string shown = piped ? "standard input" : c.name;
    EXPECT_NE(run.err.find("reading " + shown + " as " + c.said + "\n"), std::string::npos) << run.err;
    // Only the start of the summary is compared, so a case that says "2 cards written" and no more
    // would also pass if something had been skipped.
    EXPECT_NE(run.err.find(std::string("deck.LXM: ") + c.summary), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(folder / "deck.LXM"), c.deck);
  }
}

TEST(Import, AnExportComesBackThroughAPipeAsTheSameCards) {
  Folder folder;
  // Each side is one that some format could spoil: a lone quote, quotes around the whole text, a
  // side that looks like an Anki header, both common separators, spaces at the ends, a letter
  // outside ASCII and an empty side.
  const std::string deck = Record("\"", "say \"hi\"") + Record("\"quoted\"", "#html:true") +
                           Record("a,b;c", " x ") + Record("caf\xE9", "");
  Write(folder / "deck.LXM", deck);
  for (const char* format : {"tsv", "csv", "anki", "kvtml"}) {
    SCOPED_TRACE(format);
    auto exported = Cards({"export", std::string("--format=") + format, "deck.LXM"}, folder.Path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    // No --format is given, so import has to recognise each export by its content. --replace is
    // needed from the second format on, when back.LXM is there already; the first turn shows that
    // it also accepts a deck that does not exist yet.
    auto imported = Cards({"import", "--replace", "-", "back.LXM"}, folder.Path(), exported.out);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Bytes(folder / "back.LXM"), deck);
  }
}

// The options people ask for, each on a small file: the status, the
// cards, and a part of what is said.
TEST(Import, TheOptionsAsATable) {
  struct Case {
    std::vector<std::string> options;
    std::string input;
    int status;
    std::string deck;  // what the deck written holds: deck.LXM (one card, old/deck, before) or new.LXM
    const char* said;
  };
  // This is the one card that deck.LXM holds before each run.
  const std::string old = Record("old", "deck");
  // The third column makes each row too wide for a card, so this sheet imports only when --columns
  // picks two. Names match whatever their case and may be mixed with numbers: "meaning,1" gives
  // Meaning, then Word.
  const std::string sheet = "Word,Meaning,Notes\nperro,dog,animal\ngato,cat,\n";
  // "a,b;c" splits into two fields by comma and by semicolon alike, so import asks instead of
  // choosing. With --columns=1,3 the row "d", "e" and a closing tab has an empty third field and
  // is a card, but without that tab the field is missing and the row is bad. Duplicates are looked
  // for in the deck under --append and in the input itself, hence 2 for the three rows; under
  // --replace the old deck does not count, hence 1.
  const Case cases[] = {
      {{"--separator=,"}, "Hund, der,dog\n", 1, old, "3 fields; a card has two sides (--columns=A,B"},
      {{"--separator=;"},
       "a,b;c\nd,e;f\n",
       0,
       Record("a,b", "c") + Record("d,e", "f"),
       "as CSV separated by ';'"},
      {{}, "a,b;c\nd,e;f\n", 1, old, "',' and ';' both give every row the same number of fields; say which"},
      {{"--separator=|"}, "a|\"b|c\"\n", 0, Record("a", "b|c"), "CSV separated by '|'"},
      {{"--separator=space"}, "perro dog\n", 0, Record("perro", "dog"), "CSV separated by spaces"},
      {{"--separator=:"}, "a:b\n", 0, Record("a", "b"), "CSV separated by ':'"},
      {{"--separator=tab"}, "\"a\"\tb\n", 0, Record("\"a\"", "b"), "tab-separated text"},
      {{"--format=quizlet", "--separator=,"},
       "\"Hund\" (m.),dog\n\",quote\n",
       0,
       Record("\"Hund\" (m.)", "dog") + Record("\"", "quote"),
       "2 cards written"},
      {{"--separator=x"}, "a,b\n", 2, old, "--separator"},
      {{"--header"}, "Front,Back\na,b\n", 0, Record("a", "b"), "1 row of column names"},
      {{"--header", "--columns=Meaning,Word"},
       sheet,
       0,
       Record("dog", "perro") + Record("cat", "gato"),
       "written"},
      {{"--header", "--columns=meaning,1"},
       sheet,
       0,
       Record("dog", "perro") + Record("cat", "gato"),
       "written"},
      {{"--columns=2,1"}, "a\tb\tc\n", 0, Record("b", "a"), "written"},
      {{"--columns=1,3"}, "a\tb\tc\nd\te\t\n", 0, Record("a", "c") + Record("d", ""), "written"},
      {{"--columns=1,3"}, "a\tb\tc\nd\te\n", 1, old, "2: 2 fields; --columns takes column 3"},
      {{"--columns=0,1"}, "a,b\n", 2, old, "columns are counted from 1"},
      {{"--columns=1"}, "a,b\n", 2, old, "--columns"},
      {{"--columns=Front,Back"}, "a,b\n", 2, old, "the file names no columns (--header"},
      {{"--header", "--columns=Front,Nope"}, "Front,Back\na,b\n", 2, old, "no column is named 'Nope'"},
      {{"--format=anki", "--columns=Back,Front"},
       "#separator:tab\n#columns:Front\tBack\na\tb\n",
       0,
       Record("b", "a"),
       "written"},
      {{"--format=kvtml", "--header"}, "<kvtml/>", 2, old, "--header"},
      {{"--append", "--skip-duplicates"},
       "old\tdeck\nnew\tcard\nnew\tcard\n",
       0,
       old + Record("new", "card"),
       "1 card written, 2 in all; skipped: 2 duplicates"},
      {{"--append", "--skip-duplicates"}, "old\tdeck\n", 0, old, "0 cards written: the deck has every card"},
      {{"--replace", "--skip-duplicates"},
       "old\tdeck\na\tb\na\tb\n",
       0,
       Record("old", "deck") + Record("a", "b"),
       "skipped: 1 duplicate"},
      {{"--append"}, "old\tdeck\n", 0, old + old, "1 card written, 2 in all; nothing skipped"},
      {{"--replace", "--skip-bad"},
       "one\nmore\tthan\ttwo\n",
       1,
       old,
       "nothing written: no row is a card (2 rows"},
      {{"--format=quizlet"}, "\"a\"\tb\n", 0, Record("\"a\"", "b"), "written"},
      {{"--format=csv", "--encoding=windows-1252"}, "caf\xE9;x\n", 0, Record("caf\xE9", "x"), "written"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"import"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // Runs with either option work on the existing deck. The others write new.LXM, as they would
    // be refused if they named deck.LXM.
    const bool adds = std::find(arguments.begin(), arguments.end(), "--append") != arguments.end() ||
                      std::find(arguments.begin(), arguments.end(), "--replace") != arguments.end();
    SCOPED_TRACE(::testing::PrintToString(c.options) + " " + c.input);
    Folder folder;
    Write(folder / "deck.LXM", old);
    arguments.push_back("-");
    arguments.push_back(adds ? "deck.LXM" : "new.LXM");
    auto run = Cards(arguments, folder.Path(), c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // A deck written anew is not there when the import stops.
    EXPECT_EQ(Bytes(folder / (adds ? "deck.LXM" : "new.LXM")), adds || c.status == 0 ? c.deck : "<none>");
    // A run that names new.LXM must leave the deck beside it alone, whether it succeeds or fails.
    if (!adds) {
      EXPECT_EQ(Bytes(folder / "deck.LXM"), old);
    }
  }
}

TEST(Import, UsageAndUnreadableFilesAreStatusTwo) {
  Folder folder;
  Write(folder / "words.tsv", "a\tb\n");
  // In order: an unknown format, no deck named, an input that is missing, a folder that does not
  // exist, a deck name with a character outside Windows-1252, and an unknown command.
  const std::vector<std::vector<std::string>> cases = {
      {"import", "--format=xls", "words.tsv", "deck.LXM"},
      {"import", "words.tsv"},
      {"import", "missing.tsv", "deck.LXM"},
      {"import", "words.tsv", "no-such-folder/deck.LXM"},
      {"import", "words.tsv", "\xE4\xB8\xAD.LXM"},
      {"frobnicate"},
  };
  for (const auto& arguments : cases) {
    auto run = Cards(arguments, folder.Path());
    EXPECT_EQ(run.status, 2) << arguments.back() << ": " << run.err;
    // Searching backwards from position 0 can match only at the very start, so the program's
    // message must be the first thing said.
    EXPECT_EQ(run.err.rfind("lexmora-cards: ", 0), 0u) << run.err;
  }
  EXPECT_EQ(Bytes(folder / "deck.LXM"), "<none>");
}

// The words follow the format: entries and translations here, where text files have rows and
// fields.
TEST(Import, KvtmlSpeaksOfEntriesAndTranslations) {
  Folder folder;
  Write(folder / "words.kvtml",
        "<kvtml version=\"2.0\"><entries>\n"
        "<entry><translation id=\"0\"><text>der <b>Hund</b> bellt</text></translation>"
        "<translation id=\"1\"><text>the dog barks</text></translation></entry>\n"
        "<entry><translation id=\"0\"><text>allein</text></translation></entry>\n"
        "</entries></kvtml>\n");
  auto run = Cards({"import", "words.kvtml", "deck.LXM"}, folder.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("words.kvtml:3: 1 translation; a card has two sides\n"
                         "lexmora-cards: words.kvtml: nothing written: 1 entry has problems"),
            std::string::npos)
      << run.err;
  auto skipping = Cards({"import", "--skip-bad", "words.kvtml", "deck.LXM"}, folder.Path());
  EXPECT_EQ(skipping.status, 1);
  EXPECT_NE(skipping.err.find("deck.LXM: 1 card written; skipped: 1 entry with problems"), std::string::npos)
      << skipping.err;
  EXPECT_EQ(Bytes(folder / "deck.LXM"), Record("der Hund bellt", "the dog barks"));
}

// A deck's name that starts with '-' is taken for an option; the message
// says so and how to name it, and either way of naming it works.
TEST(Import, ADeckNamedWithALeadingDashIsToldHowToBeNamed) {
  Folder folder;
  Write(folder / "words.tsv", "a\tb\n");
  auto run = Cards({"import", "words.tsv", "-dash.LXM"}, folder.Path());
  EXPECT_EQ(run.status, 2);
  // The dash name is not counted as the deck, yet complaining that the deck is missing would hide
  // the real cause.
  EXPECT_EQ(run.err.find("is required"), std::string::npos) << run.err;
  EXPECT_NE(
      run.err.find("lexmora-cards: -dash.LXM: taken for an option, which the command has not; a file whose "
                   "name starts with '-' is written ./-dash.LXM (lexmora-cards import words.tsv ./-dash.LXM) "
                   "or named after '--'\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Bytes(folder / "-dash.LXM"), "<none>");
  // "./-dash.LXM" leads to the same file that was just shown not to exist. After "--" the name is
  // taken as it stands, dash and all.
  for (const std::vector<std::string>& named :
       {std::vector<std::string>{"import", "words.tsv", "./-dash.LXM"},
        std::vector<std::string>{"import", "words.tsv", "--", "-dot.LXM"}}) {
    EXPECT_EQ(Cards(named, folder.Path()).status, 0) << named.back();
    EXPECT_EQ(Bytes(folder / named.back()), Record("a", "b"));
  }
}

// Memory running out is said and is status 2, never an abort; the deck
// named is not made.
TEST(Import, RunningOutOfMemoryIsStatusTwoWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps more address space than the limit this test sets";
#endif
  Folder folder;
  // One side of 16 MiB on a single line, so that reading it takes far more memory than an ordinary
  // row.
  Write(folder / "long.tsv", std::string(16u << 20, 'x') + "\tb\n");
  // The limit is in KiB, so the command gets 32 MiB of address space. It is set in a shell of its
  // own, which the command then replaces, so the test program keeps its own memory.
  const std::string command =
      std::string("ulimit -v 32768; exec ") + LEXMORA_CARDS_COMMAND + " import long.tsv deck.LXM 2>err.txt";
  const int status = std::system(("cd '" + folder.Path().string() + "' && sh -c '" + command + "'").c_str());
  // std::system gives a wait status, not an exit code, so it has to be checked and unpacked first.
  // An abort would fail here or, if a shell passes it on as an exit code, at the comparison with
  // 2.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2) << Bytes(folder / "err.txt");
  EXPECT_NE(
      Bytes(folder / "err.txt").find("lexmora-cards: out of memory: the command stopped before it finished\n"),
      std::string::npos)
      << Bytes(folder / "err.txt");
  EXPECT_EQ(Bytes(folder / "deck.LXM"), "<none>");
}

}  // namespace
