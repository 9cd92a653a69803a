// Anki's text files: header lines at the top, then '#' comments among rows
// of RFC 4180 fields.
#include <algorithm>
#include <set>

#include "command/formats/ascii_case.h"
#include "command/formats/delimited.h"
#include "command/formats/html_text.h"
#include "command/formats/lines.h"
#include "command/formats/readers.h"

namespace cardformats {
namespace {

std::string_view Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The keys of the headers Anki writes at the top of its text files, as it
// writes them.
constexpr std::string_view kHeaderKeys[] = {"separator",   "html",       "columns",     "notetype",
                                            "deck",        "tags",       "guid column", "notetype column",
                                            "deck column", "tags column"};

bool IsHeaderKey(std::string_view key) {
  return std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), key) != std::end(kHeaderKeys);
}

// The separator a '#separator:' header names, or 0.
char NamedSeparator(std::string_view value) {
  struct Name {
    std::string_view name;
    char separator;
  };
  static constexpr Name kNames[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'},
                                    {"space", ' '}, {"pipe", '|'},      {"colon", ':'}};
  const std::string lower = AsciiLower(Trimmed(value));
  for (const Name& name : kNames) {
    if (lower == name.name) return name.separator;
  }
  if (value.size() == 1 && value[0] != '"' && value[0] != '\r' && value[0] != '\n') return value[0];
  const std::string_view trimmed = Trimmed(value);
  return trimmed.size() == 1 && trimmed[0] != '"' ? trimmed[0] : 0;
}

// Whether `line` is a header as Anki writes it: '#key:value' with a key
// of its own in lower case; the first line names the separator or says
// whether fields are HTML, with nothing after the value.
bool IsWrittenHeader(std::string_view line, bool first) {
  const std::size_t colon = line.find(':');
  if (line.empty() || line[0] != '#' || colon == std::string_view::npos) return false;
  const std::string_view key = line.substr(1, colon - 1), value = line.substr(colon + 1);
  if (!IsHeaderKey(key)) return false;
  if (!first) return true;
  if (key == "html") return value == "true" || value == "false";
  return key == "separator" && value.find('\t') == std::string_view::npos && NamedSeparator(value) != 0;
}

// The header lines' settings.
struct Headers {
  char separator = 0;
  bool html = false;
  std::set<std::size_t> droppedColumns;  // counted from 0
  std::string_view columns;              // the value of '#columns:'
};

void ReadHeader(std::string_view line, Headers& headers) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string key = AsciiLower(Trimmed(line.substr(1, colon - 1)));
  const std::string_view value = line.substr(colon + 1);
  if (key == "separator") {
    if (char separator = NamedSeparator(value)) headers.separator = separator;
  } else if (key == "html") {
    headers.html = AsciiLower(Trimmed(value)) == "true";
  } else if (key == "columns") {
    headers.columns = value;
  } else if (key == "guid column" || key == "notetype column" || key == "deck column" ||
             key == "tags column") {
    const std::string_view number = Trimmed(value);
    std::size_t column = 0;
    for (char c : number) {
      if (c < '0' || c > '9' || column > 100000) return;
      column = column * 10 + static_cast<std::size_t>(c - '0');
    }
    if (column >= 1) headers.droppedColumns.insert(column - 1);
  }
  // '#notetype:', '#deck:' and '#tags:' say nothing about the text.
}

}  // namespace

std::size_t AnkiHeaderLines(std::string_view text, bool strict) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size() && text[at] == '#';) {
    const std::string_view line = NextLine(text, at);
    const std::size_t colon = line.find(':');
    const bool header = strict ? IsWrittenHeader(line, lines == 0)
                               : colon != std::string_view::npos &&
                                     IsHeaderKey(AsciiLower(Trimmed(line.substr(1, colon - 1))));
    if (!header) break;
    ++lines;
  }
  return lines;
}

Table ReadAnki(std::string_view text, char separator) {
  Headers headers;
  std::size_t at = 0;
  const std::size_t lines = AnkiHeaderLines(text, false);
  for (std::size_t line = 0; line < lines; ++line) ReadHeader(NextLine(text, at), headers);
  const std::string_view body = text.substr(at);
  DelimitedOptions options;
  options.firstLine = lines + 1;
  options.comments = true;
  options.separator = separator != 0           ? separator
                      : headers.separator != 0 ? headers.separator
                                               : GuessSeparator(body, true).separator;
  Table read = ReadDelimited(body, options);
  Table table;
  table.Reserve(read.size(), 2 * read.size());
  table.faults = read.faults;
  table.skipped = read.skipped;
  table.skipped.headerLines = lines;
  for (const Table::Row row : read) {
    table.StartRow(row.line);
    std::size_t kept = 0;
    for (std::size_t column = 0; column < row.fields.size(); ++column) {
      if (headers.droppedColumns.count(column) > 0) continue;
      if (headers.html) {
        table.AddCopy(HtmlToText(row.fields[column]));
      } else {
        table.AddField(row.fields[column]);
      }
      ++kept;
    }
    // A row of those columns alone holds no text: one empty field.
    if (kept == 0) table.AddField({});
  }
  table.Absorb(std::move(read));
  // The names the columns are given, split as a row is.
  if (!headers.columns.empty()) {
    std::size_t column = 0;
    for (std::size_t begin = 0; begin <= headers.columns.size(); ++column) {
      const std::size_t end = std::min(headers.columns.find(options.separator, begin), headers.columns.size());
      if (headers.droppedColumns.count(column) == 0)
        table.names.push_back(headers.columns.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  return table;
}

}  // namespace cardformats
