// What `auto` takes a file for: by its name where the name says, by its
// first bytes and lines otherwise; and a CSV file's separator, by counting
// the fields of every row.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "cardformats/card_table.h"
#include "cardformats/delimited.h"
#include "cardformats/lines.h"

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

// Tab-separated text with no quoting: every line that is not blank holds a
// tab, and no field starts with a quote.
bool IsTabSeparated(const std::vector<std::string_view>& lines) {
  bool any = false;
  for (std::string_view line : lines) {
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    if (line.find('\t') == std::string_view::npos) return false;
    if (line.front() == '"' || line.find("\t\"") != std::string_view::npos) return false;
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
};

Judged Judge(std::string_view text, char separator, bool comments) {
  DelimitedOptions options;
  options.separator = separator;
  options.comments = comments;
  Judged judged;
  std::map<std::size_t, std::size_t> rowsWithCount;
  for (const Row& row : ReadDelimited(text, options).rows) {
    bool empty =
        std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return f.empty(); });
    if (empty) continue;
    ++judged.rows;
    if (row.fields.size() >= 2) ++rowsWithCount[row.fields.size()];
  }
  for (auto [count, rows] : rowsWithCount) {
    // A tie between counts goes to two fields, the first in the map.
    if (rows > judged.agreeing) {
      judged.agreeing = rows;
      judged.count = count;
    }
  }
  return judged;
}

}  // namespace

char GuessSeparator(std::string_view text, bool comments) {
  char best = ',';
  int bestRank = -1;
  std::size_t bestAgreeing = 0;
  for (char separator : kSeparators) {
    Judged judged = Judge(text, separator, comments);
    if (judged.agreeing == 0) continue;
    // Every row the same: first with two fields, then with more; otherwise
    // the separator on which the most rows agree.
    bool all = judged.agreeing == judged.rows;
    int rank = all ? (judged.count == 2 ? 2 : 1) : 0;
    if (rank > bestRank || (rank == bestRank && rank == 0 && judged.agreeing > bestAgreeing)) {
      best = separator;
      bestRank = rank;
      bestAgreeing = judged.agreeing;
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
