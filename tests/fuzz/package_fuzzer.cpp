// Any bytes as an Anki package and as a Mnemosyne card set, with the
// first two fields and with fields chosen by name and number; and, so that
// the fuzzer reaches past the archive's checksums, the same bytes as the
// collection of a package and as the cards.xml of a card set.
//
// Besides crashes, sanitizer reports, hangs and memory past the fuzzer's
// limit, this fails when
// - a package that cannot be read gives rows as well, or a fault without
//   saying why;
// - notes are not numbered in order from 1, or a note is both a row and
//   left out or bad;
// - a row's text holds white space other than single spaces between words;
// - the rows that are cards, written as either package, are read back as
//   other cards.
#include <algorithm>
#include <cstdint>
#include <set>

#include "command/formats/packages.h"
#include "command/formats/readers.h"
#include "command/formats/zip_archive.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "package fuzzer";
using fuzz_checks::Fail;

void Check(const cardformats::PackageRead& read) {
  if (!read.table.faults.empty()) {
    if (!read.table.empty()) Fail(kFuzzer, "rows from a package that cannot be read");
    for (const cardformats::Fault& fault : read.table.faults) {
      if (fault.message.empty()) Fail(kFuzzer, "a fault that says nothing");
    }
    return;
  }
  std::set<std::size_t> numbers;
  std::size_t last = 0;
  for (const cardformats::Table::Row row : read.table) {
    if (row.line <= last)
      Fail(kFuzzer, "note " + std::to_string(row.line) + " after " + std::to_string(last));
    last = row.line;
    numbers.insert(row.line);
    for (const std::string_view field : row.fields) {
      if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) Fail(kFuzzer, "a space at an end");
      if (field.find("  ") != std::string::npos || field.find_first_of("\t\r\n\f") != std::string::npos)
        Fail(kFuzzer, "white space left: " + std::string(field));
    }
  }
  for (const auto* list : {&read.table.leftOut, &read.table.badRows}) {
    for (const cardformats::Fault& note : *list) {
      if (note.line == 0 || !numbers.insert(note.line).second)
        Fail(kFuzzer, "note " + std::to_string(note.line) + " twice or unnumbered");
    }
  }
  if (!numbers.empty() && *numbers.rbegin() != numbers.size())
    Fail(kFuzzer, "notes not numbered from 1 in order");
}

// The rows' cards that a package can carry as they are: no control
// character (the command refuses those).
std::vector<cardformats::CardText> Writable(const cardformats::PackageRead& read) {
  std::vector<cardformats::CardText> cards;
  for (const cardformats::CardText& card : fuzz_checks::Cards(read.table, "")) {
    const auto control = [](const std::string& side) {
      return std::any_of(side.begin(), side.end(), [](char c) { return c >= 0 && c < 0x20; });
    };
    if (!control(card.side1) && !control(card.side2)) cards.push_back(card);
  }
  return cards;
}

void CheckWritten(const std::vector<cardformats::CardText>& cards) {
  if (cards.empty()) return;
  fuzz_checks::CheckSameCards(
      kFuzzer, "an Anki package",
      cardformats::ReadAnkiPackage(cardformats::WriteAnkiPackage(cards, "deck", 0), {}).table, cards);
  fuzz_checks::CheckSameCards(
      kFuzzer, "a card set",
      cardformats::ReadMnemosyneCards(cardformats::WriteMnemosyneCards(cards, "deck"), {}).table, cards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string archives[] = {std::string(bytes), cardformats::WriteZip({{"collection.anki2", bytes}}),
                                  cardformats::WriteZip({{"cards.xml", bytes}})};
  for (const std::string& archive : archives) {
    // What `auto` tells from the central directory holds every package
    // the zip library reads; an archive the library refuses may still be
    // told as one, and the reader then says why it cannot be read.
    const cardformats::PackageKind kind = cardformats::IdentifyPackage(archive);
    const cardformats::Format told = cardformats::ZipHolds(archive);
    if ((kind == cardformats::PackageKind::Anki && told != cardformats::Format::Apkg) ||
        (kind == cardformats::PackageKind::Mnemosyne && told != cardformats::Format::Mnemosyne))
      Fail(kFuzzer, "auto misses a package the zip library reads");
    for (const cardformats::FieldChoice& choice :
         {cardformats::FieldChoice{}, cardformats::FieldChoice{"Back", "1"},
          cardformats::FieldChoice{"m_1", "f"}}) {
      const cardformats::PackageRead anki = cardformats::ReadAnkiPackage(archive, choice);
      Check(anki);
      const cardformats::PackageRead mnemosyne = cardformats::ReadMnemosyneCards(archive, choice);
      Check(mnemosyne);
      if (choice.empty()) {
        CheckWritten(Writable(anki));
        CheckWritten(Writable(mnemosyne));
      }
    }
  }
  return 0;
}
