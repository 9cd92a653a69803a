// kvtml 2 as KWordQuiz reads it, written out by hand: the document is
// short and fixed, and each text is escaped here.
#include "command/formats/card_table.h"

namespace cardformats {
namespace {

// Text as XML character data.  Tab and CR, which a parser would change,
// are written as references; the other controls below U+0020 XML 1.0
// allows in no form, not even as references, and are left out (the
// command writes no deck whose sides hold them).
void AppendEscaped(std::string& xml, std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': xml += "&amp;"; break;
      case '<': xml += "&lt;"; break;
      case '>': xml += "&gt;"; break;
      default:
        if (c == '\t' || c == '\r') {
          xml += "&#" + std::to_string(byte) + ';';
        } else if (byte < 0x20 && c != '\n') {
          // Not a character of XML.
        } else {
          xml += c;
        }
    }
  }
}

}  // namespace

std::string WriteKvtml(const std::vector<CardText>& cards, std::string_view title) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
      "<kvtml version=\"2.0\">\n"
      " <information>\n"
      "  <generator>Lexmora</generator>\n"
      "  <title>";
  AppendEscaped(xml, title);
  xml +=
      "</title>\n"
      " </information>\n"
      " <identifiers>\n"
      "  <identifier id=\"0\">\n"
      "   <name>Side 1</name>\n"
      "   <locale>en</locale>\n"
      "  </identifier>\n"
      "  <identifier id=\"1\">\n"
      "   <name>Side 2</name>\n"
      "   <locale>en</locale>\n"
      "  </identifier>\n"
      " </identifiers>\n"
      " <entries>\n";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    xml += "  <entry id=\"" + std::to_string(i) + "\">\n";
    const std::string* sides[] = {&cards[i].side1, &cards[i].side2};
    for (int id = 0; id < 2; ++id) {
      xml += "   <translation id=\"" + std::to_string(id) + "\">\n    <text>";
      AppendEscaped(xml, *sides[id]);
      xml += "</text>\n   </translation>\n";
    }
    xml += "  </entry>\n";
  }
  xml += " </entries>\n</kvtml>\n";
  return xml;
}

}  // namespace cardformats
