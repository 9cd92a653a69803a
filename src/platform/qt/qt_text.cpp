/*
 * Converts between Windows-1252 bytes and Qt strings one character at a time, through CodePointOf
 * and ByteOf. The way back is all or nothing: one character without a byte and the caller gets no
 * string.
 */
#include "qt/qt_text.h"

#include "platform/text.h"

namespace platform_text {

QString ToQString(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  // Every Windows-1252 character lies in the basic plane: one QChar each.
  for (char ch : text) out += QChar(static_cast<char16_t>(CodePointOf(static_cast<unsigned char>(ch))));
  return out;
}

std::optional<std::string> ToCp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    // Half of a character beyond the basic plane, so no single byte can stand for it.
    if (c.isSurrogate()) return std::nullopt;
    std::optional<unsigned char> byte = ByteOf(c.unicode());
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

bool HasCp1252Byte(QChar c) { return !c.isSurrogate() && ByteOf(c.unicode()).has_value(); }

}  // namespace platform_text
