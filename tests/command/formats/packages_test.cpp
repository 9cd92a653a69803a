// Anki's packages of every generation and Mnemosyne's card sets, each made
// here as the programs make them, read as a reader sees them; archives made
// to hurt (a bomb, lying sizes, names with "..") refused before anything is
// unpacked past the bound; and both writers' packages read back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command/formats/mnemosyne_log.h"
#include "command/formats/package_sides.h"
#include "command/formats/packages.h"
#include "command/formats/sha1.h"
#include "command/formats/zip_archive.h"

namespace {

using cardformats::CardText;
using cardformats::FieldChoice;
using cardformats::PackageRead;

// A SQLite database made by `sql`, as its file's bytes.
std::string Database(const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_int64 size = 0;
  unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
  std::string bytes(reinterpret_cast<char*>(data), static_cast<std::size_t>(size));
  sqlite3_free(data);
  sqlite3_close(db);
  return bytes;
}

std::string Zstd(const std::string& bytes) {
  std::string packed(ZSTD_compressBound(bytes.size()), '\0');
  packed.resize(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 3));
  return packed;
}

std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<cardformats::ZipEntry> list;
  for (const auto& [name, bytes] : entries) list.push_back({name, bytes});
  return cardformats::WriteZip(list);
}

// The notes every generation's package holds, in the order of their ids
// (inserted out of it).  Three note types: Basic, a three-field type whose
// fields' order (ord) is not the order they are listed in, and a cloze type;
// and a note of a type the package does not describe, a cloze by its text.
const char kNotes[] =
    "INSERT INTO notes VALUES (800, 10, 'mixed [sound:x.mp3] words' || char(31) || 'text');"
    "INSERT INTO notes VALUES (100, 10, '<b>chat</b>' || char(31) || 'cat<br>feline');"
    "INSERT INTO notes VALUES (200, 10, 'caf&eacute;&nbsp;au&nbsp;lait' || char(31) || '&lt;coffee&gt; &amp; "
    "milk');"
    "INSERT INTO notes VALUES (300, 11, 'hund' || char(31) || 'dog' || char(31) || 'h&#x28A;nt');"
    "INSERT INTO notes VALUES (400, 12, 'Paris is in France' || char(31) || '');"
    "INSERT INTO notes VALUES (500, 99, 'the {{c2::sun}}' || char(31) || 'star');"
    "INSERT INTO notes VALUES (600, 10, '<img src=\"dog.jpg\">' || char(31) || 'dog');"
    "INSERT INTO notes VALUES (700, 10, '[sound:hund.mp3]' || char(31) || ' <div>[sound:dog.mp3]</div>');"
    "INSERT INTO notes VALUES (900, 10, '{{c1::shown}}' || char(31) || 'as is');";

// The older generations: note types as JSON in col.models.
std::string OlderCollection(const std::string& notes) {
  return Database(
      "CREATE TABLE col (id integer primary key, models text not null);"
      "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null);"
      "INSERT INTO col VALUES (1, '{"
      "\"10\": {\"name\": \"Basic\", \"type\": 0, \"flds\": [{\"name\": \"Front\", \"ord\": 0}, "
      "{\"name\": \"Back\", \"ord\": 1}]},"
      "\"11\": {\"name\": \"Three\", \"type\": 0, \"flds\": [{\"name\": \"Word\", \"ord\": 0}, "
      "{\"name\": \"Reading\", \"ord\": 2}, {\"name\": \"Meaning\", \"ord\": 1}]},"
      "\"12\": {\"name\": \"Cloze\", \"type\": 1, \"flds\": [{\"name\": \"Text\", \"ord\": 0}, "
      "{\"name\": \"Back Extra\", \"ord\": 1}]}}');" +
      notes);
}

// The current generation: note types and fields in tables of their own,
// the kind in the note type's config (field 1: 1 is cloze).
std::string CurrentCollection() {
  return Database(
      std::string(
          "CREATE TABLE col (id integer primary key, models text not null);"
          "INSERT INTO col VALUES (1, '');"
          "CREATE TABLE notetypes (id integer primary key, name text, config blob);"
          "CREATE TABLE fields (ntid integer, ord integer, name text, config blob, primary key (ntid, ord));"
          "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null);"
          "INSERT INTO notetypes VALUES (10, 'Basic', x'1000'), (11, 'Three', x''), (12, 'Cloze', x'0801');"
          "INSERT INTO fields VALUES (10, 1, 'Back', x''), (10, 0, 'Front', x''), (11, 0, 'Word', x''),"
          " (11, 2, 'Reading', x''), (11, 1, 'Meaning', x''), (12, 0, 'Text', x''), (12, 1, 'Back Extra', "
          "x'');") +
      kNotes);
}

