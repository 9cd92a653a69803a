// Any bytes as an Anki package and as a Mnemosyne card set, with the
// first two fields and with fields chosen by name and number; and, so that
// the fuzzer reaches past the archive's checksums, the same bytes as the
// collection of a package and as the cards.xml of a card set.
//
// Besides crashes, sanitizer reports, hangs and memory past the fuzzer's
// limit, this fails when
// - a package that cannot be read gives rows as well, or a fault without
//   saying why;
// - notes are not numbered in order from 1, or a note is both a row and
//   left out or bad;
// - a row's text holds white space other than single spaces between words;
// - the rows that are cards, written as either package, are read back as
//   other cards;
// - the same bytes as cards.xml, read by the card set's own XML scanner and
//   by pugixml (a full XML parser, held as the reference), give another
//   verdict or other log entries: a document pugixml refuses must be
//   refused; one the scanner takes must give pugixml the same facts (with
//   the fields a reader takes), cards, card type names and media; the
//   scanner may refuse what pugixml takes only for a rule of XML that
//   pugixml does not check.
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "command/formats/mnemosyne_log.h"
#include "command/formats/packages.h"
#include "command/formats/readers.h"
#include "command/formats/zip_archive.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "package fuzzer";
using fuzz_checks::Fail;

void Check(const cardformats::PackageRead& read) {
  if (!read.table.faults.empty()) {
    if (!read.table.empty()) Fail(kFuzzer, "rows from a package that cannot be read");
    for (const cardformats::Fault& fault : read.table.faults) {
      if (fault.message.empty()) Fail(kFuzzer, "a fault that says nothing");
    }
    return;
  }
  std::set<std::size_t> numbers;
  std::size_t last = 0;
  for (const cardformats::Table::Row row : read.table) {
    if (row.line <= last)
      Fail(kFuzzer, "note " + std::to_string(row.line) + " after " + std::to_string(last));
    last = row.line;
    numbers.insert(row.line);
    for (const std::string_view field : row.fields) {
      if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) Fail(kFuzzer, "a space at an end");
      if (field.find("  ") != std::string::npos || field.find_first_of("\t\r\n\f") != std::string::npos)
        Fail(kFuzzer, "white space left: " + std::string(field));
    }
  }
  for (const auto* list : {&read.table.leftOut, &read.table.badRows}) {
    for (const cardformats::Fault& note : *list) {
      if (note.line == 0 || !numbers.insert(note.line).second)
        Fail(kFuzzer, "note " + std::to_string(note.line) + " twice or unnumbered");
    }
  }
  if (!numbers.empty() && *numbers.rbegin() != numbers.size())
    Fail(kFuzzer, "notes not numbered from 1 in order");
}

// The rows' cards that a package can carry as they are: no control
// character (the command refuses those).
std::vector<cardformats::CardText> Writable(const cardformats::PackageRead& read) {
  std::vector<cardformats::CardText> cards;
  for (const cardformats::CardText& card : fuzz_checks::Cards(read.table, "")) {
    const auto control = [](const std::string& side) {
      return std::any_of(side.begin(), side.end(), [](char c) { return c >= 0 && c < 0x20; });
    };
    if (!control(card.side1) && !control(card.side2)) cards.push_back(card);
  }
  return cards;
}

void CheckWritten(const std::vector<cardformats::CardText>& cards) {
  if (cards.empty()) return;
  fuzz_checks::CheckSameCards(
      kFuzzer, "an Anki package",
      cardformats::ReadAnkiPackage(cardformats::WriteAnkiPackage(cards, "deck", 0), {}).table, cards);
  fuzz_checks::CheckSameCards(
      kFuzzer, "a card set",
      cardformats::ReadMnemosyneCards(cardformats::WriteMnemosyneCards(cards, "deck"), {}).table, cards);
}

// The fields both readers take of a fact: the card types' keys, and one
// of a card type that has none to take.
const std::vector<std::string> kKeys = {"f", "b", "p_1", "m_1", "n", "text"};

// A card set's log entries as lines of text, to compare two readers' by.
using Entries = std::vector<std::string>;

Entries EntriesOf(const cardformats::CardsLog& log) {
  Entries entries;
  for (const cardformats::CardsLog::Fact& fact : log.facts) {
    std::string line = "fact " + std::string(fact.id) + ":";
    for (std::uint32_t i = fact.first; i < fact.first + fact.count; ++i)
      line += " " + std::string(log.fields[i].key) + "=" + std::string(log.fields[i].text) + ";";
    entries.push_back(line);
  }
  for (const cardformats::CardsLog::Card& card : log.cards)
    entries.push_back("card " + std::string(card.fact) + " " + std::string(card.type));
  for (const cardformats::CardsLog::CardTypeName& type : log.typeNames)
    entries.push_back("type " + std::string(type.id) + " " + std::string(type.name));
  if (log.media) entries.push_back("media");
  return entries;
}

// An element's text as a reader of the log takes it: its character data
// and CDATA up to its first child element.
std::string TextOf(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node part = element.first_child(); part && part.type() != pugi::node_element;
       part = part.next_sibling()) {
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  }
  return text;
}

