// The readers on files shaped as other programs write them (each written
// here in that program's shape), on line numbering, and on broken files.
#include <gtest/gtest.h>

#include "command/formats/read.h"
#include "command/formats/readers.h"
#include "command/formats/table_text.h"

namespace {

using cardformats::Encoding;
using cardformats::Format;
using cardformats::Table;
using formats_test::Fields;
using formats_test::FieldsOf;

// What one row must give: the line it starts on, counted from 1, and its fields in column order.
struct Expected {
  std::size_t line;
  Fields fields;
};

// The size check is an ASSERT, so a wrong row count leaves this helper before the loop can index
// past the table's end. It leaves the helper alone: the calling test carries on with its next
// statement. The message of the first fault is picked through a condition because an empty fault
// list has no element 0.
void ExpectRows(const Table& table, const std::vector<Expected>& expected, const std::string& what) {
  EXPECT_TRUE(table.faults.empty()) << what << ": " << (table.faults.empty() ? "" : table.faults[0].message);
  ASSERT_EQ(table.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table[i].line, expected[i].line) << what << ", row " << i;
    EXPECT_EQ(FieldsOf(table[i]), expected[i].fields) << what << ", row " << i;
  }
}

// The file read as import reads it with `auto`, which must take it for
// `format`.  The reading keeps the table's views valid while `bytes` is.
Table ReadAsAuto(const std::string& bytes, std::string_view name, Format format, const std::string& description) {
  // The format is not set here, so the reader has to work it out from the name and the bytes.
  cardformats::ReadOptions options;
  options.fileName = name;
  cardformats::Reading reading = cardformats::Read(bytes, options);
  // GoogleTest evaluates what is streamed after an expectation only when that expectation fails,
  // so `stop` is dereferenced only when it holds something.
  EXPECT_FALSE(reading.stop) << name << ": " << reading.stop->message;
  EXPECT_EQ(reading.format, format) << name;
  EXPECT_EQ(reading.description, description) << name;
  // The table is a member of a local, which a plain return would copy, so it is moved out
  // explicitly.
  return std::move(reading.table);
}

// Of six columns the headers claim four: 1 is the guid, 2 the notetype, 3 the deck and 6 the tags.
// Columns 4 and 5 are left as the two sides. The header keys come in mixed case, and a byte order
// mark stands before the first one.
TEST(PeerFiles, AnkiNotesInPlainTextWithHtmlAndItsGuidNotetypeDeckAndTagsColumns) {
  const std::string file =
      "\xEF\xBB\xBF#separator:tab\n"
      "#html:true\n"
      "#notetype column:2\n"
      "#Deck Column:3\n"
      "#guid column:1\n"
      "#tags column:6\n"
      "fG7;k<x&Q\tBasic\tGerman\t<b>der Hund</b>\tthe dog<br>(animal)\tnouns animals\n"
      "# a comment the user added\n"
      "aB1/2\tBasic\tGerman\t\"<div>die&nbsp;Katze</div><div>pl. Katzen</div>\"\t\"the \"\"cat\"\"\tx\"\t\n"
      "Zz9\tBasic\tGerman\tcaf&eacute; &amp; Stra&szlig;e\t&#8364;&#x20;5 &lt;b&gt;\tfood\n"
      "Qq\tBasic\tGerman\t\"two\n  lines\"\t  spaced   out  \t\n";
  ExpectRows(ReadAsAuto(file, "German.txt", Format::Anki, "an Anki text export"),
             {{7, {"der Hund", "the dog (animal)"}},
              {9, {"die Katze pl. Katzen", "the \"cat\" x"}},
              {10, {"caf\u00E9 & Stra\u00DFe", "\u20AC 5 <b>"}},
              {11, {"two lines", "spaced out"}}},
             "Anki export");
}

