/*
 * Walks a card file's bytes record by record and lists what is wrong as data, with the card
 * number, file offset and message of each find. MeasureDeck settles first how many cards are
 * walked; each of those has its two sides checked, then is tested for being empty as a whole.
 * Cards past the limit add one closing entry. Export goes ahead only when the list is empty.
 */
#include "command/cli/deck_problems.h"

#include <algorithm>
#include <cstdio>

#include "core/card_record.h"

namespace cardtool {
namespace {

using cardcore::CardRecordSize;
using cardcore::SideFieldSize;

// Each conversion in `pattern` must be an ll one, as every argument arrives as long long; text
// past 159 bytes is cut.
std::string Format(const char* pattern, long long a, long long b = 0, long long c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// The problems of one side field as the file holds it.
void SideProblems(std::string_view field, std::int64_t card, std::int64_t at, int side,
                  std::vector<DeckProblem>& out) {
  const cardcore::FieldCheck check = cardcore::CheckSideField(field);
  if (check.noTerminator) {
    out.push_back({DeckProblem::NoTerminator, card, at, side,
                   Format("side %lld has no terminating NUL; the window shows its first %lld bytes", side,
                          static_cast<long long>(cardcore::ShownSideText))});
  }
  if (check.unshowableAt != std::string_view::npos) {
    // Without the cast, a byte such as 0x81 would be negative where char is signed and print as
    // 0xFFFFFFFFFFFFFF81.
    const auto byte = static_cast<unsigned char>(field[check.unshowableAt]);
    out.push_back({DeckProblem::Unshowable, card, at + static_cast<std::int64_t>(check.unshowableAt), side,
                   Format("side %lld holds the byte 0x%02llX, which the window cannot show", side, byte)});
  }
  if (check.tooLong) {
    out.push_back({DeckProblem::TooLong, card, at, side,
                   Format("side %lld has %lld characters; a side holds at most %lld", side,
                          static_cast<long long>(cardcore::SideText(field).size()),
                          static_cast<long long>(cardcore::MaxSideText))});
  }
}

}  // namespace

std::vector<DeckProblem> FindProblems(std::string_view bytes) {
  std::vector<DeckProblem> out;
  const cardcore::DeckLength length = cardcore::MeasureDeck(static_cast<std::int64_t>(bytes.size()));
  for (std::int64_t card = 1; card <= length.reachable; ++card) {
    const std::int64_t start = (card - 1) * CardRecordSize;
    const std::string_view record = bytes.substr(static_cast<std::size_t>(start), CardRecordSize);
    if (card == length.partialCard) {
      out.push_back({DeckProblem::PartialCard, card, start, 0, cardcore::PartialCardText(length)});
    }
    const std::string_view side1 = cardcore::SideBytes(record, 1);
    const std::string_view side2 = cardcore::SideBytes(record, 2);
    SideProblems(side1, card, start, 1, out);
    SideProblems(side2, card, start + SideFieldSize, 2, out);
    // empty() must come first, as field[0] of a view without bytes is undefined; a leading NUL
    // makes a side empty whatever follows it.
    const auto empty = [](std::string_view field) { return field.empty() || field[0] == '\0'; };
    if (empty(side1) && empty(side2)) {
      out.push_back({DeckProblem::EmptyCard, card, start, 0, "both sides are empty"});
    }
  }
  if (length.pastLimit > 0) {
    out.push_back({DeckProblem::PastLimit, cardcore::MaxCards + 1, length.pastLimitAt, 0,
                   cardcore::PastLimitText(length) + "; a window never shows them"});
  }
  return out;
}

}  // namespace cardtool
