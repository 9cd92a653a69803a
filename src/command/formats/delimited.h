// The reader under CSV and Anki's text files: rows of fields as RFC 4180
// says, with the line each row starts on.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"
#include "command/formats/readers.h"

namespace cardformats {

struct DelimitedOptions {
  char separator = ',';
  // The line the text's first byte is on (the text may follow a file's
  // header lines).
  std::size_t firstLine = 1;
  // Whether a line that starts with '#' outside a quoted field is a comment.
  bool comments = false;
};

// Fields are quoted or not.  In a quoted field "" is a quote, and the
// separator and line breaks (kept as they are) are text; what follows a
// closing quote up to the next separator is taken as it stands.  A quote
// inside an unquoted field is text.  Empty lines and lines of spaces only
// give no row.  A quote never closed is a Fault at the line it opens on,
// and its row is not given.
Table ReadDelimited(std::string_view text, const DelimitedOptions& options);

// What a separator makes of the text, without the text: the number of
// fields of each row whose fields are not all empty, the count of fields
// quoted otherwise than RFC 4180 says (a quote inside an unquoted field,
// or text behind a closing quote), of unquoted fields that start with a
// space, of fields that are not empty, of those quoted, and of those
// quoted that hold "", the separator or a line break; and whether a quote
// is never closed.
struct DelimitedShape {
  std::vector<std::size_t> fieldCounts;
  std::size_t strayQuotes = 0;
  std::size_t leadingSpaces = 0;
  std::size_t filledFields = 0;
  std::size_t quotedFields = 0;
  std::size_t quotedSpecial = 0;
  bool unclosed = false;
};
DelimitedShape ShapeOf(std::string_view text, const DelimitedOptions& options);

}  // namespace cardformats
