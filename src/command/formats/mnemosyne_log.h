// A Mnemosyne card set's cards.xml as the log entries its reader takes:
// the facts with their fields, the cards with the facts and card types
// they name, the names of cloned card types, and whether the set logs
// media files.  Read in one pass over the document (XmlScanner), with no
// tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"

namespace cardformats {

struct CardsLog {
  struct Field {
    std::string_view key;   // the element's name: "f", "b", "m_1" ...
    std::string_view text;  // its HTML, references decoded
  };
  struct Fact {
    std::string_view id;
    std::uint32_t first = 0;  // its fields are fields[first] to fields[first + count - 1], in their order
    std::uint32_t count = 0;
  };
  struct Card {
    std::string_view fact;
    std::string_view type;  // "1", "2", a clone's "1::name" ...
  };
  struct CardTypeName {
    std::string_view id;
    std::string_view name;
  };
  std::vector<Fact> facts;  // each in the document's order
  std::vector<Field> fields;
  std::vector<Card> cards;
  std::vector<CardTypeName> typeNames;
  bool media = false;  // a media file is logged
  Table kept;          // the decoded texts the views above see, kept as a table keeps text
};

// The log entries of `xml` (which must outlive `log`) into `log`: the
// children <log> of the root <openSM2sync>, by their attribute `type`,
// the number it holds (white space around it allowed, as Mnemosyne reads
// it): 16 a fact (its o_id, and as its fields those of its child elements
// that `keys` names, the first of each name, in their order), 6 a card
// (its fact and card_t), 22 a card type (its o_id and the text of its
// first child <name>), 13 a media file.  A missing attribute is empty; a
// field's text is all the character data of its element that comes before
// any element inside it.  Other entries, other elements and anything else
// the root holds are passed over, and so keep no memory.  False with `why`
// when `xml` is not well-formed ("cards.xml is not well-formed XML: line
// 3: ..."), or when its root is no <openSM2sync> ("cards.xml holds no log
// of a card set").
bool ReadCardsLog(std::string_view xml, const std::vector<std::string>& keys, CardsLog& log, std::string& why);

}  // namespace cardformats
