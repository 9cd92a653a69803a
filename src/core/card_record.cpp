/*
 * Divides card files into records, sides and texts by arithmetic on lengths and offsets, and
 * judges texts byte by byte. A record passes through SideBytes, then SideText or ShownText, each
 * returning a view into the caller's bytes, which must outlive it.
 */
#include "core/card_record.h"

#include <algorithm>
#include <cstring>

namespace cardcore {

std::size_t SideTextLength(const char* field) { return ::strnlen(field, SideFieldSize); }

bool HasTerminator(const SideField& field) { return SideTextLength(field.data()) < SideFieldSize; }

std::string_view SideBytes(std::string_view record, int side) {
  const std::size_t from = side == 1 ? 0 : SideFieldSize;
  // A record of 100 bytes gives side 2 five bytes; one of 80 gives it none, where substr would
  // throw.
  return record.size() <= from ? std::string_view() : record.substr(from, SideFieldSize);
}

std::string_view SideText(std::string_view field) {
  // With no NUL, find returns npos, the largest value, and min falls back to the whole field.
  return field.substr(0, std::min(field.find('\0'), field.size()));
}

std::string_view ShownText(std::string_view field) { return SideText(field).substr(0, ShownSideText); }

SideField MakeSideField(std::string_view text) {
  SideField field{};
  // Longer text is cut to 94 bytes, so the zeroed field keeps its NUL.
  const std::size_t length = std::min<std::size_t>(text.size(), SideFieldSize - 1);
  std::memcpy(field.data(), text.data(), length);
  return field;
}

DeckLength MeasureDeck(std::int64_t length) {
  DeckLength deck;
  deck.cards = CardsInLength(length);
  deck.reachable = std::min<std::int64_t>(deck.cards, MaxCards);
  deck.pastLimit = deck.cards - deck.reachable;
  deck.pastLimitAt = static_cast<std::int64_t>(MaxCards) * CardRecordSize;
  const std::int64_t part = length > 0 ? length % CardRecordSize : 0;
  // 573 bytes make 4 cards: card 4 is partial, with 3 bytes from offset 570. Past the limit, a
  // trailing part belongs to an unreachable card and is not reported.
  if (part != 0 && deck.pastLimit == 0) {
    deck.partialCard = deck.cards;
    deck.partialBytes = part;
    deck.partialAt = length - part;
  }
  return deck;
}

std::string PartialCardText(const DeckLength& deck) {
  return "the file ends inside this card: " + std::to_string(deck.partialBytes) + " of its " +
         std::to_string(CardRecordSize) + " bytes";
}

std::string PastLimitText(const DeckLength& deck) {
  return std::to_string(deck.pastLimit) + (deck.pastLimit == 1 ? " card lies" : " cards lie") + " past the " +
         std::to_string(MaxCards) + " a card file can hold";
}

bool IsShowable(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return false;
  return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

FieldCheck CheckSideField(std::string_view field) {
  FieldCheck check;
  const std::string_view text = SideText(field);
  // A field cut short by the file's end has fewer than 95 bytes, so it never counts as
  // unterminated.
  check.noTerminator = text.size() == static_cast<std::size_t>(SideFieldSize);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsShowable(static_cast<unsigned char>(text[i]))) {
      check.unshowableAt = i;
      break;
    }
  }
  check.tooLong = !check.noTerminator && text.size() > MaxSideText;
  return check;
}

SideFault CheckSideBytes(std::string_view text, std::size_t* at) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Tested before IsShowable, which refuses these two bytes as well and would hide the more
    // exact fault.
    if (byte == '\n' || byte == '\r') {
      if (at) *at = i;
      return SideFault::LineBreak;
    }
    if (!IsShowable(byte)) {
      if (at) *at = i;
      return SideFault::Unshowable;
    }
  }
  if (text.size() > MaxSideText) {
    if (at) *at = MaxSideText;
    return SideFault::TooLong;
  }
  return SideFault::None;
}

}  // namespace cardcore