// The stub a current package carries for older Ankis: never the deck.
std::string Stub() {
  return OlderCollection(
      "INSERT INTO notes VALUES (1, 10, 'Please update to the latest Anki version' || char(31) || 'stub');");
}

std::vector<std::vector<std::string>> Rows(const PackageRead& read) {
  std::vector<std::vector<std::string>> rows;
  for (const cardformats::Table::Row row : read.table) {
    std::vector<std::string> fields{std::to_string(row.line)};
    fields.insert(fields.end(), row.fields.begin(), row.fields.end());
    rows.push_back(fields);
  }
  return rows;
}

std::vector<std::string> Said(const std::vector<cardformats::Fault>& faults) {
  std::vector<std::string> said;
  for (const cardformats::Fault& fault : faults)
    said.push_back(std::to_string(fault.line) + ": " + fault.message);
  return said;
}

TEST(AnkiPackage, EveryGenerationGivesItsNotesAsAReaderSeesThem) {
  struct Case {
    const char* name;
    std::string package;
    bool media;
  };
  const std::string older = OlderCollection(kNotes);
  const Case cases[] = {
      {"collection.anki2", Zip({{"collection.anki2", older}, {"media", "{}"}}), false},
      {"collection.anki21 beside the stub",
       Zip({{"collection.anki2", Stub()},
            {"collection.anki21", older},
            {"media", "{\"0\": \"dog.jpg\"}"},
            {"0", "JFIF"}}),
       true},
      {"collection.anki21b beside the stub, meta 3",
       Zip({{"collection.anki2", Stub()},
            {"collection.anki21b", Zstd(CurrentCollection())},
            {"meta", "\x08\x03"},
            {"media", Zstd("")}}),
       false},
      // A meta that says less than the package holds: never the stub.
      {"collection.anki21b beside the stub, meta 1",
       Zip({{"collection.anki2", Stub()},
            {"collection.anki21b", Zstd(CurrentCollection())},
            {"meta", "\x08\x01"}}),
       false},
      // The stub listed after the deck, and no meta: the entries tell.
      {"collection.anki21b without meta",
       Zip({{"collection.anki21b", Zstd(CurrentCollection())}, {"collection.anki2", Stub()}}), false},
  };
  const std::vector<std::vector<std::string>> rows = {
      {"1", "chat", "cat feline"},
      {"2", "caf\u00E9 au lait", "<coffee> & milk"},
      {"3", "hund", "dog"},
      {"8", "mixed words", "text"},
      {"9", "{{c1::shown}}", "as is"},
  };
  const std::vector<std::string> leftOut = {
      "4: a cloze note has no two sides",
      "5: a cloze note has no two sides",
      "6: side 1 holds only media (a picture or a sound)",
      "7: side 1 holds only media (a picture or a sound)",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cardformats::IdentifyPackage(c.package), cardformats::PackageKind::Anki);
    const PackageRead read = cardformats::ReadAnkiPackage(c.package, {});
    EXPECT_EQ(Said(read.table.faults), std::vector<std::string>{});
    EXPECT_EQ(Rows(read), rows);
    EXPECT_EQ(Said(read.table.leftOut), leftOut);
    EXPECT_EQ(read.table.skipped.clozeNotes, 2u);
    EXPECT_EQ(read.table.skipped.mediaNotes, 2u);
    EXPECT_EQ(read.media, c.media);

    // Other fields, by name and by number, as the note type names them.
    const PackageRead chosen = cardformats::ReadAnkiPackage(c.package, FieldChoice{"Word", "3"});
    EXPECT_EQ(Rows(chosen), (std::vector<std::vector<std::string>>{{"3", "hund", "h\u028Ant"}}));
    ASSERT_EQ(chosen.table.badRows.size(), 6u);
    EXPECT_EQ(Said(chosen.table.badRows)[0], "1: its note type 'Basic' has no field 'Word'");
  }
}

// Patches every size field of an archive's only entry, local and central,
// as a forger would: `compressed` or `unpacked` or both.
std::string WithSizes(std::string zip, std::uint32_t unpacked) {
  for (std::size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; at += 2) {
    std::size_t offset = 0;
    if (zip.compare(at, 4, "PK\x03\x04", 4) == 0) offset = 22;
    if (zip.compare(at, 4, "PK\x01\x02", 4) == 0) offset = 24;
    if (offset != 0) std::memcpy(zip.data() + at + offset, &unpacked, 4);
  }
  return zip;
}

