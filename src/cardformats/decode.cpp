// A text file's bytes as UTF-8: as they are when they are UTF-8, read as
// Windows-1252 otherwise, as spreadsheets in Western Europe save CSV.
#include "cardcore/windows1252.h"
#include "cardformats/card_table.h"
#include "cardformats/lines.h"

namespace cardformats {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

// The offset of the first byte that is not part of well-formed UTF-8.
std::size_t FirstBadByte(std::string_view bytes) {
  windows1252::Utf8Reader reader(bytes);
  while (!reader.AtEnd()) {
    std::size_t at = reader.Offset();
    if (reader.Next() == windows1252::Utf8Reader::kInvalid) return at;
  }
  return bytes.size();
}

}  // namespace

std::optional<std::string> DecodeText(std::string_view bytes, Encoding wanted, Encoding& used,
                                      std::size_t& badLine) {
  badLine = 0;
  if (wanted == Encoding::Windows1252) {
    used = Encoding::Windows1252;
    return windows1252::ToUtf8(bytes);
  }
  if (windows1252::IsUtf8(bytes)) {
    used = Encoding::Utf8;
    return std::string(WithoutByteOrderMark(bytes));
  }
  if (wanted == Encoding::Utf8) {
    used = Encoding::Utf8;
    badLine = LineOf(bytes, FirstBadByte(bytes));
    return std::nullopt;
  }
  used = Encoding::Windows1252;
  return windows1252::ToUtf8(bytes);
}

}  // namespace cardformats
