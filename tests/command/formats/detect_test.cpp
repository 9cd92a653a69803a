// What `auto` takes a file for, and the text it reads it as.
#include <gtest/gtest.h>

#include "command/formats/readers.h"

namespace {

using cardformats::Encoding;
using cardformats::Format;

// The separator whose rows agree in field count wins, two fields go before three, and one that
// leaves fields starting with a space gives way to one that does not. In the case of uneven
// counts, commas give 2, 1 and 3 fields and semicolons 2 in each row, so ';' is taken.
TEST(Separator, TheOneThatGivesEveryRowTheSameCount) {
  struct Case {
    const char* what;
    const char* text;
    char separator;
    // Set when a second separator fits equally well; 0 means there is none. In "a,b;c" over
    // "d,e;f" both give two fields in each row, so ',' is returned with ';' as its rival. In "a,b"
    // over "c;d" neither fits both rows, so the fixed order picks ',' and no rival is named.
    char rival = 0;
  };
  const Case cases[] = {
      {"commas", "a,b\nc,d\n", ','},
      {"semicolons", "a;b\nc;d", ';'},
      {"tabs", "a\tb\nc\td\n", '\t'},
      {"a comma inside quotes in a ';' file", "\"x, y\";z\n\"p\";\"q, r\"\n", ';'},
      {"a ';' inside quotes in a ',' file", "\"x; y\",z\np,\"q;\"\n", ','},
      {"commas give uneven counts", "one, two;deux\nthree;trois\nfour, five, six;quatre\n", ';'},
      {"two fields preferred over three", "a,b;c;d\ne,f;g;h\n", ','},
      {"';' cuts no quoted text, ',' does", "\"a,b\";\"c,d\"\n\"e,f\";\"g,h\"\n", ';'},
      {"',' cuts no quoted text, ';' does", "\"a;b\",\"c;d\"\n", ','},
      {"three fields everywhere", "a;b;c\nd;e;f\n", ';'},
      {"empty rows written as a lone separator", "\"a\";\"b\"\n;\n\"c\";\"d\"\n;\n", ';'},
      {"empty rows of two separators", "a;b;c\n;;\nd;e;f\n", ';'},
      {"blank lines", "\na;b\n\n\nc;d\n\n", ';'},
      {"a quoted line break", "\"a\nb\";c\nd;e\n", ';'},
      {"one row differs: the most rows agree", "a;b\nc;d\ne;f;g\nh;i\n", ';'},
      {"no field starting with a space: the tab", "a, b\tc\nd, e\tf\n", '\t'},
      {"no field starting with a space: ';'", "Hund, der;dog\nKatze, die;cat\n", ';'},
      {"no field starting with a space: ','", "x; y,z\np; q,r\n", ','},
      {"both alike: the file cannot be told", "a,b;c\nd,e;f\n", ',', ';'},
      {"both alike, spaces after each", "a, b; c\n", ',', ';'},
      {"uneven rows alike: no rival, the order settles", "a,b\nc;d\n", ','},
      {"no separator at all", "word\nanother\n", ','},
      {"empty", "", ','},
  };
  for (const Case& c : cases) {
    const cardformats::Guess guess = cardformats::GuessSeparator(c.text);
    EXPECT_EQ(guess.separator, c.separator) << c.what;
    EXPECT_EQ(guess.rival, c.rival) << c.what;
  }
}

// Content can overrule the name: a first line "#separator:tab" makes a .csv an Anki export, and a
// .tsv whose texts are all quoted is read as CSV. For .kvtml and .xml the name is enough, even
// when the text is empty or no XML at all.
TEST(Detection, FromTheContentAndTheNameWhereItSays) {
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    Format format;
    const char* description;
    // Counts the title lines above the rows: 2 for Title: and Author: in a tab-separated file,
    // with or without values. The same two lines above commas are ordinary rows and leave it 0.
    std::size_t topLines = 0;
  };
  const char* kvtml = "KWordQuiz vocabulary (kvtml 2)";
  const char* anki = "an Anki text export";
  const char* tsv = "tab-separated text";
  // Without a .csv name, tabs in every row mean Tsv unless the quotes say otherwise. One quoted
  // side beside an unquoted one is text with its quotes as typed. The file becomes Csv when each
  // non-empty text is quoted, or when a quoted field holds a doubled quote, a tab or a line break.
  // Where a tab fits one row of three and commas the other two, commas win.
  const Case cases[] = {
      {"kvtml by name", "anything", "Words.KVTML", Format::Kvtml, kvtml},
      {"xml by name", "", "words.xml", Format::Kvtml, kvtml},
      {"kvtml by content", " \r\n <?xml version=\"1.0\"?><kvtml/>", "", Format::Kvtml, kvtml},
      {"kvtml with no declaration", "<kvtml version=\"2.0\"></kvtml>", "list.txt", Format::Kvtml, kvtml},
      // Anki's headers only as Anki writes them, at the top.
      {"Anki by its first line", "#separator:tab\na\tb\n", "deck.csv", Format::Anki, anki},
      {"Anki's html header first", "#html:true\na;b\n", "", Format::Anki, anki},
      {"Anki's named separator", "#separator:Semicolon\n#html:false\na;b\n", "x", Format::Anki, anki},
      {"a header in capitals is data", "#HTML:true\na\tb\n", "", Format::Csv, "CSV separated by tabs"},
      {"Anki's key with a tab behind its value is a row", "#html:true\tyes\na\tb\n", "", Format::Tsv, tsv},
      {"a key Anki does not write is data", "#author:me\ta\n#date:today\tb\n", "notes.txt", Format::Tsv, tsv},
      {"Anki's keys below a comment are data", "# exported\t1\n#notetype:Basic\t2\n", "deck.txt", Format::Tsv, tsv},
      {"a '#' line in a .txt is no header", "#1\tfirst\n#2\tsecond\n", "ranks.txt", Format::Tsv, tsv},
      // Tab-separated: quotes as typed, unless the file quotes as CSV does.
      {"tsv by name", "a,b\n", "list.tsv", Format::Tsv, tsv},
      {"tab by name, a quoted side", "\"a\"\tb\n", "list.TAB", Format::Tsv, tsv},
      {"tabs and no quoting", "der \"Hund\"\tdog\n\ncat\t\"Katze\" f.\n", "", Format::Tsv, tsv},
      {"our export: a quoted side", "\"hi\"\tthere\nx\ty\n", "", Format::Tsv, tsv},
      {"our export: a lone quote", "\"\tquote\nx\ty\n", "", Format::Tsv, tsv},
      {"every text quoted, in a .tsv", "\"say \"\"hi\"\"\"\t\"x\"\n\"a\"\t\"b\"\n", "calc.tsv", Format::Csv,
       "CSV separated by tabs"},
      {"every text quoted", "\"a\"\t\"b\"\n\"c\"\t\n", "", Format::Csv, "CSV separated by tabs"},
      {"a quoted field holding \"\"", "\"say \"\"hi\"\"\"\tx\n", "", Format::Csv, "CSV separated by tabs"},
      {"a quoted field holding a tab", "\"a\tb\"\tc\n\"d\"\te\n", "", Format::Csv, "CSV separated by tabs"},
      {"a quoted field going on to the next line", "\"a\nb\"\tc\n", "", Format::Csv, "CSV separated by tabs"},
      {"KWordQuiz's CSV", "Title:\tAnimals\nAuthor:\tme\n\"quoted\"\tx\n", "animals.csv", Format::Tsv,
       "KWordQuiz's CSV (tab-separated, no quoting)", 2},
      {"KWordQuiz's CSV, lines without values", "Title:\nAuthor:\na\tb\n", "", Format::Tsv,
       "KWordQuiz's CSV (tab-separated, no quoting)", 2},
      {"Title: and Author: above commas are rows", "Title:,Animals\nAuthor:,me\na,b\n", "", Format::Csv,
       "CSV separated by ','"},
      {"csv by name with tabs", "a\tb\n", "list.csv", Format::Csv, "CSV separated by tabs"},
      {"csv by name with semicolons", "a;b\n", "list.csv", Format::Csv, "CSV separated by ';'"},
      {"a line without a tab", "a\tb\nc,d\ne,f\n", "", Format::Csv, "CSV separated by ','"},
      {"commas", "a,b\n", "words", Format::Csv, "CSV separated by ','"},
      {"raw Windows-1252 bytes", "\"caf\xE9\";\"\x80 5\"\n\"\x9C\";\"x, y\"\n", "", Format::Csv,
       "CSV separated by ';'"},
  };
  for (const Case& c : cases) {
    cardformats::Detected detected = cardformats::DetectFormat(c.text, c.name);
    EXPECT_EQ(detected.format, c.format) << c.what;
    EXPECT_EQ(detected.description, c.description) << c.what;
    EXPECT_EQ(detected.topLines, c.topLines) << c.what;
  }
  // A separator the user names: tab-separated or CSV by the same rules.
  EXPECT_EQ(cardformats::DetectFormat("a|b\n", "", '|').description, "CSV separated by '|'");
  EXPECT_EQ(cardformats::DetectFormat("a b\n", "x.txt", ' ').description, "CSV separated by spaces");
  // Only one of the two texts is quoted, so the quotes count as typed, and with the tab named the
  // .csv name does not make it CSV.
  EXPECT_EQ(cardformats::DetectFormat("\"a\"\tb\n", "x.csv", '\t').format, Format::Tsv);
}