// zstd frames of `size` zero bytes that do not say how big they are.
std::string ZstdZeros(std::size_t size) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  const std::string zeros(1 << 20, '\0');
  std::string packed(ZSTD_CStreamOutSize(), '\0'), out;
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, zeros.size());
    left -= n;
    ZSTD_inBuffer in{zeros.data(), n, 0};
    const ZSTD_EndDirective end = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
    for (std::size_t remaining = 1; remaining != 0 && (in.pos < in.size || end == ZSTD_e_end);) {
      ZSTD_outBuffer buffer{packed.data(), packed.size(), 0};
      remaining = ZSTD_compressStream2(context, &buffer, &in, end);
      out.append(packed.data(), buffer.pos);
      if (end == ZSTD_e_continue && in.pos == in.size) break;
    }
  }
  ZSTD_freeCCtx(context);
  return out;
}

TEST(AnkiPackage, ArchivesMadeToHurtAreRefusedBeforeTheyUnpack) {
  struct Case {
    const char* name;
    std::string package;
    const char* fault;  // part of the one fault
  };
  const std::string older = OlderCollection(kNotes);
  const std::string one = Zip({{"collection.anki2", older}});
  const Case cases[] = {
      {"no zip", "SQLite format 3", "not a zip archive"},
      {"a zip cut short", one.substr(0, one.size() / 2), "not a zip archive"},
      {"names that climb out or are absolute",
       Zip({{"../collection.anki2", older}, {"/collection.anki2", older}, {"a/../collection.anki2", older}}),
       "it holds no collection.anki2, collection.anki21 or collection.anki21b"},
      {"a meta that names a collection it does not hold, beside the stub",
       Zip({{"collection.anki2", Stub()}, {"meta", "\x08\x03"}}), "its meta names collection.anki21b"},
      {"a size declared past the bound", WithSizes(one, 0x7FFFFFFF), "would unpack to 2048 MiB"},
      {"a size declared smaller than it unpacks", WithSizes(one, 100), "damaged"},
      {"a zstd bomb that does not declare its size",
       Zip({{"collection.anki21b", ZstdZeros(cardformats::kMaxUnpacked + (1 << 20))}, {"meta", "\x08\x03"}}),
       "would unpack past"},
      {"zstd cut short", Zip({{"collection.anki21b", Zstd(older).substr(0, 200)}}), "collection.anki21b is"},
      {"more notes than any deck could take",
       Zip({{"collection.anki2",
             OlderCollection(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i <= 1000000) "
                 "INSERT INTO notes SELECT i, 10, 'a' || char(31) || 'b' FROM n;")}}),
       "it holds more than 1000000 notes"},
      {"no SQLite", Zip({{"collection.anki2", "SQLite format 3" + std::string(5000, 'x')}}), "its collection"},
      {"no notes", Zip({{"collection.anki2", Database("CREATE TABLE col (models text);")}}), "no notes table"},
      {"col.models that is no JSON",
       Zip({{"collection.anki2", Database("CREATE TABLE col (models text); INSERT INTO col VALUES ('{oops');"
                                          "CREATE TABLE notes (id integer primary key, mid, flds);")}}),
       "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PackageRead read = cardformats::ReadAnkiPackage(c.package, {});
    ASSERT_EQ(read.table.faults.size(), 1u);
    EXPECT_NE(read.table.faults[0].message.find(c.fault), std::string::npos) << read.table.faults[0].message;
    EXPECT_TRUE(read.table.empty());
  }
  // What the bomb's entry claims is checked before it is unpacked: the
  // same archive with an honest small size reads.
  EXPECT_TRUE(cardformats::ReadAnkiPackage(one, {}).table.faults.empty());
}

