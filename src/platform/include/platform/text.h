// Windows-1252, the character set of the program's texts, and Unicode, the
// character set of everything outside it.  The layer converts at its edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform_text {

// The Unicode code point of a Windows-1252 byte (bytes the set leaves
// undefined map to the C1 control of the same value).
char32_t CodePointOf(unsigned char byte);
// The Windows-1252 byte of a code point, or nothing when it has none.
std::optional<unsigned char> ByteOf(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform_text
