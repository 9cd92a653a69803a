// Every writer's file read back, as `auto` reads it, gives the texts
// written: the cases are texts that break naive quoting, detection or
// escaping.
#include <gtest/gtest.h>

#include "command/formats/card_table.h"

namespace {

using cardformats::CardText;
using cardformats::Format;
using cardformats::Table;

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

Table Read(const cardformats::Detected& detected, std::string_view text) {
  switch (detected.format) {
    case Format::Tsv: return cardformats::ReadTsv(text);
    case Format::Csv: return cardformats::ReadCsv(text, detected.separator);
    case Format::Anki: return cardformats::ReadAnki(text);
    case Format::Kvtml: return cardformats::ReadKvtml(text);
  }
  return {};
}

void ExpectSameCards(const Table& table, const std::vector<CardText>& cards, const std::string& what) {
  EXPECT_TRUE(table.faults.empty()) << what;
  ASSERT_EQ(table.rows.size(), cards.size()) << what;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    ASSERT_EQ(table.rows[i].fields.size(), 2u) << what << ", card " << i;
    EXPECT_EQ(table.rows[i].fields[0], cards[i].side1) << what << ", card " << i;
    EXPECT_EQ(table.rows[i].fields[1], cards[i].side2) << what << ", card " << i;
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
      cardformats::Detected detected = cardformats::DetectFormat(written, writer.fileName);
      EXPECT_EQ(detected.format, writer.format) << what << ": " << detected.description;
      ExpectSameCards(Read(detected, written), cards, what + " (read as " + detected.description + ")");
    }
  }
}

// Read from standard input there is no name to go by.
TEST(RoundTrip, WithoutANameCsvAnkiAndKvtmlAreToldFromTheirContent) {
  for (const Writer& writer : kWriters) {
    if (writer.format == Format::Tsv) continue;  // quotes at a side's start are the one thing it cannot carry
    const std::string written = writer.write(kCards);
    cardformats::Detected detected = cardformats::DetectFormat(written, "-");
    EXPECT_EQ(detected.format, writer.format) << writer.name << ": " << detected.description;
    ExpectSameCards(Read(detected, written), kCards, std::string(writer.name) + " from standard input");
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
  ExpectSameCards(cardformats::ReadKvtml(controls), {{"ab\tc\rd", ""}}, "controls");
}

TEST(RoundTrip, WritersLayOutLinesAsTheirFormatsSay) {
  const std::vector<CardText> cards = {{"a", "b c"}, {"x,y", " z"}};
  EXPECT_EQ(cardformats::WriteTsv(cards), "a\tb c\nx,y\t z\n");
  EXPECT_EQ(cardformats::WriteCsv(cards), "a,b c\r\n\"x,y\",\" z\"\r\n");
  EXPECT_EQ(cardformats::WriteAnki({{"#a", "b\"c"}, {"p", "q"}}),
            "#separator:tab\n#html:false\n#columns:Side 1\tSide 2\n\"#a\"\t\"b\"\"c\"\np\tq\n");
}

}  // namespace
