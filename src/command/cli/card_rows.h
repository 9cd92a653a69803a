// Rows read from another program's file turned into cards, each exactly
// as a card file stores it or not at all: a side of at most 36 characters,
// every one of them in Windows-1252 and shown by the window, on one line.
// Nothing is ever cut or replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"
#include "core/card_record.h"

namespace cardtool {

// Why a row is no card, at its line; one row may have several.
struct RowProblem {
  std::size_t line = 0;
  std::string message;
};

struct CardRows {
  std::string records;    // the good rows' card records, in order
  std::size_t cards = 0;  // how many

  std::size_t emptyRows = 0;         // rows whose fields are all empty
  std::size_t badRows = 0;           // rows with problems
  std::vector<RowProblem> problems;  // every problem of every bad row
};

// The cards of `table`'s rows.  A row whose fields are all empty is
// skipped and counted; a row with one empty side is a card with an empty
// side.  Empty fields at a row's end are not counted as its fields (a
// spreadsheet writes them for an empty column), down to two.  A row of
// more than two filled fields is a problem, whose message names
// --columns.  `columns` are the columns chosen (from 1; none when
// --columns was not given): a row without one of them is a problem.
// Fields are named in the table's words.  The table's badRows count as
// bad rows, their problems among the others in line order.
CardRows CardsFromRows(const cardformats::Table& table, const std::vector<std::size_t>& columns);

// What keeps one side given in UTF-8 from being stored exactly, each thing
// said once (every character the set has no byte for, every one the window
// cannot show, a line break, its length), or nothing when it can be;
// `bytes` gets its Windows-1252 bytes.  `side` is 1 or 2.
std::vector<std::string> SideProblems(std::string_view utf8, int side, std::string& bytes);

}  // namespace cardtool