// A card set with a fact of each card type, as Mnemosyne 2 exports it:
// tags, facts, then cards (a both-ways and a vocabulary fact have several).
const char kCardsXml[] =
    "<openSM2sync number_of_entries=\"20\">"
    "<log type=\"10\" o_id=\"t1\"><name>set</name></log>\n"
    "<log type=\"22\" o_id=\"1::mine\"><name>My own</name></log>\n"
    "<log type=\"16\" o_id=\"a\"><f>&lt;b&gt;one&lt;/b&gt;</f><b>uno &amp;amp; more</b></log>\n"
    "<log type=\"16\" o_id=\"b\"><f>two</f><b>dos</b></log>\n"
    "<log type=\"16\" o_id=\"c\"><f>chat</f><p_1>sha</p_1><m_1>cat</m_1><n>a note</n></log>\n"
    "<log type=\"16\" o_id=\"d\"><text>a [cloze] here</text></log>\n"
    "<log type=\"16\" o_id=\"e\"><loc>Paris</loc><blank>x</blank><marked>y</marked></log>\n"
    "<log type=\"16\" o_id=\"f\"><f>three</f><b>tres</b></log>\n"
    "<log type=\"16\" o_id=\"g\"><f>alone</f></log>\n"
    "<log type=\"6\" o_id=\"a.1\" card_t=\"1\" fact=\"a\" fact_v=\"1.1\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"b.1\" card_t=\"2\" fact=\"b\" fact_v=\"2.1\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"b.2\" card_t=\"2\" fact=\"b\" fact_v=\"2.2\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"c.1\" card_t=\"3\" fact=\"c\" fact_v=\"3.1\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"c.2\" card_t=\"3\" fact=\"c\" fact_v=\"3.2\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"d.1\" card_t=\"5\" fact=\"d\" fact_v=\"5.1\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"e.1\" card_t=\"4\" fact=\"e\" fact_v=\"4.1\" tags=\"t1\"/>\n"
    "<log type=\"6\" o_id=\"f.1\" card_t=\"1::mine\" fact=\"f\" fact_v=\"1.1\" tags=\"t1\"/>\n"
    "</openSM2sync>\n";

TEST(MnemosyneCards, EachCardTypeGivesItsSidesOrIsNamed) {
  const std::string set = Zip({{"cards.xml", kCardsXml}, {"METADATA", "card_set_name:set\n"}});
  EXPECT_EQ(cardformats::IdentifyPackage(set), cardformats::PackageKind::Mnemosyne);
  const PackageRead read = cardformats::ReadMnemosyneCards(set, {});
  EXPECT_EQ(Said(read.table.faults), std::vector<std::string>{});
  EXPECT_EQ(
      Rows(read),
      (std::vector<std::vector<std::string>>{
          {"1", "one", "uno & more"}, {"2", "two", "dos"}, {"3", "chat", "cat"}, {"6", "three", "tres"}}));
  EXPECT_EQ(Said(read.table.leftOut), (std::vector<std::string>{
                                          "4: a cloze note has no two sides",
                                          "5: cards of the type 'Map', which has no front and back to take",
                                          "7: a fact with no card",
                                      }));
  EXPECT_TRUE(read.partsLeftOut);
  EXPECT_FALSE(read.media);
  // The vocabulary fact's other keys, by name and number.
  const PackageRead chosen = cardformats::ReadMnemosyneCards(set, FieldChoice{"p_1", "4"});
  EXPECT_EQ(Rows(chosen), (std::vector<std::vector<std::string>>{{"3", "sha", "a note"}}));
  EXPECT_FALSE(chosen.partsLeftOut);
}

