#include "core/card_record.h"

#include <algorithm>
#include <cstring>

namespace cardcore {

std::size_t SideTextLength(const char* field) { return ::strnlen(field, SideFieldSize); }

bool HasTerminator(const SideField& field) { return SideTextLength(field.data()) < SideFieldSize; }

std::string_view SideBytes(std::string_view record, int side) {
  const std::size_t from = side == 1 ? 0 : SideFieldSize;
  return record.size() <= from ? std::string_view() : record.substr(from, SideFieldSize);
}

std::string_view SideText(std::string_view field) {
  return field.substr(0, std::min(field.find('\0'), field.size()));
}

std::string_view ShownText(std::string_view field) { return SideText(field).substr(0, ShownSideText); }

SideField MakeSideField(std::string_view text) {
  SideField field{};
  const std::size_t length = std::min<std::size_t>(text.size(), SideFieldSize - 1);
  std::memcpy(field.data(), text.data(), length);
  return field;
}

bool IsShowable(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return false;
  return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

SideFault CheckSideBytes(std::string_view text, std::size_t* at) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || byte == '\r') {
      if (at) *at = i;
      return SideFault::LineBreak;
    }
    if (!IsShowable(byte)) {
      if (at) *at = i;
      return SideFault::Unshowable;
    }
  }
  if (text.size() > MaxSideText) {
    if (at) *at = MaxSideText;
    return SideFault::TooLong;
  }
  return SideFault::None;
}

}  // namespace cardcore
