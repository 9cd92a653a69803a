// KWordQuiz's kvtml 2, read through pugixml.
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>

#include "core/files/windows1252.h"

#include "command/formats/lines.h"
#include "command/formats/readers.h"
#include "command/formats/utf16.h"

namespace cardformats {
namespace {

// The most entries read: a card file holds no more cards than this.
constexpr std::size_t kMostEntries = 32767;

// XML's five entities.
constexpr std::pair<std::string_view, char> kEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

// Whether XML 1.0 allows `c` as a character of a document.
bool XmlCharacter(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return (c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends character data as the document gives it (read with its
// references left as they are) with its references decoded; false after
// setting `why` to what is wrong with one.
bool AppendDecoded(std::string& out, std::string_view raw, std::string& why) {
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t amp = raw.find('&', at);
    out.append(raw.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
    if (amp == std::string_view::npos) break;
    const std::size_t semi = raw.find(';', amp);
    if (semi == std::string_view::npos || semi - amp > 12) {
      why = "a '&' that begins no reference (write it as &amp;)";
      return false;
    }
    const std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    const std::string reference = "&" + std::string(name) + ";";
    at = semi + 1;
    if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      char32_t c = 0;
      bool valid = !digits.empty();
      for (char d : digits) {
        const int value = d >= '0' && d <= '9'          ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                        : -1;
        if (value < 0 || c > 0x10FFFF) {
          valid = false;
          break;
        }
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
      }
      if (!valid || !XmlCharacter(c)) {
        why = "the reference " + reference + " stands for no character XML allows";
        return false;
      }
      windows1252::AppendUtf8(out, c);
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      if (entity != name) continue;
      out += c;
      known = true;
    }
    if (!known) {
      why = "the entity " + reference + " is not defined in XML (write the character itself)";
      return false;
    }
  }
  return true;
}

// The text a reader sees of a <translation>'s <text>: its character data
// and that of the elements inside it (<b>, <i>, ...), in document order,
// references decoded, white space kept; a <br/> is a line break.  Walked
// without recursion, so that markup nested however deep costs no stack.
// False after setting `why`.
bool TextOf(pugi::xml_node node, std::string& text, std::string& why) {
  pugi::xml_node part = node.first_child();
  while (part) {
    switch (part.type()) {
      case pugi::node_pcdata:
        if (!AppendDecoded(text, part.value(), why)) return false;
        break;
      case pugi::node_cdata: text += part.value(); break;
      case pugi::node_element:
        if (std::string_view(part.name()) == "br") text += '\n';
        if (part.first_child()) {
          part = part.first_child();
          continue;
        }
        break;
      default: break;
    }
    // On to the next part: the next sibling of this part or of the nearest
    // element around it, short of `node`.
    while (!part.next_sibling()) {
      part = part.parent();
      if (part == node) return true;
    }
    part = part.next_sibling();
  }
  return true;
}

// The document read with its references left as they are: they are
// decoded here, so that one pugixml would end a text at (&#0;) or leave as
// it is (an undefined entity) is named instead.
constexpr unsigned kOptions = pugi::parse_default & ~pugi::parse_escapes;

// The text a reader sees of the <text> element `text` of `document`, as
// TextOf reads it.  A text that holds markup is read again from its own
// source with every run of white space kept, as the space between two
// marked words; the document keeps white space only where it is an
// element's only content, which costs a full-size file a third of its
// time.
bool TextOfText(pugi::xml_node text, std::string_view document, std::string& out, std::string& why) {
  bool marked = false;
  for (pugi::xml_node part : text.children()) marked = marked || part.type() == pugi::node_element;
  if (!marked) return TextOf(text, out, why);
  // The element's name starts one byte behind its '<'.
  const std::size_t from = static_cast<std::size_t>(text.offset_debug()) - 1;
  const std::size_t end = document.find("</text>", from);
  if (from >= document.size() || end == std::string_view::npos) return TextOf(text, out, why);
  pugi::xml_document source;
  const std::string_view element = document.substr(from, end + 7 - from);
  if (!source.load_buffer(element.data(), element.size(), kOptions | pugi::parse_ws_pcdata, pugi::encoding_utf8)) {
    return TextOf(text, out, why);
  }
  return TextOf(source.document_element(), out, why);
}

// Lines counted forward through a document, for offsets met in order: the
// whole document is counted once.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  std::size_t LineAt(std::size_t offset) {
    if (offset < offset_) return LineOf(text_, offset);
    const std::string_view between = text_.substr(offset_, offset - offset_);
    // Most files end their lines with LF alone, which the C library counts
    // fastest; a CR anywhere is counted as the readers count it.
    if (between.find('\r') == std::string_view::npos) {
      line_ += static_cast<std::size_t>(std::count(between.begin(), between.end(), '\n'));
    } else {
      line_ += LineOf(text_.substr(offset_), offset - offset_) - 1;
    }
    offset_ = offset;
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t offset_ = 0;
  std::size_t line_ = 1;
};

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
  table.words = {"entry", "entries", "translation", "translations"};
  pugi::xml_document document;
  // Character data of white space alone is kept where it is an element's
  // only content: a side may be spaces.
  const unsigned options = kOptions | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  // pugixml's offsets are in the UTF-8 it made of a file in another
  // encoding: the file is made UTF-8 here and read again, so that lines
  // are counted in the text the offsets are in.
  std::optional<std::string> utf8 = InUtf8(bytes, parsed.encoding);
  if (utf8) {
    bytes = *utf8;
    parsed = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
  }
  // Memory running out is the command's failure, not the file's.
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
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
  LineCounter lines(bytes);
  for (pugi::xml_node entry : root.child("entries").children("entry")) {
    const std::size_t line = lines.LineAt(static_cast<std::size_t>(entry.offset_debug()));
    if (table.size() == kMostEntries) {
      table.faults.push_back(
          {line, "more than " + std::to_string(kMostEntries) +
                     " entries, the most cards a card file holds; nothing past them is read"});
      return table;
    }
    const pugi::xml_node first = Translation(entry, "0");
    const pugi::xml_node second = Translation(entry, "1");
    // Each entry whose text cannot be read as written is named; the others
    // are read on, so that all of them are named at once.
    bool readable = true;
    std::string texts[2];
    int at = 0;
    for (pugi::xml_node translation : {first, second}) {
      std::string why;
      if (translation && !TextOfText(translation.child("text"), bytes, texts[at], why)) {
        table.faults.push_back(
            {line, "an entry's translation " + std::string(translation.attribute("id").value()) + ": " + why});
        readable = false;
      }
      ++at;
    }
    if (!readable) continue;
    // An entry of one translation is a row of one field, which the command
    // names; otherwise a translation missing is an empty side.
    const auto translations = entry.children("translation");
    const bool onlyFirst = first && !second && std::distance(translations.begin(), translations.end()) == 1;
    table.StartRow(line);
    table.AddCopy(texts[0]);
    if (!onlyFirst) table.AddCopy(texts[1]);
  }
  return table;
}

}  // namespace cardformats
