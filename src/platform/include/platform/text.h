// Windows-1252, the character set of the program's texts, and Unicode, the
// character set of everything outside it.  The layer converts at its edges.
#pragma once

#include <string>
#include <string_view>

namespace platform_text {

// Every byte is a character: the bytes the set leaves undefined are the C1
// controls of the same value.
std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform_text
