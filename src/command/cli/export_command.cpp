// Export: a card file's cards as text another program reads, each side as
// the window shows it.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "command/cli/commands.h"
#include "command/cli/package_formats.h"
#include "command/cli/text_files.h"
#include "command/formats/card_table.h"
#include "core/card_record.h"
#include "core/deck_file.h"
#include "core/windows1252.h"

namespace cardtool {
namespace {

// What `format` cannot carry in a side, or empty.
std::string Uncarried(std::string_view text, const std::string& format) {
  // A package's sides are HTML, which shows a tab as a space, and a card
  // set's are XML, which has no place for the other controls.
  if (format == "apkg" || format == "mnemosyne") {
    const auto control = std::find_if(text.begin(), text.end(), [](char c) { return c >= 0 && c < 0x20; });
    if (control == text.end()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto code = static_cast<unsigned char>(*control);
    return std::string("a control character (U+00") + kHex[code >> 4] + kHex[code & 15] + "), which " +
           (format == "apkg" ? "an Anki package" : "a Mnemosyne card set") + " cannot carry";
  }
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; })) {
    return {};
  }
  if (text.find_first_of("\r\n") != std::string::npos)
    return "a line break, which " + format + " cannot carry";
  if (format == "tsv") return "a tab, which tab-separated text cannot carry (--format=csv can)";
  return {};
}

}  // namespace

Status Export(const ExportOptions& options) {
  std::string path, bytes;
  if (!DeckPath(options.deck, path)) return kTrouble;
  cardcore::DeckResult read = cardcore::ReadDeck(path.c_str(), bytes);
  if (read != cardcore::DeckResult::Done) {
    Say(options.deck, cardcore::Describe(read));
    return kTrouble;
  }
  std::vector<cardformats::CardText> cards;
  cards.reserve(bytes.size() / cardcore::CardRecordSize + 1);
  Status status = kDone;
  for (std::size_t at = 0, card = 1; at < bytes.size(); at += cardcore::CardRecordSize, ++card) {
    const std::string_view record = std::string_view(bytes).substr(at, cardcore::CardRecordSize);
    const std::string_view side1 = cardcore::ShownText(cardcore::SideBytes(record, 1));
    const std::string_view side2 = cardcore::ShownText(cardcore::SideBytes(record, 2));
    for (int side = 1; side <= 2; ++side) {
      std::string why = Uncarried(side == 1 ? side1 : side2, options.format);
      if (why.empty()) continue;
      Say(options.deck, "card " + std::to_string(card) + ": side " + std::to_string(side) + " holds " + why);
      status = kProblems;
    }
    cards.push_back({windows1252::ToUtf8(side1), windows1252::ToUtf8(side2)});
  }
  if (status != kDone) {
    Say(options.deck, "nothing written");
    return status;
  }

  const bool package = options.format == "apkg" || options.format == "mnemosyne";
  if (package && options.output == "-" && ::isatty(STDOUT_FILENO)) {
    Say("", "a package is not written to a terminal; name the file to write");
    return kTrouble;
  }
  std::string out;
  if (package) {
    // One deck, named after the card file.
    const cardformats::PackageFormats* formats = PackageFormats();
    if (formats == nullptr) return kTrouble;
    const std::string name = std::filesystem::path(options.deck).stem().string();
    out = options.format == "apkg" ? formats->writeAnki(cards, name, static_cast<long long>(std::time(nullptr)))
                                   : formats->writeMnemosyne(cards, name);
    if (out.empty()) {
      Say(options.deck, "nothing written: the package cannot be made (out of memory)");
      return kTrouble;
    }
  } else if (options.format == "csv") {
    out = cardformats::WriteCsv(cards);
  } else if (options.format == "anki") {
    out = cardformats::WriteAnki(cards);
  } else if (options.format == "kvtml") {
    out = cardformats::WriteKvtml(cards, std::filesystem::path(options.deck).stem().string());
  } else {
    out = cardformats::WriteTsv(cards);
  }
  std::string why;
  if (!WriteWhole(options.output, out, why)) {
    Say(ShownName(options.output, true), "cannot be written: " + why);
    return kTrouble;
  }
  return kDone;
}

}  // namespace cardtool
