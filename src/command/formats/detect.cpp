// What `auto` takes a file for: by its name where the name says, by its
// first bytes and lines otherwise; and a CSV file's separator, by counting
// the fields of every row.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "command/formats/card_table.h"
#include "command/formats/delimited.h"
#include "command/formats/lines.h"

namespace cardformats {
namespace {

// In the order a tie is settled: a tab is seldom text, a comma more often
// than a semicolon is a separator.
constexpr std::array<char, 3> kSeparators = {'\t', ',', ';'};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return StartsWith(text, "\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The lines of `text`, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (std::size_t end = LineEndAt(text, at)) {
      lines.push_back(text.substr(begin, at - begin));
      at += end;
      begin = at;
    } else {
      ++at;
    }
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

bool IsAnkiHeader(std::string_view line) {
  static constexpr std::string_view kKeys[] = {
      "#separator:", "#html:",        "#columns:",         "#notetype:",    "#deck:",
      "#tags:",      "#guid column:", "#notetype column:", "#deck column:", "#tags column:"};
  std::string lower = Lower(line.substr(0, 20));
  return std::any_of(std::begin(kKeys), std::end(kKeys),
                     [&](std::string_view key) { return StartsWith(lower, key); });
}

bool FirstLineIsAnkiHeader(const std::vector<std::string_view>& lines) {
  if (lines.empty()) return false;
  std::string lower = Lower(lines.front().substr(0, 12));
  return StartsWith(lower, "#separator:") || StartsWith(lower, "#html:") || StartsWith(lower, "#columns:");
}

// Whether one of the '#' lines at the top is a header Anki's files carry.
bool HasAnkiHeaders(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    if (!StartsWith(line, "#")) return false;
    if (IsAnkiHeader(line)) return true;
  }
  return false;
}

bool IsKvtmlContent(std::string_view text) {
  text = WithoutByteOrderMark(text);
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  text = text.substr(at);
  return StartsWith(text, "<?xml") || StartsWith(text, "<kvtml");
}

// Whether a field is written the way CSV quotes: it starts with a quote
// and ends with one, or has no other and so goes on to a later line.  A
// quote that only begins a text ("Hund" (m.)) is not quoting.
bool LooksQuoted(std::string_view field) {
  if (field.empty() || field.front() != '"') return false;
  return (field.size() >= 2 && field.back() == '"') || field.find('"', 1) == std::string_view::npos;
}

// Tab-separated text with no quoting: every line that is not blank holds a
// tab, and no field is quoted as CSV quotes.
bool IsTabSeparated(const std::vector<std::string_view>& lines) {
  bool any = false;
  for (std::string_view line : lines) {
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    if (line.find('\t') == std::string_view::npos) return false;
    for (std::size_t begin = 0; begin <= line.size();) {
      std::size_t end = std::min(line.find('\t', begin), line.size());
      if (LooksQuoted(line.substr(begin, end - begin))) return false;
      begin = end + 1;
    }
    any = true;
  }
  return any;
}

std::string CsvDescription(char separator) {
  if (separator == '\t') return "CSV separated by tabs";
  return std::string("CSV separated by '") + separator + "'";
}

struct Judged {
  std::size_t rows = 0;      // rows that are not all empty
  std::size_t agreeing = 0;  // of those, the rows with the most common count of two or more fields
  std::size_t count = 0;     // that count
  std::size_t strayQuotes = 0;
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

// Whether `a` fits the text better than `b`.  Every row the same count
// comes first; then fields quoted as RFC 4180 says (a separator that cuts
// through quoted text leaves quotes astray); then two fields.  When no
// separator gives every row the same count, the most rows agreeing.
bool Better(const Judged& a, const Judged& b) {
  if (a.All() != b.All()) return a.All();
  if (!a.All() && a.agreeing != b.agreeing) return a.agreeing > b.agreeing;
  if (a.strayQuotes != b.strayQuotes) return a.strayQuotes < b.strayQuotes;
  if (a.All() && (a.count == 2) != (b.count == 2)) return a.count == 2;
  return false;
}

}  // namespace

char GuessSeparator(std::string_view text, bool comments) {
  char best = ',';
  std::optional<Judged> bestJudged;
  for (char separator : kSeparators) {
    Judged judged = Judge(text, separator, comments);
    if (judged.agreeing == 0) continue;
    if (!bestJudged || Better(judged, *bestJudged)) {
      best = separator;
      bestJudged = judged;
    }
  }
  return best;
}

char GuessSeparator(std::string_view text) { return GuessSeparator(text, false); }

Detected DetectFormat(std::string_view text, std::string_view fileName) {
  const std::string name = Lower(fileName);
  const auto csv = [&] {
    char separator = GuessSeparator(text);
    return Detected{Format::Csv, separator, CsvDescription(separator)};
  };
  const Detected kvtml{Format::Kvtml, '\t', "KWordQuiz vocabulary (kvtml 2)"};
  const Detected tsv{Format::Tsv, '\t', "tab-separated text"};
  const Detected anki{Format::Anki, '\t', "an Anki text export"};
  if (EndsWith(name, ".kvtml") || EndsWith(name, ".xml")) return kvtml;
  if (EndsWith(name, ".tsv") || EndsWith(name, ".tab")) return tsv;
  if (IsKvtmlContent(text)) return kvtml;
  const std::vector<std::string_view> lines = Lines(WithoutByteOrderMark(text));
  if (FirstLineIsAnkiHeader(lines) || (EndsWith(name, ".txt") && HasAnkiHeaders(lines))) return anki;
  if (EndsWith(name, ".csv")) return csv();
  if (IsTabSeparated(lines)) return tsv;
  return csv();
}

}  // namespace cardformats
