#include "command/cli/card_rows.h"

#include <cstdio>

#include "core/windows1252.h"

namespace cardtool {
namespace {

// "'ć' (U+0107)", or for a character that does not print, "U+0009".
std::string NameOf(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
  std::string name = "'";
  windows1252::AppendUtf8(name, c);
  return name + "' (" + code + ")";
}

// Whether every byte of `text` is a printable ASCII character, which is
// its own Windows-1252 byte: most sides are.
bool PlainAscii(const std::string& text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

std::string SideProblem(const std::string& utf8, int side, std::string& bytes) {
  bytes.clear();
  char32_t missing = 0;  // the first character Windows-1252 has no byte for
  std::size_t at = 0;
  cardcore::SideFault fault = cardcore::SideFault::None;
  if (PlainAscii(utf8)) {
    // Printable ASCII is shown as it is: only its length can be wrong.
    bytes = utf8;
    if (bytes.size() > cardcore::MaxSideText) fault = cardcore::SideFault::TooLong;
  } else {
    for (windows1252::Utf8Reader reader(utf8); !reader.AtEnd();) {
      const char32_t c = reader.Next();
      const int byte = windows1252::ByteOf(c);
      if (byte < 0) {
        missing = c;
        break;
      }
      bytes += static_cast<char>(byte);
    }
    // The card's own checks, on the bytes up to that character: whatever
    // they find comes before it.
    fault = cardcore::CheckSideBytes(bytes, &at);
  }
  if (fault == cardcore::SideFault::LineBreak) return "a side holds one line";
  if (fault == cardcore::SideFault::Unshowable) {
    return NameOf(windows1252::CharacterOf(static_cast<unsigned char>(bytes[at]))) +
           " cannot be shown on a card";
  }
  if (missing != 0) return NameOf(missing) + " cannot be stored in a card file";
  if (fault == cardcore::SideFault::TooLong) {
    return "side " + std::to_string(side) + " has " + std::to_string(bytes.size()) +
           " characters; a side holds at most " + std::to_string(cardcore::MaxSideText);
  }
  return {};
}

CardRows CardsFromRows(const std::vector<cardformats::Row>& rows, const cardformats::Words& words) {
  CardRows out;
  out.records.reserve(rows.size() * cardcore::CardRecordSize);
  std::string side1, side2;
  for (const cardformats::Row& row : rows) {
    bool allEmpty = true;
    for (const std::string& field : row.fields) allEmpty = allEmpty && field.empty();
    if (allEmpty) {
      ++out.emptyRows;
      continue;
    }
    const std::size_t before = out.problems.size();
    if (row.fields.size() != 2) {
      const std::size_t n = row.fields.size();
      out.problems.push_back({row.line, std::to_string(n) + " " + (n == 1 ? words.field : words.fields) +
                                            "; a card has two sides"});
    } else {
      std::string problem1 = SideProblem(row.fields[0], 1, side1);
      std::string problem2 = SideProblem(row.fields[1], 2, side2);
      if (!problem1.empty()) out.problems.push_back({row.line, problem1});
      if (!problem2.empty() && problem2 != problem1) out.problems.push_back({row.line, problem2});
      if (problem1.empty() && problem2.empty()) {
        const cardcore::SideField field1 = cardcore::MakeSideField(side1);
        const cardcore::SideField field2 = cardcore::MakeSideField(side2);
        out.records.append(field1.data(), field1.size()).append(field2.data(), field2.size());
        ++out.cards;
      }
    }
    if (out.problems.size() != before) ++out.badRows;
  }
  return out;
}

}  // namespace cardtool
