/*
 * Keeps a set of the texts met so far and slides the records whose texts are new toward the front
 * of `records`, in their old order.
 */
#include "command/cli/duplicates.h"

#include <string>
#include <unordered_set>

#include "core/card_record.h"

namespace cardtool {
namespace {

constexpr std::size_t kRecord = cardcore::CardRecordSize;
constexpr std::size_t kField = cardcore::SideFieldSize;

// A card's two texts, told apart by a NUL, which neither holds.
std::string KeyOf(std::string_view record) {
  std::string key(cardcore::SideText(record.substr(0, kField)));
  // Without it, "ab" with "c" and "a" with "bc" would give one key.
  key += '\0';
  key += cardcore::SideText(record.substr(kField, kField));
  return key;
}

}  // namespace

std::size_t DropDuplicates(std::string& records, std::string_view deck) {
  std::unordered_set<std::string> seen;
  seen.reserve((deck.size() + records.size()) / kRecord);
  for (std::size_t at = 0; at + kRecord <= deck.size(); at += kRecord)
    seen.insert(KeyOf(deck.substr(at, kRecord)));
  std::size_t kept = 0, dropped = 0;
  for (std::size_t at = 0; at + kRecord <= records.size(); at += kRecord) {
    if (!seen.insert(KeyOf(std::string_view(records).substr(at, kRecord))).second) {
      ++dropped;
      continue;
    }
    // `kept` never passes `at`, so no unread record is overwritten: with the second of three
    // dropped, the third moves into its place.
    if (kept != at) records.replace(kept, kRecord, records, at, kRecord);
    kept += kRecord;
  }
  records.resize(kept);
  return dropped;
}

}  // namespace cardtool