// cards.xml written in the other ways XML allows, each fact a card of type
// 1 and each entry's card after it: what the reader takes from each.
TEST(MnemosyneCards, WhatXmlAllowsInAnEntryIsReadAsAnXmlReaderReadsIt) {
  struct Case {
    const char* name;
    std::string fact;  // the entry of the fact with o_id "x"
    std::string card;  // the entry of its card
    std::vector<std::vector<std::string>> rows;
  };
  const std::string card = "<log type=\"6\" o_id=\"x.1\" card_t=\"1\" fact=\"x\"/>";
  const Case cases[] = {
      {"entities and references",
       "<log type=\"16\" o_id=\"x\"><f>caf&#xE9; &amp; &#233;</f><b>&lt;i&gt;tea&lt;/i&gt;</b></log>",
       card,
       {{"1", "caf\u00E9 & \u00E9", "tea"}}},
      {"attributes in single quotes, white space around them",
       "<log type = '16'  o_id='x' ><f>one</f><b>uno</b></log>",
       "<log type=' 6 ' card_t='1' fact='x'></log>",
       {{"1", "one", "uno"}}},
      {"an empty field, and one missing",
       "<log type=\"16\" o_id=\"x\"><f>one</f><b/></log>",
       card,
       {{"1", "one", ""}}},
      {"CDATA and comments in a field",
       "<log type=\"16\" o_id=\"x\"><f>a<!-- note --><![CDATA[<b>b</b> & c]]></f><b>d<?pi?>e</b></log>",
       card,
       {{"1", "ab & c", "de"}}},
      {"white space and comments between entries",
       "\n\t<!-- a fact -->\n<log type=\"16\" o_id=\"x\">\n  <f>one</f>\n  <b>uno</b>\n</log>\r\n",
       card,
       {{"1", "one", "uno"}}},
      {"an id with a reference, a field named twice (the first taken)",
       "<log type=\"16\" o_id=\"x&amp;y\"><f>one</f><f>two</f><b>uno</b></log>",
       "<log type=\"6\" card_t=\"1\" fact=\"x&#38;y\"/>",
       {{"1", "one", "uno"}}},
      {"text after an element inside a field is not the field's",
       "<log type=\"16\" o_id=\"x\"><f>one<i>inside</i>after</f><b>uno</b></log>",
       card,
       {{"1", "one", "uno"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = "<?xml version='1.0' encoding='utf-8'?><openSM2sync number_of_entries=\"2\">" +
                            c.fact + c.card + "</openSM2sync>";
    const PackageRead read = cardformats::ReadMnemosyneCards(Zip({{"cards.xml", xml}}), {});
    EXPECT_EQ(Said(read.table.faults), std::vector<std::string>{});
    EXPECT_EQ(Rows(read), c.rows);
  }
}

// What the log keeps of a fact: the fields of the keys a reader takes, the
// first of each, so that elements no card type takes cost no memory.
TEST(MnemosyneCards, TheLogKeepsOnlyTheFieldsAReaderTakes) {
  cardformats::CardsLog log;
  std::string why;
  ASSERT_TRUE(cardformats::ReadCardsLog(
      "<openSM2sync><log type='16' o_id='x'><a/><f>1</f><a>x</a><f>2</f><b>3</b><n/></log></openSM2sync>",
      {"f", "b"}, log, why))
      << why;
  ASSERT_EQ(log.facts.size(), 1u);
  std::vector<std::string> fields;
  for (const cardformats::CardsLog::Field& field : log.fields)
    fields.push_back(std::string(field.key) + "=" + std::string(field.text));
  EXPECT_EQ(fields, (std::vector<std::string>{"f=1", "b=3"}));
  EXPECT_EQ(log.facts[0].count, 2u);
}

TEST(MnemosyneCards, SetsThatAreNoneAreRefused) {
  struct Case {
    const char* name;
    std::string set;
    const char* fault;
  };
  const Case cases[] = {
      {"a name that climbs out", Zip({{"../cards.xml", kCardsXml}}), "it holds no cards.xml"},
      {"XML cut short", Zip({{"cards.xml", std::string(kCardsXml).substr(0, 300)}}),
       "cards.xml is not well-formed XML: line 5: the element <log> is never closed"},
      {"a field closed by another name",
       Zip({{"cards.xml", "<openSM2sync>\n<log type=\"16\"><f>a</b></log>"}}),
       "cards.xml is not well-formed XML: line 2: the end tag </b> closes the element <f>"},
      {"an entity no card set defines",
       Zip({{"cards.xml", "<openSM2sync><log type=\"16\"><f>&nbsp;</f></log></openSM2sync>"}}),
       "cards.xml is not well-formed XML: line 1: an '&' that begins no reference"},
      {"another document", Zip({{"cards.xml", "<kvtml/>"}}), "cards.xml holds no log of a card set"},
      {"another document, not well-formed", Zip({{"cards.xml", "<kvtml><a></kvtml>"}}), "not well-formed XML"},
      {"a size declared past the bound", WithSizes(Zip({{"cards.xml", kCardsXml}}), 0x40000000),
       "would unpack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PackageRead read = cardformats::ReadMnemosyneCards(c.set, {});
    ASSERT_EQ(read.table.faults.size(), 1u);
    EXPECT_NE(read.table.faults[0].message.find(c.fault), std::string::npos) << read.table.faults[0].message;
  }
}

// Texts that HTML, XML and ids could each get wrong.
const std::vector<CardText> kCards = {
    {"cat", "gato"},        {"<b>not bold</b>", "a & b &amp; c"},
    {"say \"hi\"", "it's"}, {"caf\u00E9 \u20AC 10", "\u0153uvre Stra\u00DFe"},
    {"cat", "gato"},  // the same card twice: two notes still
    {"", "empty side 1"},   {"{{c1::not cloze}}", "[sound:not a sound]"},
};

TEST(PackageWriters, WhatIsWrittenReadsBackAsTheSameCards) {
  const std::string anki = cardformats::WriteAnkiPackage(kCards, "Spanish & more", 1800000000);
  const std::string mnemosyne = cardformats::WriteMnemosyneCards(kCards, "Spanish & more");
  for (const auto& [name, read] : {std::pair{"apkg", cardformats::ReadAnkiPackage(anki, {})},
                                   std::pair{"cards", cardformats::ReadMnemosyneCards(mnemosyne, {})}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(read.table.faults.empty());
    EXPECT_FALSE(read.media);
    // Anki's markup in a side is text in a note that is not a cloze.
    EXPECT_TRUE(read.table.leftOut.empty());
    ASSERT_EQ(read.table.size(), kCards.size());
    for (std::size_t i = 0; i < kCards.size(); ++i) {
      const auto fields = read.table[i].fields;
      EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
                (std::vector<std::string>{kCards[i].side1, kCards[i].side2}))
          << i;
    }
  }
  EXPECT_EQ(cardformats::IdentifyPackage(anki), cardformats::PackageKind::Anki);
  EXPECT_EQ(cardformats::IdentifyPackage(mnemosyne), cardformats::PackageKind::Mnemosyne);
}

// The guids of a package, in its notes' order.
std::vector<std::string> Guids(const std::string& package) {
  cardformats::ZipReader zip(package);
  std::string bytes, why;
  std::size_t budget = 1 << 24;
  EXPECT_TRUE(zip.Unpack("collection.anki2", budget, bytes, why)) << why;
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                      static_cast<sqlite3_int64>(bytes.size()), static_cast<sqlite3_int64>(bytes.size()),
                      SQLITE_DESERIALIZE_READONLY);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT guid FROM notes ORDER BY id", -1, &statement, nullptr);
  std::vector<std::string> guids;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    guids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return guids;
}

TEST(PackageWriters, ASecondExportGivesEachCardTheGuidOfTheFirst) {
  const std::vector<std::string> first = Guids(cardformats::WriteAnkiPackage(kCards, "deck", 1800000000));
  // Later, with a card added in front: the others keep their guids.
  std::vector<CardText> more = kCards;
  more.insert(more.begin(), {"new", "nuevo"});
  const std::vector<std::string> second = Guids(cardformats::WriteAnkiPackage(more, "deck", 1900000000));
  ASSERT_EQ(first.size(), kCards.size());
  ASSERT_EQ(second.size(), more.size());
  EXPECT_EQ(std::vector<std::string>(second.begin() + 1, second.end()), first);
  // The same card twice is two notes, not one note twice.
  EXPECT_NE(first[0], first[4]);
}

TEST(PackageWriters, ManyNotesKeepTheirOrderAndTheirGuidsWhateverTheShareTheyAreMadeIn) {
  // More notes than one statement inserts, not a multiple of it, and
  // alike cards far apart (in other threads' shares).
  std::vector<CardText> cards;
  for (int i = 0; i < 64 * 5 + 7; ++i) {
    cards.push_back(i % 50 == 3 ? CardText{"same", "card"} : CardText{"word " + std::to_string(i), "meaning"});
  }
  const std::string anki = cardformats::WriteAnkiPackage(cards, "deck", 1800000000);
  EXPECT_EQ(Guids(anki), cardformats::CardIds(cards));
  const PackageRead read = cardformats::ReadAnkiPackage(anki, {});
  ASSERT_EQ(read.table.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto fields = read.table[i].fields;
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
              (std::vector<std::string>{cards[i].side1, cards[i].side2}))
        << i;
  }
}

// Every row `sql` gives in `db`, its columns joined by '|'; texts bound
// from `texts` in order.
std::vector<std::string> Query(sqlite3* db, const std::string& sql, const std::vector<std::string>& texts = {}) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  for (std::size_t i = 0; i < texts.size(); ++i)
    sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(), static_cast<int>(texts[i].size()),
                      SQLITE_TRANSIENT);
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row += (column == 0 ? "" : "|") + std::string(text == nullptr ? "NULL" : text);
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  return rows;
}

