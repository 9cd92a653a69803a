// Sides as HTML, and ids from sides.
#include "command/formats/package_sides.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace cardformats {

std::string HtmlEscaped(std::string_view side) {
  std::string html;
  AppendHtmlEscaped(html, side);
  return html;
}

void AppendHtmlEscaped(std::string& html, std::string_view side) {
  for (std::size_t i = 0; i < side.size(); ++i) {
    switch (side[i]) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case '[':
        // So that Anki does not take the text for a sound to play.
        html += side.substr(i, 7) == "[sound:" ? "&#91;" : "[";
        break;
      case ' ': html += (i == 0 || i + 1 == side.size() || side[i - 1] == ' ') ? "&nbsp;" : " "; break;
      default: html += side[i];
    }
  }
}

namespace {

// FNV-1a over `text`, its bits then mixed so that texts alike give ids
// unalike.
std::uint64_t Hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53u;
  return hash ^ (hash >> 33);
}

}  // namespace

std::vector<int> Occurrences(const std::vector<CardText>& cards) {
  // An open table of at least twice as many slots as cards, each empty
  // or holding the first card of some sides and how many have them so
  // far: one allocation for all, where a map would make one a card.
  std::size_t size = 16;
  while (size < 2 * cards.size()) size *= 2;
  struct Slot {
    const CardText* first = nullptr;
    int seen = 0;
  };
  std::vector<Slot> slots(size);
  const std::hash<std::string_view> hash;
  std::vector<int> occurrences;
  occurrences.reserve(cards.size());
  for (const CardText& card : cards) {
    std::size_t at = (hash(card.side1) * 31 + hash(card.side2)) & (size - 1);
    while (slots[at].first != nullptr &&
           (slots[at].first->side1 != card.side1 || slots[at].first->side2 != card.side2))
      at = (at + 1) & (size - 1);
    if (slots[at].first == nullptr) slots[at].first = &card;
    occurrences.push_back(++slots[at].seen);
  }
  return occurrences;
}

std::string CardId(const CardText& card, int occurrence) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(card.side1.size() + card.side2.size() + 16);
  key.append(card.side1).append(1, '\x1f').append(card.side2).append(1, '\x1f').append(std::to_string(occurrence));
  const std::uint64_t hash = Hash(key);
  std::string id(16, '0');
  for (int i = 0; i < 16; ++i) id[i] = kHex[(hash >> (60 - 4 * i)) & 15];
  return id;
}

std::vector<std::string> CardIds(const std::vector<CardText>& cards) {
  const std::vector<int> occurrences = Occurrences(cards);
  std::vector<std::string> ids;
  ids.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) ids.push_back(CardId(cards[i], occurrences[i]));
  return ids;
}

}  // namespace cardformats
