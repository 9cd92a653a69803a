/*
 * Turns away names a subcommand should not use: each function returns true in silence, or says one
 * reason under the name as typed and returns false, so the caller only has to pick the exit
 * status.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "command/cli/commands.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"

namespace cardtool {

bool DeckPath(const std::string& given, std::string& path) {
  if (cardcore::DeckPathFromSystem(given, path)) return true;
  Say(given, "a card file's name must be in UTF-8 and hold only characters of Windows-1252");
  return false;
}

bool DeckOutputAllowed(const std::string& given) {
  // Only the last component counts: "decks/LXMTEMP.BAC" folds to the scratch name and is refused,
  // whatever its directory.
  const std::string name = std::filesystem::path(given).filename().string();
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string folded(name.size(), ' ');
  std::transform(name.begin(), name.end(), folded.begin(), lower);
  if (folded != "lxmtemp.bac") return true;
  Say(given,
      "is the name of the scratch file Lexmora windows rewrite card files through; name the deck otherwise");
  return false;
}

bool OutputIsNotInput(const std::string& given) {
  if (!files::SameFile(STDOUT_FILENO, given)) return true;
  Say(given, "is standard output too; nothing written");
  return false;
}

}  // namespace cardtool
