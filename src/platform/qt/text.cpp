// The program's Windows-1252 texts and Unicode, through Qt's codec for
// "windows-1252", which gives every byte a character (the bytes the set
// leaves undefined are the C1 controls of the same value) and reports the
// characters that have no byte.
#include "platform/text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

#include "qt/qt_text.h"

namespace platform_text {
namespace {

constexpr auto kStateless = QStringConverter::Flag::Stateless;

// The character of each byte, read once from the codec: drawing converts
// texts byte by byte many times a second.
const std::array<char16_t, 256>& Characters() {
  static const std::array<char16_t, 256> characters = [] {
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    QStringDecoder decoder("windows-1252", kStateless);
    const QString decoded = decoder(bytes);
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = decoded.at(b).unicode();
    return table;
  }();
  return characters;
}

}  // namespace

QString ToQString(std::string_view text) {
  const std::array<char16_t, 256>& characters = Characters();
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[static_cast<qsizetype>(i)] = QChar(characters[static_cast<unsigned char>(text[i])]);
  }
  return out;
}

std::optional<std::string> ToCp1252(const QString& text) {
  QStringEncoder encoder("windows-1252", kStateless);
  const QByteArray bytes = encoder(text);
  if (encoder.hasError()) return std::nullopt;
  return bytes.toStdString();
}

bool HasCp1252Byte(QChar c) { return !c.isSurrogate() && ToCp1252(QString(c)).has_value(); }

std::string Cp1252ToUtf8(std::string_view text) { return ToQString(text).toStdString(); }

std::string Utf8ToCp1252(std::string_view text) {
  const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  std::string out;
  out.reserve(text.size());
  // One character at a time, so that each one without a byte becomes '?'.
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    const bool pair = decoded[i].isHighSurrogate() && i + 1 < decoded.size() && decoded[i + 1].isLowSurrogate();
    const std::optional<std::string> byte = ToCp1252(decoded.mid(i, pair ? 2 : 1));
    out += byte ? *byte : std::string("?");
    if (pair) ++i;
  }
  return out;
}

}  // namespace platform_text
