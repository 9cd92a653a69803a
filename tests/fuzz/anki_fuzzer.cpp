// Any bytes as Anki's text file, decoded as `auto` decodes, with and
// without HTML; and as one HTML field.
//
// Besides crashes, sanitizer reports and hangs, this fails when
// - a row is not at a later line than the one before, or past the end;
// - HTML made text holds white space other than single spaces between
//   words, or a tag where every '<' of the HTML began one and no '&' could
//   have made one, or changes when made text again while it holds
//   neither '<' nor '&';
// - the rows that are cards, written as Anki's file, are read back as
//   other cards, or that file is not told as Anki's.
#include <cstdint>

#include "command/formats/html_text.h"
#include "command/formats/readers.h"
#include "fuzz/table_checks.h"

namespace {

constexpr char kFuzzer[] = "anki fuzzer";
using fuzz_checks::Fail;

// Whether every '<' in `html` starts a tag that a '>' later closes.
bool OnlyTags(std::string_view html) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (at + 1 >= html.size()) return false;
    const char next = html[at + 1];
    const bool tagStart = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' ||
                          next == '!' || next == '?';
    if (!tagStart || html.find('>', at + 1) == std::string_view::npos) return false;
  }
  return true;
}

void CheckHtml(std::string_view html) {
  const std::string text = cardformats::HtmlToText(html);
  if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
    Fail(kFuzzer, "a space at an end: " + text);
  if (text.find("  ") != std::string::npos) Fail(kFuzzer, "two spaces in a row: " + text);
  if (text.find_first_of("\t\r\n\f") != std::string::npos) Fail(kFuzzer, "white space left: " + text);
  const bool noEntity = html.find('&') == std::string_view::npos;
  if (noEntity && OnlyTags(html) && text.find('<') != std::string::npos) Fail(kFuzzer, "a tag left: " + text);
  if (text.find_first_of("<&") == std::string::npos && cardformats::HtmlToText(text) != text)
    Fail(kFuzzer, "text made text again changed: " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cardformats::Encoding used;
  std::size_t badLine;
  cardformats::Table keeper;
  const std::string text(*cardformats::DecodeText(bytes, cardformats::Encoding::Auto, used, badLine, keeper));

  CheckHtml(text);
  const cardformats::Reading reading = fuzz_checks::ReadAs(bytes, cardformats::Format::Anki);
  const cardformats::Table& table = reading.table;
  fuzz_checks::CheckLines(kFuzzer, table, text);
  // The same rows with HTML on, behind a header that says so.
  const std::string withHtml = "#html:true\n" + text;
  const cardformats::Reading html = fuzz_checks::ReadAs(withHtml, cardformats::Format::Anki);
  fuzz_checks::CheckLines(kFuzzer, html.table, withHtml);
  for (const cardformats::Table::Row row : html.table) {
    for (std::string_view field : row.fields) CheckHtml(field);
  }

  const std::vector<cardformats::CardText> cards = fuzz_checks::Cards(table, "");
  const std::string written = cardformats::WriteAnki(cards);
  const cardformats::Reading back = fuzz_checks::ReadAs(written, cardformats::Format::Auto);
  if (back.format != cardformats::Format::Anki) Fail(kFuzzer, "Anki's file written is not told as Anki's");
  fuzz_checks::CheckSameCards(kFuzzer, "Anki's file", back.table, cards);
  return 0;
}
