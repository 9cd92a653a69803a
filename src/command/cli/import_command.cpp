// Import: another program's cards into a card file, all or nothing.
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "command/cli/card_rows.h"
#include "command/cli/commands.h"
#include "command/cli/package_import.h"
#include "command/cli/text_files.h"
#include "command/formats/card_table.h"
#include "core/card_record.h"
#include "core/deck_file.h"

namespace cardtool {
namespace {

using cardformats::Format;

// The rows of the input, read as `options` say; false after saying why
// the input cannot be read at all.
bool ReadRows(const ImportOptions& options, const std::string& name, const std::string& bytes,
              cardformats::Table& table) {
  cardformats::Encoding wanted = options.encoding == "utf-8"          ? cardformats::Encoding::Utf8
                                 : options.encoding == "windows-1252" ? cardformats::Encoding::Windows1252
                                                                      : cardformats::Encoding::Auto;
  cardformats::Encoding used = wanted;
  std::size_t badLine = 0;
  // XML names its own encoding: a vocabulary file is read from its bytes.
  std::optional<std::string> text;
  if (options.format != "kvtml") text = cardformats::DecodeText(bytes, wanted, used, badLine);
  // What the file is, told by its name and its text.
  const bool automatic = options.format == "auto";
  const std::string_view fileName = options.input == "-" ? std::string_view() : std::string_view(options.input);
  cardformats::Detected detected;
  if (automatic) {
    detected = cardformats::DetectFormat(text ? *text : bytes, fileName);
    Say("", "reading " + name + " as " + detected.description);
  } else if (options.format == "kvtml") {
    detected.format = Format::Kvtml;
  } else if (options.format == "csv") {
    detected = {Format::Csv, text ? cardformats::GuessSeparator(*text) : ',', ""};
  } else {
    detected.format = options.format == "anki" ? Format::Anki : Format::Tsv;
  }
  if (detected.format == Format::Kvtml) {
    table = cardformats::ReadKvtml(bytes);
    return true;
  }
  if (!text) {
    Say(name, badLine, "not UTF-8 (--encoding=windows-1252 reads it as Windows-1252)");
    return false;
  }
  if (used == cardformats::Encoding::Utf16) Say(name, "UTF-16, as its byte-order mark says");
  if (wanted == cardformats::Encoding::Auto && used == cardformats::Encoding::Windows1252) {
    Say(name, "not UTF-8; reading it as Windows-1252");
  }
  switch (detected.format) {
    case Format::Tsv: table = cardformats::ReadTsv(*text); break;
    case Format::Csv: table = cardformats::ReadCsv(*text, detected.separator); break;
    case Format::Anki: table = cardformats::ReadAnki(*text); break;
    case Format::Kvtml: table = cardformats::ReadKvtml(*text); break;
  }
  return true;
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
  if (!DeckPath(options.deck, path)) return kTrouble;
  const std::string name = ShownName(options.input);
  std::string bytes, why;
  if (!ReadWhole(options.input, bytes, why)) {
    Say(name, "cannot be read: " + why);
    return kTrouble;
  }
  cardformats::Table table;
  // A package's rows are its notes, named by their numbers.
  cardformats::PackageRead package;
  const bool isPackage = IsPackageInput(options, bytes);
  if (isPackage) {
    Status status = kDone;
    // The notes' first two fields, until import takes --columns.
    if (!ReadPackage(options, name, bytes, {}, package, status)) return status;
    std::swap(table, package.table);
  } else if (!ReadRows(options, name, bytes, table)) {
    return kProblems;
  }
  const auto where = [&](std::size_t line, const std::string& message) {
    if (!isPackage) return Say(name, line, message);
    Say(name, (line == 0 ? "" : "note " + std::to_string(line) + ": ") + message);
  };
  for (const cardformats::Fault& fault : table.faults) where(fault.line, fault.message);
  if (!table.faults.empty()) {
    Say(name, "nothing written: the file itself is broken where it says");
    return kProblems;
  }

  CardRows rows = CardsFromRows(table.rows);
  for (const cardformats::Fault& note : package.leftOut) where(note.line, note.message);
  for (const cardformats::Fault& note : package.bad) where(note.line, note.message);
  for (const RowProblem& problem : rows.problems) where(problem.line, problem.message);
  rows.badRows += package.bad.size();
  const char* row = isPackage ? " note" : " row";
  if (rows.badRows > 0 && !options.skipBad) {
    Say(name, "nothing written: " + std::to_string(rows.badRows) + row +
                  (rows.badRows == 1 ? " has" : "s have") + " problems (--skip-bad writes the others)");
    return kProblems;
  }
  if (rows.cards == 0) {
    Say(name, "no cards in it; nothing written");
    return kProblems;
  }

  std::string refusal;
  std::size_t total = rows.cards;
  auto change = [&](std::string& deck) {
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
  cardcore::DeckResult result = cardcore::DeckResult::Missing;
  if (options.append || options.replace) result = cardcore::ChangeDeck(path.c_str(), change);
  if (result == cardcore::DeckResult::Missing) {
    refusal = Refusal({}, rows.cards, false);
    result = refusal.empty() ? cardcore::CreateDeck(path.c_str(), rows.records) : cardcore::DeckResult::Refused;
  }
  switch (result) {
    case cardcore::DeckResult::Done: break;
    case cardcore::DeckResult::Refused: Say(options.deck, refusal); return kProblems;
    case cardcore::DeckResult::Exists:
      Say(options.deck,
          "exists; --append adds the new cards behind its cards, --replace puts the new deck in its place");
      return kTrouble;
    default:
      Say(options.deck, std::string("nothing written: ") + cardcore::Describe(result));
      return kTrouble;
  }

  std::string summary = Cards(rows.cards) + " written";
  if (options.append) summary += ", " + std::to_string(total) + " in all";
  if (isPackage) {
    summary += SkippedNotes(package, rows.emptyRows, rows.badRows);
  } else {
    summary += "; " + std::to_string(rows.emptyRows + rows.badRows) + " rows skipped";
    if (rows.badRows > 0) summary += " (" + std::to_string(rows.badRows) + " with problems)";
  }
  Say(options.deck, summary);
  return rows.badRows > 0 ? kProblems : kDone;
}

}  // namespace cardtool
