// Rows read from another program's file turned into cards, each exactly
// as a card file stores it or not at all: a side of at most 36 characters,
// every one of them in Windows-1252 and shown by the window, on one line.
// Nothing is ever cut or replaced.
#pragma once

#include <cstddef>
#include <string>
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

// The cards of `rows`.  A row whose fields are all empty is skipped and
// counted; a row with one empty side is a card with an empty side.  A row
// of more or fewer fields than two is named in the file's `words`.
CardRows CardsFromRows(const std::vector<cardformats::Row>& rows, const cardformats::Words& words = {});

// The problem of one side given in UTF-8, or an empty string when it can be
// stored exactly; `bytes` gets its Windows-1252 bytes.  `side` is 1 or 2.
std::string SideProblem(const std::string& utf8, int side, std::string& bytes);

}  // namespace cardtool
