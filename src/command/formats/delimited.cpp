// Tab-separated text and CSV.
#include "command/formats/delimited.h"

#include <algorithm>
#include <cstring>

#include "command/formats/lines.h"

namespace cardformats {
namespace {

// Whether the line from `at` holds nothing or only spaces.
bool BlankLineAt(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at >= text.size() || LineEndAt(text, at) > 0;
}

// Moves `at` past the rest of its line and the line end.
void SkipLine(std::string_view text, std::size_t& at, std::size_t& line) {
  while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
  if (std::size_t end = LineEndAt(text, at)) {
    at += end;
    ++line;
  }
}

// The rows to make room for: one a line, up to a few more than a card
// file holds (a file of blank lines must not reserve gigabytes).
std::size_t RowsAtMost(std::string_view text) {
  if (text.empty()) return 1;
  // Counted with the C library's search, which looks at many bytes a step.
  const auto count = [&](char end) {
    std::size_t found = 0;
    for (const char* at = text.data(); const void* hit = std::memchr(at, end, text.data() + text.size() - at);
         ++found) {
      at = static_cast<const char*>(hit) + 1;
    }
    return found;
  };
  return std::min<std::size_t>(count('\n') + count('\r') + 1, 1 << 16);
}

// The bytes a scan stops at, as a table for speed.
class Stops {
 public:
  explicit Stops(std::string_view bytes) {
    for (char c : bytes) stop_[static_cast<unsigned char>(c)] = true;
  }
  std::size_t Next(std::string_view text, std::size_t at) const {
    while (at < text.size() && !stop_[static_cast<unsigned char>(text[at])]) ++at;
    return at;
  }

 private:
  bool stop_[256] = {};
};

// The one scan under both reading and judging a separator: it tells
// `sink` of each blank line and comment, of each row's start, of each
// field's text in pieces and its end (whether quoted, and whether its
// quotes hold "", the separator or a line break), of each field quoted
// otherwise than RFC 4180 says, and of a quote never closed (which ends
// the scan).
template <class Sink>
void Scan(std::string_view text, const DelimitedOptions& options, Sink& sink) {
  const char separator = options.separator;
  const Stops fieldEnd(std::string{separator, '\r', '\n'});
  const Stops quotedStop("\"\r\n");
  std::size_t at = 0;
  std::size_t line = options.firstLine;
  while (at < text.size()) {
    if (BlankLineAt(text, at)) {
      sink.Blank();
      SkipLine(text, at, line);
      continue;
    }
    if (options.comments && text[at] == '#') {
      sink.Comment();
      SkipLine(text, at, line);
      continue;
    }
    sink.Row(line);
    for (;;) {
      const bool quoted = at < text.size() && text[at] == '"';
      bool special = false;
      if (quoted) {
        const std::size_t opened = line;
        ++at;
        for (;;) {
          const std::size_t stop = quotedStop.Next(text, at);
          const std::string_view piece = text.substr(at, stop - at);
          special = special || piece.find(separator) != std::string_view::npos;
          sink.Text(piece);
          at = stop;
          if (at >= text.size()) return sink.Unclosed(opened);
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              sink.Text("\"");
              special = true;
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          const std::size_t end = LineEndAt(text, at);
          sink.Text(text.substr(at, end));
          special = true;
          at += end;
          ++line;
        }
      }
      // An unquoted field, or what follows a closing quote.
      const std::size_t stop = fieldEnd.Next(text, at);
      const std::string_view rest = text.substr(at, stop - at);
      const bool stray = (quoted && !rest.empty()) || rest.find('"') != std::string_view::npos;
      if (stray) sink.Stray();
      sink.Text(rest);
      sink.EndField(quoted && !stray, special);
      at = stop;
      if (at < text.size() && text[at] == separator) {
        ++at;
        continue;
      }
      SkipLine(text, at, line);
      break;
    }
  }
}

// Rows into a table.  A field that is one piece of the text is a view of
// it; one made of several (a quote written "", a line break inside quotes,
// text behind a closing quote) is put together and kept by the table.
class TableSink {
 public:
  explicit TableSink(std::string_view text) { table_.Reserve(RowsAtMost(text), 2 * RowsAtMost(text)); }
  void Blank() { ++table_.skipped.blankLines; }
  void Comment() { ++table_.skipped.commentLines; }
  void Row(std::size_t line) {
    table_.StartRow(line);
    pieces_ = 0;
  }
  void Text(std::string_view text) {
    if (text.empty()) return;
    if (pieces_ == 0) {
      first_ = text;
    } else {
      if (pieces_ == 1) made_.assign(first_);
      made_.append(text);
    }
    ++pieces_;
  }
  void EndField(bool, bool) {
    if (pieces_ <= 1) {
      table_.AddField(pieces_ == 0 ? std::string_view() : first_);
    } else {
      table_.AddCopy(made_);
    }
    pieces_ = 0;
  }
  void Stray() {}
  void Unclosed(std::size_t line) {
    table_.DropLastRow();
    table_.faults.push_back({line, "a quote opened on this line is never closed"});
  }
  Table Take() { return std::move(table_); }