int TypeOf(const char* value) {
  std::string_view text = value;
  while (!text.empty() && std::string_view(" \t\r\n").find(text.front()) != std::string_view::npos)
    text.remove_prefix(1);
  while (!text.empty() && std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos)
    text.remove_suffix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  int type = 0;
  return std::from_chars(text.data(), text.data() + text.size(), type).ec == std::errc() ? type : 0;
}

// The entries pugixml finds in `xml`, read by the same rules as the
// scanner's reader; false when pugixml refuses the document, with
// `noLog` set when its root is no <openSM2sync>.
bool PugixmlEntries(std::string_view xml, Entries& entries, bool& noLog) {
  pugi::xml_document document;
  // Text kept as written: no line ends or attribute values normalised, and
  // white space alone kept as text.
  const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;
  if (!document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8)) return false;
  const pugi::xml_node root = document.document_element();
  noLog = std::string_view(root.name()) != "openSM2sync";
  if (noLog) return true;
  Entries facts, cards, types;
  bool media = false;
  for (const pugi::xml_node log : root.children("log")) {
    switch (TypeOf(log.attribute("type").value())) {
      case 16: {
        std::string line = std::string("fact ") + log.attribute("o_id").value() + ":";
        std::set<std::string> taken;
        for (const pugi::xml_node field : log.children()) {
          if (field.type() == pugi::node_element &&
              std::find(kKeys.begin(), kKeys.end(), field.name()) != kKeys.end() &&
              taken.insert(field.name()).second)
            line += std::string(" ") + field.name() + "=" + TextOf(field) + ";";
        }
        facts.push_back(line);
        break;
      }
      case 6:
        cards.push_back(std::string("card ") + log.attribute("fact").value() + " " +
                        log.attribute("card_t").value());
        break;
      case 22:
        types.push_back(std::string("type ") + log.attribute("o_id").value() + " " +
                        (log.child("name") ? TextOf(log.child("name")) : std::string()));
        break;
      case 13: media = true; break;
      default: break;
    }
  }
  entries = facts;
  entries.insert(entries.end(), cards.begin(), cards.end());
  entries.insert(entries.end(), types.begin(), types.end());
  if (media) entries.push_back("media");
  return true;
}

// The rules of XML the scanner holds a document to and pugixml does not.
bool PugixmlDoesNotCheck(const std::string& why) {
  for (const char* rule :
       {"a document type declaration", "an '&' that begins no reference", "text outside the root element",
        "a second root element", "a CDATA section outside the root element", "is given twice",
        "a '<' in the value of", "elements nested more than"}) {
    if (why.find(rule) != std::string::npos) return true;
  }
  return false;
}

void CheckAgainstPugixml(std::string_view xml) {
  // pugixml ends its strings at a NUL, which XML cannot hold: such a
  // document is no test of the scanner.
  if (xml.find('\0') != std::string_view::npos) return;
  cardformats::CardsLog log;
  std::string why;
  const bool scanned = cardformats::ReadCardsLog(xml, kKeys, log, why);
  const bool noLog = !scanned && why == "cards.xml holds no log of a card set";
  Entries expected;
  bool pugixmlNoLog = false;
  const bool parsed = PugixmlEntries(xml, expected, pugixmlNoLog);
  if (!parsed) {
    if (scanned || noLog) Fail(kFuzzer, "the scanner takes what pugixml refuses");
    return;
  }
  if (!scanned && !noLog) {
    if (!PugixmlDoesNotCheck(why)) Fail(kFuzzer, "the scanner refuses what pugixml takes: " + why);
    return;
  }
  if (noLog != pugixmlNoLog) Fail(kFuzzer, "the scanner and pugixml disagree on the root");
  if (scanned && EntriesOf(log) != expected) {
    std::string both = "other entries than pugixml's:";
    for (const std::string& line : EntriesOf(log)) both += "\n  scanner: " + line;
    for (const std::string& line : expected) both += "\n  pugixml: " + line;
    Fail(kFuzzer, both);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckAgainstPugixml(bytes);
  const std::string archives[] = {std::string(bytes), cardformats::WriteZip({{"collection.anki2", bytes}}),
                                  cardformats::WriteZip({{"cards.xml", bytes}})};
  for (const std::string& archive : archives) {
    // What `auto` tells from the central directory holds every package
    // the zip library reads; an archive the library refuses may still be
    // told as one, and the reader then says why it cannot be read.
    const cardformats::PackageKind kind = cardformats::IdentifyPackage(archive);
    const cardformats::Format told = cardformats::ZipHolds(archive);
    if ((kind == cardformats::PackageKind::Anki && told != cardformats::Format::Apkg) ||
        (kind == cardformats::PackageKind::Mnemosyne && told != cardformats::Format::Mnemosyne))
      Fail(kFuzzer, "auto misses a package the zip library reads");
    for (const cardformats::FieldChoice& choice :
         {cardformats::FieldChoice{}, cardformats::FieldChoice{"Back", "1"},
          cardformats::FieldChoice{"m_1", "f"}}) {
      const cardformats::PackageRead anki = cardformats::ReadAnkiPackage(archive, choice);
      Check(anki);
      const cardformats::PackageRead mnemosyne = cardformats::ReadMnemosyneCards(archive, choice);
      Check(mnemosyne);
      if (choice.empty()) {
        CheckWritten(Writable(anki));
        CheckWritten(Writable(mnemosyne));
      }
    }
  }
  return 0;
}
