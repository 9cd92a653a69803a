// Any bytes as a CSV or tab-separated file: decoded as `auto` decodes,
// told apart as `auto` tells them, and read with every separator.
//
// Besides crashes, sanitizer reports and hangs, this fails when
// - a row is not at a later line than the one before, or past the end;
// - the rows that are cards (two fields, one line each), written as CSV
//   with that separator, or as tab-separated text, read back as other
//   cards, or the written CSV's separator is guessed as another;
// - Windows-1252 decoding gives anything but UTF-8.
#include <cstdint>

#include "command/formats/read.h"
#include "command/formats/readers.h"
#include "core/files/windows1252.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "csv fuzzer";
using fuzz_checks::Fail;

void CheckCsv(std::string_view bytes, std::string_view text, char separator) {
  const cardformats::Reading reading = fuzz_checks::ReadAs(bytes, cardformats::Format::Csv, separator);
  const cardformats::Table& table = reading.table;
  fuzz_checks::CheckLines(kFuzzer, table, text);
  const std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, "");
  const std::string written = cardformats::WriteCsv(cards, separator);
  fuzz_checks::CheckSameCards(kFuzzer, "CSV",
                              fuzz_checks::ReadAs(written, cardformats::Format::Csv, separator).table, cards);
  bool anySide = false;
  for (const cardformats::CardText& card : cards)
    anySide = anySide || !card.side1.empty() || !card.side2.empty();
  const cardformats::Guess guess = cardformats::GuessSeparator(written);
  if (anySide && (guess.separator != separator || guess.rival != 0))
    Fail(kFuzzer, std::string("CSV written with '") + separator + "' guessed as another separator");
}

void CheckTsv(std::string_view bytes, std::string_view text) {
  const cardformats::Reading reading = fuzz_checks::ReadAs(bytes, cardformats::Format::Tsv);
  const cardformats::Table& table = reading.table;
  fuzz_checks::CheckLines(kFuzzer, table, text);
  if (!table.faults.empty()) Fail(kFuzzer, "tab-separated text has no faults");
  const std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, "\t");
  fuzz_checks::CheckSameCards(kFuzzer, "tab-separated text",
                              fuzz_checks::ReadAs(cardformats::WriteTsv(cards), cardformats::Format::Tsv).table,
                              cards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cardformats::Encoding used;
  std::size_t badLine;
  cardformats::Table keeper;
  std::optional<std::string_view> text =
      cardformats::DecodeText(bytes, cardformats::Encoding::Auto, used, badLine, keeper);
  if (!text || !windows1252::IsUtf8(*text)) Fail(kFuzzer, "auto decoding gave no UTF-8");
  if (!cardformats::DecodeText(bytes, cardformats::Encoding::Utf8, used, badLine, keeper) &&
      (badLine < 1 || badLine > cardformats::LineOf(bytes, bytes.size())))
    Fail(kFuzzer, "the first byte that is not UTF-8 is past the last line");

  // As import reads it with `auto`, from standard input and as a .csv.
  for (const char* name : {"", "words.csv"}) {
    cardformats::ReadOptions options;
    options.fileName = name;
    const cardformats::Reading reading = cardformats::Read(bytes, options);
    if (reading.description.empty() && !reading.stop) Fail(kFuzzer, "no description");
    if (reading.format == cardformats::Format::Csv && !reading.stop &&
        reading.separator != cardformats::GuessSeparator(*text).separator && reading.separator != '\t')
      Fail(kFuzzer, "detection and the guess disagree on the separator");
    if (!reading.stop && reading.format != cardformats::Format::Kvtml)
      fuzz_checks::CheckLines(kFuzzer, reading.table, *text);
  }
  for (char separator : {',', ';', '\t'}) CheckCsv(bytes, *text, separator);
  CheckTsv(bytes, *text);
  return 0;
}
