/*
 * Works out the bytes a deck should hold after a command, and reads and describes the bytes a file
 * really holds. Apply chooses the change, taking the new records from AddedCard and EditedCard;
 * tests compare its result with ReadIfThere and word a mismatch with Difference.
 */
#include "processes/deck_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "processes/child_texts.h"
#include "support/card_fixtures.h"

namespace processes {

std::string AddedCard() { return support::CardRecord(child_texts::AddFront, child_texts::AddBack); }

// Edit appends 40 spaces to the second side.
std::string EditedCard() {
  return support::SideField(child_texts::EditFront) +
         support::SideField(std::string(child_texts::EditBack) + std::string(40, ' '));
}

// `current` counts from 0 and matters only to delete and edit: card 7 starts at byte 1330.
std::string Apply(const std::string& command, const std::string& deck, std::size_t current) {
  if (command == "flip") return Flipped(deck);
  if (command == "shuffle") return Reversed(deck);
  if (command == "delete") return WithoutCard(deck, current);
  if (command == "add") return deck + AddedCard();
  if (command == "edit") return WithCard(deck, current, EditedCard());
  throw std::invalid_argument("no such command: " + command);
}

std::optional<std::string> ReadIfThere(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  // An empty file passes with a read of 0 bytes and gives an empty string, which callers can tell
  // from a missing file.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

std::string SizeOf(const std::optional<std::string>& bytes) {
  if (!bytes) return "missing";
  return std::to_string(bytes->size() / kRecord) + " cards (" + std::to_string(bytes->size()) + " bytes)";
}

std::string Difference(const std::optional<std::string>& actual, const std::string& expected) {
  std::string text = "holds " + SizeOf(actual) + " where " + SizeOf(expected) + " were expected";
  if (actual) {
    // The search stops at the shorter end, so 380 bytes that match the start of 570 give 380 /
    // 190, card 2.
    std::size_t at = std::mismatch(actual->begin(), actual->end(), expected.begin(), expected.end()).first -
                     actual->begin();
    text += ", differing first in card " + std::to_string(at / kRecord);
  }
  return text;
}

}  // namespace processes
