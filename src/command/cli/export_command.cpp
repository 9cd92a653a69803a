// Export: the cards of a card file that check calls sound, as text another
// program reads; a deck check reports anything in is refused, with what
// check would say of it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "command/cli/commands.h"
#include "command/cli/deck_problems.h"
#include "command/cli/package_formats.h"
#include "command/cli/text_files.h"
#include "command/formats/card_table.h"
#include "core/card_record.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"
#include "core/files/windows1252.h"

namespace cardtool {

Status Export(const ExportOptions& options) {
  std::string path, bytes;
  if (!DeckPath(options.deck, path)) return kTrouble;
  const std::string shownOutput = ShownName(options.output, true);
  // What the output names is looked at before the deck is read: a pipe, a
  // device or the deck itself is never written.
  if (options.output == "-" && !OutputIsNotInput(options.deck)) return kTrouble;
  if (options.output != "-") {
    if (const files::FileFailure failure = files::CheckOutput(options.output)) {
      Say(shownOutput, WriteFailure(failure));
      return kTrouble;
    }
    if (files::SameFile(options.deck, options.output)) {
      Say(shownOutput, "is the deck itself; name another file for the text; nothing written");
      return kTrouble;
    }
  }
  files::FileFailure why;
  if (cardcore::ReadDeck(path.c_str(), bytes, &why) != cardcore::DeckResult::Done) {
    Say(options.deck, ReadFailure(why));
    return kTrouble;
  }
  // A deck is written out only when check calls it sound, so that every
  // side is one line of characters that each format carries, and every
  // export reads back as the same cards.
  const std::vector<DeckProblem> problems = FindProblems(bytes);
  if (!problems.empty()) {
    for (const DeckProblem& problem : problems) {
      Say(options.deck, "card " + std::to_string(problem.card) + " (byte " + std::to_string(problem.byte) +
                            "): " + problem.text);
    }
    Say(options.deck, "nothing written: 'lexmora-cards repair " + options.deck +
                          " NEW.LXM' makes a sound copy, which exports");
    return kProblems;
  }
  std::vector<cardformats::CardText> cards;
  cards.reserve(bytes.size() / cardcore::CardRecordSize);
  for (std::size_t at = 0; at < bytes.size(); at += cardcore::CardRecordSize) {
    const std::string_view record = std::string_view(bytes).substr(at, cardcore::CardRecordSize);
    cards.push_back({windows1252::ToUtf8(cardcore::SideText(cardcore::SideBytes(record, 1))),
                     windows1252::ToUtf8(cardcore::SideText(cardcore::SideBytes(record, 2)))});
  }

  const bool package = options.format == "apkg" || options.format == "mnemosyne";
  if (package && options.output == "-" && ::isatty(STDOUT_FILENO)) {
    Say("", "a package is not written to a terminal; name the file to write");
    return kTrouble;
  }
  std::string out;
  if (package) {
    // One deck, named after the card file.
    std::string missing;
    const cardformats::PackageFormats* formats = PackageFormats(missing);
    if (formats == nullptr) {
      Say("", missing);
      return kTrouble;
    }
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
  if (const files::FileFailure failure = WriteWhole(options.output, out)) {
    if (options.output != "-" || failure.error != EPIPE) Say(shownOutput, WriteFailure(failure));
    return kTrouble;
  }
  return kDone;
}

}  // namespace cardtool
