// The program's Windows-1252 texts as Qt strings and back, through the card
// file's own table.
#include "qt/qt_text.h"

#include "core/files/windows1252.h"

namespace platform_text {

using windows1252::ByteOf;
using windows1252::CharacterOf;

QString ToQString(std::string_view text) {
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[static_cast<qsizetype>(i)] =
        QChar(static_cast<char16_t>(CharacterOf(static_cast<unsigned char>(text[i]))));
  }
  return out;
}

std::optional<std::string> ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    const int byte = ByteOf(c.unicode());
    if (byte < 0) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

bool HasCp1252Byte(QChar c) { return ByteOf(c.unicode()) >= 0; }

}  // namespace platform_text
