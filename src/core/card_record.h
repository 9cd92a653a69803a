// What a card file is: fixed 190-byte records of two 95-byte side fields,
// card i at byte i x 190, no header.  A side field holds a text of
// Windows-1252 bytes ended by a NUL; the bytes behind the NUL are part of
// the file and travel with the card.  Plain C++, shared by the window and
// the command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cardcore {

constexpr int CardRecordSize = 190;
constexpr int SideFieldSize = 95;
// Card indices are signed 16-bit, so a card file holds at most this many cards.
constexpr int MaxCards = 32767;
// The most characters a side can be given: the window's prompts take 36.
constexpr std::size_t MaxSideText = 36;
// The most characters of a side the window's card shows.
constexpr std::size_t ShownSideText = 37;

using SideField = std::array<char, SideFieldSize>;

// One card as it is stored: side 1's field, then side 2's.
struct CardRecord {
  SideField side1{};
  SideField side2{};
};
static_assert(sizeof(CardRecord) == CardRecordSize);

// The number of cards in a card file of `length` bytes: whole records, and a
// trailing part of a record counted as one more, as a reader stepping
// through the file meets them.
constexpr std::int64_t CardsInLength(std::int64_t length) {
  return length <= 0 ? 0 : length / CardRecordSize + (length % CardRecordSize != 0 ? 1 : 0);
}

// How a card file of some length falls into cards, as a reader stepping
// through it meets them: the one account of a file that ends inside a card
// and of cards past the most a window reaches, for every program that reads
// whole card files.
struct DeckLength {
  std::int64_t cards = 0;         // CardsInLength: a trailing part counts as a card
  std::int64_t reachable = 0;     // those a window reaches: at most MaxCards
  std::int64_t pastLimit = 0;     // the cards behind those, which no window shows
  std::int64_t partialCard = 0;   // the reachable card (from 1) the file ends inside, or 0
  std::int64_t partialBytes = 0;  // how many of its bytes the file holds
  std::int64_t partialAt = 0;     // where in the file it starts
  std::int64_t pastLimitAt = 0;   // where in the file the first card past the limit starts
};
DeckLength MeasureDeck(std::int64_t length);
// "the file ends inside this card: 3 of its 190 bytes", for a partialCard.
std::string PartialCardText(const DeckLength& deck);
// "2 cards lie past the 32767 a card file can hold", for a pastLimit.
std::string PastLimitText(const DeckLength& deck);

// The length of the text in a side field: the bytes before its first NUL,
// all 95 when it has none.
std::size_t SideTextLength(const char* field);
// Whether a side field holds its terminating NUL.
bool HasTerminator(const SideField& field);
// The bytes a card file holds of side `side` (1 or 2) of the card at
// `record`, which may be short: a card the file ends inside.  The bytes it
// lacks read as empty, as the window reads them.
std::string_view SideBytes(std::string_view record, int side);
// The text of a side field, or of what a file holds of one: the bytes
// before its first NUL, all of them when it has none.
std::string_view SideText(std::string_view field);
// The text the window shows of a side field: its text, cut to the
// ShownSideText characters the card shows.
std::string_view ShownText(std::string_view field);
inline std::string_view ShownText(const SideField& field) {
  return ShownText(std::string_view(field.data(), field.size()));
}

// A side field for a new card: `text`, its NUL, and zeros behind it.
// `text` holds fewer than SideFieldSize bytes and no NUL.
SideField MakeSideField(std::string_view text);

// Why a text cannot be a side of a card as it is: the window could not
// show it whole, or not as typed.
enum class SideFault {
  None,
  TooLong,     // more than MaxSideText characters
  NotInSet,    // a character with no Windows-1252 byte (the text is Unicode)
  LineBreak,   // a line feed or carriage return
  Unshowable,  // a control character or a byte the set leaves undefined
};

// Checks a side given as Windows-1252 bytes: LineBreak or Unshowable for
// the first byte that is either, otherwise TooLong when the text is longer
// than MaxSideText; `at` is the offset of the byte at fault (MaxSideText
// for TooLong).
SideFault CheckSideBytes(std::string_view text, std::size_t* at = nullptr);
// What a window meets in a side field as a card file holds it: `field` is
// SideBytes of a card, and may be short (a card the file ends inside, whose
// missing bytes read as empty).
struct FieldCheck {
  // All 95 bytes and no NUL: the window shows the first ShownSideText.
  bool noTerminator = false;
  // The offset of the first byte of the text the window cannot show, or
  // npos.
  std::size_t unshowableAt = std::string_view::npos;
  // A text that ends and is longer than MaxSideText.
  bool tooLong = false;
  bool Sound() const { return !noTerminator && unshowableAt == std::string_view::npos && !tooLong; }
};
FieldCheck CheckSideField(std::string_view field);

// Whether the window shows `byte` as a character of its own: no control
// character and none of the five bytes the set leaves undefined.
bool IsShowable(unsigned char byte);

}  // namespace cardcore
