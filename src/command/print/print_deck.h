// A deck as the printer takes it: the card file's bytes read whole, and
// each card's two texts as the window shows them, in UTF-8.  Nothing per
// card is kept beyond the file's bytes: a text is made when it is drawn.
// Plain C++.
#pragma once

#include <string>
#include <string_view>

#include "core/card_record.h"

namespace cardprint {

class PrintDeck {
 public:
  // The deck whose card file holds `bytes`.  A part of a record at the end
  // counts as a card, as the window counts it, its missing bytes zeros;
  // cards past the most a card file holds are left out.
  explicit PrintDeck(std::string bytes);

  // The cards to print.
  int Cards() const { return static_cast<int>(length_.reachable); }
  // The text of side 1 or 2 of card `card` (from 0), as UTF-8.
  std::string Side(int card, int side) const;

  // What the card file holds that the printout cannot show as it is, as a
  // sentence for the user, or "" when it is sound: a last card cut short,
  // more cards than a card file holds.
  std::string Problem() const;

 private:
  std::string bytes_;
  cardcore::DeckLength length_;
};

}  // namespace cardprint