TEST(PackageWriters, TheCollectionIsADatabaseSqliteFindsSoundHoldingTheDeck) {
  struct Case {
    const char* name;
    std::vector<CardText> cards;
    std::string deck;
  };
  const auto many = [](std::size_t count) {
    std::vector<CardText> cards;
    for (std::size_t i = 0; i < count; ++i)
      cards.push_back({"word " + std::to_string(i % 1000), "meaning of word " + std::to_string(i)});
    return cards;
  };
  // 95 characters, the most a side holds, each escaped to 5 or 6.
  const std::string quotes(95, '"'), ampersands(95, '&');
  std::string spaces(95, ' '), euros;
  spaces[47] = 'x';
  for (int i = 0; i < 95; ++i) euros += "\u20AC";
  const Case cases[] = {
      {"no cards", {}, "empty"},
      {"one card", {{"cat", "gato"}}, "one"},
      // Notes and cards over interior pages over interior pages, and the
      // checksums' index in an order of its own.
      {"as many cards as a card file holds", many(32767), "full"},
      // A deck's name in two of col's columns: past a page, and spilled.
      {"a deck name past a page", kCards, std::string(6000, 'n') + "\x01\"\\"},
      {"sides that escape to long HTML",
       {{quotes, ampersands}, {spaces, std::string(95, '<')}, {euros, "x"}},
       "html"},
      // sfld is a column of INTEGER affinity: numbers in it are numbers.
      {"sides that are numbers",
       {{"42", "a"}, {" 7 ", "b"}, {"3.5", "c"}, {"1e3", "d"}, {"0x10", "e"}, {"-0", "f"}},
       "numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CardText>& cards = c.cards;
    const long long now = 1800000000;
    const std::string package = cardformats::WriteAnkiPackage(cards, c.deck, now);
    cardformats::ZipReader zip(package);
    std::string bytes, why;
    std::size_t budget = cardformats::kMaxUnpacked;
    ASSERT_TRUE(zip.Unpack("collection.anki2", budget, bytes, why)) << why;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    ASSERT_EQ(sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                                  static_cast<sqlite3_int64>(bytes.size()),
                                  static_cast<sqlite3_int64>(bytes.size()), SQLITE_DESERIALIZE_READONLY),
              SQLITE_OK);
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});

    // Each statement in the schema is as SQLite itself keeps it.
    sqlite3* fresh = nullptr;
    sqlite3_open(":memory:", &fresh);
    const std::vector<std::string> schema = Query(db, "SELECT sql FROM sqlite_schema ORDER BY rowid");
    for (const std::string& sql : schema) sqlite3_exec(fresh, sql.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Query(fresh, "SELECT sql FROM sqlite_schema ORDER BY rowid"), schema);
    EXPECT_EQ(Query(db, "SELECT name FROM sqlite_schema ORDER BY rowid"),
              (std::vector<std::string>{"col", "notes", "cards", "revlog", "graves", "ix_notes_usn",
                                        "ix_cards_usn", "ix_revlog_usn", "ix_cards_nid", "ix_cards_sched",
                                        "ix_revlog_cid", "ix_notes_csum"}));

    // The notes and cards as the deck holds them, in its order; sfld as
    // SQLite stores the first side in a column of INTEGER affinity.
    sqlite3_exec(fresh, "CREATE TABLE affinity (x integer); BEGIN", nullptr, nullptr, nullptr);
    for (const CardText& card : cards) Query(fresh, "INSERT INTO affinity VALUES (?)", {card.side1});
    const std::vector<std::string> sfld =
        Query(fresh, "SELECT typeof(x) || '|' || quote(x) FROM affinity ORDER BY rowid");
    const std::vector<std::string> guids = cardformats::CardIds(cards);
    std::vector<std::string> notes, cardRows;
    const std::vector<std::string> dids = Query(db, "SELECT DISTINCT did FROM cards");
    EXPECT_EQ(dids.size(), cards.empty() ? 0u : 1u);
    const std::string did = dids.empty() ? "" : dids[0];
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const std::string id = std::to_string(now * 1000 + static_cast<long long>(i));
      const auto digest = cardformats::Sha1(cards[i].side1);
      const std::uint32_t checksum = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                                     (std::uint32_t{digest[2]} << 8) | digest[3];
      notes.push_back(id + "|" + guids[i] + "|" + std::to_string(now) + "|-1||" +
                      cardformats::HtmlEscaped(cards[i].side1) + "\x1f" +
                      cardformats::HtmlEscaped(cards[i].side2) + "|" + sfld[i] + "|" +
                      std::to_string(checksum) + "|0|");
      cardRows.push_back(id + "|" + id + "|" + did + "|0|" + std::to_string(now) + "|-1|0|0|" +
                         std::to_string(i + 1) + "|0|0|0|0|0|0|0|0|");
    }
    EXPECT_EQ(
        Query(
            db,
            "SELECT id, guid, mod, usn, tags, flds, typeof(sfld), quote(sfld), csum, flags, data FROM notes "
            "ORDER BY id"),
        notes);
    EXPECT_EQ(Query(db, "SELECT * FROM cards ORDER BY id"), cardRows);
    EXPECT_EQ(Query(db, "SELECT count(*) FROM notes WHERE mid != (SELECT min(mid) FROM notes)"),
              std::vector<std::string>{"0"});
    // The deck, named in col's decks, is the one every card is in.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM col WHERE instr(decks, ?) > 0 AND instr(decks, ?) > 0",
                    {"\"id\":" + (did.empty() ? std::string("") : did), std::string(c.deck, 0, 100)}),
              std::vector<std::string>{"1"});
    sqlite3_close(fresh);
    sqlite3_close(db);
  }
}

}  // namespace

