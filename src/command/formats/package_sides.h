// What the package writers make of a card's two sides: the HTML that
// shows them as they are, and an id that the same card gets again in the
// next export of the same deck.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"

namespace cardformats {

// `side` as HTML that shows exactly it: &, <, > and " escaped, the '[' of
// "[sound:" too (Anki would play it), and every space that a browser would
// fold away (at either end, or after a space) written as &nbsp;.
std::string HtmlEscaped(std::string_view side);
// The same appended to `html`.
void AppendHtmlEscaped(std::string& html, std::string_view side);

// One id a card, 16 hexadecimal digits of a 64-bit hash over its two sides
// and which card of those with the same sides it is (1 for the first), so
// that two cards alike still get two ids.
std::vector<std::string> CardIds(const std::vector<CardText>& cards);
// The same in two steps, for callers that hash on several threads: which
// card of those with the same sides each is, in one pass, then each id
// from its card and that number, independently of every other.
std::vector<int> Occurrences(const std::vector<CardText>& cards);
std::string CardId(const CardText& card, int occurrence);

}  // namespace cardformats
