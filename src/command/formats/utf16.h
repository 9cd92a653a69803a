// UTF-16 as UTF-8, for the readers of files that come in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cardformats {

// `bytes` (with no byte-order mark) as UTF-8; nothing when they are not
// UTF-16: an odd count, or a surrogate without its pair.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool littleEndian);

}  // namespace cardformats