// Under Auto, bytes that are neither well-formed UTF-16 behind its mark nor UTF-8 fall to
// Windows-1252, where even the five undefined bytes have a reading. UTF-8 asked for by name has no
// such fallback and gives no text instead.
TEST(Decoding, Utf8WhenTheBytesAreUtf8AndWindows1252Otherwise) {
  struct Case {
    const char* what;
    std::string bytes;
    Encoding wanted;
    std::optional<std::string> text;
    Encoding used;
    std::size_t badLine;
  };
  // Strings with zero bytes carry an explicit length, as a plain literal would stop at the first
  // zero. The little-endian case is 18 bytes, the 2-byte mark and 8 units, of which D83D and DE00
  // pair up into U+1F600. A lone DC00 has no partner, so those 4 bytes are read as Windows-1252
  // and become 7 bytes of UTF-8.
  const Case cases[] = {
      {"UTF-8", "caf\u00E9\n", Encoding::Auto, "caf\u00E9\n", Encoding::Utf8, 0},
      {"byte-order mark dropped",
       "\xEF\xBB\xBF"
       "a,b",
       Encoding::Auto, "a,b", Encoding::Utf8, 0},
      {"Windows-1252", "caf\xE9 \x80 \x9C", Encoding::Auto, "caf\u00E9 \u20AC \u0153", Encoding::Windows1252, 0},
      {"undefined bytes as C1 controls", "\x81\x8D\x8F\x90\x9D", Encoding::Auto,
       "\u0081\u008D\u008F\u0090\u009D", Encoding::Windows1252, 0},
      {"UTF-8 asked for, cut short", "ok\nok\r\nbad \xC3", Encoding::Utf8, std::nullopt, Encoding::Utf8, 3},
      {"UTF-8 asked for, Windows-1252 given", "a\r\xE9t\xE9", Encoding::Utf8, std::nullopt, Encoding::Utf8, 2},
      {"Windows-1252 asked for, UTF-8 given", "\xC3\xA9", Encoding::Windows1252, "\u00C3\u00A9",
       Encoding::Windows1252, 0},
      {"UTF-16 little-endian, as spreadsheets save Unicode text",
       std::string("\xFF\xFE"
                   "a\0\t\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0",
                   18),
       Encoding::Auto, "a\t\u00E9\u20AC\U0001F600\r\n", Encoding::Utf16, 0},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0a\0\t\0b", 8), Encoding::Auto, "a\tb", Encoding::Utf16, 0},
      {"UTF-16's mark with an odd count is Windows-1252",
       "\xFF\xFE"
       "a",
       Encoding::Auto,
       "\u00FF\u00FE"
       "a",
       Encoding::Windows1252, 0},
      {"UTF-16 with a lone surrogate is Windows-1252", std::string("\xFF\xFE\x00\xDC", 4), Encoding::Auto,
       std::string("\u00FF\u00FE\0\u00DC", 7), Encoding::Windows1252, 0},
      {"UTF-16 is not UTF-8 asked for",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       Encoding::Utf8, std::nullopt, Encoding::Utf8, 1},
      {"empty", "", Encoding::Auto, "", Encoding::Utf8, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, as does the 99 below, so DecodeText has to set both
    // results itself, on success too.
    Encoding used = Encoding::Auto;
    std::size_t badLine = 99;
    // The decoded text is a view and owns no bytes, so whatever it points into must outlive the
    // checks; `keeper` is declared before it and lasts to the end of the pass.
    cardformats::Table keeper;
    const std::optional<std::string_view> text =
        cardformats::DecodeText(c.bytes, c.wanted, used, badLine, keeper);
    EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, c.text) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
    EXPECT_EQ(badLine, c.badLine) << c.what;
  }
}

}  // namespace
