// KWordQuiz's kvtml 2, read through pugixml.
#include <pugixml.hpp>

#include <iterator>
#include <optional>

#include "core/windows1252.h"

#include "command/formats/lines.h"
#include "command/formats/readers.h"
#include "command/formats/utf16.h"

namespace cardformats {
namespace {

// The text of a <translation>'s <text>: its character data, references
// decoded, white space kept.
std::string TextOf(pugi::xml_node translation) {
  std::string text;
  for (pugi::xml_node part : translation.child("text").children()) {
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  }
  return text;
}

// A file in Latin-1 or UTF-16 as UTF-8 (as pugixml reads it, a
// byte-order mark dropped); nothing for a file in UTF-8 or another.
std::optional<std::string> InUtf8(std::string_view bytes, pugi::xml_encoding encoding) {
  if (encoding == pugi::encoding_latin1) {
    std::string text;
    for (char c : bytes) windows1252::AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
  }
  if (encoding != pugi::encoding_utf16_le && encoding != pugi::encoding_utf16_be) return std::nullopt;
  const bool little = encoding == pugi::encoding_utf16_le;
  const std::string_view mark = little ? std::string_view("\xFF\xFE") : std::string_view("\xFE\xFF");
  if (bytes.substr(0, 2) == mark) bytes.remove_prefix(2);
  return Utf16ToUtf8(bytes, little);
}

pugi::xml_node Translation(pugi::xml_node entry, std::string_view id) {
  for (pugi::xml_node translation : entry.children("translation")) {
    if (std::string_view(translation.attribute("id").value()) == id) return translation;
  }
  return {};
}

}  // namespace

Table ReadKvtml(std::string_view bytes) {
  Table table;
  pugi::xml_document document;
  // Character data of white space alone is kept where it is an element's
  // only content: a side may be spaces.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  // pugixml's offsets are in the UTF-8 it made of a file in another
  // encoding: the file is made UTF-8 here and read again, so that lines
  // are counted in the text the offsets are in.
  std::optional<std::string> utf8 = InUtf8(bytes, parsed.encoding);
  if (utf8) {
    bytes = *utf8;
    parsed = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
  }
  if (!parsed) {
    table.faults.push_back({LineOf(bytes, static_cast<std::size_t>(parsed.offset)),
                            std::string("the XML is not well formed: ") + parsed.description()});
    return table;
  }
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "kvtml") {
    table.faults.push_back({LineOf(bytes, static_cast<std::size_t>(root.offset_debug())),
                            "not a kvtml file: its document is <" + std::string(root.name()) + ">, not <kvtml>"});
    return table;
  }
  for (pugi::xml_node entry : root.child("entries").children("entry")) {
    table.StartRow(LineOf(bytes, static_cast<std::size_t>(entry.offset_debug())));
    const pugi::xml_node first = Translation(entry, "0");
    const pugi::xml_node second = Translation(entry, "1");
    table.AddCopy(first ? TextOf(first) : std::string());
    // An entry of one translation is a row of one field, which the command
    // names; otherwise a translation missing is an empty side.
    const auto translations = entry.children("translation");
    const bool onlyFirst = first && !second && std::distance(translations.begin(), translations.end()) == 1;
    if (!onlyFirst) table.AddCopy(second ? TextOf(second) : std::string());
  }
  return table;
}

}  // namespace cardformats
