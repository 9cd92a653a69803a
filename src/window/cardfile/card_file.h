// The card file as the window works on it: the record layout, which the
// card-file core states (cardcore/card_record.h), and what the window adds
// to it (card offsets in 16-bit indices, side texts copied between the
// view's buffers, the chosen file's name).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/card_record.h"
#include "platform/types.h"

class TTarnwickWindow;

using cardcore::CardRecordSize;
using cardcore::CardsInLength;
using cardcore::MaxCards;
using cardcore::SideFieldSize;
using cardcore::SideTextLength;

// The byte offset of card `card`, formed in 32-bit arithmetic.
constexpr LONG CardOffset(std::int16_t card) { return static_cast<LONG>(card) * CardRecordSize; }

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