TEST(PeerFiles, AnkiWithoutHtmlKeepsTagsAndEntitiesAndNamedSeparators) {
  struct Case {
    const char* file;
    Fields fields;
  };
  // The separator may be a name in any of these spellings or the character itself. The `#columns`
  // and `#deck` headers give no row and take no column away, unlike the `#... column:` headers of
  // the test above. In the first case the space before the closing quote stays, since nothing is
  // collapsed when html is off.
  const Case cases[] = {
      {"#separator:Semicolon\n#html:false\n<b>a</b>;\"&amp; b \"\n", {"<b>a</b>", "&amp; b "}},
      {"#SEPARATOR:pipe\na|b|c\n", {"a", "b", "c"}},
      {"#separator:Comma\n#columns:Front,Back\n\"x,y\",z\n", {"x,y", "z"}},
      {"#separator:|\na|b\n", {"a", "b"}},
      {"#separator:Space\na b\n", {"a", "b"}},
      {"#separator:colon\na:b\n", {"a", "b"}},
      {"#html:false\n#deck:Default\na;b\nc;d\n", {"a", "b"}},  // no separator header: guessed
  };
  for (const Case& c : cases) {
    Table table = cardformats::ReadAnki(c.file);
    // Guards the `table[0]` below; a failure here ends the whole test, so later cases do not run.
    ASSERT_FALSE(table.empty()) << c.file;
    EXPECT_EQ(FieldsOf(table[0]), c.fields) << c.file;
  }
}

// Quotes are plain characters in this format. Row 2 begins with one and must keep both, where the
// CSV reader would take them as quoting and give Hund (m.) without them.
TEST(PeerFiles, QuizletTabSeparatedExportWithNoQuoting) {
  const std::string file =
      "der Hund, -e\tthe dog\n"
      "\"Hund\" (m.)\tdog; hound\n"
      "sagen\tto say \"hello\"\n"
      "l'\u00E9t\u00E9\tsummer\n";
  ExpectRows(ReadAsAuto(file, "quizlet-export.txt", Format::Tsv, "tab-separated text"),
             {{1, {"der Hund, -e", "the dog"}},
              {2, {"\"Hund\" (m.)", "dog; hound"}},
              {3, {"sagen", "to say \"hello\""}},
              {4, {"l'\u00E9t\u00E9", "summer"}}},
             "Quizlet export");
}

// Fields are placed by translation id, not by order in the file: entry 1 has id 1 first, yet its
// id 0 text is the first field. An entry with id 0 alone gives a row of one field. Empty and blank
// texts still make fields, and id 2 is left out. The entries under lessons are mere references and
// add no rows.
TEST(PeerFiles, KWordQuizKvtmlWithIdentifiersEntriesAndLessons) {
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
      "<kvtml version=\"2.0\">\n"
      "  <information>\n"
      "    <generator>kwordquiz 22.12.3</generator>\n"
      "    <title>Animals</title>\n"
      "  </information>\n"
      "  <identifiers>\n"
      "    <identifier id=\"0\">\n"
      "      <name>German</name>\n"
      "      <locale>de</locale>\n"
      "    </identifier>\n"
      "    <identifier id=\"1\">\n"
      "      <name>English</name>\n"
      "      <locale>en</locale>\n"
      "    </identifier>\n"
      "  </identifiers>\n"
      "  <entries>\n"
      "    <entry id=\"0\">\n"
      "      <translation id=\"0\">\n"
      "        <text>der Hund</text>\n"
      "      </translation>\n"
      "      <translation id=\"1\">\n"
      "        <text>the dog &amp; co</text>\n"
      "      </translation>\n"
      "    </entry>\n"
      "    <entry id=\"1\"><translation id=\"1\"><text>caf&#233; &#x20AC;</text></translation>"
      "<translation id=\"0\"><text>&lt;b&gt;</text></translation></entry>\n"
      "    <entry id=\"2\">\n"
      "      <translation id=\"0\">\n"
      "        <text>allein</text>\n"
      "      </translation>\n"
      "    </entry>\n"
      "    <entry id=\"3\">\n"
      "      <translation id=\"0\"><text/></translation>\n"
      "      <translation id=\"1\"><text> </text></translation>\n"
      "      <translation id=\"2\"><text>third</text></translation>\n"
      "    </entry>\n"
      "  </entries>\n"
      "  <lessons>\n"
      "    <container>\n"
      "      <name>Lesson 1</name>\n"
      "      <entry id=\"0\"/>\n"
      "      <entry id=\"1\"/>\n"
      "    </container>\n"
      "  </lessons>\n"
      "</kvtml>\n";
  ExpectRows(ReadAsAuto(file, "animals.kvtml", Format::Kvtml, "KWordQuiz vocabulary (kvtml 2)"),
             {{19, {"der Hund", "the dog & co"}},
              {27, {"<b>", "caf\u00E9 \u20AC"}},
              {28, {"allein"}},
              {33, {"", " "}}},
             "KWordQuiz file");
}

