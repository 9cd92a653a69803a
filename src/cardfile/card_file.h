// The card file: fixed 190-byte records of two 95-byte side fields, card i
// at byte i x 190, no header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

class TTarnwickWindow;

constexpr int CardRecordSize = 190;
constexpr int SideFieldSize = 95;
// Card indices are signed 16-bit, so a card file holds at most this many cards.
constexpr int MaxCards = 32767;

// The byte offset of card `card`, formed in 32-bit arithmetic.
constexpr LONG CardOffset(std::int16_t card) { return static_cast<LONG>(card) * CardRecordSize; }

// The number of cards in a card file of `length` bytes: whole records, and a
// trailing part of a record counted as one more, as a reader stepping
// through the file meets them.
constexpr LONG CardsInLength(LONG length) {
  return length <= 0 ? 0 : length / CardRecordSize + (length % CardRecordSize != 0 ? 1 : 0);
}

// The length of the text in a side field or a text buffer loaded from one:
// the bytes before its first NUL, and all 95 bytes when the field has none.
std::size_t SideTextLength(const char* text);

// Copies the text of `source` (as SideTextLength measures it) and one NUL
// to the start of `target`, a buffer of `targetSize` bytes; the bytes behind
// the new NUL keep what they held.  The text is cut to fit the target.
void CopySideText(char* target, std::size_t targetSize, const char* source);

template <std::size_t N>
void CopySideText(char (&target)[N], const char* source) {
  CopySideText(target, N, source);
}

// Copies the whole content of the file open in `from` into the one open in
// `to`, from the start of each, in large blocks; the number of bytes
// copied, or -1 when a read or a write failed.
LONG CopyFileContent(HFILE from, HFILE to);

// Names the card file chosen in the file dialog (window.FileName): runs the
// period test and appends ".LXM" to a name without a period.  A name that
// has no room left for ".LXM" is refused with a message under `caption`;
// then the function returns false and FileName is left as chosen.  When
// ".LXM" was appended and no file of exactly that name exists, an existing
// file whose name differs only in case is used instead.
bool NameChosenCardFile(TTarnwickWindow& window, const char* caption);
