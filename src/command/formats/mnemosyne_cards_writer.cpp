// Mnemosyne's card sets written: one tag (the deck), a front-to-back fact
// and its card for each card, as the log entries of cards.xml, with the
// set's METADATA beside it.
#include "command/formats/package_sides.h"
#include "command/formats/packages.h"
#include "command/formats/sha1.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

void AppendXml(std::string& xml, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': xml += "&amp;"; break;
      case '<': xml += "&lt;"; break;
      case '>': xml += "&gt;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') xml += c;
    }
  }
}

// The deck's name on one line, as METADATA's lines are read.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  return line;
}

}  // namespace

std::string WriteMnemosyneCards(const std::vector<CardText>& cards, std::string_view deck) {
  const auto digest = Sha1("lexmora deck\x1f" + std::string(deck));
  std::string tag = "lexmora-";
  for (int i = 0; i < 8; ++i)
    tag += "0123456789abcdef"[digest[i] >> 4], tag += "0123456789abcdef"[digest[i] & 15];
  const std::vector<std::string> ids = CardIds(cards);

  std::string xml;
  xml.reserve(cards.size() * 320 + 256);
  xml += "<openSM2sync number_of_entries=\"" + std::to_string(1 + 2 * cards.size()) + "\">";
  xml += "<log type=\"10\" o_id=\"" + tag + "\"><name>";
  AppendXml(xml, deck);
  xml += "</name></log>\n";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    xml += "<log type=\"16\" o_id=\"" + ids[i] + "\"><f>";
    AppendXml(xml, HtmlEscaped(cards[i].side1));
    xml += "</f><b>";
    AppendXml(xml, HtmlEscaped(cards[i].side2));
    xml += "</b></log>\n";
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    xml += "<log type=\"6\" o_id=\"" + ids[i] + ".1\" card_t=\"1\" fact=\"" + ids[i] +
           "\" fact_v=\"1.1\" tags=\"" + tag +
           "\" gr=\"-1\" e=\"2.5\" ac_rp=\"0\" rt_rp=\"0\" lps=\"0\" ac_rp_l=\"0\" rt_rp_l=\"0\" l_rp=\"-1\" "
           "n_rp=\"-1\"></log>\n";
  }
  xml += "</openSM2sync>\n";
  const std::string name = OneLine(deck);
  const std::string metadata =
      "card_set_name:" + name + "\nauthor_name:\nauthor_email:\ntags:" + name + "\nrevision:1\nnotes:\n";
  return WriteZip({{"cards.xml", xml}, {"METADATA", metadata}});
}

}  // namespace cardformats
