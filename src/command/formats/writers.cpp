// Tab-separated text, CSV and Anki's text files, from cards.
#include "command/formats/card_table.h"

namespace cardformats {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool NeedsCsvQuotes(std::string_view side, char separator) {
  if (side.empty()) return false;
  // Separated by tabs, every text is quoted, as spreadsheets write it:
  // otherwise it reads as tab-separated text, where quotes are text.
  if (separator == '\t') return true;
  // Every separator that detection weighs is quoted, not only the one in
  // use, so that no other gives each row two fields; and a leading '#',
  // so that no row reads as an Anki header or comment.
  return side.find_first_of("\"\r\n,;\t") != std::string_view::npos ||
         side.find(separator) != std::string_view::npos || side.front() == ' ' || side.back() == ' ' ||
         side.front() == '#';
}

}  // namespace

std::string WriteTsv(const std::vector<CardText>& cards) {
  std::string text;
  for (const CardText& card : cards) text += card.side1 + '\t' + card.side2 + '\n';
  return text;
}

std::string WriteCsv(const std::vector<CardText>& cards, char separator) {
  std::string text;
  const auto field = [&](const std::string& side) {
    text += NeedsCsvQuotes(side, separator) ? Quoted(side) : side;
  };
  for (const CardText& card : cards) {
    field(card.side1);
    text += separator;
    field(card.side2);
    text += "\r\n";
  }
  return text;
}

std::string WriteAnki(const std::vector<CardText>& cards) {
  std::string text = "#separator:tab\n#html:false\n#columns:Side 1\tSide 2\n";
  const auto field = [&](const std::string& side) {
    bool quote = side.find_first_of("\"\t\r\n") != std::string::npos || (!side.empty() && side.front() == '#');
    text += quote ? Quoted(side) : side;
  };
  for (const CardText& card : cards) {
    field(card.side1);
    text += '\t';
    field(card.side2);
    text += '\n';
  }
  return text;
}

}  // namespace cardformats
