// What the card format fuzzers check of every table a reader gives.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/lines.h"
#include "command/formats/read.h"

namespace fuzz_checks {

[[noreturn]] inline void Fail(const char* fuzzer, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", fuzzer, what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Rows at lines that go up, within the text, each with a field; faults
// within the text too.  Rows of a format that may put several records on a
// line (XML's entries) may share a line: `sharedLines`.
inline void CheckLines(const char* fuzzer, const cardformats::Table& table, std::string_view text,
                       bool sharedLines = false) {
  const std::size_t lines = cardformats::LineOf(text, text.size());
  std::size_t last = 0;
  for (const cardformats::Table::Row row : table) {
    if (row.line < last || (row.line == last && !sharedLines) || row.line == 0 || row.line > lines)
      Fail(fuzzer, "row at line " + std::to_string(row.line) + " after line " + std::to_string(last) +
                       " of " + std::to_string(lines));
    if (row.fields.empty()) Fail(fuzzer, "a row of no fields at line " + std::to_string(row.line));
    last = row.line;
  }
  for (const cardformats::Fault& fault : table.faults) {
    if (fault.line < 1 || fault.line > lines || fault.message.empty())
      Fail(fuzzer, "fault at line " + std::to_string(fault.line) + " of " + std::to_string(lines));
  }
}

// The rows a writer can carry as cards: two fields, each one line (and
// without the characters `unwritable` names), side 1 not starting with
// U+FEFF.
inline std::vector<cardformats::CardText> Cards(const cardformats::Table& table, std::string_view unwritable) {
  std::vector<cardformats::CardText> cards;
  for (const cardformats::Table::Row row : table) {
    if (row.fields.size() != 2) continue;
    bool fits = true;
    for (std::string_view field : row.fields)
      fits = fits && field.find_first_of("\r\n") == std::string_view::npos &&
             field.find_first_of(unwritable) == std::string_view::npos;
    // U+FEFF, which no card holds, is a byte-order mark at a file's start.
    fits = fits && row.fields[0].substr(0, 3) != "\xEF\xBB\xBF";
    if (fits) cards.push_back({std::string(row.fields[0]), std::string(row.fields[1])});
  }
  return cards;
}

// `table` gives back `cards`, every row with its two sides.
inline void CheckSameCards(const char* fuzzer, const char* format, const cardformats::Table& table,
                           const std::vector<cardformats::CardText>& cards) {
  if (!table.faults.empty()) Fail(fuzzer, std::string(format) + " written read back with a fault");
  std::size_t row = 0;
  for (const cardformats::CardText& card : cards) {
    const bool allEmpty = card.side1.empty() && card.side2.empty();
    if (row >= table.size()) Fail(fuzzer, std::string(format) + " written read back with rows missing");
    const auto fields = table[row].fields;
    if (fields.size() != 2 || fields[0] != card.side1 || fields[1] != card.side2) {
      Fail(fuzzer, std::string(format) + " written read back card " + std::to_string(row) + " as another" +
                       (allEmpty ? " (an empty card)" : ""));
    }
    ++row;
  }
  if (row != table.size()) Fail(fuzzer, std::string(format) + " written read back with rows added");
}

// `bytes` read as import reads them with `format` (and `separator`).
inline cardformats::Reading ReadAs(std::string_view bytes, cardformats::Format format, char separator = 0) {
  cardformats::ReadOptions options;
  options.format = format;
  options.separator = separator;
  return cardformats::Read(bytes, options);
}

}  // namespace fuzz_checks
