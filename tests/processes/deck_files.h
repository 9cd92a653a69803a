// Decks as the card commands should leave them, worked out from the record
// layout alone, and the files of a test directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace processes {

constexpr std::size_t kRecord = 190;
constexpr std::size_t kField = 95;

// Every record with its two fields exchanged.
inline std::string Flipped(const std::string& deck) {
  std::string out = deck;
  for (std::size_t at = 0; at + kRecord <= deck.size(); at += kRecord) {
    out.replace(at, kField, deck, at + kField, kField);
    out.replace(at + kField, kField, deck, at, kField);
  }
  return out;
}

// The records in reverse order.
inline std::string Reversed(const std::string& deck) {
  std::string out;
  out.reserve(deck.size());
  for (std::size_t at = deck.size() / kRecord * kRecord; at >= kRecord; at -= kRecord) {
    out.append(deck, at - kRecord, kRecord);
  }
  return out;
}

// Every record but record `card`.
inline std::string WithoutCard(const std::string& deck, std::size_t card) {
  std::string out = deck;
  out.erase(card * kRecord, kRecord);
  return out;
}

// Record `card` replaced by `record`.
inline std::string WithCard(const std::string& deck, std::size_t card, const std::string& record) {
  std::string out = deck;
  out.replace(card * kRecord, kRecord, record);
  return out;
}

// The cards the card command child types at Add and at Edit.
std::string AddedCard();
std::string EditedCard();

// What the child's `command` (flip, shuffle, delete, add, edit) does to
// `deck` with card `current` current.
std::string Apply(const std::string& command, const std::string& deck, std::size_t current);

// The bytes of `path`, or nothing when it cannot be read.
std::optional<std::string> ReadIfThere(const std::filesystem::path& path);

// For failure messages: a file's length in cards and bytes.
std::string SizeOf(const std::optional<std::string>& bytes);
// For failure messages: how `actual` differs from `expected`.
std::string Difference(const std::optional<std::string>& actual, const std::string& expected);

}  // namespace processes
