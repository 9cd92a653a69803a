// Tab-separated text and CSV.
#include "cardformats/delimited.h"

#include "cardformats/lines.h"

namespace cardformats {
namespace {

// Whether the line from `at` holds nothing or only spaces.
bool BlankLineAt(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  // Spaces running to the end of the text count as blank too; a tab does not, so ReadTsv turns a
  // line of one tab into two empty fields.
  return at >= text.size() || LineEndAt(text, at) > 0;
}

// Moves `at` past the rest of its line and the line end.
void SkipLine(std::string_view text, std::size_t& at, std::size_t& line) {
  while (at < text.size() && LineEndAt(text, at) == 0) ++at;
  if (std::size_t end = LineEndAt(text, at)) {
    at += end;
    ++line;
  }
}

}  // namespace

Table ReadDelimited(std::string_view text, const DelimitedOptions& options) {
  Table table;
  const char separator = options.separator;
  std::size_t at = 0;
  std::size_t line = options.firstLine;
  while (at < text.size()) {
    // Tested only where a row starts, so a '#' or an empty line inside a quoted field stays text.
    if (BlankLineAt(text, at) || (options.comments && text[at] == '#')) {
      SkipLine(text, at, line);
      continue;
    }
    Row row;
    row.line = line;
    bool rowEnded = false;
    while (!rowEnded) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        // Kept apart because `line` moves on with each line end inside the quotes.
        const std::size_t opened = line;
        ++at;
        bool closed = false;
        while (at < text.size()) {
          if (text[at] == '"') {
            // A doubled quote stands for one: "a""b" in the text gives a"b.
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            closed = true;
            break;
          }
          if (std::size_t end = LineEndAt(text, at)) {
            // The line end goes into the field unchanged, and the row goes on.
            field.append(text.substr(at, end));
            at += end;
            ++line;
            continue;
          }
          field += text[at++];
        }
        if (!closed) {
          // The unfinished row is dropped; the rows before it are returned along with the fault.
          table.faults.push_back({opened, "a quote opened on this line is never closed"});
          return table;
        }
      }
      // An unquoted field, or what follows a closing quote.
      while (at < text.size() && text[at] != separator && LineEndAt(text, at) == 0) field += text[at++];
      row.fields.push_back(std::move(field));
      // A separator always opens another field, even at the end of the text: "a," gives "a" and an
      // empty field.
      if (at < text.size() && text[at] == separator) {
        ++at;
      } else {
        SkipLine(text, at, line);
        rowEnded = true;
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

Table ReadCsv(std::string_view text, char separator) {
  DelimitedOptions options;
  options.separator = separator;
  return ReadDelimited(text, options);
}

// Quotes are ordinary characters here, so a field cannot hold a tab or a line end, and no fault is
// reported.
Table ReadTsv(std::string_view text) {
  Table table;
  std::size_t at = 0;
  std::size_t line = 1;
  while (at < text.size()) {
    if (BlankLineAt(text, at)) {
      SkipLine(text, at, line);
      continue;
    }
    Row row;
    row.line = line;
    std::string field;
    while (at < text.size() && LineEndAt(text, at) == 0) {
      if (text[at] == '\t') {
        row.fields.push_back(std::move(field));
        // A moved-from string has no specified content, so it is emptied before the next field.
        field.clear();
      } else {
        field += text[at];
      }
      ++at;
    }
    // The last field has no tab behind it and is added here, empty if the line ends in a tab.
    row.fields.push_back(std::move(field));
    table.rows.push_back(std::move(row));
    SkipLine(text, at, line);
  }
  return table;
}

}  // namespace cardformats
