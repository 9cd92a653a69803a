// Every writer's file read back, as `auto` reads it, gives the texts
// written: the cases are texts that break naive quoting, detection or
// escaping.
#include <gtest/gtest.h>

#include "command/formats/read.h"
#include "command/formats/table_text.h"

namespace {

using cardformats::CardText;
using cardformats::Format;
using cardformats::Table;
using formats_test::Fields;

const std::vector<CardText> kCards = {
    {"one, two", "un; deux"},
    {"say \"hi\"", "\"quoted\""},
    {"#1 first", "#"},
    {" leading", "trailing "},
    {"  ", ""},
    {"", "empty side 1"},
    {"abcdefghijklmnopqrstuvwxyz0123456789", "exactly 36 characters, both sides.."},
    {"caf\u00E9 Stra\u00DFe \u0153uvre", "\u20AC 10 \u00C5ngstr\u00F6m"},
    {"<b>bold</b> & <br>", "&amp; &lt; &#233; &nbsp;"},
    {"a;b", "c;d"},
    {"\"", "x\"\"y"},
    {"# not a comment", "; , ;"},
};

struct Writer {
  const char* name;
  const char* fileName;
  Format format;
  std::string (*write)(const std::vector<CardText>&);
};

const Writer kWriters[] = {
    {"tsv", "deck.tsv", Format::Tsv, cardformats::WriteTsv},
    {"csv", "deck.csv", Format::Csv, [](const std::vector<CardText>& c) { return cardformats::WriteCsv(c); }},
    {"csv ;", "deck.csv", Format::Csv,
     [](const std::vector<CardText>& c) { return cardformats::WriteCsv(c, ';'); }},
    {"csv tab", "deck.csv", Format::Csv,
     [](const std::vector<CardText>& c) { return cardformats::WriteCsv(c, '\t'); }},
    {"anki", "deck.txt", Format::Anki, cardformats::WriteAnki},
    {"kvtml", "deck.kvtml", Format::Kvtml,
     [](const std::vector<CardText>& c) { return cardformats::WriteKvtml(c, "Words & <more>"); }},
};

// The file read as import reads it with `auto`, from a file of that name
// ("" for standard input).
cardformats::Reading ReadAuto(std::string_view bytes, std::string_view fileName) {
  cardformats::ReadOptions options;
  options.fileName = fileName;
  return cardformats::Read(bytes, options);
}

void ExpectSameCards(const cardformats::Reading& reading, const std::vector<CardText>& cards,
                     const std::string& what) {
  ASSERT_FALSE(reading.stop) << what << ": " << reading.stop->message;
  const Table& table = reading.table;
  EXPECT_TRUE(table.faults.empty()) << what;
  ASSERT_EQ(table.size(), cards.size()) << what;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(formats_test::FieldsOf(table[i]), (Fields{cards[i].side1, cards[i].side2}))
        << what << ", card " << i;
  }
}

TEST(RoundTrip, EveryFormatGivesBackEveryText) {
  for (const Writer& writer : kWriters) {
    const std::string text = writer.write(kCards);
    // Each card alone, too: a one-row file leaves detection the least to go on.
    for (std::size_t only = 0; only <= kCards.size(); ++only) {
      const std::vector<CardText> cards = only == kCards.size() ? kCards : std::vector<CardText>{kCards[only]};
      const std::string written = only == kCards.size() ? text : writer.write(cards);
      const std::string what = std::string(writer.name) + (only == kCards.size() ? ", all cards" : ", one card");
      const cardformats::Reading reading = ReadAuto(written, writer.fileName);
      EXPECT_EQ(reading.format, writer.format) << what << ": " << reading.description;
      ExpectSameCards(reading, cards, what + " (read as " + reading.description + ")");
    }
  }
}

// Read from standard input or a .txt there is no name to go by: each
// format is told from its content, our own tab-separated text too, a
// quoted side and a lone quote as written.
TEST(RoundTrip, WithoutANameEveryFormatIsToldFromItsContent) {
  for (const Writer& writer : kWriters) {
    for (const char* name : {"", "cards.txt"}) {
      const std::string written = writer.write(kCards);
      const cardformats::Reading reading = ReadAuto(written, name);
      const std::string what = std::string(writer.name) + " as '" + name + "'";
      EXPECT_EQ(reading.format, writer.format) << what << ": " << reading.description;
      ExpectSameCards(reading, kCards, what);
    }
  }
}

TEST(RoundTrip, KvtmlHasTheDocumentKWordQuizOpens) {
  const std::string xml = cardformats::WriteKvtml({{"a", "b"}}, "T");
  for (const char* part : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                           "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">",
                           "<kvtml version=\"2.0\">", "<generator>Lexmora</generator>", "<title>T</title>",
                           "<identifier id=\"0\">", "<name>Side 1</name>", "<identifier id=\"1\">",
                           "<name>Side 2</name>", "<entry id=\"0\">", "<translation id=\"1\">",
                           "</name>\n   <locale>en</locale>\n  </identifier>\n  <identifier id=\"1\">"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);

  // XML forbids the controls below U+0020 but tab, LF and CR even as
  // references: they are never written, and the rest reads back.
  const std::string controls = cardformats::WriteKvtml({{"a\x01"
                                                         "b\tc\rd",
                                                         "\x1F"}},
                                                       "T");
  EXPECT_EQ(controls.find("&#1;"), std::string::npos);
  EXPECT_EQ(controls.find("&#31;"), std::string::npos);
  cardformats::ReadOptions kvtml;
  kvtml.format = cardformats::Format::Kvtml;
  ExpectSameCards(cardformats::Read(controls, kvtml), {{"ab\tc\rd", ""}}, "controls");
}

TEST(RoundTrip, WritersLayOutLinesAsTheirFormatsSay) {
  const std::vector<CardText> cards = {{"a", "b c"}, {"x,y", " z"}};
  EXPECT_EQ(cardformats::WriteTsv(cards), "a\tb c\nx,y\t z\n");
  EXPECT_EQ(cardformats::WriteCsv(cards), "a,b c\r\n\"x,y\",\" z\"\r\n");
  EXPECT_EQ(cardformats::WriteAnki({{"#a", "b\"c"}, {"p", "q"}}),
            "#separator:tab\n#html:false\n#columns:Side 1\tSide 2\n\"#a\"\t\"b\"\"c\"\np\tq\n");
}

}  // namespace
