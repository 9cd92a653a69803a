// Any bytes as a kvtml file; and the input's bytes as the texts of a kvtml
// file of cards.
//
// Besides crashes, sanitizer reports and hangs, this fails when
// - a row is not at a later line than the one before, or past the end, or
//   a fault is at no line of the file;
// - the rows that are cards, written as kvtml, are read back as other
//   cards (or with a fault);
// - cards made of the input's UTF-8 lines, written as kvtml, are read
//   back as others.
// Sides with a control character XML cannot carry (all below U+0020 but
// tab, LF and CR), which the writer leaves out, are not written.
#include <algorithm>
#include <cstdint>

#include "core/files/windows1252.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "kvtml fuzzer";

bool Carried(const std::string& side) {
  return std::none_of(side.begin(), side.end(),
                      [](char c) { return c >= 0 && c < 0x20 && c != '\t' && c != '\r'; });
}

void CheckWritten(std::vector<cardformats::CardText> cards) {
  std::erase_if(
      cards, [](const cardformats::CardText& card) { return !Carried(card.side1) || !Carried(card.side2); });
  const std::string written = cardformats::WriteKvtml(cards, "T");
  fuzz_checks::CheckSameCards(kFuzzer, "kvtml",
                              fuzz_checks::ReadAs(written, cardformats::Format::Kvtml).table, cards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const cardformats::Reading reading = fuzz_checks::ReadAs(bytes, cardformats::Format::Kvtml);
  const cardformats::Table& table = reading.table;
  fuzz_checks::CheckLines(kFuzzer, table, bytes, true);
  // A side is a C string in the XML tree: it holds no NUL.
  std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, std::string_view("\0", 1));
  std::erase_if(cards, [](const cardformats::CardText& card) {
    return !windows1252::IsUtf8(card.side1) || !windows1252::IsUtf8(card.side2);
  });
  CheckWritten(cards);

  // The input as the Windows-1252 texts of cards, two lines a card.
  std::vector<cardformats::CardText> made;
  const std::string text = windows1252::ToUtf8(bytes);
  std::vector<std::string> sides(1);
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      sides.emplace_back();
    } else if (c != '\0') {
      sides.back() += c;
    }
  }
  for (std::size_t i = 0; i + 1 < sides.size(); i += 2) made.push_back({sides[i], sides[i + 1]});
  CheckWritten(made);
  return 0;
}
