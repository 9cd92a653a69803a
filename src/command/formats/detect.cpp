// What `auto` takes a file for: by its first bytes and lines, by its name
// where the name says, and a CSV file's separator by counting the fields
// of every row.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include "command/formats/ascii_case.h"
#include "command/formats/delimited.h"
#include "command/formats/lines.h"
#include "command/formats/readers.h"

namespace cardformats {
namespace {

// In the order a tie among uneven files is settled: a tab is seldom text,
// a comma more often than a semicolon is a separator.
constexpr std::array<char, 3> kGuessed = {'\t', ',', ';'};

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool IsKvtmlContent(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  text = text.substr(at);
  return StartsWith(text, "<?xml") || StartsWith(text, "<kvtml");
}

// Whether every line that is not blank holds a tab (memchr finds the
// line ends and the tabs many bytes a step).
bool EveryLineHasATab(std::string_view text) {
  bool any = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view line = NextLine(text, at);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    if (line.find('\t') == std::string_view::npos) return false;
    any = true;
  }
  return any;
}

// Whether tab-separated text is quoted as CSV quotes: no quote astray or
// left open, and every field that is not empty quoted, or some quoted
// field holding what only quoting can carry.
bool QuotedAsCsv(std::string_view text) {
  if (text.find('"') == std::string_view::npos) return false;
  DelimitedOptions options;
  options.separator = '\t';
  const DelimitedShape shape = ShapeOf(text, options);
  if (shape.unclosed || shape.strayQuotes > 0 || shape.quotedFields == 0) return false;
  return shape.quotedFields == shape.filledFields || shape.quotedSpecial > 0;
}

// KWordQuiz's CSV: its Title: and Author: lines, then rows separated by
// tabs.
bool IsKWordQuizCsv(std::string_view text) {
  std::size_t at = 0;
  return StartsWith(NextLine(text, at), "Title:") && StartsWith(NextLine(text, at), "Author:") &&
         EveryLineHasATab(text.substr(at));
}

std::string CsvDescription(char separator) {
  if (separator == '\t') return "CSV separated by tabs";
  if (separator == ' ') return "CSV separated by spaces";
  return std::string("CSV separated by '") + separator + "'";
}

struct Judged {
  std::size_t rows = 0;      // rows that are not all empty
  std::size_t agreeing = 0;  // of those, the rows with the most common count of two or more fields
  std::size_t count = 0;     // that count
  std::size_t strayQuotes = 0;
  std::size_t leadingSpaces = 0;
  bool All() const { return agreeing > 0 && agreeing == rows; }
};

Judged Judge(std::string_view text, char separator, bool comments) {
  DelimitedOptions options;
  options.separator = separator;
  options.comments = comments;
  const DelimitedShape shape = ShapeOf(text, options);
  Judged judged;
  judged.rows = shape.fieldCounts.size();
  judged.strayQuotes = shape.strayQuotes;
  judged.leadingSpaces = shape.leadingSpaces;
  std::map<std::size_t, std::size_t> rowsWithCount;
  for (std::size_t count : shape.fieldCounts) {
    if (count >= 2) ++rowsWithCount[count];
  }
  for (auto [count, rows] : rowsWithCount) {
    // A tie between counts goes to the smaller, two fields first.
    if (rows > judged.agreeing) {
      judged.agreeing = rows;
      judged.count = count;
    }
  }
  return judged;
}

// How `a` compares with `b` as the file's separator: below 0 better, 0
// alike.  Every row the same count comes first; then fields quoted as RFC
// 4180 says (a separator that cuts through quoted text leaves quotes
// astray); then fields that do not start with a space; then two fields.
// When neither gives every row the same count, the most rows agreeing.
int Compare(const Judged& a, const Judged& b) {
  if (a.All() != b.All()) return a.All() ? -1 : 1;
  if (!a.All()) return a.agreeing == b.agreeing ? 0 : a.agreeing > b.agreeing ? -1 : 1;
  if (a.strayQuotes != b.strayQuotes) return a.strayQuotes < b.strayQuotes ? -1 : 1;
  if (a.leadingSpaces != b.leadingSpaces) return a.leadingSpaces < b.leadingSpaces ? -1 : 1;
  if ((a.count == 2) != (b.count == 2)) return a.count == 2 ? -1 : 1;
  return 0;
}

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool IsZip(std::string_view bytes) {
  // An entry's header, or the end of an archive with no entries.
  const std::string_view start = bytes.substr(0, 4);
  return start == std::string_view("PK\x03\x04", 4) || start == std::string_view("PK\x05\x06", 4);
}

Format ZipHolds(std::string_view bytes, bool* listed) {
  if (listed != nullptr) *listed = false;
  // The end of the central directory lies in the last 64 KiB and 22 bytes
  // (its comment at most 65535 bytes); every offset read from the archive
  // is checked against its size before it is followed.
  constexpr std::size_t kEnd = 22;
  if (bytes.size() < kEnd) return Format::Auto;
  std::size_t end = bytes.size() - kEnd;
  const std::size_t lowest = bytes.size() > kEnd + 0xFFFF ? bytes.size() - kEnd - 0xFFFF : 0;
  while (bytes.compare(end, 4, std::string_view("PK\x05\x06", 4)) != 0) {
    if (end == lowest) return Format::Auto;
    --end;
  }
  const std::size_t entries = Little(bytes, end + 10, 2);
  std::size_t at = Little(bytes, end + 16, 4);
  if (listed != nullptr) *listed = true;
  bool cards = false;
  for (std::size_t entry = 0; entry < entries; ++entry) {
    if (at > end || end - at < 46 || bytes.compare(at, 4, std::string_view("PK\x01\x02", 4)) != 0) break;
    const std::size_t nameSize = Little(bytes, at + 28, 2);
    if (end - at - 46 < nameSize) break;
    const std::string_view name = bytes.substr(at + 46, nameSize);
    if (name == "collection.anki2" || name == "collection.anki21" || name == "collection.anki21b") {
      return Format::Apkg;
    }
    cards = cards || name == "cards.xml";
    at += 46 + nameSize + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
  }
  return cards ? Format::Mnemosyne : Format::Auto;
}

Guess GuessSeparator(std::string_view text, bool comments) {
  Guess guess;
  std::optional<Judged> best;
  for (char separator : kGuessed) {
    const Judged judged = Judge(text, separator, comments);
    if (judged.agreeing == 0) continue;
    const int compared = best ? Compare(judged, *best) : -1;
    if (compared < 0) {
      guess = {separator, 0};
      best = judged;
    } else if (compared == 0 && judged.All() && guess.rival == 0) {
      guess.rival = separator;
    }
  }
  return guess;
}

Detected DetectFormat(std::string_view text, std::string_view fileName, char separator) {
  if (IsZip(text)) {
    const Format holds = ZipHolds(text);
    return {holds, 0, 0, 0,
            holds == Format::Apkg        ? "an Anki package"
            : holds == Format::Mnemosyne ? "a Mnemosyne card set"
                                         : ""};
  }
  const std::string name = AsciiLower(fileName);
  if (EndsWith(name, ".kvtml") || EndsWith(name, ".xml") || IsKvtmlContent(text)) {
    return {Format::Kvtml, '\t', 0, 0, "KWordQuiz vocabulary (kvtml 2)"};
  }
  if (AnkiHeaderLines(text, true) > 0) return {Format::Anki, separator, 0, 0, "an Anki text export"};
  if ((separator == 0 || separator == '\t') && IsKWordQuizCsv(text)) {
    return {Format::Tsv, '\t', 0, 2, "KWordQuiz's CSV (tab-separated, no quoting)"};
  }
  const bool tabs =
      separator == '\t' || (separator == 0 && (EndsWith(name, ".tsv") || EndsWith(name, ".tab") ||
                                               (!EndsWith(name, ".csv") && EveryLineHasATab(text))));
  if (tabs) {
    if (QuotedAsCsv(text)) return {Format::Csv, '\t', 0, 0, "CSV separated by tabs"};
    return {Format::Tsv, '\t', 0, 0, "tab-separated text"};
  }
  if (separator != 0) return {Format::Csv, separator, 0, 0, CsvDescription(separator)};
  const Guess guess = GuessSeparator(text);
  return {Format::Csv, guess.separator, guess.rival, 0, CsvDescription(guess.separator)};
}

}  // namespace cardformats
