#include "command/cli/card_rows.h"

#include <algorithm>
#include <cstdio>

#include "core/files/windows1252.h"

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

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<char32_t>& characters) {
  std::string list;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) list += i + 1 == characters.size() ? " and " : ", ";
    list += NameOf(characters[i]);
  }
  return list;
}

void AddOnce(std::vector<char32_t>& characters, char32_t c) {
  if (std::find(characters.begin(), characters.end(), c) == characters.end()) characters.push_back(c);
}

// Whether every byte of `text` is a printable ASCII character, which is
// its own Windows-1252 byte: most sides are.
bool PlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

std::vector<std::string> SideProblems(std::string_view utf8, int side, std::string& bytes) {
  bytes.clear();
  std::vector<std::string> problems;
  const auto tooLong = [&](std::size_t characters) {
    if (characters > cardcore::MaxSideText) {
      problems.push_back("side " + std::to_string(side) + " has " + std::to_string(characters) +
                         " characters; a side holds at most " + std::to_string(cardcore::MaxSideText));
    }
  };
  if (PlainAscii(utf8)) {
    // Printable ASCII is shown as it is: only its length can be wrong.
    bytes = utf8;
    tooLong(bytes.size());
    return problems;
  }
  std::vector<char32_t> missing;  // characters Windows-1252 has no byte for
  std::size_t characters = 0;
  for (windows1252::Utf8Reader reader(utf8); !reader.AtEnd(); ++characters) {
    const char32_t c = reader.Next();
    const int byte = windows1252::ByteOf(c);
    if (byte < 0) {
      AddOnce(missing, c);
    } else {
      bytes += static_cast<char>(byte);
    }
  }
  // The card's own checks, over the bytes it could store, again past each
  // byte they stop at, so that every such byte is named.
  bool lineBreak = false;
  std::vector<char32_t> unshowable;
  for (std::string_view rest = bytes;;) {
    std::size_t at = 0;
    const cardcore::SideFault fault = cardcore::CheckSideBytes(rest, &at);
    if (fault != cardcore::SideFault::LineBreak && fault != cardcore::SideFault::Unshowable) break;
    if (fault == cardcore::SideFault::LineBreak) lineBreak = true;
    if (fault == cardcore::SideFault::Unshowable)
      AddOnce(unshowable, windows1252::CharacterOf(static_cast<unsigned char>(rest[at])));
    rest.remove_prefix(at + 1);
  }
  if (lineBreak) problems.push_back("a side holds one line");
  if (!unshowable.empty()) problems.push_back(Listed(unshowable) + " cannot be shown on a card");
  if (!missing.empty()) problems.push_back(Listed(missing) + " cannot be stored in a card file");
  tooLong(characters);
  return problems;
}

CardRows CardsFromRows(const cardformats::Table& table, const std::vector<std::size_t>& columns) {
  const std::size_t needed = columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end());
  CardRows out;
  out.records.reserve(table.size() * cardcore::CardRecordSize);
  std::string side1, side2;
  for (const cardformats::Table::Row row : table) {
    std::size_t fields = row.fields.size();
    while (fields > 2 && row.fields[fields - 1].empty()) --fields;
    const bool allEmpty =
        std::all_of(row.fields.begin(), row.fields.end(), [](std::string_view field) { return field.empty(); });
    if (allEmpty) {
      ++out.emptyRows;
      continue;
    }
    const std::size_t before = out.problems.size();
    const auto counted = [&](std::size_t n) {
      return std::to_string(n) + " " + (n == 1 ? table.words.field : table.words.fields);
    };
    if (row.fieldsRead < needed) {
      out.problems.push_back(
          {row.line, counted(row.fieldsRead) + "; --columns takes column " + std::to_string(needed)});
    } else if (fields != 2) {
      // Chosen columns make two fields: more are there only without them.
      std::string message = counted(fields) + "; a card has two sides";
      if (fields > 2) message += " (--columns=A,B chooses which two)";
      out.problems.push_back({row.line, message});
    } else {
      std::vector<std::string> problems = SideProblems(row.fields[0], 1, side1);
      for (std::string& problem : SideProblems(row.fields[1], 2, side2)) {
        if (std::find(problems.begin(), problems.end(), problem) == problems.end())
          problems.push_back(std::move(problem));
      }
      for (std::string& problem : problems) out.problems.push_back({row.line, std::move(problem)});
      if (problems.empty()) {
        const cardcore::SideField field1 = cardcore::MakeSideField(side1);
        const cardcore::SideField field2 = cardcore::MakeSideField(side2);
        out.records.append(field1.data(), field1.size()).append(field2.data(), field2.size());
        ++out.cards;
      }
    }
    if (out.problems.size() != before) ++out.badRows;
  }
  // The rows the reader could not make are bad rows too, named in the
  // file's order among the others.
  if (!table.badRows.empty()) {
    for (const cardformats::Fault& bad : table.badRows) out.problems.push_back({bad.line, bad.message});
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const RowProblem& a, const RowProblem& b) { return a.line < b.line; });
    out.badRows += table.badRows.size();
  }
  return out;
}

}  // namespace cardtool
