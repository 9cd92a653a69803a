// Sides as HTML, and ids from sides.
#include "command/formats/package_sides.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace cardformats {

std::string HtmlEscaped(std::string_view side) {
  std::string html;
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
  return html;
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
  struct PairHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& sides) const {
      const std::hash<std::string_view> hash;
      return hash(sides.first) * 31 + hash(sides.second);
    }
  };
  std::unordered_map<std::pair<std::string_view, std::string_view>, int, PairHash> seen;
  seen.reserve(cards.size());
  std::vector<int> occurrences;
  occurrences.reserve(cards.size());
  for (const CardText& card : cards) occurrences.push_back(++seen[{card.side1, card.side2}]);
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