 private:
  Table table_;
  std::string_view first_;
  std::string made_;
  std::size_t pieces_ = 0;
};

class ShapeSink {
 public:
  void Blank() {}
  void Comment() {}
  void Row(std::size_t) {
    EndRow();
    fields_ = 0;
    empty_ = true;
    open_ = true;
    fieldStart_ = true;
  }
  void Text(std::string_view text) {
    if (text.empty()) return;
    if (fieldStart_ && text.front() == ' ') leading_ = true;
    fieldStart_ = false;
    empty_ = false;
    filled_ = true;
  }
  void EndField(bool quoted, bool special) {
    ++fields_;
    if (filled_) ++shape_.filledFields;
    if (quoted && filled_) ++shape_.quotedFields;
    if (quoted && special) ++shape_.quotedSpecial;
    if (leading_ && !quoted) ++shape_.leadingSpaces;
    filled_ = leading_ = false;
    fieldStart_ = true;
  }
  void Stray() { ++shape_.strayQuotes; }
  // The row of a quote never closed counts with the field it ends in.
  void Unclosed(std::size_t) {
    ++fields_;
    shape_.unclosed = true;
  }
  DelimitedShape Take() {
    EndRow();
    return std::move(shape_);
  }

 private:
  void EndRow() {
    if (open_ && !empty_) shape_.fieldCounts.push_back(fields_);
    open_ = false;
  }
  DelimitedShape shape_;
  std::size_t fields_ = 0;
  bool empty_ = true;
  bool open_ = false;
  bool fieldStart_ = true;
  bool leading_ = false;
  bool filled_ = false;
};

}  // namespace

Table ReadDelimited(std::string_view text, const DelimitedOptions& options) {
  TableSink sink(text);
  Scan(text, options, sink);
  return sink.Take();
}

DelimitedShape ShapeOf(std::string_view text, const DelimitedOptions& options) {
  ShapeSink sink;
  Scan(text, options, sink);
  return sink.Take();
}

Table ReadCsv(std::string_view text, char separator) {
  DelimitedOptions options;
  options.separator = separator;
  return ReadDelimited(text, options);
}

Table ReadTsv(std::string_view text, std::size_t skipLines, char separator) {
  Table table;
  const std::size_t rows = RowsAtMost(text);
  table.Reserve(rows, 2 * rows);
  const Stops fieldEnd(std::string{separator, '\r', '\n'});
  std::size_t at = 0;
  std::size_t line = 1;
  for (; at < text.size() && line <= skipLines; ++table.skipped.headerLines) SkipLine(text, at, line);
  while (at < text.size()) {
    if (BlankLineAt(text, at)) {
      ++table.skipped.blankLines;
      SkipLine(text, at, line);
      continue;
    }
    table.StartRow(line);
    for (;;) {
      const std::size_t stop = fieldEnd.Next(text, at);
      table.AddField(text.substr(at, stop - at));
      at = stop;
      if (at >= text.size() || text[at] != separator) break;
      ++at;
    }
    SkipLine(text, at, line);
  }
  return table;
}

}  // namespace cardformats
