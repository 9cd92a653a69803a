// A text file's bytes as UTF-8: as they are when they are UTF-8, read as
// Windows-1252 otherwise, as spreadsheets in Western Europe save CSV.
#include "command/formats/lines.h"
#include "command/formats/readers.h"
#include "command/formats/utf16.h"
#include "core/files/windows1252.h"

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

// UTF-16 behind its byte-order mark (FF FE little-endian, FE FF big), as
// spreadsheets save "Unicode text", as UTF-8; nothing when the bytes are
// not that.
std::optional<std::string> FromUtf16(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
  if (first == 0xFF && second == 0xFE) return Utf16ToUtf8(bytes.substr(2), true);
  if (first == 0xFE && second == 0xFF) return Utf16ToUtf8(bytes.substr(2), false);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
  const auto unit = [&](std::size_t i) {
    return littleEndian ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
  };
  std::string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    windows1252::AppendUtf8(text, c);
  }
  return text;
}

std::optional<std::string_view> DecodeText(std::string_view bytes, Encoding wanted, Encoding& used,
                                           std::size_t& badLine, Table& keeper) {
  badLine = 0;
  if (wanted == Encoding::Windows1252) {
    used = Encoding::Windows1252;
    return keeper.Adopt(windows1252::ToUtf8(bytes));
  }
  if (windows1252::IsUtf8(bytes)) {
    used = Encoding::Utf8;
    return WithoutByteOrderMark(bytes);
  }
  if (wanted == Encoding::Utf8) {
    used = Encoding::Utf8;
    badLine = LineOf(bytes, FirstBadByte(bytes));
    return std::nullopt;
  }
  if (std::optional<std::string> text = FromUtf16(bytes)) {
    used = Encoding::Utf16;
    return WithoutByteOrderMark(keeper.Adopt(std::move(*text)));
  }
  used = Encoding::Windows1252;
  return keeper.Adopt(windows1252::ToUtf8(bytes));
}

}  // namespace cardformats
