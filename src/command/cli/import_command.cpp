// Import: another program's cards into a card file, all or nothing.
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "command/cli/card_rows.h"
#include "command/cli/commands.h"
#include "command/cli/duplicates.h"
#include "command/cli/package_formats.h"
#include "command/cli/text_files.h"
#include "command/formats/read.h"
#include "core/card_record.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"

namespace cardtool {
namespace {

// The most lines a text input is read in: eight times the lines of 32767
// cards, so that blank lines and comments are no matter, and few enough
// that the rows made of them fit in memory.
constexpr std::size_t MaxInputLines = 256u << 10;

// The input read as `options` say, its notes said; nothing after saying
// why it cannot be read at all, with the status that goes with it.
std::optional<cardformats::Reading> ReadInput(const ImportOptions& options, const std::string& name,
                                              const std::string& bytes, Status& status) {
  cardformats::ReadOptions read;
  read.format = options.format;
  read.encoding = options.encoding;
  for (const auto& named : cardformats::kSeparators) {
    if (named.name == options.separator) read.separator = named.value;
  }
  read.header = options.header;
  read.columns = options.columns;
  read.maxLines = MaxInputLines;
  read.packages = PackageFormats;
  if (options.input != "-") read.fileName = options.input;
  cardformats::Reading reading = cardformats::Read(bytes, read);
  if (!reading.description.empty()) Say("", "reading " + name + " as " + reading.description);
  if (reading.stop) {
    if (reading.stop->usage || reading.stop->trouble) {
      Say("", reading.stop->message);
      status = kTrouble;
    } else if (reading.stop->tooLarge) {
      Say(name, reading.stop->message);
      status = kTrouble;
    } else {
      if (reading.stop->line > 0) {
        Say(name, reading.stop->line, reading.stop->message);
      } else {
        Say(name, reading.stop->message);
      }
      status = kProblems;
    }
    return std::nullopt;
  }
  for (const std::string& note : reading.notes) Say(name, note);
  return reading;
}

// Says `message` of the row at `line` (0: of the whole file), at its line
// or, in a file whose rows are numbered, as "note 17: ...".
void SayAt(const std::string& name, const cardformats::Table& table, std::size_t line,
           const std::string& message) {
  if (!table.words.numbered) return Say(name, line, message);
  if (line == 0) return Say(name, message);
  Say(name, std::string(table.words.row) + " " + std::to_string(line) + ": " + message);
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "skipped: 2 header lines, 1 empty row", every line or row that is no
// card counted by why; "nothing skipped" when there is none.
std::string Skipped(const cardformats::Table& table, const CardRows& rows, std::size_t duplicates) {
  const cardformats::Skipped& lines = table.skipped;
  const std::string row = table.words.row, rowsWord = table.words.rows;
  std::string list;
  const auto add = [&](std::size_t n, const std::string& one, const std::string& many) {
    if (n > 0) list += (list.empty() ? "" : ", ") + Counted(n, one, many);
  };
  add(lines.headerLines, "header line", "header lines");
  add(lines.namesRow, "row of column names", "rows of column names");
  add(lines.commentLines, "comment line", "comment lines");
  add(lines.blankLines, "blank line", "blank lines");
  add(lines.clozeNotes, "cloze note", "cloze notes");
  add(lines.mediaNotes, "note of media only", "notes of media only");
  add(lines.otherNotes, "note of another card type", "notes of other card types");
  add(rows.emptyRows, "empty " + row, "empty " + rowsWord);
  add(duplicates, "duplicate", "duplicates");
  add(rows.badRows, row + " with problems", rowsWord + " with problems");
  return list.empty() ? "nothing skipped" : "skipped: " + list;
}

std::string Cards(std::size_t n) { return std::to_string(n) + (n == 1 ? " card" : " cards"); }

// Why the new deck cannot be written, or empty.
std::string Refusal(const std::string& old, std::size_t added, bool keepOld) {
  if (keepOld && old.size() % cardcore::CardRecordSize != 0) {
    return "its size is not a whole number of cards, so new cards would not line up; "
           "'lexmora-cards repair' makes a sound copy";
  }
  const std::size_t total = (keepOld ? old.size() / cardcore::CardRecordSize : 0) + added;
  if (total > static_cast<std::size_t>(cardcore::MaxCards)) {
    return "would hold " + Cards(total) + "; a card file holds at most " +
           std::to_string(cardcore::MaxCards) + "; nothing written";
  }
  return {};
}

}  // namespace

Status Import(const ImportOptions& options) {
  std::string path;
  if (!DeckPath(options.deck, path) || !DeckOutputAllowed(options.deck)) return kTrouble;
  const std::string name = ShownName(options.input);
  if (options.input == "-" ? files::SameFile(STDIN_FILENO, options.deck)
                           : files::SameFile(options.input, options.deck)) {
    Say(options.deck, "is the input itself; name another card file; nothing written");
    return kTrouble;
  }
  std::string bytes;
  if (const files::FileFailure failure = ReadWhole(options.input, bytes)) {
    Say(name, ReadFailure(failure));
    return kTrouble;
  }
  Status status = kDone;
  std::optional<cardformats::Reading> reading = ReadInput(options, name, bytes, status);
  if (!reading) return status;
  const cardformats::Table& table = reading->table;
  for (const cardformats::Fault& fault : table.faults) SayAt(name, table, fault.line, fault.message);
  if (!table.faults.empty()) {
    Say(name, "nothing written: the file itself is broken where it says");
    return kProblems;
  }

  CardRows rows = CardsFromRows(table, reading->columns);
  for (const cardformats::Fault& note : table.leftOut) SayAt(name, table, note.line, note.message);
  for (const RowProblem& problem : rows.problems) SayAt(name, table, problem.line, problem.message);
  const std::string row = table.words.row, rowsWord = table.words.rows;
  const std::string badRows = Counted(rows.badRows, row + " has", rowsWord + " have") + " problems";
  if (rows.badRows > 0 && !options.skipBad) {
    Say(name, "nothing written: " + badRows + " (--skip-bad writes the others)");
    return kProblems;
  }
  if (rows.cards == 0) {
    Say(name, rows.badRows > 0 ? "nothing written: no " + row + " is a card (" + badRows + ")"
                               : "no cards in it; nothing written; " + Skipped(table, rows, 0));
    return kProblems;
  }

  std::string refusal;
  std::size_t total = rows.cards;
  std::size_t duplicates = 0;
  bool nothingNew = false;
  auto change = [&](std::string& deck) {
    if (options.skipDuplicates) {
      duplicates += DropDuplicates(rows.records, options.append ? std::string_view(deck) : std::string_view());
      rows.cards = rows.records.size() / cardcore::CardRecordSize;
      nothingNew = rows.cards == 0;
      if (nothingNew) return false;
    }
    refusal = Refusal(deck, rows.cards, options.append);
    if (!refusal.empty()) return false;
    if (options.append) {
      deck += rows.records;
    } else {
      deck.swap(rows.records);
    }
    total = deck.size() / cardcore::CardRecordSize;
    return true;
  };
  // A deck that another import makes meanwhile is the deck there is: once
  // its name is taken, --append adds to it and --replace replaces it.
  const bool changes = options.append || options.replace;
  cardcore::DeckResult result = cardcore::DeckResult::Missing;
  files::FileFailure why;
  bool deduplicated = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (changes) result = cardcore::ChangeDeck(path.c_str(), change, files::LockWait, &why);
    if (result != cardcore::DeckResult::Missing) break;
    if (why.kind == files::Failure::NoFolder) break;
    // Rows that repeat one another are dropped once, however often the
    // name is raced for; the deck a racer made is weighed in `change`.
    if (options.skipDuplicates && !deduplicated) {
      duplicates += DropDuplicates(rows.records, {});
      rows.cards = total = rows.records.size() / cardcore::CardRecordSize;
      deduplicated = true;
    }
    refusal = Refusal({}, rows.cards, false);
    result = refusal.empty() ? cardcore::CreateDeck(path.c_str(), rows.records, &why)
                             : cardcore::DeckResult::Refused;
    if (result != cardcore::DeckResult::Exists || !changes || why.kind != files::Failure::Exists) break;
  }
  if (nothingNew) {
    Say(options.deck, "0 cards written: the deck has every card already; " + Skipped(table, rows, duplicates));
    return rows.badRows > 0 ? kProblems : kDone;
  }
  switch (result) {
    case cardcore::DeckResult::Done: break;
    case cardcore::DeckResult::Refused: Say(options.deck, refusal); return kProblems;
    case cardcore::DeckResult::Exists:
      if (why.kind != files::Failure::Exists) {
        Say(options.deck, "nothing written: " + files::Sentence(why));
      } else {
        Say(options.deck,
            "exists; --append adds the new cards behind its cards, --replace puts the new deck in its place");
      }
      return kTrouble;
    default:
      Say(options.deck, "nothing written: " + (why ? files::Sentence(why) : cardcore::Describe(result)));
      return kTrouble;
  }

  std::string summary = Cards(rows.cards) + " written";
  if (options.append) summary += ", " + std::to_string(total) + " in all";
  summary += "; " + Skipped(table, rows, duplicates);
  Say(options.deck, summary);
  return rows.badRows > 0 ? kProblems : kDone;
}

}  // namespace cardtool