// Latin-1 text (every byte a character below U+0100) as UTF-16.
std::string Utf16(std::string_view latin1, bool littleEndian) {
  // The byte order mark comes first and tells the byte order. Neither mark contains a NUL, so
  // building the string from a literal keeps both bytes.
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : latin1) {
    // Each character becomes two bytes, the high one zero: \xE9 is written E9 00 in little-endian
    // order and 00 E9 in big-endian.
    bytes += littleEndian ? c : '\0';
    bytes += littleEndian ? '\0' : c;
  }
  return bytes;
}

TEST(PeerFiles, KvtmlInLatin1OrUtf16HasItsEntriesAtTheirLines) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"ENCODING\"?>\n<kvtml version=\"2.0\">\n<entries>\n";
  const std::string body =
      "<entry id=\"0\"><translation id=\"0\"><text>caf\xE9 \xE9t\xE9</text></translation>"
      "<translation id=\"1\"><text>x</text></translation></entry>\n\n"
      "<entry id=\"1\"><translation id=\"0\"><text>\xC5</text></translation></entry>\n</entries></kvtml>\n";
  // Fills in the eight-character placeholder on a copy, so that `head` can serve every encoding.
  const auto with = [&](const char* encoding) {
    std::string text = head;
    text.replace(text.find("ENCODING"), 8, encoding);
    return text + body;
  };
  const std::string files[] = {with("ISO-8859-1"), Utf16(with("UTF-16"), true), Utf16(with("UTF-16"), false)};
  for (const std::string& file : files) {
    ExpectRows(cardformats::ReadKvtml(file), {{4, {"caf\u00E9 \u00E9t\u00E9", "x"}}, {6, {"\u00C5"}}},
               "kvtml of " + std::to_string(file.size()) + " bytes");
  }
  Table broken = cardformats::ReadKvtml(Utf16(with("UTF-16") + "\n<extra>", true));
  ASSERT_EQ(broken.faults.size(), 1u);
  EXPECT_EQ(broken.faults[0].line, 9u);
}

// A line holding just a separator is a row of two empty fields, not a blank line to skip, so rows
// 2 and 5 must be there.
TEST(PeerFiles, LibreOfficeCsvInUtf8WithEveryCellQuotedAndEmptyRows) {
  const std::string file =
      "\"Hund\",\"dog\"\n"
      ",\n"
      "\"Katze, die\",\"cat; feline\"\n"
      "\"say \"\"hi\"\"\",\"\u00E9t\u00E9\"\n"
      ",\n";
  ExpectRows(ReadAsAuto(file, "words.csv", Format::Csv, "CSV separated by ','"),
             {{1, {"Hund", "dog"}},
              {2, {"", ""}},
              {3, {"Katze, die", "cat; feline"}},
              {4, {"say \"hi\"", "\u00E9t\u00E9"}},
              {5, {"", ""}}},
             "LibreOffice UTF-8 CSV");
}

TEST(PeerFiles, SpreadsheetCsvInWindows1252WithSemicolons) {
  // The bytes \x80 and \x9C tell Windows-1252 from Latin-1, where they are control characters;
  // here they must give the euro sign and the oe ligature. The literal is broken after \xDF
  // because the e that follows is a hex digit and would be taken into the escape. The comma inside
  // a quoted field must not win over the semicolons as separator.
  const std::string file =
      "\"caf\xE9\";\"coffee, black\"\r\n"
      ";\r\n"
      "\"\x80 10\";\"ten euros\"\r\n"
      "\"\x9C"
      "uvre\";\"Stra\xDF"
      "e\"\r\n";
  ExpectRows(ReadAsAuto(file, "W\u00F6rter.CSV", Format::Csv, "CSV separated by ';'"),
             {{1, {"caf\u00E9", "coffee, black"}},
              {2, {"", ""}},
              {3, {"\u20AC 10", "ten euros"}},
              {4, {"\u0153uvre", "Stra\u00DFe"}}},
             "Windows-1252 CSV");
}

