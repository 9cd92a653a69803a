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
// `sink` of each row's start, of each field's text in pieces and its end,
// of each field quoted otherwise than RFC 4180 says, and of a quote never
// closed (which ends the scan).
template <class Sink>
void Scan(std::string_view text, const DelimitedOptions& options, Sink& sink) {
  const char separator = options.separator;
  const Stops fieldEnd(std::string{separator, '\r', '\n'});
  const Stops quotedStop("\"\r\n");
  std::size_t at = 0;
  std::size_t line = options.firstLine;
  while (at < text.size()) {
    if (BlankLineAt(text, at) || (options.comments && text[at] == '#')) {
      SkipLine(text, at, line);
      continue;
    }
    sink.Row(line);
    for (;;) {
      const bool quoted = at < text.size() && text[at] == '"';
      if (quoted) {
        const std::size_t opened = line;
        ++at;
        for (;;) {
          const std::size_t stop = quotedStop.Next(text, at);
          sink.Text(text.substr(at, stop - at));
          at = stop;
          if (at >= text.size()) return sink.Unclosed(opened);
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              sink.Text("\"");
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          const std::size_t end = LineEndAt(text, at);
          sink.Text(text.substr(at, end));
          at += end;
          ++line;
        }
      }
      // An unquoted field, or what follows a closing quote.
      const std::size_t stop = fieldEnd.Next(text, at);
      const std::string_view rest = text.substr(at, stop - at);
      if ((quoted && !rest.empty()) || rest.find('"') != std::string_view::npos) sink.Stray();
      sink.Text(rest);
      sink.EndField();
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

class TableSink {
 public:
  explicit TableSink(std::string_view text) { table_.rows.reserve(RowsAtMost(text)); }
  void Row(std::size_t line) {
    if (!table_.rows.empty()) fields_ = table_.rows.back().fields.size();
    cardformats::Row& row = table_.rows.emplace_back();
    row.line = line;
    row.fields.reserve(fields_);
    field_.clear();
  }
  void Text(std::string_view text) { field_.append(text); }
  void EndField() {
    table_.rows.back().fields.push_back(field_);
    field_.clear();
  }
  void Stray() {}
  void Unclosed(std::size_t line) {
    table_.rows.pop_back();
    table_.faults.push_back({line, "a quote opened on this line is never closed"});
  }
  Table Take() { return std::move(table_); }

 private:
  Table table_;
  std::string field_;
  std::size_t fields_ = 2;  // as many as the row before had
};

class ShapeSink {
 public:
  void Row(std::size_t) {
    EndRow();
    fields_ = 0;
    empty_ = true;
    open_ = true;
  }
  void Text(std::string_view text) { empty_ = empty_ && text.empty(); }
  void EndField() { ++fields_; }
  void Stray() { ++shape_.strayQuotes; }
  // The row of a quote never closed counts with the field it ends in.
  void Unclosed(std::size_t) { ++fields_; }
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

Table ReadTsv(std::string_view text) {
  Table table;
  table.rows.reserve(RowsAtMost(text));
  const Stops fieldEnd("\t\r\n");
  std::size_t at = 0;
  std::size_t line = 1;
  std::size_t fields = 2;
  while (at < text.size()) {
    if (BlankLineAt(text, at)) {
      SkipLine(text, at, line);
      continue;
    }
    Row& row = table.rows.emplace_back();
    row.line = line;
    row.fields.reserve(fields);
    for (;;) {
      const std::size_t stop = fieldEnd.Next(text, at);
      row.fields.emplace_back(text.substr(at, stop - at));
      at = stop;
      if (at >= text.size() || text[at] != '\t') break;
      ++at;
    }
    fields = row.fields.size();
    SkipLine(text, at, line);
  }
  return table;
}

}  // namespace cardformats
