// Mnemosyne's card sets read: cards.xml's log entries, the facts in their
// order, each made a row by its cards' type.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/formats/mnemosyne_log.h"
#include "command/formats/package_notes.h"
#include "command/formats/xml_scan.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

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

// The keys of the fields any of them takes, each once.
const std::vector<std::string>& AllKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (const CardType& type : CardTypes()) {
      for (const std::string& key : type.keys) {
        if (std::find(all.begin(), all.end(), key) == all.end()) all.push_back(key);
      }
    }
    return all;
  }();
  return keys;
}

const CardType* Builtin(std::string_view id) {
  const std::string_view base = id.substr(0, id.find("::"));
  for (const CardType& type : CardTypes()) {
    if (type.id == base) return &type;
  }
  return nullptr;
}

// Each fact's first card, by the fact's id: an open table of at least
// twice as many slots as cards, made once the cards are all known.  What
// a probe compares is kept beside the table, a card after another as the
// cards come: each card's fact's id copied side by side with half of its
// hash, and its card type already found among Mnemosyne's own.  As a set
// lists its cards in the order of their facts, the facts then find their
// cards reading these forward, and only the slots (four bytes each) are
// read out of order, rather than a card's entry in the document each.
class FactCards {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit FactCards(const std::vector<CardsLog::Card>& cards) {
    std::size_t size = 16;
    while (size < 2 * cards.size()) size *= 2;
    slots_.assign(size, 0);
    std::size_t length = 0;
    for (const CardsLog::Card& card : cards) length += card.fact.size();
    ids_.reserve(length);
    keys_.reserve(cards.size());
    types_.reserve(cards.size());
    const CardType* builtin = nullptr;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const std::size_t hash = std::hash<std::string_view>()(cards[i].fact);
      std::uint32_t& slot = slots_[At(hash, cards[i].fact)];
      if (slot == 0) slot = static_cast<std::uint32_t>(i + 1);
      keys_.push_back({Check(hash), static_cast<std::uint32_t>(ids_.size()),
                       static_cast<std::uint32_t>(cards[i].fact.size())});
      ids_.append(cards[i].fact);
      // Most cards are of the type of the card before.
      if (i == 0 || !SameName(cards[i].type, cards[i - 1].type)) builtin = Builtin(cards[i].type);
      types_.push_back(builtin);
    }
  }
  // The place of the first card of the fact `fact`, or kNone.
  std::size_t Find(std::string_view fact) const {
    const std::uint32_t slot = slots_[At(std::hash<std::string_view>()(fact), fact)];
    return slot == 0 ? kNone : slot - 1;
  }
  // The card type of the card at `card`, when it is one of Mnemosyne's own.
  const CardType* BuiltinType(std::size_t card) const { return types_[card]; }

 private:
  struct Key {
    std::uint32_t check;  // the hash's half that does not choose the slot
    std::uint32_t at;     // where the fact's id is in ids_, and its size
    std::uint32_t size;
  };
  static std::uint32_t Check(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  // The slot holding `fact`, or the empty one where it would go.
  std::size_t At(std::size_t hash, std::string_view fact) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t check = Check(hash);
    std::size_t at = hash & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      const Key& key = keys_[slots_[at] - 1];
      if (key.check == check && std::string_view(ids_).substr(key.at, key.size) == fact) break;
    }
    return at;
  }
  std::vector<std::uint32_t> slots_;  // a card's place from 1; 0 for an empty slot
  std::vector<Key> keys_;
  std::vector<const CardType*> types_;
  std::string ids_;
};

// Whether a field holds more than white space, which an XML reader may
// give for an element with nothing in it.
bool Holds(std::string_view field) { return field.find_first_not_of(" \t\r\n") != std::string_view::npos; }

// The fact's field `key` (the first of that name), empty when it has none.
std::string_view FieldOf(const CardsLog& log, const CardsLog::Fact& fact, std::string_view key) {
  for (std::uint32_t i = fact.first; i < fact.first + fact.count; ++i) {
    if (log.fields[i].key == key) return log.fields[i].text;
  }
  return {};
}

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
  CardsLog log;
  if (!ReadCardsLog(xml, AllKeys(), log, why)) return fault(why);
  read.media = read.media || log.media;
  if (log.facts.size() > kMostNotes) {
    read = PackageRead();
    return fault("it holds more than " + std::to_string(kMostNotes) + " facts");
  }

  // Each fact's card type is its cards'; a clone's name is in its entry
  // (the last that names it).
  std::unordered_map<std::string_view, std::string_view> typeNames;
  for (const CardsLog::CardTypeName& type : log.typeNames) typeNames[type.id] = type.name;
  const FactCards factCards(log.cards);
  read.table.Reserve(log.facts.size(), 2 * log.facts.size());
  // Each card type's fields for the sides, found among its keys once.
  std::vector<std::optional<ChosenFields>> chosen(CardTypes().size());
  std::size_t number = 0;
  PackageNote note;
  for (const CardsLog::Fact& fact : log.facts) {
    note.number = ++number;
    const std::size_t card = factCards.Find(fact.id);
    const std::string_view* typeId = card == FactCards::kNone ? nullptr : &log.cards[card].type;
    const CardType* type = card == FactCards::kNone ? nullptr : factCards.BuiltinType(card);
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
    // The fields view the document, as the table copies what it keeps.
    note.fields.clear();
    for (const std::string& key : type->keys) note.fields.push_back(FieldOf(log, fact, key));
    note.names = &type->keys;
    note.typeName = type->name;
    note.typeKnown = true;
    const std::size_t before = read.table.size();
    std::optional<ChosenFields>& sides = chosen[static_cast<std::size_t>(type - CardTypes().data())];
    if (!sides) sides = ChooseFields(&type->keys, choice.empty() ? type->sides : choice);
    AddNote(note, *sides, read);
    if (choice.empty() && type->id == "3" && read.table.size() > before &&
        (Holds(note.fields[1]) || Holds(note.fields[3]))) {
      read.partsLeftOut = true;
    }
  }
  return read;
}

}  // namespace cardformats