TEST(LineNumbers, EachRowIsAtTheLineItStartsOn) {
  struct Case {
    const char* what;
    std::string text;
    char separator;  // 0: tab-separated text
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {
      {"multi-line quoted field", "a,b\n\"multi\nline\",c\nd,e\n", ',', {1, 2, 4}},
      {"multi-line field, CRLF", "a,b\r\n\"multi\r\nline\",c\r\nd,e\r\n", ',', {1, 2, 4}},
      {"multi-line field, CR", "a,b\r\"multi\rline\",c\rd,e", ',', {1, 2, 4}},
      {"two line breaks in one field", "\"1\n2\n3\",x\ny,z\n", ',', {1, 4}},
      {"blank lines", "\n\na;b\n\n   \n\nc;d\n\n", ';', {3, 7}},
      {"blank lines, CRLF", "\r\n\r\na;b\r\n\r\nc;d", ';', {3, 5}},
      {"tab-separated, mixed line ends", "a\tb\r\n\rc\td\n\ne\tf\r", 0, {1, 3, 5}},
  };
  for (const Case& c : cases) {
    Table table = c.separator == 0 ? cardformats::ReadTsv(c.text) : cardformats::ReadCsv(c.text, c.separator);
    EXPECT_EQ(formats_test::LinesOf(table), c.lines) << c.what;
    EXPECT_TRUE(table.faults.empty()) << c.what;
  }
  // A field's line breaks are kept, for the command to refuse.
  EXPECT_EQ(FieldsOf(cardformats::ReadCsv("\"a\r\nb\",c", ',')[0]).at(0), "a\r\nb");
  // Anki's rows count the header and comment lines.
  Table anki = cardformats::ReadAnki("#separator:tab\n#html:false\n\n# note\na\tb\n");
  // Two headers, an empty line and a note come before the row, and none of them may become a row.
  ASSERT_EQ(anki.size(), 1u);
  EXPECT_EQ(anki[0].line, 5u);
}

TEST(LineNumbers, FieldsAreNeverTrimmedOrCut) {
  // Quoting ends at the closing quote, but text after it still belongs to the field: "c" followed
  // by a space and x gives c x.
  EXPECT_EQ(FieldsOf(cardformats::ReadCsv(" a , b ,\"c\" x", ',')[0]), (Fields{" a ", " b ", "c x"}));
  // Three tabs make four fields: two tabs in a row hold an empty field between them, and a tab at
  // the end opens one more.
  EXPECT_EQ(FieldsOf(cardformats::ReadTsv(" a \t\t b\t")[0]), (Fields{" a ", "", " b", ""}));
  // A quote opens quoting only at the start of a field; further in it is an ordinary character and
  // is kept.
  EXPECT_EQ(FieldsOf(cardformats::ReadCsv("ab\"c\"d,e", ',')[0]), (Fields{"ab\"c\"d", "e"}));
  const std::string long_side(5000, 'x');
  EXPECT_EQ(FieldsOf(cardformats::ReadCsv(long_side + "," + long_side, ',')[0]), (Fields{long_side, long_side}));
}

TEST(Faults, BrokenFilesNameTheLineTheFaultStartsOn) {
  struct Case {
    const char* what;
    Format format;
    std::string text;
    std::size_t rows;  // rows before the fault
    std::size_t line;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {"quote never closed", Format::Csv, "a,b\nc,\"d\ne,f\ng,h\n", 1, 2, "never closed"},
      {"quote never closed at the end", Format::Csv, "a,b\r\n\r\n\"", 1, 3, "never closed"},
      {"Anki quote never closed", Format::Anki, "#separator:tab\na\tb\n\"c\td\n", 1, 3, "never closed"},
      {"XML cut short", Format::Kvtml, "<?xml version=\"1.0\"?>\n<kvtml>\n<entries>\n<entry>", 0, 4, "XML"},
      {"XML mismatched", Format::Kvtml, "<kvtml>\n<entries>\n</kvtml>\n", 0, 3, "XML"},
      {"XML bad attribute", Format::Kvtml, "<kvtml>\n\n<a b=></a></kvtml>", 0, 3, "XML"},
      {"not kvtml", Format::Kvtml, "<?xml version=\"1.0\"?>\n\n<html><body/></html>\n", 0, 3, "not a kvtml"},
      {"empty document", Format::Kvtml, "", 0, 1, "XML"},
  };
  for (const Case& c : cases) {
    // Any format other than CSV and Anki goes to the kvtml reader, so a case of a further format
    // needs a branch here.
    Table table = c.format == Format::Csv    ? cardformats::ReadCsv(c.text, ',')
                  : c.format == Format::Anki ? cardformats::ReadAnki(c.text)
                                             : cardformats::ReadKvtml(c.text);
    EXPECT_EQ(table.size(), c.rows) << c.what;
    ASSERT_EQ(table.faults.size(), 1u) << c.what;
    EXPECT_EQ(table.faults[0].line, c.line) << c.what << ": " << table.faults[0].message;
    EXPECT_NE(table.faults[0].message.find(c.message), std::string::npos)
        << c.what << ": " << table.faults[0].message;
  }
}

// What a reader of a kvtml sees of each entry is what its row holds, or the
// file names the entry whose text cannot be read as written.
TEST(PeerFiles, KvtmlTextIsWhatAReaderSeesOrTheEntryIsNamed) {
  struct Case {
    const char* what;
    std::string text;     // the content of side 1's <text>
    const char* side1;    // the row's first field, or null for a fault
    const char* message;  // a part of the fault's message
  };
  // References are decoded once: &amp;amp; gives &amp; and not a bare ampersand. 1114112 is
  // 0x110000, one past the last code point U+10FFFF. XML itself defines just five named entities,
  // so HTML names such as &eacute; are faults here, though the Anki reader turns them into
  // characters when html is on. Inside CDATA the same kind of text is no reference and stays as it
  // is.
  const Case cases[] = {
      {"markup inside", "der <b>Hund</b> <i>bellt</i>", "der Hund bellt", ""},
      {"markup nested", "<span><b>gro&#223;</b></span>", "gro\u00DF", ""},
      {"references", "&lt;b&gt; &amp;amp; caf&#233; &#x20AC;", "<b> &amp; caf\u00E9 \u20AC", ""},
      {"CDATA as written", "<![CDATA[a &nbsp; <b>]]>", "a &nbsp; <b>", ""},
      {"a line break", "one<br/>two", "one\ntwo", ""},
      {"a NUL reference", "a&#0;b", nullptr, "&#0;"},
      {"a control XML forbids", "a&#x1;b", nullptr, "&#x1;"},
      {"a reference past Unicode", "&#1114112;", nullptr, "&#1114112;"},
      {"an undefined entity", "caf&eacute;", nullptr, "&eacute;"},
      {"an undefined entity in markup", "<b>&nbsp;</b>", nullptr, "&nbsp;"},
      {"a lone ampersand", "Tom & Jerry", nullptr, "'&'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file =
        "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><entries>\n"
        "<entry id=\"0\"><translation id=\"0\"><text>a</text></translation>"
        "<translation id=\"1\"><text>b</text></translation></entry>\n"
        "<entry id=\"1\">\n<translation id=\"0\"><text>" +
        c.text +
        "</text></translation><translation id=\"1\"><text>x</text></translation></entry>\n"
        "</entries></kvtml>\n";
    const Table table = cardformats::ReadKvtml(file);
    // A null `side1` marks a case that must fault. In the others ExpectRows also checks that there
    // are no faults, so their `message` goes unused.
    if (c.side1) {
      ExpectRows(table, {{3, {"a", "b"}}, {4, {c.side1, "x"}}}, c.what);
      continue;
    }
    ASSERT_EQ(table.faults.size(), 1u);
    EXPECT_EQ(table.faults[0].line, 4u);
    EXPECT_NE(table.faults[0].message.find(c.message), std::string::npos) << table.faults[0].message;
  }
  // Every such entry is named, not only the first.
  const Table two = cardformats::ReadKvtml(
      "<kvtml><entries>\n<entry><translation id=\"0\"><text>&#0;</text></translation></entry>\n"
      "<entry><translation id=\"0\"><text>a</text></translation><translation id=\"1\"><text>&x;</text>"
      "</translation></entry>\n</entries></kvtml>");
  ASSERT_EQ(two.faults.size(), 2u);
  EXPECT_EQ(two.faults[0].message,
            "an entry's translation 0: the reference &#0; stands for no character XML allows");
  EXPECT_EQ(two.faults[1].line, 3u);
  EXPECT_NE(two.faults[1].message.find("translation 1: the entity &x;"), std::string::npos);
}

TEST(PeerFiles, KvtmlOfMoreEntriesThanACardFileHoldsStopsPastThem) {
  std::string file = "<kvtml version=\"2.0\"><entries>\n";
  for (int i = 0; i < 32768; ++i)
    file += "<entry><translation id=\"0\"><text>w</text></translation></entry>\n";
  file += "</entries></kvtml>\n";
  const Table table = cardformats::ReadKvtml(file);
  ASSERT_EQ(table.size(), 32767u);
  EXPECT_EQ(table[table.size() - 1].line, 32768u);
  EXPECT_EQ(table[table.size() - 1].fields.size(), 1u);
  ASSERT_EQ(table.faults.size(), 1u);
  EXPECT_EQ(table.faults[0].line, 32769u);
  EXPECT_NE(table.faults[0].message.find("more than 32767 entries"), std::string::npos);
}

}  // namespace
