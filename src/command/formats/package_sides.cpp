// Sides as HTML, and ids from sides.
#include "command/formats/package_sides.h"

#include <map>

#include "command/formats/sha1.h"

namespace cardformats {

std::string HtmlEscaped(std::string_view side) {
  std::string html;
  for (std::size_t i = 0; i < side.size(); ++i) {
    switch (side[i]) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case ' ': html += (i == 0 || i + 1 == side.size() || side[i - 1] == ' ') ? "&nbsp;" : " "; break;
      default: html += side[i];
    }
  }
  return html;
}

std::vector<std::string> CardIds(const std::vector<CardText>& cards) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::map<std::pair<std::string_view, std::string_view>, int> seen;
  std::vector<std::string> ids;
  ids.reserve(cards.size());
  for (const CardText& card : cards) {
    const int occurrence = ++seen[{card.side1, card.side2}];
    const auto digest = Sha1(card.side1 + '\x1f' + card.side2 + '\x1f' + std::to_string(occurrence));
    std::string id;
    for (int i = 0; i < 8; ++i) {
      id += kHex[digest[i] >> 4];
      id += kHex[digest[i] & 15];
    }
    ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace cardformats
