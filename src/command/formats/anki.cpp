// Anki's text files: header lines at the top, then '#' comments among rows
// of RFC 4180 fields.
#include <algorithm>
#include <cctype>
#include <set>

#include "command/formats/card_table.h"
#include "command/formats/delimited.h"
#include "command/formats/html_text.h"
#include "command/formats/lines.h"

namespace cardformats {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The separator a '#separator:' header names, or 0.
char NamedSeparator(std::string_view value) {
  struct Name {
    std::string_view name;
    char separator;
  };
  static constexpr Name kNames[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'},
                                    {"space", ' '}, {"pipe", '|'},      {"colon", ':'}};
  const std::string lower = Lower(Trimmed(value));
  for (const Name& name : kNames) {
    if (lower == name.name) return name.separator;
  }
  if (value.size() == 1 && value[0] != '"' && value[0] != '\r' && value[0] != '\n') return value[0];
  const std::string_view trimmed = Trimmed(value);
  return trimmed.size() == 1 && trimmed[0] != '"' ? trimmed[0] : 0;
}

// The header lines' settings.
struct Headers {
  char separator = 0;
  bool html = false;
  std::set<std::size_t> droppedColumns;  // counted from 0
};

void ReadHeader(std::string_view line, Headers& headers) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string key = Lower(Trimmed(line.substr(1, colon - 1)));
  const std::string_view value = line.substr(colon + 1);
  if (key == "separator") {
    if (char separator = NamedSeparator(value)) headers.separator = separator;
  } else if (key == "html") {
    headers.html = Lower(Trimmed(value)) == "true";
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
  // '#columns:' names the fields, which a card does not need; '#notetype:',
  // '#deck:', '#tags:' and keys unknown here say nothing about the text.
}

}  // namespace

Table ReadAnki(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Headers headers;
  std::size_t at = 0;
  std::size_t line = 1;
  while (at < text.size() && text[at] == '#') {
    std::size_t end = at;
    while (end < text.size() && LineEndAt(text, end) == 0) ++end;
    ReadHeader(text.substr(at, end - at), headers);
    at = end + LineEndAt(text, end);
    ++line;
  }
  const std::string_view body = text.substr(at);
  DelimitedOptions options;
  options.firstLine = line;
  options.comments = true;
  options.separator = headers.separator != 0 ? headers.separator : GuessSeparator(body, true);
  Table table = ReadDelimited(body, options);
  for (Row& row : table.rows) {
    for (auto column = headers.droppedColumns.rbegin(); column != headers.droppedColumns.rend(); ++column) {
      if (*column < row.fields.size())
        row.fields.erase(row.fields.begin() + static_cast<std::ptrdiff_t>(*column));
    }
    // A row of those columns alone holds no text: one empty field.
    if (row.fields.empty()) row.fields.emplace_back();
    if (headers.html) {
      for (std::string& field : row.fields) field = HtmlToText(field);
    }
  }
  return table;
}

}  // namespace cardformats
