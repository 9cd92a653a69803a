/*
 * Holds the deck's bytes with their measured length and cuts a record out of them for each text
 * asked for, converting it from Windows-1252 on the way.
 */
#include "command/print/print_deck.h"

#include <algorithm>

#include "core/card_record.h"
#include "core/files/windows1252.h"

namespace cardprint {

using cardcore::CardRecordSize;

// length_ measures bytes_, not the moved-from parameter; this relies on bytes_ being declared
// first.
PrintDeck::PrintDeck(std::string bytes)
    : bytes_(std::move(bytes)), length_(cardcore::MeasureDeck(static_cast<std::int64_t>(bytes_.size()))) {}

std::string PrintDeck::Side(int card, int side) const {
  // A short last record is clipped, not padded; `card` must be below Cards(), since substr throws
  // past the end.
  const std::string_view record =
      std::string_view(bytes_).substr(static_cast<std::size_t>(card) * CardRecordSize, CardRecordSize);
  return windows1252::ToUtf8(cardcore::ShownText(cardcore::SideBytes(record, side)));
}

std::string PrintDeck::Problem() const {
  if (length_.pastLimit > 0) {
    return "card " + std::to_string(cardcore::MaxCards + 1) + " (byte " +
           std::to_string(length_.pastLimitAt) + "): " + cardcore::PastLimitText(length_) + "; the first " +
           std::to_string(cardcore::MaxCards) + " are printed";
  }
  if (length_.partialCard != 0) {
    return "card " + std::to_string(length_.partialCard) + " (byte " + std::to_string(length_.partialAt) +
           "): " + cardcore::PartialCardText(length_) + "; it is printed as far as it goes";
  }
  return {};
}

}  // namespace cardprint
