// The program's Windows-1252 texts and Unicode, from the set's own table:
// every byte is the character of the same value but for 0x80 to 0x9F, and
// the five of those the set leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stay the C1 controls of the same value.  A table of its own keeps a codec
// library out of the process for a set this small.
#include "platform/text.h"

#include <array>

#include "qt/qt_text.h"

namespace platform_text {
namespace {

// The characters of bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharacterOf(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte; }

// The byte of `c`, or -1 when the set has none.
int ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

QString ToQString(std::string_view text) {
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[static_cast<qsizetype>(i)] = QChar(CharacterOf(static_cast<unsigned char>(text[i])));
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

std::string Cp1252ToUtf8(std::string_view text) { return ToQString(text).toStdString(); }

std::string Utf8ToCp1252(std::string_view text) {
  const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  std::string out;
  out.reserve(text.size());
  // Each character without a byte becomes '?', a pair of surrogates one mark.
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    const bool pair = decoded[i].isHighSurrogate() && i + 1 < decoded.size() && decoded[i + 1].isLowSurrogate();
    const int byte = ByteOf(decoded[i].unicode());
    out += byte >= 0 ? static_cast<char>(byte) : '?';
    if (pair) ++i;
  }
  return out;
}

}  // namespace platform_text
