// Cards already there, for --skip-duplicates: a new card whose two sides
// are those of a card in the deck, or of a new card before it, is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cardtool {

// Takes out of `records` (new card records, whole) each card whose two
// side texts (each side's bytes before its NUL) equal those of a card of `deck`
// (card records; a torn last one is ignored) or of a record before it in
// `records`.  Gives how many were taken out.
std::size_t DropDuplicates(std::string& records, std::string_view deck);

}  // namespace cardtool
