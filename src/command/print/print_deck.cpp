#include "command/print/print_deck.h"

#include <algorithm>

#include "core/card_record.h"
#include "core/files/windows1252.h"

namespace cardprint {

using cardcore::CardRecordSize;

PrintDeck::PrintDeck(std::string bytes) : bytes_(std::move(bytes)) {
  cardsInFile_ = cardcore::CardsInLength(static_cast<std::int64_t>(bytes_.size()));
  cards_ = static_cast<int>(std::min<long long>(cardsInFile_, cardcore::MaxCards));
}

std::string PrintDeck::Side(int card, int side) const {
  const std::string_view record =
      std::string_view(bytes_).substr(static_cast<std::size_t>(card) * CardRecordSize, CardRecordSize);
  return windows1252::ToUtf8(cardcore::ShownText(cardcore::SideBytes(record, side)));
}

std::string PrintDeck::Problem() const {
  if (cardsInFile_ > cardcore::MaxCards) {
    return "holds " + std::to_string(cardsInFile_) + " cards, more than the " +
           std::to_string(cardcore::MaxCards) + " a card file holds; the first " +
           std::to_string(cardcore::MaxCards) + " are printed";
  }
  if (const std::size_t part = bytes_.size() % CardRecordSize; part != 0) {
    return "card " + std::to_string(cardsInFile_) + " (byte " + std::to_string(bytes_.size() - part) +
           ") is cut short: the file ends " + std::to_string(part) +
           " bytes into it; it is printed as far as it goes";
  }
  return {};
}

}  // namespace cardprint
