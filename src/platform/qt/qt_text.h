// Inside the layer: the program's Windows-1252 texts as Qt strings and back
// (see core/files/windows1252.h).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace platform_text {

QString ToQString(std::string_view text);
// The Windows-1252 bytes of `text`, or nothing when a character has none.
std::optional<std::string> ToCp1252(const QString& text);
// Whether `c` can be kept in the program's texts.
bool HasCp1252Byte(QChar c);

}  // namespace platform_text
