// Mnemosyne's card sets read: cards.xml's log entries, the facts in their
// order, each made a row by its cards' type.
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/formats/package_notes.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

// The log entries' types a card set holds.
constexpr int kAddedCard = 6;
constexpr int kAddedMediaFile = 13;
constexpr int kAddedFact = 16;
constexpr int kAddedCardType = 22;

// Mnemosyne's own card types, by id; a clone's id is its parent's, "::"
// and its name.
struct CardType {
  std::string_view id;
  std::string_view name;
  std::vector<std::string> keys;  // the fact's fields, in their order
  FieldChoice sides;              // the fields a card's sides come from
};
const std::vector<CardType>& CardTypes() {
  static const std::vector<CardType> types = {
      {"1", "Front-to-back only", {"f", "b"}, {"f", "b"}},
      {"2", "Front-to-back and back-to-front", {"f", "b"}, {"f", "b"}},
      {"3", "Vocabulary", {"f", "p_1", "m_1", "n"}, {"f", "m_1"}},
      {"4", "Map", {}, {}},
      {"5", "Cloze deletion", {}, {}},
      {"6", "Sentence", {}, {}},
      {"7", "M-sided", {}, {}},
  };
  return types;
}

const CardType* Builtin(std::string_view id) {
  const std::string_view base = id.substr(0, id.find("::"));
  for (const CardType& type : CardTypes()) {
    if (type.id == base) return &type;
  }
  return nullptr;
}

// Each fact's card type, by the fact's id: an open table of at least twice
// as many slots as cards, made once the cards are all known, the first
// card of a fact giving its type; one allocation for all, where a map
// would make one a card.
class FactTypes {
 public:
  struct Card {
    std::string_view fact, type;
  };
  explicit FactTypes(const std::vector<Card>& cards) {
    std::size_t size = 16;
    while (size < 2 * cards.size()) size *= 2;
    slots_.assign(size, nullptr);
    for (const Card& card : cards) {
      const Card*& slot = slots_[Slot(card.fact)];
      if (slot == nullptr) slot = &card;
    }
  }
  // The type of the fact `fact`, or null when no card names it.
  const std::string_view* Find(std::string_view fact) const {
    const Card* card = slots_[Slot(fact)];
    return card == nullptr ? nullptr : &card->type;
  }

 private:
  // The slot holding `fact`, or the empty one where it would go.
  std::size_t Slot(std::string_view fact) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = std::hash<std::string_view>()(fact) & mask;
    while (slots_[at] != nullptr && slots_[at]->fact != fact) at = (at + 1) & mask;
    return at;
  }
  std::vector<const Card*> slots_;
};

}  // namespace

PackageRead ReadMnemosyneCards(std::string_view bytes, const FieldChoice& choice) {
  PackageRead read;
  const auto fault = [&](const std::string& why) {
    read.table.faults.push_back({0, "cannot be read as a Mnemosyne card set: " + why});
    return std::move(read);
  };
  ZipReader zip(bytes);
  if (!zip.Ok()) return fault("not a zip archive (" + zip.Error() + ")");
  std::string xml, why;
  std::size_t budget = kMaxCardsXml;
  if (!zip.Unpack("cards.xml", budget, xml, why)) return fault(why);
  for (const std::string& name : zip.Names()) {
    if (name != "cards.xml" && name != "METADATA") read.media = true;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_minimal | pugi::parse_escapes);
  if (!parsed) return fault(std::string("cards.xml is not well-formed XML: ") + parsed.description());
  const pugi::xml_node root = document.child("openSM2sync");
  if (!root) return fault("cards.xml holds no log of a card set");

  // Each fact's card type is its cards'; a clone's name is in its entry.
  // Keys and values are the document's own strings, which outlive both.
  // The facts are kept in their order for the second pass.
  std::unordered_map<std::string_view, std::string_view> typeNames;
  std::vector<FactTypes::Card> cards;
  cards.reserve(xml.size() / 256);
  std::vector<pugi::xml_node> facts;
  facts.reserve(xml.size() / 256);
  for (const pugi::xml_node log : root.children("log")) {
    const int type = log.attribute("type").as_int();
    if (type == kAddedFact) {
      facts.push_back(log);
    } else if (type == kAddedCard) {
      cards.push_back({log.attribute("fact").value(), log.attribute("card_t").value()});
    } else if (type == kAddedCardType) {
      typeNames[log.attribute("o_id").value()] = log.child_value("name");
    } else if (type == kAddedMediaFile) {
      read.media = true;
    }
  }

  const FactTypes factTypes(cards);
  std::size_t number = 0;
  std::vector<std::string_view> fields;
  for (const pugi::xml_node log : facts) {
    if (number == kMostNotes) {
      read = PackageRead();
      return fault("it holds more than " + std::to_string(kMostNotes) + " facts");
    }
    PackageNote note;
    note.number = ++number;
    const std::string_view* typeId = factTypes.Find(log.attribute("o_id").value());
    const CardType* type = typeId == nullptr ? nullptr : Builtin(*typeId);
    if (type == nullptr || type->keys.empty()) {
      std::string name = typeId == nullptr ? std::string() : std::string(*typeId);
      if (type != nullptr) name = std::string(type->name);
      if (const auto clone = typeNames.find(typeId == nullptr ? "" : *typeId);
          clone != typeNames.end() && !clone->second.empty()) {
        name = std::string(clone->second);
      }
      if (type != nullptr && type->id == "5") {
        read.table.leftOut.push_back({note.number, "a cloze note has no two sides"});
        ++read.table.skipped.clozeNotes;
        continue;
      }
      read.table.leftOut.push_back(
          {note.number,
           (typeId == nullptr ? std::string("a fact with no card")
                              : "cards of the type '" + name + "', which has no front and back to take")});
      ++read.table.skipped.otherNotes;
      continue;
    }
    // The fields are the document's strings, as the table copies what it keeps.
    fields.clear();
    for (const std::string& key : type->keys) fields.emplace_back(log.child_value(key.c_str()));
    note.fields = fields;
    note.names = &type->keys;
    note.typeName = type->name;
    note.typeKnown = true;
    const std::size_t before = read.table.size();
    AddNote(note, choice.empty() ? type->sides : choice, read);
    if (choice.empty() && type->id == "3" && read.table.size() > before &&
        (!fields[1].empty() || !fields[3].empty())) {
      read.partsLeftOut = true;
    }
  }
  return read;
}

}  // namespace cardformats