namespace {

// An archive of one entry with the 4 bytes at `at` (from the local
// header's start, or from the central directory's when `central`)
// replaced by `value`.
std::string Patched(std::string zip, bool central, std::size_t at, std::uint32_t value) {
  const std::size_t start = central ? zip.find("PK\x01\x02") : 0;
  std::memcpy(zip.data() + start + at, &value, 4);
  return zip;
}

TEST(ZipReader, ArchivesThatDisagreeWithThemselvesAreRefusedOrNamedDamaged) {
  const std::string text(5000, 'x');
  const std::string zip = cardformats::WriteZip({{"a.txt", text}});
  struct Case {
    const char* name;
    std::string archive;
    const char* fault;  // from Error() when it opens, else from Unpack
  };
  std::string otherName = zip;
  otherName[30] = 'b';  // the local header's name
  const Case cases[] = {
      {"a CRC-32 that does not match, in both headers",
       Patched(Patched(zip, false, 14, 0x12345678), true, 16, 0x12345678), "CRC-32"},
      {"a local CRC-32 that disagrees with the directory", Patched(zip, false, 14, 0x12345678),
       "inconsistent"},
      {"a local name that disagrees with the directory", otherName, "inconsistent"},
      {"a local header past the directory", Patched(zip, true, 42, 0x00FFFFF0), "inconsistent"},
      {"a compressed size past the archive",
       Patched(Patched(zip, false, 18, 0x00FFFFF0), true, 20, 0x00FFFFF0), "inconsistent"},
      {"an unknown compression method", Patched(Patched(zip, false, 8, 99), true, 10, 99), "method 99"},
      {"deflated bytes that are not deflate",
       [&] {
         std::string broken = zip;
         for (std::size_t i = 30 + 5; i < 30 + 5 + 20; ++i) broken[i] = '\xff';
         return broken;
       }(),
       "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cardformats::ZipReader reader(c.archive);
    std::string out, why;
    std::size_t budget = 1 << 20;
    if (!reader.Ok()) {
      EXPECT_NE(reader.Error().find(c.fault), std::string::npos) << reader.Error();
      continue;
    }
    EXPECT_FALSE(reader.Unpack("a.txt", budget, out, why));
    EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(budget, std::size_t{1} << 20);
  }
}

TEST(ZipWriter, EntriesOfEveryShapeUnpackAsTheyWere) {
  // Sizes around the writer's pieces of a MiB, text that packs (each
  // piece leaning on the one before) and bytes that do not (stored).
  std::string text, noise;
  for (int i = 0; text.size() < (std::size_t{5} << 20) / 2; ++i) text += "word " + std::to_string(i) + "\t";
  std::uint32_t state = 1;
  while (noise.size() < (std::size_t{3} << 20)) {
    state = state * 1664525u + 1013904223u;
    noise += static_cast<char>(state >> 24);
  }
  const std::size_t mib = std::size_t{1} << 20;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"a piece exactly", text.substr(0, mib)},
      {"a piece and a byte", text.substr(0, mib + 1)},
      {"pieces of text", text},
      {"noise over pieces", noise},
      {"noise, then text", noise.substr(0, mib + 7) + text},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string zip = cardformats::WriteZip({{"a.txt", bytes}, {"b", "beside"}});
    ASSERT_FALSE(zip.empty());
    cardformats::ZipReader reader(zip);
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    EXPECT_EQ(reader.Names(), (std::vector<std::string>{"a.txt", "b"}));
    std::string out, why;
    std::size_t budget = std::size_t{64} << 20;
    ASSERT_TRUE(reader.Unpack("a.txt", budget, out, why)) << why;
    EXPECT_TRUE(out == bytes);
    ASSERT_TRUE(reader.Unpack("b", budget, out, why)) << why;
    EXPECT_EQ(out, "beside");
    // Stored when deflate cannot make it smaller: never much past its size.
    EXPECT_LT(zip.size(), bytes.size() + 200);
  }
}

}  // namespace
