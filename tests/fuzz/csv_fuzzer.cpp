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

#include "command/formats/card_table.h"
#include "core/files/windows1252.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "csv fuzzer";
using fuzz_checks::Fail;

void CheckCsv(std::string_view text, char separator) {
  cardformats::Table table = cardformats::ReadCsv(text, separator);
  fuzz_checks::CheckLines(kFuzzer, table, text);
  const std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, "");
  const std::string written = cardformats::WriteCsv(cards, separator);
  fuzz_checks::CheckSameCards(kFuzzer, "CSV", cardformats::ReadCsv(written, separator), cards);
  bool anySide = false;
  for (const cardformats::CardText& card : cards)
    anySide = anySide || !card.side1.empty() || !card.side2.empty();
  if (anySide && cardformats::GuessSeparator(written) != separator)
    Fail(kFuzzer, std::string("CSV written with '") + separator + "' guessed as another separator");
}

void CheckTsv(std::string_view text) {
  cardformats::Table table = cardformats::ReadTsv(text);
  fuzz_checks::CheckLines(kFuzzer, table, text);
  if (!table.faults.empty()) Fail(kFuzzer, "tab-separated text has no faults");
  const std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, "\t");
  fuzz_checks::CheckSameCards(kFuzzer, "tab-separated text",
                              cardformats::ReadTsv(cardformats::WriteTsv(cards)), cards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cardformats::Encoding used;
  std::size_t badLine;
  std::optional<std::string> text = cardformats::DecodeText(bytes, cardformats::Encoding::Auto, used, badLine);
  if (!text || !windows1252::IsUtf8(*text)) Fail(kFuzzer, "auto decoding gave no UTF-8");
  if (!cardformats::DecodeText(bytes, cardformats::Encoding::Utf8, used, badLine) &&
      (badLine < 1 || badLine > cardformats::LineOf(bytes, bytes.size())))
    Fail(kFuzzer, "the first byte that is not UTF-8 is past the last line");

  const cardformats::Detected detected = cardformats::DetectFormat(*text, "-");
  if (detected.description.empty()) Fail(kFuzzer, "no description");
  if (detected.format == cardformats::Format::Csv && detected.separator != cardformats::GuessSeparator(*text))
    Fail(kFuzzer, "detection and the guess disagree on the separator");
  cardformats::DetectFormat(*text, "words.csv");
  for (char separator : {',', ';', '\t'}) CheckCsv(*text, separator);
  CheckTsv(*text);
  return 0;
}
