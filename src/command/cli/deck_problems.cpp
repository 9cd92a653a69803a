#include "command/cli/deck_problems.h"

#include <algorithm>
#include <cstdio>

#include "core/card_record.h"

namespace cardtool {
namespace {

using cardcore::CardRecordSize;
using cardcore::SideFieldSize;

std::string Format(const char* pattern, long long a, long long b = 0, long long c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// The problems of one side field, `present` of whose bytes the file holds.
void SideProblems(std::string_view field, std::int64_t card, std::int64_t at, int side,
                  std::vector<DeckProblem>& out) {
  const std::string_view text = cardcore::SideText(field);
  const bool ended = text.size() < field.size();
  if (!ended && field.size() == static_cast<std::size_t>(SideFieldSize)) {
    out.push_back({DeckProblem::NoTerminator, card, at, side,
                   Format("side %lld has no terminating NUL; the window shows its first %lld bytes", side,
                          static_cast<long long>(cardcore::ShownSideText))});
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!cardcore::IsShowable(byte)) {
      out.push_back({DeckProblem::Unshowable, card, at + static_cast<std::int64_t>(i), side,
                     Format("side %lld holds the byte 0x%02llX, which the window cannot show", side, byte)});
      break;
    }
  }
  if (ended && text.size() > cardcore::MaxSideText) {
    out.push_back({DeckProblem::TooLong, card, at, side,
                   Format("side %lld has %lld characters; a side holds at most %lld", side,
                          static_cast<long long>(text.size()), static_cast<long long>(cardcore::MaxSideText))});
  }
}

}  // namespace

std::vector<DeckProblem> FindProblems(std::string_view bytes) {
  std::vector<DeckProblem> out;
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t start = 0, card = 1; start < size; start += CardRecordSize, ++card) {
    if (card > cardcore::MaxCards) {
      out.push_back({DeckProblem::PastLimit, card, start, 0,
                     Format("%lld cards lie past the %lld a card file can hold; a window never shows them",
                            cardcore::CardsInLength(size) - cardcore::MaxCards, cardcore::MaxCards)});
      break;
    }
    const std::string_view record = bytes.substr(static_cast<std::size_t>(start), CardRecordSize);
    if (record.size() < static_cast<std::size_t>(CardRecordSize)) {
      out.push_back(
          {DeckProblem::PartialCard, card, start, 0,
           Format("the file ends inside this card: %lld of its %lld bytes", record.size(), CardRecordSize)});
    }
    const std::string_view side1 = cardcore::SideBytes(record, 1);
    const std::string_view side2 = cardcore::SideBytes(record, 2);
    SideProblems(side1, card, start, 1, out);
    SideProblems(side2, card, start + SideFieldSize, 2, out);
    const auto empty = [](std::string_view field) { return field.empty() || field[0] == '\0'; };
    if (empty(side1) && empty(side2)) {
      out.push_back({DeckProblem::EmptyCard, card, start, 0, "both sides are empty"});
    }
  }
  return out;
}

}  // namespace cardtool
